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
    // The typed source is listed and chosen; Connect opens it.
    function useSource() {
        sourceError.text = stillsCameras.useSource(sourceInput.text)
        if (sourceError.text !== "")
            return
        WebcamGlobal.camindex = stillsCameras.typedSourceIndex()
        WebcamGlobal.getCapturingDevicesList()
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
    // A network camera is never found: it is named by its address, as on the command line.
    Text {
        width: parent.width
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        wrapMode: Text.Wrap
        text: qsTr("Camera address (a network stills camera, a file or a stream)")
    }
    Row {
        spacing: DefFontSizeMicro
        Rectangle {
            width: dialog.width - DefFontSizeNormal_x2 - DefFontSizeNormal_x8 - DefFontSizeMicro
            height: DefFontSizeNormal_x2
            color: GlobalDarkestColor
            radius: 3
            TextInput {
                id: sourceInput
                objectName: "cameraSourceInput"
                anchors { fill: parent; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                text: stillsCameras.typedSource()
                onAccepted: dialog.useSource()
            }
        }
        ZButton {
            objectName: "cameraSourceUse"
            width: DefFontSizeNormal_x8
            text: qsTr("Use")
            onClicked: dialog.useSource()
        }
    }
    Text {
        id: sourceError
        objectName: "cameraSourceError"
        width: parent.width
        visible: text !== ""
        textFormat: Text.PlainText
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: DefFontSizeMicro }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "deviceListUpdate"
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
