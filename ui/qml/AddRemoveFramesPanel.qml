import QtQuick
import Ov 1.0
import "controls"

// The add panel of the timeline, the same for Add and Replace: pictures, a sequence, another
// project's frames or an empty frame.
Rectangle {
    id: panel
    signal closeRequested()
    property bool pictureImportAvailable: MainWindow.projectLoaded
    function importPictures(target, asSequence) {
        closeRequested()
        MainWindow.importPictures(target, asSequence)
    }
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
            ZButton { objectName: "importCapturedFrames"; width: DefFontSizeNormal_x7; text: qsTr("Frames"); enabled: panel.pictureImportAvailable; onClicked: panel.importPictures(Ov.CapturedImages, false) }
            ZButton { objectName: "importCapturedSequence"; width: DefFontSizeNormal_x7; text: qsTr("Sequence"); enabled: panel.pictureImportAvailable; onClicked: panel.importPictures(Ov.CapturedImages, true) }
        }
        Row {
            spacing: DefFontSizeMicro
            Text { width: DefFontSizeNormal_x8; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeSmaler; text: qsTr("Reference") }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Frames"); enabled: panel.pictureImportAvailable && FramesModel.doubleDecker; onClicked: panel.importPictures(Ov.ReferenceImages, false) }
            ZButton { width: DefFontSizeNormal_x7; text: qsTr("Sequence"); enabled: panel.pictureImportAvailable && FramesModel.doubleDecker; onClicked: panel.importPictures(Ov.ReferenceImages, true) }
            ZButton {
                objectName: "importReferenceVideo"
                width: DefFontSizeNormal_x7
                text: qsTr("Video…")
                toolTip: qsTr("Line a video up with the frames as their reference pictures")
                enabled: panel.pictureImportAvailable
                onClicked: { panel.closeRequested(); MainWindow.qmlDialogUrl = "ReferenceVideoDialog.qml" }
            }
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
