import QtQuick
import Ov 1.0
import WebCamera 1.0

// The live view of a webcam or a video capture device. It holds the one capture item, publishes
// it as MainWindow.capturingDeviceObject (the main window's recorder turns its saved shots into
// frames) and mirrors the item's state into the global state.
Item {
    id: cameraWindow
    objectName: "webCameraWindow"

    WebCamera {
        id: webcam
        objectName: "webCamera"
        anchors.centerIn: parent
        global: WebcamGlobal
        availWidth: Math.max(1, cameraWindow.width)
        availHeight: Math.max(1, cameraWindow.height)
        paused: WebcamGlobal.paused
        rotate: WebcamGlobal.rotate
        grayscale: WebcamGlobal.grayscale
        renderSmooth: WebcamGlobal.smoothRender
        onMessage: (mtype, mtext) => WebcamGlobal.appendMessage(Ov.CameraMessage, mtype, mtext)
        onFpsChanged: WebcamGlobal.fps = fps
        // The picture area derives `ready` from this and its own pending loads.
        onBusyChanged: WebcamGlobal.busy = busy
        // A shot's progress is not the window's: shots are written behind the live view, and
        // the capture controls show how many are being written.
        onConnectedChanged: {
            if (!connected)
                WebcamGlobal.capturingInprogress = -1
            WebcamGlobal.connectedCamIndex = WebcamGlobal.camindex
            WebcamGlobal.connected = connected
            // Ends the "Connecting..." line in the status bar and the note over the picture, and
            // after a disconnection the "Connected" one.
            WebcamGlobal.appendMessage(Ov.CameraMessage, Ov.Info,
                                       connected ? qsTr("Connected") : qsTr("Disconnected"))
        }
        onCoordSystemChanged: {
            WebcamGlobal.width = coordSystemWidth
            WebcamGlobal.height = coordSystemHeight
        }
    }

    Connections {
        target: WebcamGlobal
        function onCapturingDeviceConnect() {
            if (!webcam.threadIsRunning)
                webcam.connects()
        }
        function onCapturingDeviceDisconnect() { webcam.disconnects() }
        function onShowCamSettings() { webcam.showSettingsDialog(1) }
        function onSetFrameSize(fraWidth, fraHeight) { webcam.setFrameSize(fraWidth, fraHeight) }
    }

    Component.onCompleted: {
        WebcamGlobal.busy = webcam.busy
        MainWindow.capturingDeviceObject = webcam
    }
    Component.onDestruction: {
        WebcamGlobal.busy = false
        if (MainWindow.capturingDeviceObject === webcam)
            MainWindow.capturingDeviceObject = null
    }
}
