import QtQuick

// The zoomable picture area: its content grows with WebcamGlobal.camScaleFactor and can be
// dragged around while it is larger than the area. Ctrl + wheel zooms.
Flickable {
    id: flicker
    objectName: "flickerBox"
    default property alias content: canvas.data
    readonly property real zoom: Math.max(0.1, WebcamGlobal.camScaleFactor)
    contentWidth: Math.max(width, width * zoom)
    contentHeight: Math.max(height, height * zoom)
    interactive: zoom > 1 && WebcamGlobal.flickInteractive
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // Zooming keeps the middle of the view in the middle.
    onZoomChanged: {
        contentX = Math.max(0, (contentWidth - width) / 2)
        contentY = Math.max(0, (contentHeight - height) / 2)
    }
    Item {
        id: canvas
        width: flicker.contentWidth
        height: flicker.contentHeight
    }
    WheelHandler {
        acceptedModifiers: Qt.ControlModifier
        onWheel: (event) => {
            var f = WebcamGlobal.camScaleFactor * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)
            WebcamGlobal.camScaleFactor = Math.min(3, Math.max(1, f))
        }
    }
}
