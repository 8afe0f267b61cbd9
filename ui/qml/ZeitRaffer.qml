import QtQuick
import Ov 1.0
import TimeLapseClock 1.0
import "controls"

// Automatic capture for time-lapse work: N shots per minute, hour or day through the normal
// capture command. It runs while WebcamGlobal.zeitRafferRunning is set, needs a connected
// camera and a loaded project, and stops when the camera's connection changes or when the
// project closes or another one loads. Shots are written behind, so the rate holds even when a
// picture takes longer to write than the interval; a firing that finds the shot queue full (or
// the camera not ready) skips that shot, says why on the tab, and the next firing tries again.
Column {
    id: lapse
    objectName: "zeitRaffer"
    spacing: DefFontSizeMicro
    readonly property bool running: WebcamGlobal.zeitRafferRunning
    readonly property alias clock: clock
    property real progress: 0
    // Shots skipped since the tool started, and why the last one was.
    property int skipped: 0
    property string skipReason: ""

    function start() {
        if (!WebcamGlobal.connected || !MainWindow.projectLoaded)
            return
        // Automatic shots always add frames.
        if (FramesModel.captureMode === Ov.CaptureModeReplace)
            FramesModel.captureMode = Ov.CaptureModeAppend
        skipped = 0
        skipReason = ""
        WebcamGlobal.zeitRafferRunning = true
    }
    function stop() {
        if (WebcamGlobal.zeitRafferRunning)
            WebcamGlobal.zeitRafferRunning = false
    }
    // Why a shot cannot be taken now ("" when it can): the capture command's own conditions,
    // and room in the shot queue.
    function blocker() {
        if (!WebcamGlobal.connected || !MainWindow.projectLoaded || !WebcamGlobal.ready
                || WebcamGlobal.savingFrame)
            return qsTr("the camera is not ready")
        if (WebcamGlobal.captureQueueFull)
            return qsTr("the pictures taken before are still being written (the capture queue is full)")
        return ""
    }
    function shoot() {
        if (!lapse.running)
            return
        var why = blocker()
        progressAnimation.restart()
        if (why === "") {
            WebcamGlobal.doCaptureFrame()
            return
        }
        // Said once per run of skipped shots; the count and the reason stay on the tab.
        if (skipReason !== why)
            WebcamGlobal.appendMessage(Ov.ZeitRafferMessage, Ov.Warning,
                                       qsTr("Shot skipped: %1. Trying again at the next shot").arg(why))
        skipped = skipped + 1
        skipReason = why
    }
    function applyCount(text) {
        // Anything outside 1 .. the unit's maximum is brought inside it, and the field shows
        // the count in effect.
        var n = parseInt(text)
        if (!isNaN(n))
            clock.count = n
        countInput.text = clock.count
    }

    TimeLapseClock {
        id: clock
        onFired: lapse.shoot()
        onCountChanged: countInput.text = count
    }
    NumberAnimation {
        id: progressAnimation
        target: lapse
        property: "progress"
        from: 0; to: 1
        duration: clock.interval
    }

    // ---- rate ----
    Row {
        width: lapse.width
        spacing: DefFontSizeMicro
        enabled: MainWindow.projectLoaded && !lapse.running
        opacity: enabled ? 1.0 : 0.4
        ZButton {
            objectName: "countDown"
            width: DefFontSizeNormal_x2
            text: "\u2212"
            onClicked: clock.count = clock.count - 1
        }
        Rectangle {
            width: DefFontSizeNormal_x4; height: DefFontSizeNormal_x2
            color: GlobalDarkestColor
            border.color: countInput.activeFocus ? activeColor : GlobalButtonColor
            radius: globalCorner
            TextInput {
                id: countInput
                objectName: "countInput"
                anchors.fill: parent
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                color: "#d0d0d0"
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                // Digits only; the range is applied on Return or when the field is left, so a
                // number out of range is corrected rather than left standing.
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                text: clock.count
                onEditingFinished: lapse.applyCount(text)
                onAccepted: root.returnFocus()
            }
        }
        ZButton {
            objectName: "countUp"
            width: DefFontSizeNormal_x2
            text: "+"
            onClicked: clock.count = clock.count + 1
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Times per")
        }
    }
    Row {
        id: units
        width: lapse.width
        spacing: DefFontSizeMicro
        enabled: MainWindow.projectLoaded && !lapse.running
        opacity: enabled ? 1.0 : 0.4
        Repeater {
            model: clock.unitNames
            delegate: ZButton {
                required property string modelData
                required property int index
                objectName: "unit" + index
                width: (units.width - 2 * units.spacing) / 3
                fontSize: DefFontSizeSmaler
                text: modelData
                checked: clock.unit === index
                onClicked: clock.unit = index
            }
        }
    }

    // ---- interval and progress ----
    Row {
        width: lapse.width
        spacing: DefFontSizeMicro
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Interval")
        }
        Text {
            objectName: "intervalText"
            anchors.verticalCenter: parent.verticalCenter
            color: "#d0d0d0"
            font.pixelSize: DefFontSizeNormal
            text: clock.intervalText
        }
    }
    Rectangle {
        objectName: "lapseProgress"
        width: lapse.width; height: DefFontSizeMicro
        radius: 2
        color: GlobalDarkestColor
        Rectangle {
            width: parent.width * lapse.progress; height: parent.height
            radius: 2
            color: activeColor
        }
    }
    ZButton {
        objectName: "lapseStartButton"
        width: lapse.width
        height: DefFontSizeNormal_x2Half
        checked: lapse.running
        enabled: WebcamGlobal.connected && (lapse.running || MainWindow.projectLoaded)
        text: lapse.running ? qsTr("Stop") : qsTr("Start")
        toolTip: MainWindow.projectLoaded ? qsTr("Shoot frames automatically at the rate above")
                                          : qsTr("Open or create a project first")
        onClicked: lapse.running ? lapse.stop() : lapse.start()
    }
    Text {
        objectName: "lapseSkipped"
        width: lapse.width
        visible: lapse.skipped > 0
        wrapMode: Text.Wrap
        color: activeColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("%n shot(s) skipped", "", lapse.skipped) + ": " + lapse.skipReason
    }
    Text {
        width: lapse.width
        visible: !MainWindow.projectLoaded
        wrapMode: Text.Wrap
        color: defaultGrayColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Time-lapse needs a loaded project.")
    }

    Connections {
        target: WebcamGlobal
        function onZeitRafferRunningChanged() {
            clock.running = WebcamGlobal.zeitRafferRunning
            if (!WebcamGlobal.zeitRafferRunning) {
                progressAnimation.stop()
                lapse.progress = 0
                WebcamGlobal.appendMessage(Ov.ZeitRafferMessage, Ov.Info, qsTr("Time-lapse photography tool stopped"))
            }
        }
        function onConnectedChanged() {
            clock.running = false
            progressAnimation.stop()
            lapse.stop()
        }
        // Every shot saves the project: the settings file is written only when the rate changed
        // (writing it waits for the disk, on this thread).
        function onSaved() {
            if (String(MainWindow.getSetting("zeitRafferFreq", "")) !== String(clock.count))
                MainWindow.addSetting("zeitRafferFreq", clock.count)
            if (String(MainWindow.getSetting("zeitRafferType", "")) !== String(clock.unit))
                MainWindow.addSetting("zeitRafferType", clock.unit)
        }
    }
    Connections {
        target: MainWindow
        function onProjLoadedChanged() { lapse.stop() }
        function onStartProjectLoad() { lapse.stop() }
    }
    // Read as text: the clock validates it, so "abc" is the default and not a zero.
    Component.onCompleted: clock.restore(MainWindow.getSetting("zeitRafferFreq", ""),
                                         MainWindow.getSetting("zeitRafferType", ""))
}
