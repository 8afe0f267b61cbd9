import QtQuick
import Ov 1.0
import "controls"

// Flip-flop: the frame layers blink (flash) or fade in and out against the live view, to
// compare the next pose with the last frame.
Column {
    id: flip
    objectName: "flipFlopControls"
    spacing: DefFontSizeMicro
    enabled: WebcamGlobal.connected
    opacity: enabled ? 1.0 : 0.4

    function stepDuration(delta) {
        WebcamGlobal.flipFlopDuration = Math.max(WebcamGlobal.flipMinDuration,
                                                 Math.min(WebcamGlobal.flipMaxDuration,
                                                          WebcamGlobal.flipFlopDuration + delta))
    }

    Text {
        color: activeColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Flip-flop")
    }
    Row {
        width: flip.width
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "flipFlopOff"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Off")
            checked: WebcamGlobal.flipFlop === Ov.NoFlipFlop
            onClicked: WebcamGlobal.flipFlop = Ov.NoFlipFlop
        }
        ZButton {
            objectName: "flipFlopFlash"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Flash")
            toolTip: qsTr("Hide and show the frame layers in turn")
            checked: WebcamGlobal.flipFlop === Ov.FlashFlipFlop
            onClicked: WebcamGlobal.flipFlop = Ov.FlashFlipFlop
        }
        ZButton {
            objectName: "flipFlopFade"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Fade")
            toolTip: qsTr("Fade the frame layers out and in")
            checked: WebcamGlobal.flipFlop === Ov.FadeFlipFlop
            onClicked: WebcamGlobal.flipFlop = Ov.FadeFlipFlop
        }
    }
    Row {
        width: flip.width
        spacing: DefFontSizeMicro
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeNormal_x6
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Duration")
        }
        ZButton {
            objectName: "flipFlopShorter"
            width: DefFontSizeNormal_x2
            text: "\u2212"
            enabled: WebcamGlobal.flipFlopDuration > WebcamGlobal.flipMinDuration
            onClicked: flip.stepDuration(-500)
        }
        Text {
            objectName: "flipFlopDurationText"
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeNormal_x4
            horizontalAlignment: Text.AlignHCenter
            color: "#d0d0d0"
            font.pixelSize: DefFontSizeNormal
            text: qsTr("%1 s").arg(Number(WebcamGlobal.flipFlopDuration * 0.001).toLocaleString(Qt.locale(), "f", 1))
        }
        ZButton {
            objectName: "flipFlopLonger"
            width: DefFontSizeNormal_x2
            text: "+"
            enabled: WebcamGlobal.flipFlopDuration < WebcamGlobal.flipMaxDuration
            onClicked: flip.stepDuration(500)
        }
    }
}
