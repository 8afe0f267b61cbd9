import QtQuick
import Ov 1.0
import FocusView 1.0

// The keyboard document: it keeps focus and turns every key into a command. X11 sends a held
// key as release and press pairs marked auto-repeated; the keys marked "not repeated" and the
// release handling ignore those.
//
// Equivalents for keys a desktop takes for itself: Ctrl+Shift+F2 for Ctrl+F2 (it arrives as
// Ctrl+F2 with Shift held and is read the same), the bracket keys [ and ] with Ctrl for the
// media previous and next keys, and a middle-button drag on the timeline for Alt+drag.
Item {
    id: keys
    property var rootItem
    property var timelineItem
    property bool dialogOpen: MainWindow.qmlDialogUrl !== ""
    property bool jobRunning: MainWindow.currentRobotJob !== Ov.NoJob
    property bool progressShown: MainWindow.progressTotal > 0
    property bool printScreenMode: false
    // The key that ended a short play: its release does nothing either.
    property int swallowedKey: -1

    // A held focus key whose release goes elsewhere (the window lost the keyboard) ends too.
    onActiveFocusChanged: if (!activeFocus) WebcamGlobal.focusCheck = 0

    function onTab(base) { return rootItem && rootItem.tabBase === base }

    function clearCopyModes() {
        FramesModel.copyModeOn = false
        FramesModel.cutModeOn = false
    }

    function handleDialogKey(event) {
        var ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        switch (event.key) {
        case Qt.Key_Escape:
            if (jobRunning) {
                WebcamGlobal.appendMessage(Ov.FileMessage, Ov.Warning,
                                           qsTr("MovaRobot is running. Cannot close dialog"))
            } else if (!progressShown) {
                WebcamGlobal.globalDismiss()
                WebcamGlobal.dialogClosing()
            }
            clearCopyModes()
            printScreenMode = false
            WebcamGlobal.layersSettingsOn = false
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (jobRunning) {
                WebcamGlobal.appendMessage(Ov.FileMessage, Ov.Warning,
                                           qsTr("MovaRobot is running. Cannot close dialog"))
            } else if (!progressShown) {
                WebcamGlobal.globalConfirm()
                WebcamGlobal.dialogClosing()
            }
            break
        case Qt.Key_Tab:
        case Qt.Key_Left:
        case Qt.Key_Right:
            if (!event.isAutoRepeat)
                WebcamGlobal.tab()
            break
        case Qt.Key_Space:
            if (!event.isAutoRepeat)
                WebcamGlobal.togglePlayerPlayPause()
            break
        case Qt.Key_S:
            if (ctrl)
                rootItem.saveProject(Ov.SaveProject)
            break
        default:
            break
        }
    }

    function returnKey() {
        if (FramesModel.deletionConfirmed) {
            WebcamGlobal.globalDismiss()
            FramesModel.actionOnSelectedFrames(Ov.ActDelete)
        } else if (MainWindow.projectLoaded && WebcamGlobal.connected) {
            // Shots still being written do not hold this one back: it queues.
            WebcamGlobal.doCaptureFrame()
        }
        clearCopyModes()
    }

    function escapeKey() {
        clearCopyModes()
        if (MainWindow.isFullscreen)
            MainWindow.normal()
        WebcamGlobal.globalDismiss()
        WebcamGlobal.timelineDismiss()
        printScreenMode = false
        WebcamGlobal.layersSettingsOn = false
    }

    function spaceKey() {
        if (onTab("timingUIisOn")) {
            if (FramesModel.currentAction === Ov.ActNoAction) {
                if (FramesModel.playing)
                    FramesModel.stop()
                else
                    FramesModel.play()
            }
        } else if (onTab("captureUIisOn")) {
            WebcamGlobal.switchDisplayTab()
        }
    }

    function shortPlay() {
        if (onTab("captureUIisOn") && MainWindow.projectLoaded && WebcamGlobal.connected)
            FramesModel.shortPlay()
    }

    // Any key ends a short play and does nothing else, but Return and Enter, which capture too.
    function endsShortPlay(event) {
        if (!FramesModel.shortPlaying || event.isAutoRepeat)
            return false
        switch (event.key) {
        case Qt.Key_Shift: case Qt.Key_Control: case Qt.Key_Alt: case Qt.Key_Meta:
            return false
        }
        FramesModel.stopShortPlay()
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            return false
        swallowedKey = event.key
        return true
    }

    function handleCtrlKey(event) {
        var shift = (event.modifiers & Qt.ShiftModifier) !== 0
        switch (event.key) {
        case Qt.Key_C: timelineItem.editor.copyFrames(); return true
        case Qt.Key_X: timelineItem.editor.cutFrames(); return true
        case Qt.Key_V: timelineItem.editor.pasteFrames(); return true
        case Qt.Key_D: WebcamGlobal.timelineFrameDuplicate(); return true
        case Qt.Key_S: rootItem.saveProject(Ov.SaveProject); return true
        case Qt.Key_A: FramesModel.selectAll(); return true
        case Qt.Key_N: rootItem.newProject(); return true
        case Qt.Key_W: MainWindow.subWindow(Ov.PreviewWindow); return true
        case Qt.Key_O: rootItem.openProject(""); return true
        case Qt.Key_Z:
            if (shift) FramesModel.redo()
            else FramesModel.undo()
            return true
        case Qt.Key_Y: FramesModel.redo(); return true
        case Qt.Key_Q: MainWindow.quit(false); return true
        case Qt.Key_I:
            if (MainWindow.projectLoaded)
                rootItem.openDialog("ConfirmImagesImportDialog.qml")
            return true
        case Qt.Key_Equal:
        case Qt.Key_Plus: WebcamGlobal.focusNear1(); return true
        case Qt.Key_Minus: WebcamGlobal.focusFar1(); return true
        case Qt.Key_F2: printScreenMode = !printScreenMode; return true
        case Qt.Key_BracketLeft: WebcamGlobal.key_MediaPrevious(); return true
        case Qt.Key_BracketRight: WebcamGlobal.key_MediaNext(); return true
        default: return false
        }
    }

    function handleKey(event) {
        var ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        var shift = (event.modifiers & Qt.ShiftModifier) !== 0
        var keypad = (event.modifiers & Qt.KeypadModifier) !== 0
        if (endsShortPlay(event))
            return
        if (keypad && handleKeypad(event))
            return
        if (ctrl && handleCtrlKey(event))
            return
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            returnKey()
            break
        case Qt.Key_P:
        case Qt.Key_F12:
            rootItem.openDialog("PropertiesDialog.qml")
            break
        case Qt.Key_M:
            if (onTab("timingUIisOn") && SoundTrackController.hasTrack)
                rootItem.editSoundMark()
            break
        case Qt.Key_L:
            if (!event.isAutoRepeat)
                shortPlay()
            break
        case Qt.Key_Z:
            // Held: the live picture at its own pixels until the key is let go.
            if (!event.isAutoRepeat && onTab("captureUIisOn") && WebcamGlobal.connected)
                WebcamGlobal.focusCheck = FocusView.magnificationFor(event.modifiers)
            break
        case Qt.Key_G:
            if (MainWindow.projectLoaded)
                WebcamGlobal.guidesOn = !WebcamGlobal.guidesOn
            break
        case Qt.Key_F1:
            MainWindow.subWindow(Ov.HelpWindow)
            break
        case Qt.Key_F3:
            if (!onTab("docsUIisOn"))
                rootItem.openDialog("LastProjects.qml")
            break
        case Qt.Key_F5:
            if (onTab("captureUIisOn")) {
                if (WebcamGlobal.connected)
                    rootItem.openDialog("CamReconnectConfirmDialog.qml")
                else
                    WebcamGlobal.capturingDeviceConnect()
            }
            break
        case Qt.Key_F6:
            if (!onTab("docsUIisOn"))
                rootItem.switchLayout("maximized")
            break
        case Qt.Key_F11:
            if (MainWindow.isFullscreen)
                MainWindow.normal()
            else
                MainWindow.fullscreen()
            break
        case Qt.Key_Escape:
            escapeKey()
            break
        case Qt.Key_Insert:
            WebcamGlobal.timelineSelectFrame()
            break
        case Qt.Key_Delete:
            WebcamGlobal.timelineDeleteFrames()
            break
        case Qt.Key_Home:
            WebcamGlobal.timelineGotoStart()
            break
        case Qt.Key_End:
            WebcamGlobal.timelineGotoEnd()
            break
        case Qt.Key_Left:
        case Qt.Key_Right:
            if (event.isAutoRepeat)
                break
            if (onTab("playbackUIisOn")) {
                if (event.key === Qt.Key_Left) WebcamGlobal.videoPlayerStepLeft()
                else WebcamGlobal.videoPlayerStepRight()
                break
            }
            if (shift)
                WebcamGlobal.timelineSelectFrame()
            if (event.key === Qt.Key_Left) WebcamGlobal.timelinePrevFrame()
            else WebcamGlobal.timelineNextFrame()
            break
        case Qt.Key_Minus:
            WebcamGlobal.timelineHideAddBox()
            break
        case Qt.Key_Equal:
            WebcamGlobal.timelineShowAddBox()
            break
        case Qt.Key_Space:
            if (!event.isAutoRepeat)
                spaceKey()
            break
        case Qt.Key_Tab:
            if (onTab("captureUIisOn"))
                WebcamGlobal.switchDisplayTab()
            break
        case Qt.Key_Shift: WebcamGlobal.key_Shift(); break
        case Qt.Key_Control: WebcamGlobal.key_Control(); break
        case Qt.Key_Alt:
            WebcamGlobal.key_Alt()
            WebcamGlobal.timelineInteractive = false
            break
        case Qt.Key_Backspace:
            // Removes the selected guide points (or the current one); the guide tools also
            // hear the key.
            CurvesModel.removePoint()
            WebcamGlobal.key_Backspace()
            break
        case Qt.Key_MediaPlay: WebcamGlobal.key_MediaPlay(); break
        case Qt.Key_MediaPause: WebcamGlobal.key_MediaPause(); break
        case Qt.Key_MediaTogglePlayPause: WebcamGlobal.key_MediaTogglePlayPause(); break
        case Qt.Key_MediaStop: WebcamGlobal.key_MediaStop(); break
        case Qt.Key_MediaRecord: WebcamGlobal.key_MediaRecord(); break
        case Qt.Key_MediaNext: WebcamGlobal.key_MediaNext(); break
        case Qt.Key_MediaPrevious: WebcamGlobal.key_MediaPrevious(); break
        default:
            break
        }
    }

    function handleKeypad(event) {
        if (event.isAutoRepeat)
            return true
        switch (event.key) {
        case Qt.Key_Minus:
            WebcamGlobal.timelineHideAddBox()
            WebcamGlobal.globalDismiss()
            return true
        case Qt.Key_Plus: WebcamGlobal.timelineShowAddBox(); return true
        case Qt.Key_Home: case Qt.Key_PageUp: case Qt.Key_7: case Qt.Key_9:
            WebcamGlobal.timelineGotoStart(); return true
        case Qt.Key_End: case Qt.Key_PageDown: case Qt.Key_1: case Qt.Key_3:
            WebcamGlobal.timelineGotoEnd(); return true
        case Qt.Key_Left: case Qt.Key_4: WebcamGlobal.timelinePrevFrame(); return true
        case Qt.Key_Right: case Qt.Key_6: WebcamGlobal.timelineNextFrame(); return true
        case Qt.Key_Tab: WebcamGlobal.switchDisplayTab(); return true
        case Qt.Key_0: case Qt.Key_Insert:
            if (onTab("playbackUIisOn")) WebcamGlobal.togglePlayerPlayPause()
            else if (FramesModel.playing) FramesModel.stop()
            else FramesModel.play()
            return true
        case Qt.Key_Delete: case Qt.Key_Period: WebcamGlobal.timelineDeleteFrames(); return true
        case Qt.Key_5: case Qt.Key_Clear: shortPlay(); return true
        case Qt.Key_Enter: case Qt.Key_Return: returnKey(); return true
        default: return false
        }
    }

    Keys.onPressed: (event) => {
        event.accepted = true
        if (dialogOpen)
            handleDialogKey(event)
        else
            handleKey(event)
    }
    Keys.onReleased: (event) => {
        event.accepted = true
        if (event.isAutoRepeat)
            return
        WebcamGlobal.timelineInteractive = true
        WebcamGlobal.keysReleased()
        if (event.key === Qt.Key_Z)
            WebcamGlobal.focusCheck = 0
        if (event.key === swallowedKey) {
            swallowedKey = -1
            return
        }
        if (event.key === Qt.Key_Space && !dialogOpen && onTab("captureUIisOn"))
            WebcamGlobal.switchDisplayTab()
    }
}
