import QtQuick

// The camera pane's disconnect command.
ConfirmDialog {
    objectName: "camDisconnectConfirmDialog"
    title: qsTr("Disconnect camera")
    question: qsTr("Disconnect the camera?")
    answers: [
        { text: qsTr("Disconnect"), action: function() {
            MainWindow.qmlDialogUrl = ""
            WebcamGlobal.capturingDeviceDisconnect()
        } },
        { text: qsTr("Cancel"), action: function() { MainWindow.qmlDialogUrl = "" } }
    ]
}
