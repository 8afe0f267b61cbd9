import QtQuick
import Ov 1.0

// The capture tab's pane: connecting the device, its settings, the display layers and
// time-lapse in tabs, and at the bottom what Capture does and the Capture button itself.
Rectangle {
    id: pane
    objectName: "captureControlsPane"
    property var camerasList: []
    color: GlobalDarkerColor
    clip: true

    WebCameraConnectBox {
        id: connectBox
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeMicro }
        camerasList: pane.camerasList
    }
    CameraTabs {
        id: cameraTabs
        anchors {
            left: parent.left; right: parent.right; top: connectBox.bottom; bottom: capmodes.top
            margins: DefFontSizeMicro
        }
        camerasList: pane.camerasList
    }
    CapmodesTab {
        id: capmodes
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: DefFontSizeMicro }
    }
}
