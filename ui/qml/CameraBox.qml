import QtQuick
import Ov 1.0

// The capture tab's picture: the live view with the current frame's captured and reference
// pictures stacked around it, ordered by WebcamGlobal.camboxState, plus the onion-skin strip
// and the flip-flop animations. The rules that tie onion skin, blend, greyscale, flip-flop,
// playback and the connection together are the handlers at the end.
Item {
    id: box
    objectName: "cameraBox"
    property string cameraSource: ""
    property bool referenceTabEnabled: true
    // The live picture's own scale on screen (its width over the camera's). The display scale
    // may enlarge a small camera's picture and ignores the flick box's zoom, but the camera
    // thread never enlarges the live picture and does follow the zoom: the frame layers take
    // the live picture's scale, so a frame of the camera's size covers the live picture.
    property real livePixelScale: 0
    readonly property real liveRatio: livePixelScale > 0 && WebcamGlobal.displayScale > 0
                                      ? livePixelScale / WebcamGlobal.displayScale : 1.0
    // Flip-flop shows one or both frame layers, and animates their opacity.
    property bool capturedShown: true
    property bool referenceShown: true
    // A stopped flip-flop still finishes its cycle; until then the layers are not settled.
    readonly property bool flipFlopRunning: fade.running || flash.running
    // The animations drive the phase; the layers read it only while a cycle runs, since a
    // cycle stopped before its first tick, or between two ticks, never reaches its last step.
    property real flipPhase: 1.0
    readonly property real flipOpacity: flipFlopRunning ? flipPhase : 1.0
    readonly property bool flipFlopOn: WebcamGlobal.flipFlop !== Ov.NoFlipFlop
    // A short play shows its frames on the frame layer, above everything and fully opaque: from
    // when the layer shows the play's first frame (never the picture it held before) to the end.
    property bool shortPlayShown: false
    function updateShortPlayShown() {
        if (!FramesModel.shortPlayShowsFrame)
            shortPlayShown = false
        else if (captured.preview.shownImageName !== ""
                 && captured.preview.shownImageName === captured.preview.imageName)
            shortPlayShown = true
    }
    Connections {
        target: FramesModel
        function onShortPlayShowsFrameChanged() { box.updateShortPlayShown() }
    }
    Connections {
        target: captured.preview
        function onPictureShown(picture) { box.updateShortPlayShown() }
    }
    readonly property string state_: WebcamGlobal.camboxState
    readonly property alias stack: stack
    readonly property alias capturedLayer: captured
    readonly property alias referenceLayer: reference
    // The one writer of WebcamGlobal.ready: the camera is not busy and no strip picture loads.
    readonly property bool layersReady: !WebcamGlobal.busy && stack.pendingLoads === 0
    onLayersReadyChanged: WebcamGlobal.ready = layersReady

    function layerZ(layer) {
        var order = state_ === "capturePreviewIsOn" ? ["captured", "reference", "live"]
                  : state_ === "referencePreviewIsOn" ? ["reference", "live", "captured"]
                  : ["live", "captured", "reference"]
        return 3 - order.indexOf(layer)
    }

    // Live view -> captured -> reference -> live view; the reference tab is skipped while
    // onion skin has it switched off.
    function switchTab() {
        if (flipFlopOn)
            return
        if (state_ === "capturePreviewIsOn")
            WebcamGlobal.camboxState = referenceTabEnabled ? "referencePreviewIsOn" : "liveViewPreviewIsOn"
        else if (state_ === "referencePreviewIsOn")
            WebcamGlobal.camboxState = "liveViewPreviewIsOn"
        else
            WebcamGlobal.camboxState = "capturePreviewIsOn"
    }

    function showTab(name) {
        if (!flipFlopOn)
            WebcamGlobal.camboxState = name
    }

    function onionSkinOpacity() {
        var stored = parseFloat(MainWindow.getSetting("opacityCaptured_onionskin", ""))
        return isNaN(stored) || stored < 0 || stored > 100 ? 50 : stored
    }

    function applyStackMode() {
        if (WebcamGlobal.stackMode !== Ov.NoStack) {
            WebcamGlobal.eyedropperOn = false
            WebcamGlobal.flipFlop = Ov.NoFlipFlop
            WebcamGlobal.camboxState = "capturePreviewIsOn"
            WebcamGlobal.opacityCaptured = onionSkinOpacity()
            WebcamGlobal.opacityLiveView = 100
            referenceTabEnabled = false
        } else {
            WebcamGlobal.opacityCaptured = 100
            WebcamGlobal.opacityLiveView = 100
            referenceTabEnabled = true
        }
    }

    function applyFlipFlop() {
        if (flipFlopOn) {
            WebcamGlobal.stackMode = Ov.NoStack
            WebcamGlobal.blend = Ov.NoBlend
            capturedShown = state_ !== "referencePreviewIsOn"
            referenceShown = state_ !== "capturePreviewIsOn"
        } else {
            capturedShown = true
            referenceShown = true
        }
        if (WebcamGlobal.flipFlop === Ov.FadeFlipFlop) {
            flash.stopCycle()
            fade.begin()
        } else if (WebcamGlobal.flipFlop === Ov.FlashFlipFlop) {
            fade.stopCycle()
            flash.begin()
        } else {
            fade.stopCycle()
            flash.stopCycle()
        }
    }

    // A blend mode composites the live picture onto the current frame, or onto the reference of
    // the frame the next shot fills (blendWithReference: "Difference" then shows how far the
    // pose is from the reference). Painted items cannot blend with each other, so the live
    // window paints the layer's picture beneath itself, and that layer stays transparent rather
    // than covering the result.
    readonly property bool blendOn: WebcamGlobal.blend !== Ov.NoBlend && !WebcamGlobal.grayscale
    readonly property var blendLayer: WebcamGlobal.blendWithReference ? reference : captured
    function feedBlend() {
        var camera = MainWindow.capturingDeviceObject
        if (!camera || camera.setBlendUnderlay === undefined)
            return
        var ram = blendLayer.preview
        var on = blendOn && blendLayer.visible && ram.imageName !== ""
        camera.setBlendUnderlay(ram.shownPicture(), on ? ram : null, ram.mirrored)
    }
    onBlendOnChanged: feedBlend()
    onBlendLayerChanged: feedBlend()

    function switchEffectsOff() {
        WebcamGlobal.stackMode = Ov.NoStack
        WebcamGlobal.flipFlop = Ov.NoFlipFlop
        WebcamGlobal.blend = Ov.NoBlend
    }

    RamBox {
        id: reference
        objectName: "referenceLayer"
        anchors.fill: parent
        z: box.layerZ("reference")
        // The reference of the frame the next shot creates or fills: the live picture lines up
        // with it, and it steps on with every shot.
        imageName: FramesModel.nextShotReference
        playingCaptured: false
        scaleFactor: WebcamGlobal.coordSystemScale * box.liveRatio * WebcamGlobal.referenceImageScale / 100
        liveRatio: box.liveRatio
        visible: WebcamGlobal.connected && box.referenceTabEnabled && box.referenceShown
        layerOpacity: box.blendOn && box.blendLayer === reference ? 0
                      : WebcamGlobal.opacityReference / 100 * box.flipOpacity
        onVisibleChanged: box.feedBlend()
    }

    RamBox {
        id: captured
        objectName: "capturedLayer"
        anchors.fill: parent
        z: box.shortPlayShown ? 5 : box.layerZ("captured")
        imageName: FramesModel.currentCaptured
        playingCaptured: true
        scaleFactor: WebcamGlobal.coordSystemScale * box.liveRatio
        liveRatio: box.liveRatio
        visible: WebcamGlobal.connected && (box.capturedShown || box.shortPlayShown)
        layerOpacity: box.shortPlayShown ? 1
                      : box.blendOn && box.blendLayer === captured ? 0 : WebcamGlobal.opacityCaptured / 100 * box.flipOpacity
        onVisibleChanged: box.feedBlend()
        Stack {
            id: stack
            objectName: "onionSkinStack"
            x: captured.pictureX; y: captured.pictureY
            width: captured.pictureWidth; height: captured.pictureHeight
            opacity: box.flipOpacity
            visible: !box.shortPlayShown
        }
    }

    Loader {
        id: live
        objectName: "cameraLoader"
        anchors.fill: parent
        z: box.layerZ("live")
        source: box.cameraSource
        opacity: WebcamGlobal.opacityLiveView / 100
    }

    // An averaged shot takes several live pictures in a row: the bar shows how many it has.
    Rectangle {
        objectName: "averagingCue"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: DefFontSizeNormal_Pltr
        z: 10
        visible: WebcamGlobal.averagingTotal > 1
        color: "#a0000000"
        Rectangle {
            height: parent.height
            width: parent.width * Math.min(1, WebcamGlobal.averagingDone / Math.max(1, WebcamGlobal.averagingTotal))
            color: activeColor
            opacity: 0.6
        }
        Text {
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Averaging: picture %1 of %2").arg(WebcamGlobal.averagingDone).arg(WebcamGlobal.averagingTotal)
        }
    }

    // Flip-flop: both end on full opacity, so a stopped animation leaves the layers shown.
    SequentialAnimation {
        id: fade
        loops: Animation.Infinite
        alwaysRunToEnd: true
        function begin() { if (!running) start(); paused = WebcamGlobal.paused }
        function stopCycle() { if (running) { paused = false; stop() } }
        NumberAnimation { target: box; property: "flipPhase"; from: 1; to: 0; duration: WebcamGlobal.flipFlopDuration }
        NumberAnimation { target: box; property: "flipPhase"; from: 0; to: 1; duration: WebcamGlobal.flipFlopDuration }
    }
    SequentialAnimation {
        id: flash
        loops: Animation.Infinite
        alwaysRunToEnd: true
        function begin() { if (!running) start(); paused = WebcamGlobal.paused }
        function stopCycle() { if (running) { paused = false; stop() } }
        PropertyAction { target: box; property: "flipPhase"; value: 0 }
        PauseAnimation { duration: WebcamGlobal.flipFlopDuration }
        PropertyAction { target: box; property: "flipPhase"; value: 1 }
        PauseAnimation { duration: WebcamGlobal.flipFlopDuration }
    }

    Connections {
        target: WebcamGlobal
        function onSwitchDisplayTab() { box.switchTab() }
        function onDisplayTabShowLiveView() { box.showTab("liveViewPreviewIsOn") }
        function onDisplayTabShowCaptiured() { box.showTab("capturePreviewIsOn") }
        function onDisplayTabShowReference() { if (box.referenceTabEnabled) box.showTab("referencePreviewIsOn") }
        function onStackModeChanged() { box.applyStackMode() }
        function onBlendChanged() {
            if (WebcamGlobal.blend !== Ov.NoBlend) {
                WebcamGlobal.grayscale = false
                WebcamGlobal.eyedropperOn = false
                WebcamGlobal.flipFlop = Ov.NoFlipFlop
            }
        }
        function onGrayscaleChanged() { if (WebcamGlobal.grayscale) WebcamGlobal.blend = Ov.NoBlend }
        function onFlipFlopTypeChanged() { box.applyFlipFlop() }
        function onCamboxStateChanged() { if (box.flipFlopOn) box.applyFlipFlop() }
        function onFlipFlopRunningChanged() {
            if (WebcamGlobal.flipFlopRunning && box.state_ === "liveViewPreviewIsOn")
                WebcamGlobal.camboxState = "capturePreviewIsOn"
        }
        function onConnectedChanged() {
            if (!WebcamGlobal.connected) {
                WebcamGlobal.eyedropperOn = false
                box.switchEffectsOff()
            }
        }
        function onPausedChanged() {
            if (fade.running) fade.paused = WebcamGlobal.paused
            if (flash.running) flash.paused = WebcamGlobal.paused
        }
        function onCoordSystemScaleChanged() { captured.reload(); reference.reload() }
        function onClearCache() { captured.clearCache(); reference.clearCache() }
        function onReloadReferenceImage() { reference.reload() }
    }

    Connections {
        target: captured.preview
        function onPictureShown() { box.feedBlend() }
        function onMirroredChanged() { box.feedBlend() }
    }
    Connections {
        target: reference.preview
        function onPictureShown() { box.feedBlend() }
        function onMirroredChanged() { box.feedBlend() }
    }
    Connections {
        target: MainWindow
        function onCapturingDeviceObjectChanged() { box.feedBlend() }
    }

    Connections {
        target: FramesModel
        function onPlayingChanged() { if (FramesModel.playing) box.switchEffectsOff() }
        function onDoubleDeckerChanged() {
            WebcamGlobal.opacityReference = FramesModel.doubleDecker ? 100 : 0
            if (box.state_ === "referencePreviewIsOn")
                WebcamGlobal.camboxState = "capturePreviewIsOn"
        }
        function onCurrentShouldBeUpdated() { captured.forceUpdateCurrentImage() }
    }

    Connections {
        target: MainWindow
        function onProjLoadedChanged() {
            if (!MainWindow.projectLoaded)
                return
            WebcamGlobal.camboxState = "liveViewPreviewIsOn"
            if (!FramesModel.doubleDecker)
                WebcamGlobal.opacityReference = 0
        }
    }

    Component.onCompleted: {
        WebcamGlobal.camboxState = "liveViewPreviewIsOn"
        WebcamGlobal.ready = layersReady
        // The stored opacities stand until onion skin is switched.
        if (WebcamGlobal.stackMode !== Ov.NoStack)
            applyStackMode()
        applyFlipFlop()
    }
}
