import QtQuick
import Ov 1.0
import PictureMirror 1.0

// The preview window: what the main window's picture area shows, as large as this window lets
// it, for a monitor at the set. It follows the main window's tab (the live view with its layers
// on the capture tab, the timing preview on the timing tab). Keys typed here work the main
// window's shortcuts; Esc closes, F11 or a double click toggles full screen.
Rectangle {
    id: preview
    objectName: "previewWindow"
    color: "black"
    width: 1024
    height: 600
    focus: true

    readonly property bool timing: WebcamGlobal.currentActiveTab === Ov.TimingTab

    PictureMirror {
        id: mirror
        objectName: "previewMirror"
        anchors.fill: parent
        scene: MainWindow
        areaName: preview.timing ? "ramPreviewArea" : "display"
        pictureNames: preview.timing ? ["ramPreviewItem", "ramPreviewReference"]
                                     : ["webCamera", "offlineFramePreview"]
    }

    // Frame and what is shown; it hides with the pointer's rest, like every window's controls.
    Rectangle {
        objectName: "previewOverlay"
        anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
        width: overlayText.implicitWidth + DefFontSizeNormal
        height: overlayText.implicitHeight + DefFontSizeMicro
        radius: globalCorner
        color: "#a0000000"
        visible: SubWindow.controlsVisible
        Text {
            id: overlayText
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: DefFontSizeNormal
            text: (preview.timing ? (FramesModel.playing ? qsTr("Playback") : qsTr("Timeline"))
                                  : qsTr("Live view"))
                  + "  ·  " + qsTr("Frame %1").arg(FramesModel.currentIndex)
        }
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: preview.toggleFullScreen()
    }

    function toggleFullScreen() {
        if (SubWindow.isFullscreen)
            SubWindow.normal()
        else
            SubWindow.fullscreen()
    }

    Keys.onPressed: (event) => {
        event.accepted = true
        if (event.key === Qt.Key_F11) {
            if (!event.isAutoRepeat)
                toggleFullScreen()
            return
        }
        MainWindow.forwardKey(event.key, event.modifiers, event.text, event.isAutoRepeat, true)
    }
    Keys.onReleased: (event) => {
        event.accepted = true
        if (event.key !== Qt.Key_F11)
            MainWindow.forwardKey(event.key, event.modifiers, event.text, event.isAutoRepeat, false)
    }

}
