import QtQuick
import Ov 1.0

// The add panel of the timeline, the same for Add and Replace: pictures, a sequence, another
// project's frames or an empty frame. Picture import arrives with its own unit; until then its
// rows are shown disabled.
Rectangle {
    id: panel
    signal closeRequested()
    property bool pictureImportAvailable: false
    width: content.width + DefFontSizeNormal_x2
    height: content.height + DefFontSizeNormal
    color: GlobalButtonColor
    border.color: activeColor
    radius: globalCorner

    Column {
        id: content
        anchors.centerIn: parent
        spacing: DefFontSizeMicro
        Text {
            color: activeColor
            font.pixelSize: DefFontSizeNormal
            text: FramesModel.addInsteadOfReplace ? qsTr("Add") : qsTr("Replace")
        }
        Row {
            spacing: DefFontSizeMicro
            Text { width: DefFontSizeNormal_x8; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeSmaler; text: qsTr("Captured") }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Frames"); enabled: panel.pictureImportAvailable }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Sequence"); enabled: panel.pictureImportAvailable }
        }
        Row {
            spacing: DefFontSizeMicro
            Text { width: DefFontSizeNormal_x8; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeSmaler; text: qsTr("Reference") }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Frames"); enabled: panel.pictureImportAvailable && FramesModel.doubleDecker }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Sequence"); enabled: panel.pictureImportAvailable && FramesModel.doubleDecker }
        }
        Row {
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "importProjectButton"
                width: DefFontSizeNormal_x8
                text: qsTr("Project")
                onClicked: { panel.closeRequested(); MainWindow.importFrames() }
            }
            ZButton {
                objectName: "emptyFrameButton"
                width: DefFontSizeNormal_x7 * 2 + DefFontSizeMicro
                text: qsTr("Empty Frame")
                onClicked: {
                    if (FramesModel.addInsteadOfReplace) {
                        FramesModel.appendFrame({}, false, FramesModel.currentIndex >= 0 ? FramesModel.currentIndex : 0)
                        FramesModel.timelineChanged(Ov.ActInsert)
                    } else {
                        FramesModel.cleanupCurrentFrame()
                    }
                    panel.closeRequested()
                }
            }
        }
        ZButton {
            anchors.right: parent.right
            width: DefFontSizeNormal_x7
            text: qsTr("Close")
            onClicked: panel.closeRequested()
        }
    }
}
