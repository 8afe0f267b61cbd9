import QtQuick
import Ov 1.0

// The lightbox: a screen of even light for tracing, laid flat under the paper. It fills its
// screen with the chosen colour or, showing pictures, with the current frame's reference picture
// (the frame itself when it has none) at full brightness. Space switches between the two; Esc
// leaves (the window closes).
Rectangle {
    id: lightbox
    objectName: "lightboxWindow"
    width: 1024
    height: 600
    focus: true
    color: MainWindow.lightboxColor

    readonly property bool showsPicture: MainWindow.lightboxMode === Ov.LightboxModePicture
    readonly property string pictureSource:
        FramesModel.currentReference !== "" ? MainWindow.buildImagePath(Ov.RefFull, FramesModel.currentReference)
        : FramesModel.currentCaptured !== "" ? MainWindow.buildImagePath(Ov.CapFull, FramesModel.currentCaptured)
        : ""

    Rectangle {
        anchors.fill: parent
        color: "white"
        visible: lightbox.showsPicture
    }
    Image {
        id: picture
        objectName: "lightboxPicture"
        anchors.fill: parent
        visible: lightbox.showsPicture
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: false
        source: lightbox.showsPicture ? lightbox.pictureSource : ""
    }
    Text {
        objectName: "lightboxNoPicture"
        anchors.centerIn: parent
        visible: lightbox.showsPicture && lightbox.pictureSource === ""
        color: "#606060"
        font.pixelSize: DefFontSizeBigger
        text: qsTr("The current frame has no picture")
    }

    // How to leave: shown while the pointer moves, like every window's controls.
    Rectangle {
        objectName: "lightboxHelp"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: DefFontSizeNormal_x2 }
        width: helpText.implicitWidth + DefFontSizeNormal_x2
        height: helpText.implicitHeight + DefFontSizeNormal
        radius: globalCorner
        color: "#c0282828"
        visible: SubWindow.controlsVisible
        Text {
            id: helpText
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: DefFontSizeNormal
            text: qsTr("Space: colour or picture · Esc: leave the lightbox")
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            MainWindow.lightboxMode = lightbox.showsPicture ? Ov.LightboxModeColor : Ov.LightboxModePicture
            event.accepted = true
        }
    }

    // Once shown: the window is shown normal after its document has loaded.
    Component.onCompleted: Qt.callLater(SubWindow.fullscreen)
}
