import QtQuick

// The zoomable picture area: its content grows with WebcamGlobal.camScaleFactor and can be
// dragged around while it is larger than the area. Ctrl + wheel zooms.
Flickable {
    id: flicker
    objectName: "flickerBox"
    default property alias content: canvas.data
    // The focus check's zoom and magnification (FocusView): while set they stand for the
    // animator's own zoom, which they leave as it was.
    property real focusZoom: 0
    property int magnification: 1
    readonly property real zoom: focusZoom > 0 ? focusZoom : Math.max(0.1, WebcamGlobal.camScaleFactor)
    contentWidth: canvas.width * magnification
    contentHeight: canvas.height * magnification
    interactive: (zoom > 1 || magnification > 1) && WebcamGlobal.flickInteractive
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // Zooming keeps the middle of the view in the middle.
    onZoomChanged: {
        contentX = Math.max(0, (contentWidth - width) / 2)
        contentY = Math.max(0, (contentHeight - height) / 2)
    }
    Item {
        id: canvas
        width: Math.max(flicker.width, flicker.width * flicker.zoom)
        height: Math.max(flicker.height, flicker.height * flicker.zoom)
        // The camera thread never enlarges the live picture: beyond its own size the content
        // is scaled, and the live picture is drawn without smoothing, so a camera pixel stays
        // a sharp square.
        scale: flicker.magnification
        transformOrigin: Item.TopLeft
    }
    WheelHandler {
        acceptedModifiers: Qt.ControlModifier
        onWheel: (event) => {
            var f = WebcamGlobal.camScaleFactor * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)
            WebcamGlobal.camScaleFactor = Math.min(3, Math.max(1, f))
        }
    }
}
