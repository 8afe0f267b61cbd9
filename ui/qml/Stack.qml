import QtQuick
import Ov 1.0
import OnionSkin 1.0

// The onion-skin strip: the frames before or after the current one, each drawn over the
// captured picture at half the captured layer's opacity. Pictures load asynchronously at the
// size they are shown; while any of them loads the capture command waits (`pendingLoads`).
Item {
    id: stack
    readonly property bool active: WebcamGlobal.stackMode !== Ov.NoStack
    readonly property alias names: strip.names
    property int pendingLoads: 0
    // The frame the strip is about. A short play runs the current frame through the last
    // frames and back: the strip stays where it was, so it loads nothing meanwhile and a shot
    // that ends the play is not held up by loads.
    property int shownIndex: 0
    function follow() {
        if (!FramesModel.shortPlaying)
            shownIndex = FramesModel.currentIndex
    }
    Connections {
        target: FramesModel
        function onCurrentIndexChanged() { stack.follow() }
        function onShortPlayingChanged() { stack.follow() }
    }
    Component.onCompleted: follow()

    function countPending() {
        var n = 0
        for (var i = 0; i < pictures.count; ++i) {
            var p = pictures.itemAt(i)
            if (p && p.status === Image.Loading)
                ++n
        }
        pendingLoads = n
    }

    OnionSkinStrip {
        id: strip
        model: FramesModel
        mode: WebcamGlobal.stackMode
        depth: WebcamGlobal.stackDepth
        current: stack.shownIndex
        enabled: stack.active && FramesModel.framesCount > 0
                 && WebcamGlobal.currentActiveTab === Ov.CaptureTab
    }

    Connections {
        target: strip
        function onNamesChanged() { Qt.callLater(stack.countPending) }
    }

    Repeater {
        id: pictures
        model: strip.names
        // A rebuilt strip drops its old pictures, loading or not; the count starts again
        // from the pictures that are there now.
        onCountChanged: stack.countPending()
        delegate: Image {
            required property string modelData
            objectName: "onionSkinPicture"
            anchors.fill: parent
            asynchronous: true
            cache: true
            smooth: WebcamGlobal.smoothRender
            opacity: WebcamGlobal.opacityCaptured / 200
            sourceSize { width: Math.max(1, stack.width); height: Math.max(1, stack.height) }
            source: MainWindow.buildImagePath(Ov.CapFull, modelData)
            onStatusChanged: stack.countPending()
        }
    }
}
