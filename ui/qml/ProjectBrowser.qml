import QtQuick
import Ov 1.0
import "controls"

// The project folder at a glance: what each sub-folder holds, and a way to open it.
DialogFrame {
    id: dialog
    objectName: "projectBrowserDialog"
    title: qsTr("Project folder")
    implicitWidth: DialogWidth
    property var info: MainWindow.projectDirInfo()
    Text {
        width: parent.width
        elide: Text.ElideMiddle
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: MainWindow.projContntDirPath
    }
    Repeater {
        model: [["cap", qsTr("Captured pictures")], ["ref", qsTr("Reference pictures")],
                ["vid", qsTr("Exports")], ["bg", qsTr("Background")]]
        delegate: Row {
            required property var modelData
            spacing: DefFontSizeNormal
            Text { width: DefFontSizeNormal_x14; color: defaultGrayColor; font.pixelSize: DefFontSizeNormal; text: modelData[1] }
            Text { color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: String(dialog.info[modelData[0] + "Count"] || 0) } // untranslated: a key
        }
    }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            width: DefFontSizeNormal_x10
            text: qsTr("Open folder")
            enabled: MainWindow.projContntDirPath !== ""
            onClicked: MainWindow.showInGraphicalShell(MainWindow.projContntDirPath)
        }
        ZButton {
            width: DefFontSizeNormal_x8
            text: qsTr("Close")
            onClicked: MainWindow.qmlDialogUrl = ""
        }
    }
}
