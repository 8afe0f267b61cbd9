import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import CRamPreview 1.0
import PaneLogic 1.0
import FocusView 1.0
import "controls"

// The picture area of the capture tab: the layer stack (live view, captured and reference
// frame, onion skin) inside the zoomable flick box, the alignment overlays over the live
// picture, the display tab and overlay switches, and the busy and resume indicators.
Rectangle {
    id: display
    objectName: "display"
    property string cameraSource: ""
    readonly property alias cameraBox: cameraBox
    readonly property bool dialogOpen: MainWindow.qmlDialogUrl !== ""
    // The live picture's size on screen (the capture item sizes itself to it); the overlays
    // are drawn over it, the grid in the camera's own pixels.
    readonly property var liveItem: MainWindow.capturingDeviceObject
    readonly property real pictureWidth: liveItem ? liveItem.width : 0
    readonly property real pictureHeight: liveItem ? liveItem.height : 0
    readonly property real pixelScale: WebcamGlobal.width > 0 && pictureWidth > 0
                                       ? pictureWidth / WebcamGlobal.width : 1
    property bool busyShown: false
    property bool quickDisconnectShown: false
    color: GlobalDarkestColor
    clip: true

    function rescale() {
        if (visible && flicker.width > 0 && flicker.height > 0)
            WebcamGlobal.calculateDisplayAndCoordSystemScale(flicker.width, flicker.height)
    }

    // ---- focus check ----
    // While Z (Shift+Z: 200 %) or the Focus button is held, the live picture shows at its own
    // pixels around the point under the pointer, or around the middle; letting go returns to
    // the view as it was. The overlays, drawn for the fit view, step aside meanwhile.
    readonly property int focusCheck: WebcamGlobal.connected && visible ? WebcamGlobal.focusCheck : 0
    property point originBeforeFocus: Qt.point(0, 0)
    onFocusCheckChanged: applyFocusCheck()
    // Above the layers, whose live picture takes the hover for the eyedropper; it only watches.
    Item {
        anchors.fill: parent
        z: 40
        HoverHandler { id: pointer; objectName: "focusPointer" }
    }
    function applyFocusCheck() {
        if (focusCheck === 0) {
            if (flicker.focusZoom === 0)
                return
            flicker.focusZoom = 0
            flicker.magnification = 1
            flicker.contentX = originBeforeFocus.x
            flicker.contentY = originBeforeFocus.y
            return
        }
        if (flicker.focusZoom === 0)
            originBeforeFocus = Qt.point(flicker.contentX, flicker.contentY)
        var view = Qt.size(flicker.width, flicker.height)
        var picture = Qt.size(WebcamGlobal.width, WebcamGlobal.height)
        var live = display.liveItem
        var fit = live && live.width > 0 ? live.mapToItem(flicker, 0, 0, live.width, live.height)
                                         : Qt.rect(0, 0, view.width, view.height)
        var anchor = pointer.hovered && !focusButton.pressed
                     ? flicker.mapFromItem(display, pointer.point.position.x, pointer.point.position.y)
                     : Qt.point(view.width / 2, view.height / 2)
        flicker.focusZoom = FocusView.nativeZoom(view, picture)
        flicker.magnification = focusCheck
        var origin = FocusView.contentOrigin(view, fit, anchor,
                                             Qt.size(flicker.contentWidth, flicker.contentHeight),
                                             picture, focusCheck)
        flicker.contentX = origin.x
        flicker.contentY = origin.y
    }

    FlickerBox {
        id: flicker
        // A resize while the check is held keeps it at its own pixels around the same point.
        onWidthChanged: { display.rescale(); if (display.focusCheck > 0) display.applyFocusCheck() }
        onHeightChanged: { display.rescale(); if (display.focusCheck > 0) display.applyFocusCheck() }
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            top: WebcamGlobal.connected ? tabsRow.bottom : parent.top
            topMargin: WebcamGlobal.connected ? DefFontSizeMicro : 0
        }
        CameraBox {
            id: cameraBox
            anchors.fill: parent
            cameraSource: display.cameraSource
            livePixelScale: display.pictureWidth > 0 && WebcamGlobal.width > 0 ? display.pixelScale : 0
        }
    }

    // ---- alignment overlays (over the live picture, in picture pixels) ----
    Item {
        id: overlays
        objectName: "overlays"
        anchors.centerIn: flicker
        width: Math.min(display.pictureWidth, flicker.width)
        height: Math.min(display.pictureHeight, flicker.height)
        visible: WebcamGlobal.connected && display.pixelScale > 0 && display.focusCheck === 0
        z: 10

        Item {
            id: grid
            objectName: "gridOverlay"
            anchors.fill: parent
            visible: WebcamGlobal.gridOn
            opacity: WebcamGlobal.gridOpacity
            // Steps in camera pixels; a step too small to read (projects store small values)
            // is widened so the grid never turns into a mesh of more than 24 cells a side.
            readonly property real vStep: Math.max(overlays.width / 24, WebcamGlobal.gridVStep * display.pixelScale, 8)
            readonly property real hStep: Math.max(overlays.height / 24, WebcamGlobal.gridHStep * display.pixelScale, 8)
            Repeater {
                model: grid.visible ? Math.floor(overlays.width / grid.vStep) : 0
                delegate: Rectangle {
                    required property int index
                    x: (index + 1) * grid.vStep; width: 1; height: overlays.height
                    color: WebcamGlobal.guidesColor
                }
            }
            Repeater {
                model: grid.visible ? Math.floor(overlays.height / grid.hStep) : 0
                delegate: Rectangle {
                    required property int index
                    y: (index + 1) * grid.hStep; height: 1; width: overlays.width
                    color: WebcamGlobal.guidesColor
                }
            }
        }
        Item {
            objectName: "thirdsOverlay"
            anchors.fill: parent
            visible: WebcamGlobal.ruleOfThirdsGridOn
            opacity: WebcamGlobal.thirdsGridOpacity
            Repeater {
                model: 2
                delegate: Rectangle {
                    required property int index
                    x: Math.round(overlays.width * (index + 1) / 3); width: 1; height: overlays.height
                    color: WebcamGlobal.guidesColor
                }
            }
            Repeater {
                model: 2
                delegate: Rectangle {
                    required property int index
                    y: Math.round(overlays.height * (index + 1) / 3); height: 1; width: overlays.width
                    color: WebcamGlobal.guidesColor
                }
            }
        }
        Item {
            id: cross
            objectName: "crossOverlay"
            anchors.fill: parent
            visible: WebcamGlobal.crossOn
            opacity: WebcamGlobal.sightOpacity
            readonly property real arm: WebcamGlobal.wideCross ? overlays.width : DefFontSizeNormal_x4
            Rectangle {
                anchors.centerIn: parent
                width: Math.min(cross.arm, overlays.width); height: 1
                color: WebcamGlobal.guidesColor
            }
            Rectangle {
                anchors.centerIn: parent
                width: 1; height: WebcamGlobal.wideCross ? overlays.height : Math.min(cross.arm, overlays.height)
                color: WebcamGlobal.guidesColor
            }
        }
        // The part of the picture the export keeps, where its policy cuts the picture: the
        // rest is shaded, as it will be missing from the exported frames.
        Item {
            id: cropMark
            objectName: "cropAreaOverlay"
            anchors.fill: parent
            clip: true
            readonly property rect area: PaneLogic.exportCropMark(WebcamGlobal.videoExportPolicy,
                WebcamGlobal.cropAreaW, WebcamGlobal.cropAreaH, WebcamGlobal.width, WebcamGlobal.height)
            visible: MainWindow.projectLoaded && area.width > 0 && area.height > 0
            // The overlays are centred on the picture, so its centre is theirs.
            readonly property real markX: overlays.width / 2 + (area.x - WebcamGlobal.width / 2) * display.pixelScale
            readonly property real markY: overlays.height / 2 + (area.y - WebcamGlobal.height / 2) * display.pixelScale
            readonly property real markW: area.width * display.pixelScale
            readonly property real markH: area.height * display.pixelScale
            readonly property color shade: Qt.rgba(0, 0, 0, 0.55)
            Rectangle { x: 0; y: 0; width: parent.width; height: Math.max(0, cropMark.markY); color: cropMark.shade }
            Rectangle {
                x: 0; y: cropMark.markY + cropMark.markH
                width: parent.width; height: Math.max(0, parent.height - y); color: cropMark.shade
            }
            Rectangle {
                x: 0; y: Math.max(0, cropMark.markY)
                width: Math.max(0, cropMark.markX)
                height: Math.max(0, Math.min(parent.height, cropMark.markY + cropMark.markH) - y)
                color: cropMark.shade
            }
            Rectangle {
                x: cropMark.markX + cropMark.markW; y: Math.max(0, cropMark.markY)
                width: Math.max(0, parent.width - x)
                height: Math.max(0, Math.min(parent.height, cropMark.markY + cropMark.markH) - y)
                color: cropMark.shade
            }
            Rectangle {
                objectName: "cropAreaFrame"
                x: cropMark.markX; y: cropMark.markY
                width: cropMark.markW; height: cropMark.markH
                color: "transparent"
                border.width: 1
                border.color: WebcamGlobal.guidesColor
            }
        }
        Item {
            objectName: "safeAreaOverlay"
            anchors.fill: parent
            visible: WebcamGlobal.safeAreaOn
            opacity: WebcamGlobal.safeAreaOpacity
            // Action safe (90 %) and title safe (80 %).
            Repeater {
                model: [0.9, 0.8]
                delegate: Rectangle {
                    required property var modelData
                    // Placed from the overlay alone, not from the frame's own size: a place read
                    // from a size that follows the same overlay is re-run inside that size's
                    // update while the overlay's resize is handed round, which crashes.
                    x: overlays.width * (1 - modelData) / 2; y: overlays.height * (1 - modelData) / 2
                    width: overlays.width * modelData; height: overlays.height * modelData
                    color: "transparent"
                    border.width: 1
                    border.color: WebcamGlobal.guidesColor
                }
            }
        }
    }

    // ---- display tabs and overlay switches ----
    Row {
        id: tabsRow
        objectName: "displayTabs"
        anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
        spacing: 2
        visible: WebcamGlobal.connected
        z: 20
        Repeater {
            model: [
                { name: qsTr("Live view"), state: "liveViewPreviewIsOn", tip: qsTr("Show the live picture on top [Tab]") },
                { name: qsTr("Captured"), state: "capturePreviewIsOn", tip: qsTr("Show the current captured frame on top [Tab]") },
                { name: qsTr("Reference"), state: "referencePreviewIsOn", tip: qsTr("Show the current reference picture on top [Tab]") }
            ]
            delegate: ZButton {
                required property var modelData
                required property int index
                objectName: "displayTab" + index
                width: Math.max(implicitWidth, DefFontSizeNormal_x6)
                height: DefFontSizeNormal_x2
                fontSize: DefFontSizeSmaler
                text: modelData.name
                toolTip: modelData.tip
                checked: WebcamGlobal.camboxState === modelData.state
                enabled: WebcamGlobal.flipFlop === Ov.NoFlipFlop
                         && (index !== 2 || cameraBox.referenceTabEnabled)
                onClicked: WebcamGlobal.camboxState = modelData.state
            }
        }
    }
    // Kept in view at every width, unlike the overlay switches beside it.
    ZButton {
        id: focusButton
        objectName: "focusCheckButton"
        anchors { right: parent.right; top: parent.top; margins: DefFontSizeMicro }
        height: DefFontSizeNormal_x2; fontSize: DefFontSizeSmaler
        visible: WebcamGlobal.connected
        z: 20
        text: "1:1"
        toolTip: qsTr("Hold to check focus: the live picture at 100 % (hold the key; with Shift 200 %) [Z]")
        checked: display.focusCheck > 0
        onPressedChanged: WebcamGlobal.focusCheck = pressed ? 1 : 0
    }
    Row {
        objectName: "overlaySwitches"
        anchors { right: focusButton.left; top: parent.top; margins: DefFontSizeMicro; rightMargin: 2 }
        spacing: 2
        visible: WebcamGlobal.connected
                 && display.width > tabsRow.width + width + focusButton.width + DefFontSizeNormal_x2
        z: 20
        ZButton {
            objectName: "gridSwitch"
            height: DefFontSizeNormal_x2; fontSize: DefFontSizeSmaler
            text: qsTr("Grid"); toolTip: qsTr("Alignment grid")
            checked: WebcamGlobal.gridOn
            onClicked: WebcamGlobal.gridOn = !WebcamGlobal.gridOn
        }
        ZButton {
            objectName: "thirdsSwitch"
            height: DefFontSizeNormal_x2; fontSize: DefFontSizeSmaler
            text: qsTr("Thirds"); toolTip: qsTr("Rule of thirds")
            checked: WebcamGlobal.ruleOfThirdsGridOn
            onClicked: WebcamGlobal.ruleOfThirdsGridOn = !WebcamGlobal.ruleOfThirdsGridOn
        }
        ZButton {
            objectName: "crossSwitch"
            height: DefFontSizeNormal_x2; fontSize: DefFontSizeSmaler
            text: qsTr("Cross"); toolTip: qsTr("Centre cross; right click for a full-size cross")
            checked: WebcamGlobal.crossOn
            onClicked: WebcamGlobal.crossOn = !WebcamGlobal.crossOn
            onRightClicked: WebcamGlobal.wideCross = !WebcamGlobal.wideCross
        }
        ZButton {
            objectName: "safeAreaSwitch"
            height: DefFontSizeNormal_x2; fontSize: DefFontSizeSmaler
            text: qsTr("Safe area"); toolTip: qsTr("Action and title safe areas")
            checked: WebcamGlobal.safeAreaOn
            onClicked: WebcamGlobal.safeAreaOn = !WebcamGlobal.safeAreaOn
        }
    }

    Text {
        objectName: "focusCheckNote"
        anchors { left: parent.left; bottom: parent.bottom; margins: DefFontSizeMicro }
        visible: display.focusCheck > 0
        z: 20
        color: "white"
        style: Text.Outline
        styleColor: GlobalDarkestColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Focus check: %1 %").arg(display.focusCheck * 100)
    }

    // ---- no camera ----
    // The captured frames stay in view without a camera: the current one fills the picture
    // area, and the timeline steps through them as on the timing tab.
    readonly property bool framesOffline: !WebcamGlobal.connected && MainWindow.projectLoaded
                                          && FramesModel.framesCount > 0
    CRamPreview {
        id: offlineFrame
        objectName: "offlineFramePreview"
        anchors.centerIn: parent
        visible: display.framesOffline
        running: visible && !FramesModel.playing && WebcamGlobal.currentActiveTab === Ov.CaptureTab
        renderAllowed: running && MainWindow.currentRobotJob === Ov.NoJob
        playingCaptured: true
        histogramOn: false
        smooth: WebcamGlobal.smoothRender
        cacheMaxInBytes: CAPTURE_CACHE_MAX
        imageName: visible ? FramesModel.currentCaptured : ""
        mirrored: FramesModel.currentMirrored
        imageWidth: Math.max(1, display.width - DefFontSizeNormal_x2)
        imageHeight: Math.max(1, display.height - DefFontSizeNormal_x4)
        onRightClick: (mouse) => WebcamGlobal.displayRightClick()
    }
    Text {
        objectName: "offlineNote"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: DefFontSizeMicro }
        visible: display.framesOffline
        color: defaultGrayColor
        style: Text.Outline
        styleColor: GlobalDarkestColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Captured frames. No camera connected: press F5 to connect")
    }
    Column {
        anchors.centerIn: parent
        spacing: DefFontSizeMicro
        visible: !WebcamGlobal.connected && !display.framesOffline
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

    // ---- right click, quick disconnect ----
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        z: 5
        onClicked: (mouse) => WebcamGlobal.displayRightClick()
    }
    ZButton {
        objectName: "quickDisconnect"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: DefFontSizeNormal_x2 }
        visible: display.quickDisconnectShown && WebcamGlobal.connected
        width: Math.max(implicitWidth, DefFontSizeNormal_x8)
        text: qsTr("Disconnect")
        toolTip: qsTr("Disconnect device")
        z: 30
        onClicked: {
            display.quickDisconnectShown = false
            MainWindow.qmlDialogUrl = "CamDisconnectConfirmDialog.qml"
        }
    }

    // ---- resume after inactivity, busy ----
    ZButton {
        id: playButton
        objectName: "resumeButton"
        anchors.centerIn: parent
        width: DefFontSizeNormal_x8; height: DefFontSizeNormal_x3
        visible: WebcamGlobal.paused && WebcamGlobal.userIsInactive && WebcamGlobal.connected
        text: "\u25B6 " + qsTr("Resume")
        toolTip: qsTr("The live view was paused while you were away")
        z: 30
        onClicked: WebcamGlobal.paused = false
    }
    C.BusyIndicator {
        objectName: "busyIndicator"
        anchors.centerIn: parent
        width: DefFontSizeNormal_x4; height: width
        running: display.busyShown && !display.dialogOpen && !playButton.visible && WebcamGlobal.connected
        visible: running
        z: 30
    }

    Connections {
        target: WebcamGlobal
        function onReadyChanged() { display.busyShown = !WebcamGlobal.ready }
        function onPausedChanged() { display.busyShown = WebcamGlobal.paused }
        function onDisplayRightClick() {
            WebcamGlobal.eyedropperOn = false
            display.quickDisconnectShown = !display.quickDisconnectShown
        }
        function onConnectedChanged() { if (!WebcamGlobal.connected) display.quickDisconnectShown = false }
    }
    // Guide paths live in the frame's coordinates: over the live picture they cover the part a
    // frame keeps (the crop area where the export cuts), so a point lands on the same pixel of
    // the frame as on the timing tab. Without a live picture the surface covers the display.
    readonly property rect framedArea: PaneLogic.framedArea(WebcamGlobal.videoExportPolicy,
        WebcamGlobal.cropAreaW, WebcamGlobal.cropAreaH, WebcamGlobal.width, WebcamGlobal.height)
    readonly property bool guidesOnPicture: WebcamGlobal.connected && display.pictureWidth > 0
                                            && framedArea.width > 0 && framedArea.height > 0
    // The overlays are centred on the picture, so its centre is theirs.
    VectorBox {
        objectName: "captureGuides"
        x: display.guidesOnPicture
           ? overlays.x + overlays.width / 2 + (display.framedArea.x - WebcamGlobal.width / 2) * display.pixelScale
           : 0
        y: display.guidesOnPicture
           ? overlays.y + overlays.height / 2 + (display.framedArea.y - WebcamGlobal.height / 2) * display.pixelScale
           : 0
        width: display.guidesOnPicture ? display.framedArea.width * display.pixelScale : display.width
        height: display.guidesOnPicture ? display.framedArea.height * display.pixelScale : display.height
        // Over the picture's right-click area: while guides are on, every button draws.
        z: 6
        opacity: display.focusCheck === 0 ? 1 : 0
        ownTab: WebcamGlobal.currentActiveTab === Ov.CaptureTab
        focusFrameOn: WebcamGlobal.focusFrameOn
    }
    GuidesTools {
        objectName: "captureGuidesTools"
        // Below the display tabs while they show, so neither covers the other.
        anchors {
            left: parent.left; margins: DefFontSizeMicro
            top: tabsRow.visible ? tabsRow.bottom : parent.top
        }
        z: 25
        visible: WebcamGlobal.guidesOn && MainWindow.projectLoaded
        vertical: true
        maxHeight: display.height - y - DefFontSizeMicro
        onCaptureTab: true
    }
}
