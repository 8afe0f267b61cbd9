import QtQuick
import Ov 1.0

// Playback of the project's frames on the timing tab. Until the RAM preview lands this shows
// the current frame's captured picture.
Rectangle {
    id: preview
    objectName: "ramPreview"
    color: GlobalDarkestColor
    clip: true
    Image {
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize { width: preview.width; height: preview.height }
        mirror: FramesModel.currentMirrored
        source: preview.visible && FramesModel.currentCaptured !== ""
                ? MainWindow.buildImagePath(Ov.CapFull, FramesModel.currentCaptured) : ""
    }
    Text {
        anchors.centerIn: parent
        visible: FramesModel.currentCaptured === ""
        color: controlsTextColor
        font.pixelSize: DefFontSizeBigger
        text: MainWindow.projectLoaded ? qsTr("No Frames") : qsTr("No project")
    }
}
