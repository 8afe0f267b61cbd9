import QtQuick
import Ov 1.0

// Saving with cleanup removes the project's files that no frame (nor undo) uses: the user sees
// how many and how large before anything goes.
ConfirmDialog {
    id: dialog
    objectName: "cleanupConfirmDialog"
    readonly property var plan: MainWindow.cleanupPlan()
    title: qsTr("Save and clean up")
    question: plan.files > 0
              ? qsTr("Save the project and remove %1 files (%2) that no frame uses? They cannot be brought back.")
                .arg(plan.files).arg(plan.size)
              : qsTr("No file is left unused: the project is only saved.")
    answers: [
        { text: qsTr("Save and clean up"), action: function() {
            MainWindow.qmlDialogUrl = ""
            MainWindow.saveProjectXmlFile(Ov.SaveProjectAndCleanup)
        } },
        { text: qsTr("Cancel"), action: function() { MainWindow.qmlDialogUrl = "" } }
    ]
}
