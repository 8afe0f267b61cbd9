import QtQuick
import Ov 1.0
import QtQuick.Controls.Basic as C
import CRamPreview 1.0
import PaneLogic 1.0
import "controls"

// The timing tab: the big RAM preview of the current frame in its black area, the guide
// surface over it, and beneath it the playback controls (range, counter and clock, rates,
// play, loop, direction, pendulum).
Rectangle {
    id: preview
    objectName: "ramPreview"
    color: GlobalDarkestColor
    clip: true

    property alias previewItem: ramItem
    // The preview may paint while this holds, and fetch new pictures only while canWork does.
    readonly property bool shouldRender: !WebcamGlobal.ramPaused && FramesModel.framesCount > 0
                                         && FramesModel.currentAction === Ov.ActNoAction
                                         && MainWindow.projectLoaded && visible
                                         && MainWindow.currentRobotJob === Ov.NoJob
    readonly property bool canWork: shouldRender && !FramesModel.playing
    readonly property bool playEnabled: MainWindow.projectLoaded && FramesModel.timelineRangeSize > 1
    // The reference pictures beside the frames or over them (at half opacity), to compare the
    // film shot with the film it follows: 0 off, 1 beside, 2 over; kept in the setting
    // "referencePlayback". Only while the timeline has a reference row.
    property int referenceMode: 0
    readonly property bool referenceBeside: referenceMode === 1 && FramesModel.doubleDecker
    readonly property bool referenceOver: referenceMode === 2 && FramesModel.doubleDecker
    function readReferenceMode() {
        var stored = parseInt(MainWindow.getSetting("referencePlayback", 0))
        referenceMode = isNaN(stored) || stored < 0 || stored > 2 ? 0 : stored
    }
    function nextReferenceMode() {
        referenceMode = (referenceMode + 1) % 3
        MainWindow.addSetting("referencePlayback", referenceMode)
    }

    function playOrStop() {
        if (FramesModel.currentAction !== Ov.ActNoAction)
            return
        if (FramesModel.playing)
            FramesModel.stop()
        else
            FramesModel.play()
    }

    // The preview's box is a share of the black area in each direction, kept in the settings
    // once the user has sized it. Until then it is the largest box that fits, less the size
    // handle on its corner.
    function applySize() {
        if (previewArea.width <= 0 || previewArea.height <= 0)
            return
        var storedW = MainWindow.getSetting("ramPreviewWidth", "")
        var storedH = MainWindow.getSetting("ramPreviewHeight", "")
        if (String(storedW) === "" || String(storedH) === "") {
            WebcamGlobal.ramPreviewWidth = Math.max(1, Math.round(previewArea.width - resizer.width))
            WebcamGlobal.ramPreviewHeight = Math.max(1, Math.round(previewArea.height - resizer.height))
            return
        }
        var fw = PaneLogic.previewFraction(storedW)
        var fh = PaneLogic.previewFraction(storedH)
        WebcamGlobal.ramPreviewWidth = Math.max(1, Math.round(previewArea.width * fw))
        WebcamGlobal.ramPreviewHeight = Math.max(1, Math.round(previewArea.height * fh))
    }

    // The fractions come from the frame the user sized, not from the picture inside it: a
    // picture of another shape would otherwise shrink the frame a little on every resize.
    function storeFractions(frameWidth, frameHeight) {
        if (!MainWindow.projectLoaded)
            return
        MainWindow.addSetting("ramPreviewWidth", PaneLogic.measuredFraction(frameWidth, previewArea.width))
        MainWindow.addSetting("ramPreviewHeight", PaneLogic.measuredFraction(frameHeight, previewArea.height))
        applySize()
    }

    function startUp() {
        ramItem.updateRendered()
        ramItem.clearCache()
        applySize()
    }

    Item {
        id: previewArea
        objectName: "ramPreviewArea"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: playbackBar.top }
        onWidthChanged: preview.applySize()
        onHeightChanged: preview.applySize()

        CRamPreview {
            id: ramItem
            objectName: "ramPreviewItem"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: preview.referenceBeside ? -previewArea.width / 4 : 0
            visible: preview.shouldRender
            renderAllowed: preview.shouldRender
            running: preview.shouldRender
            histogramOn: preview.canWork
            playingCaptured: true
            framesModel: FramesModel
            cacheMaxInBytes: RAM_CACHE_MAX
            imageName: MainWindow.projectLoaded ? FramesModel.currentCaptured : ""
            mirrored: FramesModel.currentMirrored
            imageWidth: preview.referenceBeside ? Math.min(WebcamGlobal.ramPreviewWidth, previewArea.width / 2)
                                                : WebcamGlobal.ramPreviewWidth
            imageHeight: WebcamGlobal.ramPreviewHeight
            // What the export writes: where its policy cuts the picture, only the kept part.
            exportCrop: PaneLogic.exportCrop(WebcamGlobal.videoExportPolicy,
                                             WebcamGlobal.cropAreaW, WebcamGlobal.cropAreaH)
            postProcessing: WebcamGlobal.postProcessing
            settings: WebcamGlobal.postProcessSettings
            eyedropperOn: WebcamGlobal.eyedropperOn
            onCachingChanged: WebcamGlobal.ramPreviewCaching = caching
            onCacheUsedPercentChanged: WebcamGlobal.ramCacheUsedPercent = cacheUsedPercent
            onSourceImageInfoChanged: WebcamGlobal.updateCropAreaScale(sourceImageWidth, sourceImageHeight)
            onSetEyedropper: (mouse, colour) => {
                WebcamGlobal.eyedropperColor = colour
                WebcamGlobal.eyedropperPos = mouse
            }
            onMousePressed: (mouse) => {
                if (WebcamGlobal.chromakeyOn)
                    WebcamGlobal.chromakeyColor = WebcamGlobal.eyedropperColor
            }
            onRightClick: (mouse) => {
                WebcamGlobal.eyedropperOn = false
                WebcamGlobal.maskToolOn = false
                if (!WebcamGlobal.guidesOn)
                    root.openDialog("FramePropertiesDialog.qml")
            }
        }
        // The current frame's reference picture, fetched and played by a preview of its own.
        CRamPreview {
            id: referenceItem
            objectName: "ramPreviewReference"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: preview.referenceBeside ? previewArea.width / 4 : 0
            z: 1
            readonly property bool wanted: preview.shouldRender
                                           && (preview.referenceBeside || preview.referenceOver)
            visible: wanted && imageName !== ""
            renderAllowed: wanted
            running: wanted
            histogramOn: false
            playingCaptured: false
            framesModel: FramesModel
            cacheMaxInBytes: RAM_CACHE_MAX
            imageName: MainWindow.projectLoaded ? FramesModel.currentReference : ""
            imageWidth: ramItem.imageWidth
            imageHeight: ramItem.imageHeight
            opacity: preview.referenceOver ? 0.5 : 1.0
        }
        VectorBox {
            id: guides
            objectName: "timingGuides"
            anchors.fill: ramItem
            timingSurface: true
            ownTab: WebcamGlobal.currentActiveTab === Ov.TimingTab
        }
        Column {
            anchors.centerIn: parent
            visible: !preview.shouldRender
            spacing: DefFontSizeMicro
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeBigger
                text: !MainWindow.projectLoaded ? qsTr("No project")
                      : (FramesModel.framesCount === 0 ? qsTr("No Frames")
                         : (MainWindow.currentRobotJob !== Ov.NoJob ? qsTr("Rendering...") : ""))
            }
        }
        GuidesTools {
            objectName: "timingGuidesTools"
            anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
            visible: WebcamGlobal.guidesOn && MainWindow.projectLoaded
            vertical: true
            maxHeight: parent.height - DefFontSizeMicro * 2
        }
    }

    // Dragging the frame's corner sizes the preview; the frame stays centred, so it grows
    // by twice the drag. The new shares of the area are stored when the drag ends. Beside the
    // picture area rather than in it, so that a copy of the area (the preview window) shows
    // the picture without the handle.
    Rectangle {
        objectName: "previewResizerOutline"
        anchors.centerIn: previewArea
        visible: resizeArea.pressed
        width: resizeArea.frameWidth
        height: resizeArea.frameHeight
        color: "transparent"
        border.color: activeColor
        z: 5
    }
    Rectangle {
        id: resizer
        objectName: "previewResizer"
        x: previewArea.x + ramItem.x + ramItem.width - width / 2
        y: previewArea.y + ramItem.y + ramItem.height - height / 2
        width: DefFontSizeNormal
        height: width
        radius: 2
        visible: preview.canWork && !WebcamGlobal.guidesOn
        color: activeColor
        opacity: resizeArea.containsMouse || resizeArea.pressed ? 1.0 : 0.45
        z: 5
        MouseArea {
            id: resizeArea
            anchors { fill: parent; margins: -DefFontSizeNano }
            hoverEnabled: true
            cursorShape: Qt.SizeFDiagCursor
            preventStealing: true
            property real frameWidth: 0
            property real frameHeight: 0
            function follow(mouse) {
                var p = mapToItem(previewArea, mouse.x, mouse.y)
                frameWidth = Math.max(previewArea.width * 0.1,
                                      Math.min(previewArea.width, 2 * Math.abs(p.x - previewArea.width / 2)))
                frameHeight = Math.max(previewArea.height * 0.1,
                                       Math.min(previewArea.height, 2 * Math.abs(p.y - previewArea.height / 2)))
            }
            onPressed: (mouse) => follow(mouse)
            onPositionChanged: (mouse) => { if (pressed) follow(mouse) }
            onReleased: preview.storeFractions(frameWidth, frameHeight)
            C.ToolTip {
                objectName: "previewResizerTip"
                visible: WebcamGlobal.showToolTips && resizeArea.containsMouse && !resizeArea.pressed
                delay: 600
                text: qsTr("Drag to size the preview")
                font.pixelSize: DefFontSizeSmaler
                contentItem: Text { text: qsTr("Drag to size the preview"); color: "#d0d0d0"; font.pixelSize: DefFontSizeSmaler }
                background: Rectangle { color: GlobalButtonColor; border.color: activeColor; radius: 3 }
            }
        }
    }
    // ---- playback controls ----
    function setLastFrames(n) {
        if (FramesModel.framesCount <= 0)
            return
        FramesModel.timelineRangeEnd = FramesModel.framesCount - 1
        FramesModel.timelineRangeStart = PaneLogic.lastFramesStart(FramesModel.framesCount, n)
    }

    readonly property real clockMs: MainWindow.projectLoaded ? FramesModel.duration : 0

    Rectangle {
        id: playbackBar
        objectName: "playbackBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: barFlow.implicitHeight + DefFontSizeMicro * 2
        color: GlobalDarkerColor

        Flow {
            id: barFlow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
            spacing: DefFontSizeMicro

            ZButton {
                id: rangeButton
                objectName: "rangeMenuButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: qsTr("Range:") + (FramesModel.autoMaximizeRange ? " ⇔" : "")
                toolTip: qsTr("RAM-preview playback control")
                enabled: MainWindow.projectLoaded
                checked: rangeMenu.visible
                onClicked: rangeMenu.visible = !rangeMenu.visible
            }
            RangeField {
                objectName: "rangeStartField"
                toolTip: qsTr("Timeline range start")
                shownValue: FramesModel.timelineRangeStart + FramesModel.startIndex
                onCommitted: (shown) => {
                    FramesModel.timelineRangeStart = PaneLogic.shownToIndex(shown, 0,
                        FramesModel.timelineRangeEnd, FramesModel.startIndex)
                }
            }
            Text {
                objectName: "rangeSizeText"
                height: DefFontSizeNormal_x2
                verticalAlignment: Text.AlignVCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeSmaler
                text: FramesModel.timelineRangeSize === 0 ? "?" : "← " + FramesModel.timelineRangeSize + " →"
            }
            RangeField {
                objectName: "rangeEndField"
                toolTip: qsTr("Timeline range end")
                shownValue: FramesModel.timelineRangeEnd + FramesModel.startIndex
                onCommitted: (shown) => {
                    FramesModel.timelineRangeEnd = PaneLogic.shownToIndex(shown,
                        FramesModel.timelineRangeStart, FramesModel.framesCount - 1, FramesModel.startIndex)
                }
            }
            ZButton {
                objectName: "playButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: FramesModel.playing ? qsTr("Stop") : qsTr("Play")
                checked: FramesModel.playing
                toolTip: qsTr("Press Spacebar to start/stop")
                enabled: preview.playEnabled
                onClicked: preview.playOrStop()
            }
            ZButton {
                objectName: "loopButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: FramesModel.loop ? qsTr("Loop") : qsTr("No Loop")
                checked: FramesModel.loop
                onClicked: FramesModel.loop = !FramesModel.loop
            }
            ZButton {
                objectName: "directionButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: FramesModel.playDirection === Ov.Backward ? "◀" : "▶"
                toolTip: qsTr("Play direction") + ": "
                         + (FramesModel.playDirection === Ov.Backward ? qsTr("Backward") : qsTr("Forward"))
                onClicked: FramesModel.playDirection = PaneLogic.nextDirection(FramesModel.playDirection)
            }
            ZButton {
                objectName: "referencePlaybackButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: preview.referenceMode === 1 ? qsTr("Ref. beside")
                      : preview.referenceMode === 2 ? qsTr("Ref. over") : qsTr("Ref. off")
                toolTip: qsTr("Show the reference pictures beside the frames or over them")
                checked: preview.referenceMode !== 0
                enabled: FramesModel.doubleDecker
                onClicked: preview.nextReferenceMode()
            }
            ZButton {
                objectName: "pendulumButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                text: "⇄"
                toolTip: qsTr("Pendulum mode")
                checked: FramesModel.pendulum
                enabled: preview.playEnabled && FramesModel.loop
                onClicked: FramesModel.pendulum = !FramesModel.pendulum
            }
            Item { width: DefFontSizeMicro; height: 1 }
            Text {
                objectName: "frameCounter"
                height: DefFontSizeNormal_x2
                verticalAlignment: Text.AlignVCenter
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                font.family: "monospace"
                text: MainWindow.formatNumber(Math.max(0, FramesModel.currentIndex + FramesModel.startIndex), 7)
            }
            // The current frame's place on the timeline, then the range's length: each labelled,
            // the length on a line of its own where the bar has no room for it.
            Item {
                objectName: "playbackClock"
                height: DefFontSizeNormal_x2
                width: timeRow.implicitWidth
                Row {
                    id: timeRow
                    height: parent.height
                    spacing: DefFontSizeNano
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        color: defaultGrayColor
                        font.pixelSize: DefFontSizeSmaler
                        text: qsTr("Time")
                    }
                    Text {
                        objectName: "frameTimeText"
                        anchors.verticalCenter: parent.verticalCenter
                        color: controlsTextColor
                        font.pixelSize: DefFontSizeNormal
                        font.family: "monospace"
                        text: PaneLogic.clockText(MainWindow.projectLoaded
                            ? PaneLogic.frameTimeMs(FramesModel.currentIndex, FramesModel.timelineFps) : 0)
                    }
                }
                ToolTipArea { text: qsTr("Where the current frame is on the timeline") + " ("
                                    + qsTr("Hours") + ":" + qsTr("Minutes") + ":" + qsTr("Seconds") + "." + qsTr("Milliseconds") + ")" }
            }
            Item {
                objectName: "lengthClock"
                height: DefFontSizeNormal_x2
                width: lengthRow.implicitWidth
                Row {
                    id: lengthRow
                    height: parent.height
                    spacing: DefFontSizeNano
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        color: defaultGrayColor
                        font.pixelSize: DefFontSizeSmaler
                        text: qsTr("Length")
                    }
                    Text {
                        objectName: "lengthText"
                        anchors.verticalCenter: parent.verticalCenter
                        color: controlsTextColor
                        font.pixelSize: DefFontSizeSmaler
                        font.family: "monospace"
                        text: PaneLogic.clockText(preview.clockMs)
                    }
                }
                ToolTipArea { text: qsTr("Length of the playback range") }
            }
            Text {
                objectName: "fpsInfo"
                height: DefFontSizeNormal_x2
                verticalAlignment: Text.AlignVCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeSmaler
                text: qsTr("FPS") + " " + PaneLogic.rateText(FramesModel.actualFps)
                      + " (" + PaneLogic.rateText(FramesModel.timelineFps) + ")"
                ToolTipArea { text: qsTr("Actual ram-preview FPS") + " (" + qsTr("Specified FPS") + ")" }
            }
            Text {
                objectName: "droppedInfo"
                height: DefFontSizeNormal_x2
                verticalAlignment: Text.AlignVCenter
                color: ramItem.droppedFrames > 0 ? "#e0a040" : controlsTextColor
                font.pixelSize: DefFontSizeSmaler
                text: qsTr("Dropped: %1").arg(ramItem.droppedFrames)
                ToolTipArea { text: qsTr("Frames not ready in time during playback (a nearby frame was shown instead)") }
            }
            Text {
                objectName: "sizeInfo"
                height: DefFontSizeNormal_x2
                verticalAlignment: Text.AlignVCenter
                color: defaultGrayColor
                font.pixelSize: DefFontSizeSmaler
                visible: preview.shouldRender
                text: ramItem.sourceImageWidth + "x" + ramItem.sourceImageHeight + " → "
                      + Math.round(ramItem.width) + "x" + Math.round(ramItem.height)
                ToolTipArea { text: qsTr("Actual frame image size") + " → " + qsTr("Frame on-screen size") }
            }
            Item { width: DefFontSizeMicro; height: 1 }
        }
    }

    // The range drop panel, opened upwards from its button.
    Rectangle {
        id: rangeMenu
        objectName: "rangeMenu"
        visible: false
        z: 10
        x: Math.min(rangeButton.mapToItem(preview, 0, 0).x, preview.width - width)
        y: playbackBar.y - height
        width: menuColumn.implicitWidth + DefFontSizeMicro * 2
        height: menuColumn.implicitHeight + DefFontSizeMicro * 2
        color: GlobalDarkColor
        border.color: activeColor
        radius: globalCorner
        property real buttonWidth: DefFontSizeNormal_x10 * 1.5
        Column {
            id: menuColumn
            anchors { fill: parent; margins: DefFontSizeMicro }
            spacing: DefFontSizeNano
            ZButton {
                objectName: "rangeAll"
                width: rangeMenu.buttonWidth
                text: qsTr("All (%1)").arg(FramesModel.framesCount)
                onClicked: { WebcamGlobal.maximizeRange(); rangeMenu.visible = false }
            }
            ZButton {
                objectName: "rangeLast12"
                width: rangeMenu.buttonWidth
                text: qsTr("Last %1 frames").arg(12)
                onClicked: { preview.setLastFrames(12); rangeMenu.visible = false }
            }
            ZButton {
                objectName: "rangeLastSecond"
                width: rangeMenu.buttonWidth
                text: qsTr("Last Second (%1 frames)").arg(Math.round(FramesModel.timelineFps))
                onClicked: { preview.setLastFrames(FramesModel.timelineFps); rangeMenu.visible = false }
            }
            ZButton {
                objectName: "rangeAutoExtend"
                width: rangeMenu.buttonWidth
                text: qsTr("Auto Extend")
                toolTip: qsTr("Extend range automatically, when new frames added")
                checked: FramesModel.autoMaximizeRange
                onClicked: {
                    var on = !FramesModel.autoMaximizeRange
                    FramesModel.autoMaximizeRange = on
                    if (on && FramesModel.framesCount > 0)
                        FramesModel.timelineRangeEnd = FramesModel.framesCount - 1
                    MainWindow.addSetting("autoMaximizeRange", on)
                }
            }
        }
    }

    // A number field of the range: shows its value, takes typed whole numbers and hands the
    // confirmed one on; the keys stay with it while it is edited.
    component RangeField: Rectangle {
        id: field
        property int shownValue: 0
        property string toolTip: ""
        signal committed(int shown)
        width: DefFontSizeNormal_x4
        height: DefFontSizeNormal_x2
        color: GlobalDarkestColor
        radius: 3
        enabled: MainWindow.projectLoaded && FramesModel.framesCount > 0
        opacity: enabled ? 1 : 0.4
        TextInput {
            id: input
            objectName: field.objectName + "Input"
            anchors.centerIn: parent
            width: parent.width - DefFontSizeMicro
            horizontalAlignment: TextInput.AlignHCenter
            color: activeColor
            font.pixelSize: DefFontSizeNormal
            selectByMouse: true
            validator: IntValidator { bottom: 0; top: 9999999 }
            text: String(field.shownValue)
            onAccepted: {
                var v = parseInt(text)
                if (!isNaN(v))
                    field.committed(v)
                text = Qt.binding(function() { return String(field.shownValue) })
                root.returnFocus()
            }
            onActiveFocusChanged: if (!activeFocus) text = Qt.binding(function() { return String(field.shownValue) })
            Keys.onEscapePressed: root.returnFocus()
        }
        ToolTipArea { text: field.toolTip; acceptedButtons: Qt.NoButton }
    }

    Connections {
        target: WebcamGlobal
        function onClearCache() { ramItem.clearCache(); referenceItem.clearCache() }
        function onCropAreaWChanged() { WebcamGlobal.updateCropAreaScale(ramItem.sourceImageWidth, ramItem.sourceImageHeight) }
    }
    Connections {
        target: FramesModel
        function onCurrentShouldBeUpdated() {
            ramItem.forceUpdateCurrentImage()
            preview.applySize()
        }
        function onCountChanged() { if (FramesModel.framesCount === 0) preview.startUp() }
    }
    Connections {
        target: MainWindow
        function onProjLoadedChanged() { if (MainWindow.projectLoaded) preview.startUp() }
        function onCurrentRobotJobChanged() { ramItem.updateRendered() }
    }
    Component.onCompleted: { readReferenceMode(); startUp() }
}
