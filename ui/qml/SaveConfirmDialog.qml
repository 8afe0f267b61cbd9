import QtQuick
import Ov 1.0

// Unsaved changes before quitting, opening or creating a project: save, discard or stay.
ConfirmDialog {
    id: dialog
    objectName: "saveConfirmDialog"
    title: qsTr("Save changes?")
    question: qsTr("The project '%1' has unsaved changes.").arg(MainWindow.projName)
    answers: [
        { text: qsTr("Save"), action: function() {
            MainWindow.qmlDialogUrl = ""
            MainWindow.saveProjectXmlFile(Ov.SaveProject)
        } },
        { text: qsTr("Don't save"), action: function() {
            MainWindow.qmlDialogUrl = ""
            // Discarding counts as saved: the pending quit, open or new project goes on.
            MainWindow.allowQuietExit = true
            WebcamGlobal.projectChanged = false
        } },
        { text: qsTr("Cancel"), action: function() {
            WebcamGlobal.afterConfirmAction = Ov.NoAfterConfirmAction
            MainWindow.qmlDialogUrl = ""
        } }
    ]
}
