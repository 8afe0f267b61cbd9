import QtQuick

// The camera delivered a picture the capture could not use.
ConfirmDialog {
    objectName: "imageQualityDialog"
    title: qsTr("Image quality")
    question: qsTr("The camera delivered a damaged or empty picture. Check the connection and the camera settings, then capture again.")
    answers: [ { text: qsTr("Close"), action: function() { MainWindow.qmlDialogUrl = "" } } ]
}
