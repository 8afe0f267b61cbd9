import QtQuick
import Ov 1.0
import "controls"

// The current frame's files and marks.
DialogFrame {
    id: dialog
    objectName: "framePropertiesDialog"
    property var frame: FramesModel.get(FramesModel.currentIndex)
    title: qsTr("Frame %1").arg(FramesModel.currentIndex + FramesModel.startIndex)
    implicitWidth: DialogWidth
    Repeater {
        model: [
            [qsTr("Captured"), dialog.frame.capFull || "-"],
            [qsTr("Captured thumbnail"), dialog.frame.capTumb || "-"],
            [qsTr("Reference"), dialog.frame.refFull || "-"],
            [qsTr("Mirrored"), dialog.frame.mirrored ? qsTr("yes") : qsTr("no")],
            [qsTr("Hidden"), dialog.frame.hidden ? qsTr("yes") : qsTr("no")]
        ]
        delegate: Row {
            required property var modelData
            spacing: DefFontSizeNormal
            Text { width: DefFontSizeNormal_x10; color: defaultGrayColor; font.pixelSize: DefFontSizeNormal; text: modelData[0] }
            Text { width: dialog.width - DefFontSizeNormal_x14; elide: Text.ElideMiddle; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: modelData[1] }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            width: DefFontSizeNormal_x8
            text: qsTr("Show file")
            enabled: !!dialog.frame.capFull
            onClicked: MainWindow.showInGraphicalShell(MainWindow.buildImagePath(Ov.CapFull, dialog.frame.capFull, true))
        }
        ZButton {
            width: DefFontSizeNormal_x8
            text: qsTr("Close")
            onClicked: MainWindow.qmlDialogUrl = ""
        }
    }
}
