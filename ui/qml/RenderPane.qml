import QtQuick
import Ov 1.0

// The timing tab's pane: frame rate and playback of the project. Export, filters and the
// playback controls arrive with the render pane.
Rectangle {
    id: pane
    objectName: "renderPane"
    color: GlobalDarkerColor
    clip: true
    Column {
        anchors { fill: parent; margins: DefFontSizeNormal }
        spacing: DefFontSizeNormal
        Text {
            width: parent.width
            color: activeColor
            font.pixelSize: DefFontSizeBigger
            text: qsTr("Playback")
        }
        Text {
            width: parent.width
            color: controlsTextColor
            font.pixelSize: DefFontSizeNormal
            wrapMode: Text.Wrap
            text: qsTr("Frame rate: %1 fps").arg(FramesModel.timelineFps)
        }
        Row {
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "playButton"
                width: DefFontSizeNormal_x8
                text: FramesModel.playing ? qsTr("Stop") : qsTr("Play")
                enabled: MainWindow.projectLoaded && FramesModel.framesCount > 0
                onClicked: FramesModel.playing ? FramesModel.stop() : FramesModel.play()
            }
            ZButton {
                width: DefFontSizeNormal_x8
                text: qsTr("Loop")
                checked: FramesModel.loop
                onClicked: FramesModel.loop = !FramesModel.loop
            }
        }
    }
}
