import QtQuick

// F5 while connected: reconnect the capturing device.
ConfirmDialog {
    objectName: "camReconnectConfirmDialog"
    title: qsTr("Reconnect camera")
    question: qsTr("Disconnect the camera and connect it again?")
    answers: [
        { text: qsTr("Reconnect"), action: function() {
            MainWindow.qmlDialogUrl = ""
            WebcamGlobal.capturingDeviceDisconnect()
            WebcamGlobal.reloadCapturingDevice()
        } },
        { text: qsTr("Cancel"), action: function() { MainWindow.qmlDialogUrl = "" } }
    ]
}
