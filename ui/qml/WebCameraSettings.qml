import QtQuick
import "controls"

// Opens the camera driver's own settings dialog; where the driver has none, the capture item
// says so in the message list.
ZButton {
    objectName: "cameraSettingsButton"
    text: qsTr("Camera Settings")
    toolTip: qsTr("Open the camera driver's settings dialog")
    enabled: WebcamGlobal.connected
    onClicked: WebcamGlobal.showCamSettings()
}
