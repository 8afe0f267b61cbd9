import QtQuick
import Ov 1.0

// The strip above the picture: what the picture shows and the size of the capture.
Rectangle {
    id: strip
    property bool captureTabOn: true
    color: GlobalDarkerColor
    clip: true
    Row {
        anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        spacing: DefFontSizeNormal
        Text {
            color: strip.captureTabOn ? (WebcamGlobal.connected ? NoteColor : defaultGrayColor) : activeColor
            font.pixelSize: DefFontSizeSmaler
            text: strip.captureTabOn ? (WebcamGlobal.connected ? qsTr("Live view") : qsTr("No live view"))
                                     : qsTr("Playback")
        }
        Text {
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: WebcamGlobal.connected
            text: WebcamGlobal.cropAreaW + " x " + WebcamGlobal.cropAreaH
        }
        Text {
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: MainWindow.projectLoaded
            text: qsTr("%1 fps").arg(FramesModel.timelineFps)
        }
    }
}
