import QtQuick
import Ov 1.0

// The picture area of the capture tab: the live view of the active capturing device and, while
// no camera is connected, a note on how to connect one.
Rectangle {
    id: display
    property string cameraSource: ""
    color: GlobalDarkestColor
    clip: true

    Loader {
        id: cameraLoader
        objectName: "cameraLoader"
        anchors.fill: parent
        source: display.cameraSource
    }
    Column {
        anchors.centerIn: parent
        spacing: DefFontSizeMicro
        visible: !WebcamGlobal.connected
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "images/webcam.svg"
            width: DefFontSizeNormal_x6; height: width
            sourceSize { width: width; height: height }
            opacity: 0.5
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeBigger
            text: qsTr("No camera connected")
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: defaultGrayColor
            font.pixelSize: DefFontSizeNormal
            text: qsTr("Press F5 to connect")
        }
    }
    Text {
        anchors { left: parent.left; bottom: parent.bottom; margins: DefFontSizeMicro }
        visible: WebcamGlobal.connected && WebcamGlobal.cameraMessageText !== ""
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: WebcamGlobal.cameraMessageText
    }
    // Guide paths over the live picture; the timing tab has its own surface.
    VectorBox {
        objectName: "captureGuides"
        anchors.fill: parent
        ownTab: WebcamGlobal.currentActiveTab === Ov.CaptureTab
        focusFrameOn: WebcamGlobal.focusFrameOn
    }
    GuidesTools {
        objectName: "captureGuidesTools"
        anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
        visible: WebcamGlobal.guidesOn && MainWindow.projectLoaded
        vertical: true
        onCaptureTab: true
    }
}
