import QtQuick
import Ov 1.0
import "controls"

// Onion skin: off, the frames before the current one, or the frames after it, and how many.
Column {
    id: onion
    objectName: "onionskinControls"
    spacing: DefFontSizeMicro
    enabled: WebcamGlobal.connected
    opacity: enabled ? 1.0 : 0.4

    Text {
        color: activeColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Onion skin")
    }
    Row {
        width: onion.width
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "onionOff"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Off")
            checked: WebcamGlobal.stackMode === Ov.NoStack
            onClicked: WebcamGlobal.stackMode = Ov.NoStack
        }
        ZButton {
            objectName: "onionPast"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Past")
            toolTip: qsTr("Show current and %1 previous frames").arg(WebcamGlobal.stackDepth)
            checked: WebcamGlobal.stackMode === Ov.StackPast
            onClicked: WebcamGlobal.stackMode = Ov.StackPast
        }
        ZButton {
            objectName: "onionFuture"
            width: (parent.width - 2 * parent.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Future")
            toolTip: qsTr("Show current and %1 next frames").arg(WebcamGlobal.stackDepth)
            checked: WebcamGlobal.stackMode === Ov.StackFuture
            onClicked: WebcamGlobal.stackMode = Ov.StackFuture
        }
    }
    Row {
        id: depthRow
        width: onion.width
        spacing: 2
        // The depth is chosen while onion skin is off.
        enabled: WebcamGlobal.stackMode === Ov.NoStack
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeNormal_x6
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Depth")
        }
        Repeater {
            model: 4
            delegate: ZButton {
                required property int index
                objectName: "onionDepth" + (index + 1)
                width: (depthRow.width - DefFontSizeNormal_x6 - 4 * depthRow.spacing) / 4
                fontSize: DefFontSizeSmaler
                text: index + 1
                checked: WebcamGlobal.stackDepth === index + 1
                onClicked: WebcamGlobal.stackDepth = index + 1
            }
        }
    }
}
