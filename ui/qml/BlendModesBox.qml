import QtQuick
import Ov 1.0
import "controls"

// Blend: the live picture laid onto the current frame through a painter mode, so the next pose
// can be lined up against the last one ("Difference" shows only what moved).
Column {
    id: blendBox
    objectName: "blendModesBox"
    spacing: DefFontSizeMicro
    enabled: WebcamGlobal.connected && !FramesModel.playing
    opacity: enabled ? 1.0 : 0.4
    readonly property int modes: 14 // NoBlend .. BlendXor

    function step(delta) {
        WebcamGlobal.blend = ((WebcamGlobal.blend + delta) % modes + modes) % modes
    }

    Text {
        color: activeColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Blend with the live view")
    }
    Row {
        width: blendBox.width
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "blendOff"
            width: (blendBox.width - 3 * parent.spacing) / 4
            fontSize: DefFontSizeSmaler
            text: qsTr("Off")
            checked: WebcamGlobal.blend === Ov.NoBlend
            onClicked: WebcamGlobal.blend = Ov.NoBlend
        }
        ZButton {
            objectName: "blendPrevious"
            width: DefFontSizeNormal_x2
            text: "\u2039"
            toolTip: qsTr("Previous blend mode")
            onClicked: blendBox.step(-1)
        }
        Text {
            objectName: "blendName"
            anchors.verticalCenter: parent.verticalCenter
            width: blendBox.width - 3 * parent.spacing - (blendBox.width - 3 * parent.spacing) / 4 - 2 * DefFontSizeNormal_x2
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: WebcamGlobal.blend === Ov.NoBlend ? defaultGrayColor : "#d0d0d0"
            font.pixelSize: DefFontSizeNormal
            text: WebcamGlobal.blendName
        }
        ZButton {
            objectName: "blendNext"
            width: DefFontSizeNormal_x2
            text: "\u203a"
            toolTip: qsTr("Next blend mode")
            onClicked: blendBox.step(1)
        }
    }
    Row {
        width: blendBox.width
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "blendOntoShot"
            width: (blendBox.width - parent.spacing) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Onto the shot")
            toolTip: qsTr("Blend the live view with the current frame's shot")
            checked: !WebcamGlobal.blendWithReference
            onClicked: WebcamGlobal.blendWithReference = false
        }
        ZButton {
            objectName: "blendOntoReference"
            width: (blendBox.width - parent.spacing) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Onto the reference")
            toolTip: qsTr("Blend the live view with the reference of the frame the next shot fills")
            checked: WebcamGlobal.blendWithReference
            onClicked: WebcamGlobal.blendWithReference = true
        }
    }
}
