import QtQuick
import Ov 1.0
import "controls"

// What one press of Capture does: add or replace, and how many frames; and the Capture button.
// The frames-per-capture choice (0..7, one to eight frames) is kept as "framestocapture".
Column {
    id: modes
    objectName: "capmodesTab"
    property bool panelOpen: false
    readonly property bool replacing: FramesModel.captureMode === Ov.CaptureModeReplace
    readonly property int perShot: FramesModel.shootMultipleFrames + 1
    spacing: DefFontSizeMicro

    // Replace mode: the run of replaced frames must fit inside the frames there are, so the
    // current frame moves back when too few frames follow it (never before the first frame).
    function applyReplaceRule() {
        if (FramesModel.captureMode !== Ov.CaptureModeReplace)
            return
        var last = FramesModel.last()
        if (last < 0)
            return
        if (last - FramesModel.currentIndex < FramesModel.shootMultipleFrames)
            FramesModel.currentIndex = Math.max(0, last - FramesModel.shootMultipleFrames)
    }
    function readChoice() {
        var stored = parseInt(MainWindow.getSetting("framestocapture", 0))
        FramesModel.shootMultipleFrames = isNaN(stored) || stored < 0 || stored > 7 ? 0 : stored
        applyReplaceRule()
    }
    function choose(position) {
        MainWindow.addSetting("framestocapture", position)
        FramesModel.shootMultipleFrames = position
        applyReplaceRule()
    }
    function setMode(mode) {
        FramesModel.captureMode = mode
        readChoice()
    }

    onPanelOpenChanged: if (panelOpen) readChoice()

    // ---- the panel ----
    Column {
        objectName: "capmodesPanel"
        width: modes.width
        spacing: DefFontSizeMicro
        visible: modes.panelOpen
        Row {
            width: parent.width
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "modeAdd"
                width: (parent.width - parent.spacing) / 2
                text: qsTr("Add")
                checked: !modes.replacing
                onClicked: modes.setMode(Ov.CaptureModeAppend)
            }
            ZButton {
                objectName: "modeReplace"
                width: (parent.width - parent.spacing) / 2
                text: qsTr("Replace")
                checked: modes.replacing
                onClicked: modes.setMode(Ov.CaptureModeReplace)
            }
        }
        Text {
            width: parent.width
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            elide: Text.ElideRight
            text: qsTr("Amount of Frames to Capture")
        }
        Row {
            id: amounts
            width: parent.width
            spacing: 2
            Repeater {
                model: 8
                delegate: ZButton {
                    required property int index
                    objectName: "framesToCapture" + index
                    width: (amounts.width - 7 * amounts.spacing) / 8
                    text: index + 1
                    toolTip: qsTr("Amount of frames you want to shoot each time you press Capture button")
                    checked: FramesModel.shootMultipleFrames === index
                    onClicked: modes.choose(index)
                }
            }
        }
        Text {
            width: parent.width
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            elide: Text.ElideRight
            text: qsTr("Average Pictures per Shot")
        }
        Row {
            id: averages
            width: parent.width
            spacing: 2
            Repeater {
                model: [1, 2, 4, 8, 16]
                delegate: ZButton {
                    required property int modelData
                    objectName: "averagePictures" + modelData
                    width: (averages.width - 4 * averages.spacing) / 5
                    text: modelData
                    toolTip: qsTr("Each shot stores the mean of this many live pictures: less noise in a still scene. A stills camera takes one picture")
                    checked: WebcamGlobal.averagePictures === modelData
                    onClicked: WebcamGlobal.averagePictures = modelData
                }
            }
        }
        SliderNew {
            objectName: "shortPlayFrames"
            width: parent.width
            title: qsTr("Short Play Frames")
            toolTip: qsTr("How many of the last frames a short play shows before the live picture")
            from: 1; to: 50; defaultValue: 6
            value: FramesModel.shortPlayFrames
            onMoved: (v) => FramesModel.shortPlayFrames = Math.round(v)
            onReleased: (v) => FramesModel.shortPlayFrames = Math.round(v)
            onDefaults: FramesModel.shortPlayFrames = 6
        }
        ZCheck {
            objectName: "shortPlayLoop"
            text: qsTr("Loop Short Play")
            toolTip: qsTr("Repeat the frames and the live picture until a key or a shot stops it")
            checked: FramesModel.shortPlayLoop
            onToggled: (on) => FramesModel.shortPlayLoop = on
        }
    }

    // ---- mode button and Capture ----
    Row {
        width: modes.width
        spacing: DefFontSizeMicro
        ZButton {
            id: modeButton
            objectName: "capmodesButton"
            width: DefFontSizeNormal_x8
            height: DefFontSizeNormal_x3
            checked: modes.panelOpen
            text: (modes.replacing ? "\u21BB " : "+ ") + "(" + modes.perShot + ")"
            toolTip: qsTr("Each time you press Capture button, Zoetrix will:") + " "
                     + (modes.replacing ? qsTr("replace %1 existing frame(s)").arg(modes.perShot)
                                        : qsTr("add %1 new frame(s)").arg(modes.perShot))
            onClicked: modes.panelOpen = !modes.panelOpen
            onRightClicked: modes.choose(0)
        }
        // Shots queue while earlier ones are written, so the button stays live; when the queue
        // is full it says so (and a press is refused with a message).
        ZButton {
            objectName: "captureButton"
            readonly property bool queueFull: WebcamGlobal.captureQueueFull
            width: parent.width - modeButton.width - shortPlayButton.width
                   - (shots.visible ? shots.width + parent.spacing : 0) - 2 * parent.spacing
            height: DefFontSizeNormal_x3
            fontSize: DefFontSizeBigger
            armed: enabled && !queueFull
            enabled: WebcamGlobal.connected && MainWindow.projectLoaded
            border.color: queueFull ? "#ff5a4a" : (armed ? activeColor : GlobalDarkestColor)
            border.width: queueFull ? 2 : 1
            text: queueFull ? qsTr("Queue full") : qsTr("Capture")
            toolTip: queueFull ? qsTr("Wait until the pictures taken are written")
                               : qsTr("Capture frame") + " [Enter]"
            onClicked: WebcamGlobal.doCaptureFrame()
        }
        // Short play: the last frames at the timeline's rate, then the live picture.
        ZButton {
            id: shortPlayButton
            objectName: "shortPlayButton"
            width: DefFontSizeNormal_x3
            height: DefFontSizeNormal_x3
            enabled: WebcamGlobal.connected && MainWindow.projectLoaded && FramesModel.framesCount > 0
            checked: FramesModel.shortPlaying
            text: FramesModel.shortPlaying ? "\u25A0" : "\u25B6"
            toolTip: qsTr("Short play: the last %n frame(s), then the live picture", "", FramesModel.shortPlayFrames) + " [L]"
            onClicked: FramesModel.shortPlaying ? FramesModel.stopShortPlay() : FramesModel.shortPlay()
        }
        Text {
            id: shots
            objectName: "shotsTaken"
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeNormal_x3
            visible: WebcamGlobal.rightPanelExpanded
            horizontalAlignment: Text.AlignHCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeNormal
            text: FramesModel.shotsTaken
            MouseArea {
                id: shotsArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }
        }
    }

    // How many shots are still being written: the progress of capturing, which never covers
    // the window.
    Text {
        objectName: "shotsWriting"
        width: modes.width
        height: DefFontSizeNormal
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        font.pixelSize: DefFontSizeSmaler
        color: WebcamGlobal.captureQueueFull ? "#ff5a4a" : controlsTextColor
        text: WebcamGlobal.shotsInProgress > 0
              ? qsTr("Writing %n picture(s)...", "", WebcamGlobal.shotsInProgress) : ""
    }

    Connections {
        target: MainWindow
        function onProjLoadedChanged() { if (MainWindow.projectLoaded) modes.readChoice() }
    }
    Component.onCompleted: readChoice()
}
