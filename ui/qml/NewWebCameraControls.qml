import QtQuick
import Ov 1.0

// Controls of a connected webcam: connect, disconnect and the device list. The full pane of
// camera settings arrives with the capture controls.
Column {
    id: controls
    property var camerasList: []
    spacing: DefFontSizeMicro
    Text {
        width: parent.width
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        elide: Text.ElideRight
        text: WebcamGlobal.connected ? qsTr("Connected: %1").arg(WebcamGlobal.cameraName || qsTr("web camera"))
                                     : qsTr("Not connected")
    }
    Repeater {
        model: controls.camerasList
        delegate: ZButton {
            required property var modelData
            width: controls.width
            text: modelData.name
            checked: modelData.value === WebcamGlobal.camindex
            enabled: !WebcamGlobal.connected
            onClicked: WebcamGlobal.camindex = modelData.value
        }
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "connectButton"
            width: (controls.width - DefFontSizeMicro) / 2
            text: qsTr("Connect")
            enabled: !WebcamGlobal.connected
            onClicked: WebcamGlobal.capturingDeviceConnect()
        }
        ZButton {
            width: (controls.width - DefFontSizeMicro) / 2
            text: qsTr("Disconnect")
            enabled: WebcamGlobal.connected
            onClicked: MainWindow.qmlDialogUrl = "CamDisconnectConfirmDialog.qml"
        }
    }
    ZButton {
        width: controls.width
        text: qsTr("Refresh device list")
        enabled: !WebcamGlobal.connected
        onClicked: WebcamGlobal.getCapturingDevicesList()
    }
}
