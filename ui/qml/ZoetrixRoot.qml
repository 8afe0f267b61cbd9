import QtQuick
import Ov 1.0
import OsSpecific 1.0
import RecentProjectRecord 1.0
import ShotNaming 1.0
import TetheredCameras 1.0
import "controls"

// Root document: assembles the screen (tab row, project column, picture area, panes, timeline,
// status bar), owns the dialog slot, routes the keyboard and keeps the message lists. Most of
// the coordination between the program objects happens in the handlers at the end.
Rectangle {
    id: root
    objectName: "root"
    color: globalFonColor
    width: 1024
    height: 600

    // ---- state ----
    property int maxMessages: 23
    property string tabBase: WebcamGlobal.mainTabsState.split("_")[0]
    property string layoutSuffix: WebcamGlobal.mainTabsState.indexOf("_") < 0
                                  ? "" : WebcamGlobal.mainTabsState.split("_")[1]
    property bool compacted: layoutSuffix === "compacted"
    property bool maximized: layoutSuffix === "maximized"
    property bool captureTabOn: tabBase === "captureUIisOn"
    property bool timingTabOn: tabBase === "timingUIisOn"
    property bool dialogOpen: MainWindow.qmlDialogUrl !== ""
    property var camerasList: []
    property bool reloadingDevice: false
    // "Reconnect" (a disconnection, then a reload while the camera's thread is still ending):
    // connect again once the thread has ended, as F5 does on a disconnected camera.
    property bool connectWhenStopped: false
    property bool projectLoadRequested: false
    property bool rightPanelPinnedSetting: true

    // Camera connectors: per kind of capturing device, its live-view and control documents.
    readonly property var connectorEmpty: ({ name: qsTr("Undefined"), window: "", controls: "" })
    readonly property var connectorWebCamera: ({ name: qsTr("web camera"),
                                                 window: "NewWebCameraWindow.qml",
                                                 controls: "NewWebCameraControls.qml" })
    readonly property var connectorVideoCapture: ({ name: qsTr("Video capture"),
                                                    window: "NewWebCameraWindow.qml",
                                                    controls: "NewWebCameraControls.qml" })

    ListModel { id: messagesModel; objectName: "messagesModel" }
    ListModel { id: robotMessgModel; objectName: "robotMessgModel" }

    function senderName(sender) {
        switch (sender) {
        case Ov.CameraMessage: return qsTr("Camera")
        case Ov.RobotMessage: return qsTr("Robot")
        case Ov.FileMessage: return qsTr("File")
        case Ov.ZeitRafferMessage: return qsTr("Time-Lapse Photography")
        case Ov.VideoPlayerMessage: return qsTr("VideoPlayer")
        default: return ""
        }
    }

    function appendMessage(sender, type, text) {
        if (text === undefined || text === null || String(text) === "")
            return
        if (type < Ov.FatalError || type > Ov.Info)
            return
        var name = senderName(sender)
        var line = name === "" ? String(text) : name + ": " + text
        var list = sender === Ov.RobotMessage ? robotMessgModel : messagesModel
        list.insert(0, { type: type, comment: line })
        while (list.count > maxMessages)
            list.remove(list.count - 1)
        if (sender === Ov.CameraMessage)
            WebcamGlobal.cameraMessageText = String(text)
    }

    function returnFocus() { keys.forceActiveFocus() }
    function editSoundMark() {
        if (!root.compacted && !root.maximized)
            renderPane.editSoundMark()
    }

    function openDialog(name) {
        MainWindow.qmlDialogUrl = name
        returnFocus()
    }

    function closeDialog() {
        MainWindow.qmlDialogUrl = ""
        returnFocus()
    }

    // Shift+click on a frame: the range between the current frame and that one.
    function addToGroup(index) {
        var current = FramesModel.currentIndex
        if (index === current || index < 0)
            return
        if (current < 0)
            FramesModel.switchSelectionOnSingleFrame(index)
        else
            FramesModel.addRangeToGroup(Math.min(current, index), Math.max(current, index))
    }

    // ---- layout ----
    function setTabState(base) {
        var suffix = layoutSuffix === "" ? "" : "_" + layoutSuffix
        WebcamGlobal.mainTabsState = base + suffix
    }

    function switchLayout(mode) {
        var state = WebcamGlobal.mainTabsState
        if (state === "docsUIisOn")
            return
        var wanted = "_" + mode
        var cut = state.indexOf("_")
        if (cut < 0) {
            WebcamGlobal.mainTabsState = state + wanted
            return
        }
        var base = state.substring(0, cut)
        var suffix = state.substring(cut)
        WebcamGlobal.mainTabsState = suffix === wanted ? base : base + wanted
    }

    function enterTab(base) {
        if (base === "captureUIisOn") {
            WebcamGlobal.currentActiveTab = Ov.CaptureTab
            WebcamGlobal.paused = false
            if (FramesModel.playing)
                FramesModel.stop()
            WebcamGlobal.resetVideoPlayer(true)
        } else if (base === "timingUIisOn") {
            WebcamGlobal.currentActiveTab = Ov.TimingTab
            WebcamGlobal.resetVideoPlayer(true)
        } else if (base === "playbackUIisOn") {
            WebcamGlobal.currentActiveTab = Ov.VideoTab
        } else if (base === "docsUIisOn") {
            WebcamGlobal.currentActiveTab = Ov.DocsTab
        }
    }

    onTabBaseChanged: enterTab(tabBase)

    // ---- progress rule ----
    function applyProgressRule() {
        if (MainWindow.progressTotal > 0) {
            openDialog("LoadDialog.qml")
        } else if (MainWindow.robotErrorCount === 0) {
            if (!WebcamGlobal.dialogRemainsVisible && MainWindow.qmlDialogUrl === "LoadDialog.qml")
                closeDialog()
        } else {
            openDialog("LoadDialog.qml")
        }
    }

    // ---- projects ----
    function openProject(path) {
        var result = MainWindow.projectFileOpen(path === undefined ? "" : path)
        switch (result) {
        case Ov.FileIsOk:
            // The message waits for the frames: a load that is stopped never says "loaded".
            if (MainWindow.projectLoaded)
                appendMessage(Ov.FileMessage, Ov.Info, qsTr("Project loaded"))
            else
                projectLoadRequested = true
            break
        case Ov.FileDoesntExists:
            appendMessage(Ov.FileMessage, Ov.Error, qsTr("Project file not found"))
            break
        case Ov.FileAlreadyOpened:
            appendMessage(Ov.FileMessage, Ov.Error, qsTr("Project already loaded"))
            break
        default:
            break
        }
        returnFocus()
    }

    function newProject() { MainWindow.saveProjectXmlFile(Ov.NewProject); storeRecentProject(); returnFocus() }
    function saveProject(mode) {
        if (MainWindow.saveProjectXmlFile(mode === undefined ? Ov.SaveProject : mode))
            storeRecentProject()
        returnFocus()
    }
    function saveProjectAs() { if (MainWindow.saveProjectXmlFile(Ov.SaveProjectAs)) storeRecentProject(); returnFocus() }

    function storeRecentProject() {
        var row = RecentProjectRecord.thumbnailRow(FramesModel.currentIndex, FramesModel.last())
        var record = RecentProjectRecord.record(
                    MainWindow.projectLoaded, MainWindow.legacyProject, MainWindow.projName,
                    MainWindow.projPath, FramesModel.framesCount, WebcamGlobal.cropAreaW,
                    WebcamGlobal.cropAreaH, MainWindow.capTumbDirPath,
                    row >= 0 ? String(FramesModel.get(row).capTumb || "") : "")
        if (record.name !== undefined)
            MainWindow.setGroupSetting(LastProjectsKey, record.name, record)
    }

    // ---- exposure sheet ----
    // Paper (0 A4, 1 Letter) and whether the written PDF opens in the desktop's viewer are the
    // user's choices, kept in the settings; the render pane sets them.
    function pdfPageFormat() { return parseInt(MainWindow.getSetting("pdfpageformat", 0)) === 1 ? 1 : 0 }
    function pdfPreviewOn() { return String(MainWindow.getSetting("previewpdf", false)) === "true" }

    function writeExposureSheet() {
        if (MainWindow.printPDF(pdfPageFormat())) {
            var written = WebcamGlobal.lastCreatedPDF
            appendMessage(Ov.FileMessage, Ov.Info, qsTr("Exposure sheet saved as %1").arg(written))
            if (pdfPreviewOn() && !MainWindow.openUrlExternally(written))
                appendMessage(Ov.FileMessage, Ov.Warning,
                              qsTr("No viewer could open %1").arg(written))
        }
        returnFocus()
    }

    function printExposureSheet() {
        if (MainWindow.printExposureSheet(pdfPageFormat()))
            appendMessage(Ov.FileMessage, Ov.Info, qsTr("Exposure sheet sent to the printer"))
        returnFocus()
    }

    // ---- capture ----
    // Shots queue: a press while earlier shots are still being written is taken at once, and
    // the number counts the frames those shots are about to add.
    function doCaptureFrame() {
        if (!WebcamGlobal.ready || WebcamGlobal.savingFrame)
            return
        var number = ShotNaming.shotNumber(FramesModel.captureMode, FramesModel.currentIndex,
                                           FramesModel.framesCount, WebcamGlobal.shotsAwaitingFrame,
                                           FramesModel.shootMultipleFrames)
        var names = ShotNaming.shotNames(number, WebcamGlobal.timeStamp(),
                                         WebcamGlobal.useFrameNameMask, WebcamGlobal.frameNameMask,
                                         WebcamGlobal.frameLabel, WebcamGlobal.thumbLabel,
                                         WebcamGlobal.frameExt, WebcamGlobal.thumbExt)
        var tumbName = names.tumbName
        var fullName = names.fullName
        WebcamGlobal.captureFrame(WebcamGlobal.frameExt, MainWindow.capFullDirPath + fullName,
                                  MainWindow.capTumbDirPath + tumbName)
        WebcamGlobal.unsavedCapturedTumb = tumbName
        WebcamGlobal.unsavedCapturedFull = fullName
    }

    // ---- capturing devices ----
    function loadCapturingPlugin() {
        if (WebcamGlobal.connected)
            return
        MainWindow.cameraQML = MainWindow.currentCapturingDevice === Ov.CapturingDeviceHDMITethering
                ? connectorVideoCapture : connectorWebCamera
    }

    // The device list arrives on every plug event; the user's camera stays chosen while it is
    // listed, otherwise the first device of the chosen kind takes its place.
    function applyDevicesList(pluginList) {
        var kind = MainWindow.currentCapturingDevice
        if (kind !== Ov.CapturingDeviceWebcam && kind !== Ov.CapturingDeviceHDMITethering
                && kind !== Ov.CapturingDeviceCanonEOS)
            return
        // The stills cameras found on USB join the plug-in's list, with their own kind.
        var list = stillsCameras.joined(pluginList)
        var entries = []
        var keep = false
        var first = -1
        for (var i = 0; i < list.length; ++i) {
            var d = list[i]
            entries.push({ name: d.name + " #" + d.index, value: d.index, image: undefined,
                           isize: undefined, battery: -1 })
            if (d.index === WebcamGlobal.camindex)
                keep = true
            var deviceKind = d.kind !== undefined ? d.kind : MainWindow.getDeviceTypeByName(d.name)
            if (first < 0 && deviceKind === kind)
                first = d.index
        }
        // A device the kind test does not recognise (a file source, an unknown driver) is still
        // better than an index that names nothing.
        if (first < 0 && list.length > 0)
            first = list[0].index
        if (!keep && first >= 0)
            WebcamGlobal.camindex = first
        camerasList = entries
        WebcamGlobal.capturingDevicesListChanged()
    }

    TetheredCameraFinder {
        id: stillsCameras
        objectName: "stillsCameras"
        onFound: root.applyDevicesList(deviceWatch.usbCapturingDevicesList)
    }

    OsSpecific {
        id: deviceWatch
        objectName: "deviceWatch"
        width: 0; height: 0
        onUsbCapturingDevicesListChanged: root.applyDevicesList(usbCapturingDevicesList)
        onDeviceInserted: if (!WebcamGlobal.connected) WebcamGlobal.getCapturingDevicesList()
        onDeviceRemoved: if (!WebcamGlobal.connected) WebcamGlobal.getCapturingDevicesList()
        onDeviceChanged: if (!WebcamGlobal.connected) WebcamGlobal.getCapturingDevicesList()
    }

    Timer {
        id: reloadTimer
        interval: 1200
        onTriggered: {
            root.reloadingDevice = false
            if (!WebcamGlobal.connected)
                root.loadCapturingPlugin()
        }
    }

    Timer {
        id: jumpTimer
        interval: 500
        onTriggered: if (WebcamGlobal.jumpToLastFrame && FramesModel.framesCount > 0)
                         FramesModel.currentIndex = FramesModel.last()
    }

    // ---- screen ----
    Item {
        id: topLine
        objectName: "topLine"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: root.maximized ? 0 : DefFontSizeNormal_x3
        visible: !root.maximized
        Row {
            anchors { left: parent.left; leftMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "tabCapture"
                width: Math.max(implicitWidth, DefFontSizeNormal_x8)
                text: qsTr("Capture")
                checked: root.captureTabOn
                onClicked: root.setTabState("captureUIisOn")
            }
            ZButton {
                objectName: "tabTiming"
                width: Math.max(implicitWidth, DefFontSizeNormal_x8)
                text: qsTr("Timing")
                toolTip: qsTr("Timing. Export sequence of frames")
                checked: root.timingTabOn
                onClicked: root.setTabState("timingUIisOn")
            }
        }
        Text {
            anchors.centerIn: parent
            width: parent.width / 3
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            color: controlsTextColor
            font.pixelSize: DefFontSizeNormal
            text: MainWindow.projectLoaded ? MainWindow.projName + (WebcamGlobal.projectChanged ? " *" : "")
                                           : ""
        }
        Row {
            anchors { right: parent.right; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "pinButton"
                text: WebcamGlobal.rightPanelPinned ? qsTr("Pinned panel") : qsTr("Sliding panel")
                checked: WebcamGlobal.rightPanelPinned
                onClicked: {
                    WebcamGlobal.rightPanelPinned = !WebcamGlobal.rightPanelPinned
                    MainWindow.addSetting("rightPanelPinned", WebcamGlobal.rightPanelPinned)
                }
            }
            ZButton {
                objectName: "maximizeButton"
                text: qsTr("Maximized preview")
                onClicked: root.switchLayout("maximized")
            }
            ZButton {
                objectName: "fullscreenButton"
                text: MainWindow.isFullscreen ? qsTr("Exit Fullscreen mode") : qsTr("Enter Fullscreen mode")
                onClicked: MainWindow.isFullscreen ? MainWindow.normal() : MainWindow.fullscreen()
            }
            ZButton {
                visible: MainWindow.isFullscreen
                text: qsTr("Quit")
                onClicked: MainWindow.quit(false)
            }
        }
    }

    ProjectColumn {
        id: controlColumn
        objectName: "controlColumn"
        anchors { left: parent.left; top: topLine.bottom; bottom: timeline.top }
        width: visible ? Math.max(DefFontSizeNormal_x10, neededWidth) : 0
        visible: !root.compacted && !root.maximized
    }

    Item {
        id: screenArea
        objectName: "screenArea"
        anchors {
            left: controlColumn.right; right: panes.left; top: topLine.bottom
            bottom: timeline.top
        }
        ScreenControls {
            id: screenControls
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: root.maximized ? 0 : DefFontSizeNormal_x2
            visible: !root.maximized
            captureTabOn: root.captureTabOn
        }
        Item {
            id: picture
            anchors {
                left: parent.left; right: parent.right; top: screenControls.bottom; bottom: parent.bottom
                margins: root.maximized ? 0 : DefFontSizeMicro
            }
            Display {
                id: display
                anchors.fill: parent
                visible: !root.timingTabOn
                cameraSource: MainWindow.cameraQML ? MainWindow.cameraQML.window : ""
            }
            QRamPreview {
                id: ramPreview
                anchors.fill: parent
                visible: root.timingTabOn
            }
            Loader {
                anchors.fill: parent
                active: WebcamGlobal.currentActiveTab === Ov.VideoTab
                source: active ? "VideoPreview.qml" : ""
            }
            Text {
                objectName: "captureNote"
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: DefFontSizeNormal_x2 }
                // Only where Return captures: a project, a camera and the capture tab.
                visible: root.maximized && root.captureTabOn && MainWindow.projectLoaded
                         && WebcamGlobal.connected
                color: activeColor
                font.pixelSize: DefFontSizeBigger
                style: Text.Outline
                styleColor: GlobalDarkestColor
                text: qsTr("Press 'Enter' key to capture")
            }
            PopupMessage {
                id: popup
                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: DefFontSizeNormal }
            }
        }
    }

    Item {
        id: panes
        objectName: "panes"
        anchors { right: parent.right; top: topLine.bottom; bottom: timeline.top }
        width: visible ? ControlsPanesBoxW : 0
        visible: !root.compacted && !root.maximized
        CaptureControlsPane {
            anchors.fill: parent
            visible: root.captureTabOn
            camerasList: root.camerasList
        }
        RenderPane {
            id: renderPane
            anchors.fill: parent
            visible: root.timingTabOn
        }
    }

    Timeline {
        id: timeline
        anchors { left: parent.left; right: parent.right; bottom: statusBar.top }
        height: root.maximized ? 0 : (root.compacted ? DefFontSizeNormal * 140 / 13 : MainWindow.timelineH)
        visible: !root.maximized
        compactMode: root.compacted
        contentScale: root.compacted ? 0.8 : 1
        rangeControlVisible: root.timingTabOn
    }

    StatusBar {
        id: statusBar
        objectName: "statusBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? DefFontSizeNormal_x2 : 0
        visible: !root.compacted && !root.maximized
        messages: messagesModel
        robotMessages: robotMessgModel
    }

    ContextMenu {
        id: contextMenu
        anchors.fill: parent
        z: 90
        timelineItem: timeline
    }

    KeyShortcuts {
        id: keys
        objectName: "keyShortcuts"
        focus: true
        rootItem: root
        timelineItem: timeline
    }

    Dialog {
        id: dialogLayer
        anchors.fill: parent
        z: 100
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { drag.accepted = MainWindow.canAcceptDrag(drag.formats) }
        onDropped: (drop) => {
            if (MainWindow.dropUrls(drop.urls))
                drop.acceptProposedAction()
        }
    }

    // ---- handlers ----
    Connections {
        target: WebcamGlobal
        function onAppendMessage(msgSender, msgType, msgText) { root.appendMessage(msgSender, msgType, msgText) }
        function onDoCaptureFrame() { root.doCaptureFrame() }
        // Every save updates the recent-projects entry, so it tells what the file holds.
        function onAutosave() {
            if (MainWindow.saveProjectXmlFile(Ov.SaveProjectXMLonly))
                root.storeRecentProject()
        }
        function onShowProjectPresets() { root.openDialog("ProjectPresets.qml") }
        function onImageQualityError() { root.openDialog("ImageQualityDialog.qml") }
        function onDialogClosing() {
            MainWindow.resetSpecialColor()
            WebcamGlobal.resetVideoPlayer(false)
            if (MainWindow.qmlDialogUrl !== "")
                MainWindow.qmlDialogUrl = ""
            FramesModel.copyModeOn = false
            FramesModel.cutModeOn = false
            root.returnFocus()
        }
        function onConnectedChanged() {
            if (!WebcamGlobal.connected && WebcamGlobal.closeWhenDisconnected)
                MainWindow.quit(true)
            WebcamGlobal.updateWebcamSettings()
        }
        function onReloadCapturingDevice() {
            if (root.reloadingDevice)
                return
            // A disconnection just asked for ends its thread in a moment (a stills camera takes
            // longer than a webcam to let go): the connection follows it.
            if (MainWindow.capturingDeviceObject && MainWindow.capturingDeviceObject.threadIsRunning) {
                root.connectWhenStopped = true
                return
            }
            root.reloadingDevice = true
            if (!WebcamGlobal.connected)
                MainWindow.cameraQML = root.connectorEmpty
            reloadTimer.restart()
        }
        function onGetCapturingDevicesList() {
            deviceWatch.getDevices()
            stillsCameras.find()
        }
        function onCurrentActiveTabChanged() {
            WebcamGlobal.layersSettingsOn = false
        }
    }

    Connections {
        target: MainWindow.capturingDeviceObject
        ignoreUnknownSignals: true
        function onThreadIsRunningChanged() {
            // Later: the item tells of its thread first, of the lost connection right after.
            if (root.connectWhenStopped && !MainWindow.capturingDeviceObject.threadIsRunning) {
                root.connectWhenStopped = false
                Qt.callLater(() => WebcamGlobal.capturingDeviceConnect())
            }
        }
    }

    Connections {
        target: FramesModel
        function onAddedJustCapturedFrame(currIndex) {
            if (MainWindow.saveProjectXmlFile(Ov.SaveProjectXMLonly))
                root.storeRecentProject()
            WebcamGlobal.timelineGotoEnd()
            jumpTimer.restart()
            if (WebcamGlobal.beepWhenCaptured)
                MainWindow.playSound(1)
        }
        function onTimelineFpsChanged() { WebcamGlobal.timelineFps = FramesModel.timelineFps }
    }

    // Guide paths are part of the project: an edit marks it changed (the main window tells an
    // edit from a redraw of the same paths).
    Connections {
        target: CurvesModel
        function onPathHasChanged() {
            if (MainWindow.projectLoaded && !WebcamGlobal.projectChanged)
                MainWindow.projectChanged()
        }
    }

    Connections {
        target: MainWindow
        function onConfirmClose() { root.openDialog("SaveConfirmDialog.qml") }
        function onShowImportImagesDialog() {
            if (MainWindow.projectLoaded)
                root.openDialog("ConfirmImagesImportDialog.qml")
        }
        // Picture files copied elsewhere: offered for import, unless a dialog is in the way.
        function onWeHaveClipboardFrames() {
            if (MainWindow.projectLoaded && !root.dialogOpen)
                root.openDialog("ConfirmImagesImportDialog.qml")
        }
        function onProgressTotalChanged() {
            root.applyProgressRule()
            if (MainWindow.progressTotal === 0)
                WebcamGlobal.globalDismiss()
        }
        function onRobotErrorCountChanged() { root.applyProgressRule() }
        function onProjLoadedChanged() {
            if (!MainWindow.projectLoaded) {
                return
            }
            if (root.projectLoadRequested) {
                root.projectLoadRequested = false
                root.appendMessage(Ov.FileMessage, Ov.Info, qsTr("Project loaded"))
            }
            root.storeRecentProject()
            WebcamGlobal.projectChanged = false
            WebcamGlobal.calculateDisplayAndCoordSystemScale(picture.width, picture.height)
            if (WebcamGlobal.postProcessing === Ov.NonRealtimeProcessing)
                WebcamGlobal.postProcessSettingsChanged()
        }
        function onQmlDialogUrlChanged() {
            if (MainWindow.qmlDialogUrl === "")
                return
            if (root.captureTabOn && WebcamGlobal.connected) {
                WebcamGlobal.paused = true
                if (FramesModel.playing)
                    FramesModel.stop()
            } else if (root.timingTabOn) {
                WebcamGlobal.flipFlop = Ov.NoFlipFlop
                if (FramesModel.playing)
                    FramesModel.stop()
            }
        }
        function onQmlDialogVisibleChanged() {
            if (!MainWindow.qmlDialogVisible && root.captureTabOn && WebcamGlobal.connected)
                WebcamGlobal.paused = false
        }
        function onCurrentThreadOperationChanged() {
            if (!root.captureTabOn || !WebcamGlobal.connected)
                return
            WebcamGlobal.paused = MainWindow.currentThreadOperation !== Ov.ONoOperation
        }
        function onCurrentRobotJobChanged() {
            if (root.captureTabOn && WebcamGlobal.connected)
                WebcamGlobal.paused = MainWindow.currentRobotJob !== Ov.NoJob
        }
        function onStartProjectLoad() {
            if (root.captureTabOn && WebcamGlobal.connected)
                WebcamGlobal.paused = true
        }
    }

    // The additional windows that were open at the last quit.
    function reopenWindows() {
        if (MainWindow.openPrevWndwOnStart) MainWindow.subWindow(Ov.PreviewWindow)
        if (MainWindow.openLightboxWndwOnStart) MainWindow.subWindow(Ov.LightboxWindow)
        if (MainWindow.openOscilloscopyWndwOnStart) MainWindow.subWindow(Ov.Oscilloscope)
        if (MainWindow.openVillageWndwOnStart) MainWindow.subWindow(Ov.VideoVillageWindow)
    }

    Component.onCompleted: {
        enterTab(tabBase)
        loadCapturingPlugin()
        deviceWatch.getDevices()
        stillsCameras.find()
        applyProgressRule()
        // After the main window has come up, so the windows open over it (one later call: the
        // same function asked for twice before it runs would run once).
        Qt.callLater(root.reopenWindows)
        // Frames per shot: the capture pane's choice 0..7 (extra copies), stored as text.
        var perShot = parseInt(MainWindow.getSetting("framestocapture", 0))
        FramesModel.shootMultipleFrames = isNaN(perShot) || perShot < 0 || perShot > 7 ? 0 : perShot
        WebcamGlobal.rightPanelPinned = String(MainWindow.getSetting("rightPanelPinned", true)) !== "false"
        WebcamGlobal.rightPanelExpanded = String(MainWindow.getSetting("rightPanelExpanded", false)) === "true"
        returnFocus()
    }
}
