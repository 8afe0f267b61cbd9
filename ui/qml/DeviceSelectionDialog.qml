import QtQuick
import Ov 1.0
import "controls"

// The capturing devices found, to choose the one Connect opens.
DialogFrame {
    id: dialog
    objectName: "deviceSelectionDialog"
    title: qsTr("Available devices")
    readonly property var devices: root.camerasList

    function choose(index) {
        WebcamGlobal.camindex = index
        MainWindow.qmlDialogUrl = ""
    }

    Text {
        width: parent.width
        visible: dialog.devices.length === 0
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        wrapMode: Text.Wrap
        text: qsTr("No capturing devices found. Plug a camera in and press \"Update list\".")
    }
    Repeater {
        model: dialog.devices
        delegate: ZButton {
            required property var modelData
            required property int index
            objectName: "deviceEntry" + index
            width: dialog.width - DefFontSizeNormal_x2
            text: modelData.name
            checked: modelData.value === WebcamGlobal.camindex
            onClicked: dialog.choose(modelData.value)
        }
    }
    Item { width: 1; height: DefFontSizeMicro }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Update list")
            onClicked: WebcamGlobal.getCapturingDevicesList()
        }
        ZButton {
            objectName: "deviceDialogClose"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Close")
            onClicked: MainWindow.qmlDialogUrl = ""
        }
    }
}
