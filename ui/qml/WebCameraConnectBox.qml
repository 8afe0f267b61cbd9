import QtQuick
import Ov 1.0
import "controls"

// Connecting the camera and choosing the device. The device name shown is the listed entry
// whose index is the chosen camera index; the chosen index is kept as "lastWebcamIndex".
Column {
    id: box
    objectName: "webCameraConnectBox"
    property var camerasList: []
    spacing: DefFontSizeMicro

    // A remembered camera that is not listed now is not shown under a made-up name: the first
    // listed device stands in for it, and with none listed no device is shown.
    function refreshCamName() {
        if (WebcamGlobal.connected || !MainWindow.capturingDeviceObject)
            return
        var stored = parseInt(MainWindow.getSetting("lastWebcamIndex", 0))
        var choice = MainWindow.cameraChoice(isNaN(stored) ? 0 : stored, box.camerasList)
        WebcamGlobal.camindex = choice.index
        WebcamGlobal.cameraName = choice.name
    }

    Row {
        width: box.width
        spacing: DefFontSizeMicro
        ZButton {
            id: connectButton
            objectName: "connectButton"
            width: DefFontSizeNormal_x8
            height: DefFontSizeNormal_x2Half
            checked: WebcamGlobal.connected
            text: WebcamGlobal.connected ? qsTr("Disconnect") : qsTr("Connect")
            toolTip: WebcamGlobal.connected ? qsTr("Disconnect device") : qsTr("Connect device")
            onClicked: {
                if (WebcamGlobal.connected)
                    MainWindow.qmlDialogUrl = "CamDisconnectConfirmDialog.qml"
                else
                    WebcamGlobal.capturingDeviceConnect()
            }
            onRightClicked: {
                if (!WebcamGlobal.connected)
                    MainWindow.qmlDialogUrl = "CamReloadDeviceConfirmDialog.qml"
            }
        }
        Column {
            width: parent.width - connectButton.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "cameraNameText"
                width: parent.width
                color: WebcamGlobal.connected ? NoteColor : controlsTextColor
                elide: Text.ElideRight
                font.pixelSize: DefFontSizeNormal
                text: WebcamGlobal.cameraName !== "" ? WebcamGlobal.cameraName : qsTr("No device")
            }
            Text {
                width: parent.width
                color: defaultGrayColor
                elide: Text.ElideRight
                font.pixelSize: DefFontSizeSmaler
                text: !WebcamGlobal.connected ? qsTr("Not connected")
                      : WebcamGlobal.fps > 0 ? qsTr("Connected, %1 fps").arg(Math.round(WebcamGlobal.fps))
                      : qsTr("Connected")
            }
        }
    }
    // The device can be changed only while disconnected; the row stays in place (dimmed) while
    // connected, so the controls below never move under the pointer.
    Row {
        objectName: "deviceRow"
        width: box.width
        spacing: DefFontSizeMicro
        enabled: !WebcamGlobal.connected
        ZButton {
            id: updateButton
            objectName: "updateListButton"
            width: Math.max(implicitWidth, DefFontSizeNormal_x6)
            fontSize: DefFontSizeSmaler
            text: qsTr("Update list")
            toolTip: qsTr("Look for capturing devices again")
            onClicked: WebcamGlobal.getCapturingDevicesList()
        }
        ZButton {
            objectName: "deviceNameButton"
            width: parent.width - updateButton.width - listButton.width - 2 * parent.spacing
            fontSize: DefFontSizeSmaler
            text: WebcamGlobal.cameraName !== "" ? WebcamGlobal.cameraName : qsTr("No device")
            toolTip: qsTr("Available devices list")
            onClicked: MainWindow.qmlDialogUrl = "DeviceSelectionDialog.qml"
        }
        ZButton {
            id: listButton
            objectName: "deviceListButton"
            width: DefFontSizeNormal_x2
            fontSize: DefFontSizeSmaler
            text: "\u2026"
            toolTip: qsTr("Available devices list")
            onClicked: MainWindow.qmlDialogUrl = "DeviceSelectionDialog.qml"
        }
    }

    Connections {
        target: WebcamGlobal
        function onApplicationLoaded() { box.refreshCamName() }
        function onCapturingDevicesListChanged() { box.refreshCamName() }
        function onConnectedChanged() { box.refreshCamName() }
        function onChanged() { box.refreshCamName() }
        function onCamIndexChanged() { MainWindow.addSetting("lastWebcamIndex", WebcamGlobal.camindex) }
    }
    Connections {
        target: MainWindow
        function onCapturingDeviceObjectChanged() { box.refreshCamName() }
    }
    onCamerasListChanged: refreshCamName()
    Component.onCompleted: refreshCamName()
}
