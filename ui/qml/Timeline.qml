import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import Progress 1.0
import WheelArea 1.0
import OverviewStrip 1.0
import TimelineEditor 1.0
import WaveformStrip 1.0
import "controls"

// The strip of frame thumbnails along the bottom: the frames model as a horizontal list with the
// frame commands above it, the position bar and the overview of the whole timeline below.
// Every gesture ends in a call on FramesModel; the editing commands (Delete, the clipboard, drags)
// are the TimelineEditor's.
Rectangle {
    id: timeline
    objectName: "timelineDocument"
    color: GlobalDarkerColor
    clip: true

    property int leftMostIndex: -1
    property bool rangeControlVisible: false
    property bool compactMode: false
    property bool arrowsVisible: true
    property real contentScale: 1
    property int currentMiddleFrame: -1
    property bool showQuickLoadPannel: true
    property int framesTotal: MainWindow.projectLoaded ? Math.max(0, FramesModel.framesCount - 1) : 0
    property bool modelConnected: true
    property bool addBoxOpen: false
    property bool flashing: false

    readonly property int labelH: DefFontSizeNormal + DefFontSizeMicro
    readonly property int thumbH: Math.max(DefFontSizeNormal_x2,
                                           ((strip.height - labelH - 4) / (FramesModel.doubleDecker ? 2 : 1)))
    readonly property int thumbW: Math.round(thumbH * 1.5)
    readonly property int cellW: thumbW + 4

    // The editing commands; other documents reach them through this.
    readonly property alias editor: editor

    state: modelConnected ? "connected" : "unconnected"
    states: [
        State { name: "connected" },
        State { name: "unconnected" }
    ]

    // ---- functions ----
    function getCurrentMiddleFrame() {
        var i = frames.indexAt(frames.contentX + frames.width / 2, frames.contentY + frames.height / 3)
        currentMiddleFrame = i >= 0 ? i : FramesModel.lastAccessedIndex
    }
    function goToFrame() {
        if (currentMiddleFrame >= 0 && currentMiddleFrame < frames.count)
            frames.positionViewAtIndex(currentMiddleFrame, ListView.Center)
    }
    function centreCurrent() {
        if (FramesModel.currentIndex >= 0 && FramesModel.currentIndex < frames.count)
            frames.positionViewAtIndex(FramesModel.currentIndex, ListView.Contain)
    }
    function dublicateFrames() {
        getCurrentMiddleFrame()
        if (FramesModel.selectedCount === 0) {
            if (FramesModel.currentIndex < 0)
                return
            FramesModel.switchSelectionOnSingleFrame(FramesModel.currentIndex)
        }
        FramesModel.actionOnSelectedFrames(Ov.ActDuplicateFrames)
    }
    function selectFrame() {
        if (FramesModel.currentIndex >= 0)
            FramesModel.switchSelectionOnSingleFrame(FramesModel.currentIndex)
    }
    function nextFrame() {
        if (FramesModel.currentIndex < FramesModel.last())
            FramesModel.currentIndex = FramesModel.currentIndex + 1
    }
    function prevFrame() {
        if (FramesModel.currentIndex > 0)
            FramesModel.currentIndex = FramesModel.currentIndex - 1
    }
    function getVisibleFramesIndxs() {
        var last = frames.count - 1
        var left = frames.indexAt(frames.contentX + 10, frames.contentY + frames.height / 3)
        var right = frames.indexAt(frames.contentX + frames.width - 10, frames.contentY + frames.height / 3)
        if (left < 0) left = 0
        if (right < 0) right = last
        leftMostIndex = left
        return [Math.max(0, left - 2), Math.min(last, right + 2)]
    }
    function searchStaticness() {
        if (FramesModel.loaded)
            FramesModel.searchStaticness(-1, -1)
    }
    // After a shot only the new frame and its neighbours can change their staticness.
    function searchStaticnessAround(index) {
        if (FramesModel.loaded && index >= 0)
            FramesModel.searchStaticness(Math.max(0, index - 1), Math.min(FramesModel.last(), index + 1))
    }
    function maximizeRange() {
        if (FramesModel.loaded) {
            FramesModel.timelineRangeStart = 0
            FramesModel.timelineRangeEnd = FramesModel.last()
        }
    }
    function scrollToStart() { frames.positionViewAtBeginning(); getVisibleFramesIndxs() }
    function scrollToEnd() { frames.positionViewAtEnd(); getVisibleFramesIndxs() }
    function wheelStep(delta) {
        getVisibleFramesIndxs()
        var target = leftMostIndex + (delta > 0 ? 1 : -1)
        target = Math.max(0, Math.min(frames.count - 1, target))
        frames.positionViewAtIndex(target, ListView.Beginning)
        getVisibleFramesIndxs()
    }
    function flash() {
        flashing = true
        flashTimer.restart()
    }
    function frameIndexAt(x) {
        return frames.indexAt(frames.contentX + x, frames.contentY + frames.height / 3)
    }

    TimelineEditor {
        id: editor
        objectName: "timelineEditor"
        model: FramesModel
        onRearranging: timeline.getCurrentMiddleFrame()
    }

    Timer { id: flashTimer; interval: 100; onTriggered: timeline.flashing = false }
    Timer {
        id: loadedTimer
        interval: 1000
        onTriggered: {
            timeline.scrollToEnd()
            WebcamGlobal.timelineGotoEnd()
            if (FramesModel.framesCount > 0)
                FramesModel.currentIndex = FramesModel.last()
        }
    }

    // ---- control row ----
    Item {
        id: controlRow
        objectName: "timelineControls"
        // Its drop panels open over the position bar and the frames, and take the clicks there.
        z: 15
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeMicro }
        height: timeline.compactMode ? 0 : DefFontSizeNormal_x2
        visible: !timeline.compactMode
        property bool canAdd: MainWindow.projectLoaded && !FramesModel.playing
        property bool hasSelection: FramesModel.selectedCount > 0
        // The counts give way to the commands in a narrow window (the status line keeps the
        // frame count); nothing else of the row depends on them, so this never loops.
        readonly property real navigationWidth: (clipboardIndicator.visible ? clipboardIndicator.implicitWidth + infoRow.spacing : 0)
            + prevFrameButton.width + currentFrameBox.width + nextFrameButton.width
            + doubleDeckerButton.width + staticnessButton.width + infoRow.spacing * 5
        readonly property bool countsFit: commandRow.implicitWidth + navigationWidth
                                          + countsRow.implicitWidth + DefFontSizeNormal_x2 <= width
        // Still too narrow without them (long labels in some languages): the commands take the
        // smaller face. Their width at the normal face is measured apart, so the choice does not
        // feed back into itself.
        readonly property bool compactCommands: commandsMeasure.implicitWidth
            + commandRow.visibleChildren.length * (DefFontSizeNormal + commandRow.spacing)
            + navigationWidth + DefFontSizeNormal_x2 > width
        Row {
            id: commandsMeasure
            visible: false
            Repeater {
                model: commandRow.visibleChildren
                delegate: Text {
                    required property var modelData
                    font.pixelSize: DefFontSizeNormal
                    text: modelData.text !== undefined ? modelData.text : ""
                }
            }
        }

        Row {
            id: commandRow
            objectName: "timelineCommands"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "addButton"
                text: qsTr("Add")
                toolTip: qsTr("Add new frames right after the current frame")
                enabled: controlRow.canAdd
                checked: timeline.addBoxOpen && FramesModel.addInsteadOfReplace
                onClicked: {
                    FramesModel.addInsteadOfReplace = true
                    timeline.addBoxOpen = true
                }
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "replaceButton"
                text: qsTr("Replace")
                toolTip: qsTr("Replace frames starting from the current frame")
                enabled: controlRow.canAdd
                checked: timeline.addBoxOpen && !FramesModel.addInsteadOfReplace
                onClicked: {
                    FramesModel.addInsteadOfReplace = false
                    timeline.addBoxOpen = true
                }
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "hideButton"
                text: qsTr("Hide")
                toolTip: qsTr("Show/hide frame. Hidden frames not played nor exported")
                enabled: controlRow.canAdd && FramesModel.framesCount > 0
                onClicked: controlRow.hasSelection ? FramesModel.setSelectedVisibility() : FramesModel.hideCurrentFrame()
            }
            ZButton {
                id: clearButton
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "clearButton"
                text: qsTr("Clear")
                toolTip: qsTr("Clear frame contents")
                enabled: controlRow.hasSelection
                checked: clearPanel.visible
                onClicked: clearPanel.visible = !clearPanel.visible
            }
            ZButton {
                id: duplicateButton
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "duplicateButton"
                text: qsTr("Duplicate (%1)  ").arg(FramesModel.duplicateQuantity)
                toolTip: "[Ctrl + D]"
                enabled: controlRow.canAdd && FramesModel.framesCount > 0
                checked: duplicatePanel.visible
                onClicked: duplicatePanel.visible = !duplicatePanel.visible
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "moveButton"
                text: qsTr("Move")
                toolTip: qsTr("Move selected frames to position after current frame")
                enabled: controlRow.canAdd && controlRow.hasSelection && FramesModel.pointedGuid !== -1
                onClicked: editor.moveFrames()
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "deleteButton"
                text: qsTr("Delete")
                toolTip: qsTr("Delete selected frames. Right click to cancel deletion")
                enabled: FramesModel.framesCount > 0
                armed: FramesModel.deletionConfirmed
                onClicked: WebcamGlobal.timelineDeleteFrames()
                onRightClicked: editor.cancelDelete()
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "deselectButton"
                text: qsTr("Deselect")
                toolTip: "[Esc]"
                enabled: controlRow.hasSelection
                onClicked: editor.dismiss()
            }
            ZButton {
                fontSize: controlRow.compactCommands ? DefFontSizeSmaler : DefFontSizeNormal
                objectName: "mirrorButton"
                text: qsTr("Mirror")
                toolTip: controlRow.hasSelection ? qsTr("Mirror selected frames") : qsTr("Mirror current frame")
                enabled: FramesModel.framesCount > 0
                onClicked: controlRow.hasSelection ? FramesModel.setSelectedMirrored()
                                                   : FramesModel.switchMirroredOnSingleFrame(FramesModel.currentIndex)
            }
        }

        Row {
            id: infoRow
            objectName: "timelineInfo"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            Text {
                id: clipboardIndicator
                objectName: "clipboardIndicator"
                anchors.verticalCenter: parent.verticalCenter
                visible: FramesModel.copyModeOn || FramesModel.cutModeOn
                color: activeColor
                font.pixelSize: DefFontSizeSmaler
                text: qsTr("%1 frame(s) in %2 buffer")
                        .arg(FramesModel.selectedCount > 0 ? FramesModel.selectedCount : 1)
                        .arg(FramesModel.copyModeOn ? qsTr("copy") : qsTr("cut"))
            }
            ZButton {
                id: prevFrameButton
                width: height
                text: "\u2039"
                toolTip: qsTr("Previous frame")
                enabled: FramesModel.currentIndex > 0
                onClicked: timeline.prevFrame()
            }
            Rectangle {
                id: currentFrameBox
                objectName: "currentFrameNumber"
                width: DefFontSizeNormal_x4
                height: DefFontSizeNormal_x2
                color: GlobalDarkestColor
                radius: 3
                TextInput {
                    id: currentInput
                    anchors.centerIn: parent
                    width: parent.width - DefFontSizeMicro
                    horizontalAlignment: TextInput.AlignHCenter
                    color: activeColor
                    font.pixelSize: DefFontSizeNormal
                    selectByMouse: true
                    validator: IntValidator { bottom: 0; top: 999999 }
                    text: FramesModel.currentIndex >= 0 ? String(FramesModel.currentIndex + FramesModel.startIndex) : "-"
                    onAccepted: {
                        var v = parseInt(text) - FramesModel.startIndex
                        if (!isNaN(v))
                            FramesModel.currentIndex = Math.max(0, Math.min(timeline.framesTotal, v))
                        text = Qt.binding(function() {
                            return FramesModel.currentIndex >= 0 ? String(FramesModel.currentIndex + FramesModel.startIndex) : "-"
                        })
                        root.returnFocus()
                    }
                    onEditingFinished: root.returnFocus()
                    Keys.onEscapePressed: root.returnFocus()
                }
                WheelArea {
                    anchors.fill: parent
                    onVerticalWheel: (delta) => delta > 0 ? timeline.nextFrame() : timeline.prevFrame()
                }
            }
            ZButton {
                id: nextFrameButton
                width: height
                text: "\u203a"
                toolTip: qsTr("Next frame")
                enabled: FramesModel.currentIndex < timeline.framesTotal
                onClicked: timeline.nextFrame()
            }
            Row {
                id: countsRow
                objectName: "countsRow"
                anchors.verticalCenter: parent.verticalCenter
                spacing: DefFontSizeMicro
                visible: controlRow.countsFit
                Text {
                    objectName: "totalLabel"
                    color: controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    // The count of frames; framesTotal is the last index and limits the stepper.
                    text: qsTr("Total") + ": " + (MainWindow.projectLoaded ? FramesModel.framesCount : 0)
                }
                Text {
                    objectName: "selectedLabel"
                    color: FramesModel.selectedCount > 0 ? activeColor : controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    text: qsTr("Selected") + ": " + FramesModel.selectedCount
                }
            }
            ZButton {
                id: doubleDeckerButton
                objectName: "doubleDeckerButton"
                text: FramesModel.doubleDecker ? "2" : "1"
                width: height
                toolTip: FramesModel.doubleDecker ? qsTr("Show Captured frames only")
                                                  : qsTr("Show both Captured and Reference frames")
                checked: FramesModel.doubleDecker
                onClicked: {
                    FramesModel.doubleDecker = !FramesModel.doubleDecker
                    MainWindow.addSetting("doubleDecker", FramesModel.doubleDecker)
                    WebcamGlobal.timelineCompact = !FramesModel.doubleDecker
                    MainWindow.addSetting("timelineCompact", WebcamGlobal.timelineCompact)
                }
            }
            ZButton {
                id: staticnessButton
                objectName: "staticnessButton"
                //: One letter, for "static frames"
                text: qsTr("S")
                width: height
                toolTip: qsTr("Update static frames indication")
                enabled: MainWindow.projectLoaded
                onClicked: timeline.searchStaticness()
            }
        }

        // Drop panels under their buttons.
        Rectangle {
            id: clearPanel
            visible: false
            z: 10
            x: clearButton.x
            y: parent.height
            width: clearColumn.width + DefFontSizeNormal
            height: clearColumn.height + DefFontSizeNormal
            color: GlobalButtonColor
            border.color: activeColor
            Column {
                id: clearColumn
                anchors.centerIn: parent
                spacing: 2
                ZButton { width: DefFontSizeNormal_x10; text: qsTr("Captured"); onClicked: { FramesModel.cleanSelectedCapFrames(); clearPanel.visible = false } }
                ZButton { width: DefFontSizeNormal_x10; text: qsTr("Reference"); onClicked: { FramesModel.cleanSelectedRefFrames(); clearPanel.visible = false } }
                ZButton { width: DefFontSizeNormal_x10; text: qsTr("Cleanup All"); onClicked: { FramesModel.cleanSelectedFrames(); clearPanel.visible = false } }
            }
        }
        Rectangle {
            id: duplicatePanel
            objectName: "duplicatePanel"
            visible: false
            z: 10
            x: duplicateButton.x
            y: parent.height
            width: dupColumn.width + DefFontSizeNormal
            height: dupColumn.height + DefFontSizeNormal
            color: GlobalButtonColor
            border.color: activeColor
            Column {
                id: dupColumn
                anchors.centerIn: parent
                spacing: 2
                Row {
                    spacing: 2
                    Repeater {
                        model: 8
                        delegate: ZButton {
                            required property int index
                            width: DefFontSizeNormal_x2
                            text: String(index + 1)
                            checked: FramesModel.duplicateQuantity === index + 1
                            onClicked: FramesModel.duplicateQuantity = index + 1
                        }
                    }
                }
                ZButton {
                    objectName: "duplicateInsert"
                    width: parent.width
                    text: qsTr("Insert %1 duplicate(s)").arg(FramesModel.duplicateQuantity)
                    onClicked: { WebcamGlobal.timelineFrameDuplicate(); duplicatePanel.visible = false }
                }
                ZButton { width: parent.width; text: qsTr("Close"); onClicked: duplicatePanel.visible = false }
            }
        }
    }

    // ---- position bar ----
    Item {
        id: positionBar
        objectName: "positionBar"
        anchors { left: parent.left; right: parent.right; top: controlRow.bottom; leftMargin: DefFontSizeNormal_x2; rightMargin: DefFontSizeNormal_x2; topMargin: DefFontSizeMicro }
        height: DefFontSizeNormal + DefFontSizeMicro
        visible: MainWindow.projectLoaded && FramesModel.framesCount > 0
        Progress {
            id: progress
            width: positionBar.width
            height: positionBar.height
            discrete: true
            // The handle model bounds every value by the total, so the values are handed over
            // in order (total first) rather than bound one by one.
            function sync() {
                total = timeline.framesTotal
                rangeEnd = FramesModel.timelineRangeEnd
                rangeStart = FramesModel.timelineRangeStart
                // An equal value is not placed again; a new width needs the handle placed anew.
                current = FramesModel.currentIndex === 0 ? 1 : 0
                current = FramesModel.currentIndex
            }
            onWidthChanged: sync()
            Component.onCompleted: sync()
        }
        Connections {
            target: FramesModel
            function onCurrentIndexChanged() { progress.sync() }
            function onTimelineRangeStartChanged() { progress.sync() }
            function onTimelineRangeEndChanged() { progress.sync() }
        }
        Connections {
            target: timeline
            function onFramesTotalChanged() { progress.sync() }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            height: 3
            color: GlobalDarkestColor
        }
        Rectangle {
            visible: timeline.rangeControlVisible
            x: progress.rangeStartX
            width: Math.max(2, progress.rangeEndX - progress.rangeStartX)
            anchors.verticalCenter: parent.verticalCenter
            height: 3
            color: staticFrameColorLight
        }
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => { progress.currentX = mouse.x; FramesModel.currentIndex = Math.round(progress.current) }
            onPositionChanged: (mouse) => { progress.currentX = Math.max(0, Math.min(width, mouse.x)); FramesModel.currentIndex = Math.round(progress.current) }
        }
        Repeater {
            model: timeline.rangeControlVisible ? 2 : 0
            delegate: Rectangle {
                required property int index
                x: (index === 0 ? progress.rangeStartX : progress.rangeEndX) - width / 2
                width: DefFontSizeMicro + 2
                height: positionBar.height
                color: staticFrameColor
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -3
                    preventStealing: true
                    onPositionChanged: (mouse) => {
                        var p = mapToItem(positionBar, mouse.x, mouse.y)
                        var v = Math.round(Math.max(0, Math.min(1, p.x / positionBar.width)) * timeline.framesTotal)
                        if (index === 0) FramesModel.timelineRangeStart = v
                        else FramesModel.timelineRangeEnd = v
                    }
                }
            }
        }
        Rectangle {
            x: progress.currentX - width / 2
            width: DefFontSizeNormal
            height: positionBar.height
            radius: 3
            color: activeColor
        }
        Text {
            anchors { right: parent.left; rightMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            color: controlsTextColor
            font.pixelSize: DefFontSizeMicro * 2
            text: timeline.rangeControlVisible ? String(FramesModel.timelineRangeStart + FramesModel.startIndex) : ""
        }
        Text {
            anchors { left: parent.right; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            color: controlsTextColor
            font.pixelSize: DefFontSizeMicro * 2
            text: timeline.rangeControlVisible ? String(FramesModel.timelineRangeEnd + FramesModel.startIndex) : ""
        }
    }

    // ---- strip ----
    Item {
        id: strip
        objectName: "strip"
        anchors {
            left: parent.left; right: parent.right; top: positionBar.bottom; bottom: waveform.top
            leftMargin: timeline.arrowsVisible ? DefFontSizeNormal_x2 : 0
            rightMargin: timeline.arrowsVisible ? DefFontSizeNormal_x2 : 0
            topMargin: DefFontSizeMicro
        }
        ListView {
            id: frames
            objectName: "framesView"
            anchors.fill: parent
            orientation: ListView.Horizontal
            clip: true
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: timeline.cellW * 4
            // Delegates are made afresh, not reused: a pooled delegate misses the model's changes
            // to its row while it waits, and came back showing a frame selected that no longer
            // was.
            model: timeline.modelConnected && MainWindow.projectLoaded ? FramesModel : null
            delegate: TimelineFrame {
                width: timeline.cellW * timeline.contentScale
                height: frames.height
                thumbW: timeline.thumbW * timeline.contentScale
                thumbH: timeline.thumbH * timeline.contentScale
                labelH: timeline.labelH
            }
            onContentXChanged: timeline.getVisibleFramesIndxs()
            onCountChanged: timeline.getVisibleFramesIndxs()
            // A resize changes how many frames fit and how wide each is: the current frame
            // stays in view.
            onWidthChanged: Qt.callLater(timeline.centreCurrent)
            onHeightChanged: Qt.callLater(timeline.centreCurrent)
        }
        Rectangle {
            id: band
            objectName: "selectionBand"
            visible: false
            color: "#33FF9900"
            border.color: activeColor
            height: parent.height
        }
        Rectangle {
            id: insertMarker
            objectName: "insertMarker"
            visible: false
            width: 4
            height: parent.height
            radius: 2
            color: activeColor
        }
        // One area over the whole strip reads clicks, bands and drags: the delegate under the
        // pointer does the click, the strip does the band.
        MouseArea {
            id: stripArea
            objectName: "stripArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
            property real startX: 0
            property int startIndex: -1
            property bool dragging: false
            property bool moveDrag: false
            onPressed: (mouse) => {
                startX = mouse.x
                startIndex = timeline.frameIndexAt(mouse.x)
                dragging = false
                // Alt (when the desktop lets it through) or the middle button drag frames.
                moveDrag = editor.movesFrames(mouse.button, mouse.modifiers,
                                              WebcamGlobal.timelineInteractive)
            }
            onPositionChanged: (mouse) => {
                if (!dragging && editor.isDrag(mouse.x - startX))
                    dragging = true
                if (!dragging)
                    return
                if (moveDrag) {
                    // A move or copy lands after the frame under the pointer (after the last
                    // frame past the end): the marker shows that gap, not a selection.
                    var target = timeline.frameIndexAt(mouse.x)
                    var cell = frames.itemAtIndex(target >= 0 ? target : frames.count - 1)
                    insertMarker.visible = cell !== null
                    if (cell)
                        insertMarker.x = cell.x + cell.width - frames.contentX - insertMarker.width / 2
                } else {
                    band.x = Math.min(startX, mouse.x)
                    band.width = Math.abs(mouse.x - startX)
                    band.visible = true
                }
            }
            onCanceled: {
                band.visible = false
                insertMarker.visible = false
                dragging = false
            }
            onReleased: (mouse) => {
                band.visible = false
                insertMarker.visible = false
                if (!dragging) {
                    var i = timeline.frameIndexAt(mouse.x)
                    var item = i >= 0 ? frames.itemAtIndex(i) : null
                    if (!item)
                        return
                    var p = mapToItem(root, mouse.x, mouse.y)
                    if (mouse.button === Qt.RightButton)
                        item.rightClick(p.x, p.y)
                    else if (mouse.button === Qt.LeftButton)
                        item.leftClick(mouse.modifiers)
                    return
                }
                dragging = false
                editor.drop(moveDrag, (mouse.modifiers & Qt.ControlModifier) !== 0,
                            timeline.frameIndexAt(Math.min(startX, mouse.x)),
                            timeline.frameIndexAt(Math.max(startX, mouse.x)),
                            startIndex, timeline.frameIndexAt(mouse.x))
            }
        }
        WheelArea {
            anchors.fill: parent
            onVerticalWheel: (delta) => timeline.wheelStep(delta)
            onHorizontalWheel: (delta) => timeline.wheelStep(-delta)
        }
        Rectangle {
            anchors.fill: parent
            color: "white"
            opacity: 0.15
            visible: timeline.flashing
        }
        Text {
            objectName: "noFramesLabel"
            anchors.centerIn: parent
            visible: MainWindow.projectLoaded && FramesModel.framesCount === 0
            color: defaultGrayColor
            font.pixelSize: DefFontSizeBigger
            text: qsTr("No Frames")
        }
        // An armed Delete says what it will delete, so the frames need not be in view.
        Rectangle {
            objectName: "armedDeleteLabel"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
            visible: FramesModel.deletionConfirmed && MainWindow.qmlDialogUrl === ""
                     && timeline.modelConnected && FramesModel.framesCount > 0
            width: Math.min(parent.width, armedText.implicitWidth + DefFontSizeNormal)
            height: armedText.implicitHeight + DefFontSizeMicro
            radius: 3
            color: "#7a1f1f"
            opacity: 0.95
            z: 2
            Text {
                id: armedText
                objectName: "armedDeleteText"
                anchors.centerIn: parent
                color: "white"
                font.pixelSize: DefFontSizeSmaler
                text: FramesModel.selectedCount > 0
                      ? qsTr("Delete %n selected frame(s)? Delete or Enter deletes, Esc cancels", "", FramesModel.selectedCount)
                      : qsTr("Delete frame %1? Delete or Enter deletes, Esc cancels").arg(FramesModel.currentIndex + FramesModel.startIndex)
            }
        }
        Rectangle {
            objectName: "dismissLabel"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
            visible: FramesModel.selectedCount > 0 && MainWindow.qmlDialogUrl === "" && !FramesModel.deletionConfirmed
                     && timeline.modelConnected && FramesModel.currentAction === Ov.ActNoAction
            width: dismissText.implicitWidth + DefFontSizeNormal
            height: dismissText.implicitHeight + DefFontSizeMicro
            radius: 3
            color: GlobalButtonColor
            opacity: 0.9
            Text {
                id: dismissText
                anchors.centerIn: parent
                color: activeColor
                font.pixelSize: DefFontSizeSmaler
                text: qsTr("Click here or press Esc to cancel selection")
            }
            MouseArea { anchors.fill: parent; onClicked: editor.dismiss() }
        }
        C.BusyIndicator {
            anchors.centerIn: parent
            running: !timeline.modelConnected
            visible: running
        }
    }
    ZButton {
        objectName: "gotoStartButton"
        visible: timeline.arrowsVisible
        anchors { left: parent.left; verticalCenter: strip.verticalCenter; leftMargin: 2 }
        width: DefFontSizeNormal_x2 - 4
        height: strip.height / 2
        text: "\u00ab"
        toolTip: "[Home]"
        onClicked: WebcamGlobal.timelineGotoStart()
    }
    ZButton {
        objectName: "gotoEndButton"
        visible: timeline.arrowsVisible
        anchors { right: parent.right; verticalCenter: strip.verticalCenter; rightMargin: 2 }
        width: DefFontSizeNormal_x2 - 4
        height: strip.height / 2
        text: "\u00bb"
        toolTip: "[End]"
        onClicked: WebcamGlobal.timelineGotoEnd()
    }

    // ---- the sound track, in the strip's scale and scroll ----
    WaveformStrip {
        id: waveform
        objectName: "waveformStrip"
        anchors { left: strip.left; right: strip.right; bottom: overview.top; bottomMargin: visible ? 2 : 0 }
        height: visible ? DefFontSizeNormal_x2 : 0
        visible: !timeline.compactMode && MainWindow.projectLoaded && SoundTrackController.hasTrack
        peaks: SoundTrackController.peaks
        fps: FramesModel.timelineFps
        offset: SoundTrackController.offset
        marks: SoundTrackController.marks
        cellWidth: timeline.cellW * timeline.contentScale
        contentX: frames.contentX - frames.originX
        frameCount: frames.count
        currentIndex: FramesModel.currentIndex
        waveColor: "#8fc86a"
        lineColor: GlobalDarkestColor
        markColor: activeColor
        currentColor: activeColor
        // A press or a drag along the sound goes to the frame under the pointer (and, while the
        // timeline stands, plays that frame's sound).
        MouseArea {
            anchors.fill: parent
            function go(x) {
                var f = waveform.frameAt(Math.max(0, Math.min(width - 1, x)))
                if (f >= 0 && f !== FramesModel.currentIndex && !FramesModel.playing)
                    FramesModel.currentIndex = f
            }
            onPressed: (mouse) => go(mouse.x)
            onPositionChanged: (mouse) => go(mouse.x)
        }
    }

    // ---- overview and scroll bar ----
    OverviewStrip {
        id: overview
        objectName: "overviewStrip"
        anchors { left: strip.left; right: strip.right; bottom: scrollBar.top; bottomMargin: 2 }
        // The room stays whether or not the frames fit: a height that followed the content
        // would resize the thumbnails, which changes whether they fit, without end.
        height: DefFontSizeMicro + 2
        visible: frames.count > 0 && frames.contentWidth > frames.width
        model: timeline.modelConnected && MainWindow.projectLoaded ? FramesModel : null
        currentIndex: FramesModel.currentIndex
        visibleFirst: timeline.leftMostIndex
        visibleLast: Math.min(frames.count - 1, timeline.leftMostIndex + Math.floor(frames.width / Math.max(1, timeline.cellW * timeline.contentScale)))
        baseColor: "#555555"
        staticColor: staticFrameColorLight
        selectedColor: activeColor
        hiddenColor: GlobalButtonColor
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => { frames.positionViewAtIndex(overview.indexAt(mouse.x), ListView.Center) }
            onPositionChanged: (mouse) => { frames.positionViewAtIndex(overview.indexAt(mouse.x), ListView.Center) }
        }
    }
    Rectangle {
        id: scrollBar
        objectName: "scrollBar"
        anchors { left: strip.left; right: strip.right; bottom: parent.bottom; bottomMargin: 2 }
        height: timeline.compactMode ? 0 : scrollBarW * 0.8
        visible: !timeline.compactMode && overview.visible
        color: GlobalDarkestColor
        radius: height / 2
        // The thumb's length and place are worked out side by side from the strip, never one from
        // the other: when the place read the thumb's own width, a resize of the strip re-ran the
        // place inside the length's update while the strip's new width was still being handed
        // round, and the program crashed on every resize of a timeline that did not fit.
        readonly property real thumbWidth: thumbLength(width, frames.width, frames.contentWidth)
        readonly property real thumbX: frames.contentWidth > frames.width
            ? (width - thumbLength(width, frames.width, frames.contentWidth))
              * (frames.contentX - frames.originX) / (frames.contentWidth - frames.width)
            : 0
        function thumbLength(barWidth, viewWidth, contentWidth) {
            return Math.max(DefFontSizeNormal_x2, barWidth * viewWidth / Math.max(1, contentWidth))
        }
        Rectangle {
            objectName: "scrollThumb"
            height: parent.height
            radius: height / 2
            color: scrollArea.pressed ? activeColor : "#5a5a5a"
            width: scrollBar.thumbWidth
            x: scrollBar.thumbX
        }
        MouseArea {
            id: scrollArea
            anchors.fill: parent
            function scrollTo(mx) {
                var r = Math.max(0, Math.min(1, mx / width))
                frames.contentX = frames.originX + r * Math.max(0, frames.contentWidth - frames.width)
            }
            onPressed: (mouse) => scrollTo(mouse.x)
            onPositionChanged: (mouse) => scrollTo(mouse.x)
        }
    }

    // ---- add panel and the no-project panel ----
    AddRemoveFramesPanel {
        id: addPanel
        objectName: "addPanel"
        visible: timeline.addBoxOpen && MainWindow.projectLoaded
        anchors { left: parent.left; top: controlRow.bottom; leftMargin: DefFontSizeNormal_x2 }
        z: 20
        onCloseRequested: timeline.addBoxOpen = false
    }
    Rectangle {
        id: quickLoad
        objectName: "noProjectPanel"
        anchors.fill: parent
        visible: timeline.showQuickLoadPannel && !MainWindow.projectLoaded
        color: GlobalDarkerColor
        z: 30
        Column {
            anchors.centerIn: parent
            spacing: DefFontSizeNormal
            width: Math.min(parent.width - DefFontSizeNormal_x4, DefFontSizeNormal * 50)
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: controlsTextColor
                font.pixelSize: DefFontSizeNormal
                text: qsTr("No project. Create or load project to capture, add, remove or modify frames")
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: DefFontSizeNormal
                ZButton {
                    objectName: "quickNewProject"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x10)
                    text: qsTr("New project")
                    onClicked: root.newProject()
                }
                ZButton {
                    objectName: "quickOpenProject"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x10)
                    text: qsTr("Open project")
                    onClicked: root.openProject("")
                }
            }
        }
    }

    // ---- handlers ----
    Connections {
        target: WebcamGlobal
        function onMaximizeRange() { timeline.maximizeRange() }
        function onTimelineShowAddBox() { if (MainWindow.projectLoaded) timeline.addBoxOpen = true }
        function onTimelineHideAddBox() { timeline.addBoxOpen = false }
        function onTimelineFrameDuplicate() { timeline.dublicateFrames() }
        function onTimelineDismiss() { editor.dismiss() }
        function onTimelineGotoStart() { timeline.scrollToStart() }
        function onTimelineGotoEnd() { timeline.scrollToEnd() }
        function onTimelineSelectFrame() { timeline.selectFrame() }
        function onTimelineDeleteFrames() { editor.deleteFrames() }
        function onTimelinePrevFrame() { timeline.prevFrame() }
        function onTimelineNextFrame() { timeline.nextFrame() }
        function onGlobalDismiss() {
            clearPanel.visible = false
            duplicatePanel.visible = false
        }
        function onDialogCurtainClick(x, y) {
            var p = timeline.mapFromItem(root, x, y)
            var q = timeline.mapToItem(frames, p.x, p.y)
            if (q.x < 0 || q.y < 0 || q.x > frames.width || q.y > frames.height)
                return
            var i = frames.indexAt(frames.contentX + q.x, frames.contentY + q.y)
            if (i >= 0 && i !== FramesModel.currentIndex)
                FramesModel.currentIndex = i
        }
    }
    Connections {
        target: FramesModel
        function onDublicateAndMoveFrames() { editor.duplicateAndMoveFrames() }
        function onDoubleDeckerChanged() { WebcamGlobal.timelineCompact = !FramesModel.doubleDecker }
        function onLoadedChanged() { if (FramesModel.loaded) loadedTimer.restart() }
        function onCountChanged() { if (FramesModel.loaded) timeline.centreCurrent() }
        function onTimelineChanged(action) {
            if (action >= 1024)
                return
            timeline.centreCurrent()
            if (action === Ov.ActInsert)
                timeline.searchStaticnessAround(FramesModel.currentIndex)
            else
                timeline.searchStaticness()
            timeline.flash()
        }
        function onAddedJustCapturedFrame(currIndex) { timeline.searchStaticnessAround(currIndex) }
        function onCurrentIndexChanged() {
            timeline.getCurrentMiddleFrame()
            timeline.centreCurrent()
        }
        function onPlayingChanged() { if (!FramesModel.playing) timeline.centreCurrent() }
        function onDeletionConfirmedChanged() {
            if (FramesModel.deletionConfirmed && FramesModel.selectedCount === 0)
                timeline.centreCurrent()
        }
    }
    Connections {
        target: MainWindow
        function onCurrentThreadOperationChanged() {
            if (MainWindow.currentThreadOperation === Ov.OAddFrames)
                timeline.showQuickLoadPannel = false
        }
        function onProjLoadedChanged() {
            if (!MainWindow.projectLoaded)
                return
            FramesModel.doubleDecker = String(MainWindow.getSetting("doubleDecker", false)) === "true"
            WebcamGlobal.timelineCompact = !FramesModel.doubleDecker
            timeline.showQuickLoadPannel = false
        }
        function onConnectModel() {
            timeline.modelConnected = true
            timeline.goToFrame()
        }
        function onDisconnectModel() {
            timeline.getCurrentMiddleFrame()
            timeline.modelConnected = false
        }
        function onCurrentRobotJobChanged() { timeline.flash() }
    }

    Component.onCompleted: {
        FramesModel.autoMaximizeRange = String(MainWindow.getSetting("autoMaximizeRange", true)) !== "false"
        FramesModel.doubleDecker = String(MainWindow.getSetting("doubleDecker", false)) === "true"
        if (!FramesModel.playingCaptured)
            FramesModel.doubleDecker = true
    }
}
