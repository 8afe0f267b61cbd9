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
        onMessage: (mtype, mtext) => WebcamGlobal.appendMessage(Ov.CameraMessage, mtype, mtext)
        onFpsChanged: WebcamGlobal.fps = fps
        onBusyChanged: WebcamGlobal.ready = !busy
        onProgressTotalChanged: MainWindow.progressTotal = progressTotal
        onProgressCurrentChanged: MainWindow.progressCurrent = progressCurrent
        onProgressActionChanged: MainWindow.progressAction = progressAction
        onConnectedChanged: {
            if (!connected)
                WebcamGlobal.capturingInprogress = -1
            WebcamGlobal.connectedCamIndex = WebcamGlobal.camindex
            WebcamGlobal.connected = connected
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
    }

    Component.onCompleted: {
        WebcamGlobal.ready = !webcam.busy
        MainWindow.capturingDeviceObject = webcam
    }
    Component.onDestruction: {
        if (MainWindow.capturingDeviceObject === webcam)
            MainWindow.capturingDeviceObject = null
    }
}
