import QtQuick
import Ov 1.0
import CRamPreview 1.0

// One frame layer of the capture tab: the current frame's captured or reference picture from
// the RAM preview, centred where the live picture is, at the live picture's scale. Pictures
// load on the preview's own thread, so stepping through frames never decodes here.
Item {
    id: layer
    property alias imageName: ram.imageName
    property alias playingCaptured: ram.playingCaptured
    property alias scaleFactor: ram.scaleFactor
    property real layerOpacity: 1.0
    // The live picture's scale over the display scale the layers are sized by (see CameraBox).
    property real liveRatio: 1.0
    readonly property alias preview: ram
    readonly property real pictureX: picture.x
    readonly property real pictureY: picture.y
    readonly property real pictureWidth: ram.width
    readonly property real pictureHeight: ram.height

    function reload() { ram.reload() }
    function clearCache() { ram.clearCache() }
    function forceUpdateCurrentImage() { ram.forceUpdateCurrentImage() }

    Item {
        id: picture
        anchors.centerIn: parent
        width: ram.width
        height: ram.height
        opacity: layer.layerOpacity
        CRamPreview {
            id: ram
            objectName: layer.objectName + "Preview"
            smooth: WebcamGlobal.smoothRender
            running: !FramesModel.playing && WebcamGlobal.connected
                     && WebcamGlobal.currentActiveTab === Ov.CaptureTab
            renderAllowed: running && MainWindow.currentRobotJob === Ov.NoJob
            sourceConnected: WebcamGlobal.connected
            histogramOn: false
            cacheMaxInBytes: CAPTURE_CACHE_MAX
            mirrored: FramesModel.currentMirrored
            cameraViewWidth: Math.round(WebcamGlobal.scaledWidth * layer.liveRatio)
            cameraViewHeight: Math.round(WebcamGlobal.scaledHeight * layer.liveRatio)
            blend: WebcamGlobal.blend
            eyedropperOn: WebcamGlobal.eyedropperOn
            onRightClick: (mouse) => WebcamGlobal.displayRightClick()
            onMessage: (mtype, mtext) => WebcamGlobal.appendMessage(Ov.CommonMessage, mtype, mtext)
        }
    }

    Text {
        anchors { horizontalCenter: parent.horizontalCenter; top: picture.top; topMargin: DefFontSizeMicro }
        visible: WebcamGlobal.techInfoOn && ram.imageName !== "" && ram.currentCroppedCoefX < 0.9
        color: activeColor
        style: Text.Outline
        styleColor: GlobalDarkestColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Frame size %1x%2 is larger than the current camera resolution")
              .arg(ram.sourceImageWidth).arg(ram.sourceImageHeight)
    }
}
