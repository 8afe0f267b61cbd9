import QtQuick

// Right click on Connect while disconnected: load the capturing device again.
ConfirmDialog {
    objectName: "camReloadDeviceConfirmDialog"
    title: qsTr("Reload device")
    question: qsTr("Reload the capturing device? Use this when the camera does not answer.")
    answers: [
        { text: qsTr("Reload"), action: function() {
            MainWindow.qmlDialogUrl = ""
            WebcamGlobal.reloadCapturingDevice()
        } },
        { text: qsTr("Cancel"), action: function() { MainWindow.qmlDialogUrl = "" } }
    ]
}
