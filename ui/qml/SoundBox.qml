import QtQuick
import Ov 1.0
import "controls"

// The timing tab's sound track: import, replace and remove it, where it starts on the timeline,
// how loud it plays, and the text mark (a phoneme, a beat) of the current frame. Every edit is
// a call on SoundTrackController, which makes it undoable.
Column {
    id: box
    objectName: "soundBox"
    spacing: DefFontSizeMicro
    readonly property bool ready: MainWindow.projectLoaded && !SoundTrackController.importing
    readonly property int frame: FramesModel.currentIndex

    function editMark() {
        if (SoundTrackController.hasTrack)
            markInput.forceActiveFocus()
    }

    Text {
        objectName: "soundFileName"
        width: parent.width
        elide: Text.ElideMiddle
        color: SoundTrackController.hasTrack ? activeColor : defaultGrayColor
        font.pixelSize: DefFontSizeSmaler
        text: SoundTrackController.importing ? qsTr("Importing the sound...")
              : SoundTrackController.hasTrack ? SoundTrackController.fileName
                                              : qsTr("No sound track")
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "importSoundButton"
            width: (box.width - DefFontSizeMicro) / 2
            fontSize: DefFontSizeSmaler
            text: SoundTrackController.hasTrack ? qsTr("Replace sound...") : qsTr("Import sound...")
            toolTip: qsTr("Copy a sound file into the project and show it under the timeline")
            enabled: box.ready
            onClicked: MainWindow.importSound()
        }
        ZButton {
            objectName: "removeSoundButton"
            width: (box.width - DefFontSizeMicro) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Remove sound")
            enabled: box.ready && SoundTrackController.hasTrack
            onClicked: SoundTrackController.remove()
        }
    }
    Row {
        spacing: DefFontSizeMicro
        enabled: box.ready && SoundTrackController.hasTrack
        opacity: enabled ? 1 : 0.4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: box.width / 2
            elide: Text.ElideRight
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Starts at frame")
        }
        Rectangle {
            width: box.width / 2 - DefFontSizeMicro
            height: DefFontSizeNormal_x2
            color: GlobalDarkestColor
            radius: 3
            TextInput {
                id: offsetInput
                objectName: "soundOffsetInput"
                anchors { fill: parent; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                validator: IntValidator { bottom: -999999; top: 999999 }
                text: String(SoundTrackController.offset + FramesModel.startIndex)
                onAccepted: {
                    var v = parseInt(text)
                    if (!isNaN(v))
                        SoundTrackController.offset = v - FramesModel.startIndex
                    text = Qt.binding(function() { return String(SoundTrackController.offset + FramesModel.startIndex) })
                    root.returnFocus()
                }
                Keys.onEscapePressed: root.returnFocus()
            }
        }
    }
    SliderNew {
        objectName: "soundVolume"
        width: box.width
        title: qsTr("Volume")
        from: 0
        to: 100
        value: Math.round(SoundTrackController.volume * 100)
        defaultValue: 100
        enabled: box.ready && SoundTrackController.hasTrack
        onReleased: (v) => SoundTrackController.volume = v / 100
        onDefaults: SoundTrackController.volume = 1
    }
    ZCheck {
        objectName: "soundMute"
        text: qsTr("Mute")
        checked: SoundTrackController.muted
        onToggled: (on) => SoundTrackController.muted = on
    }
    Text {
        width: parent.width
        elide: Text.ElideRight
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        opacity: SoundTrackController.hasTrack ? 1 : 0.4
        text: qsTr("Mark on frame %1 [M]").arg(box.frame + FramesModel.startIndex)
    }
    Row {
        spacing: DefFontSizeMicro
        enabled: box.ready && SoundTrackController.hasTrack && box.frame >= 0
        opacity: enabled ? 1 : 0.4
        Rectangle {
            width: box.width - DefFontSizeNormal_x2 - DefFontSizeMicro
            height: DefFontSizeNormal_x2
            color: GlobalDarkestColor
            radius: 3
            border.color: markInput.activeFocus ? activeColor : GlobalDarkestColor
            TextInput {
                id: markInput
                objectName: "soundMarkInput"
                anchors { fill: parent; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                maximumLength: 64
                text: SoundTrackController.marks[box.frame] || ""
                onAccepted: {
                    SoundTrackController.setMark(box.frame, text)
                    text = Qt.binding(function() { return SoundTrackController.marks[box.frame] || "" })
                    root.returnFocus()
                }
                Keys.onEscapePressed: {
                    text = Qt.binding(function() { return SoundTrackController.marks[box.frame] || "" })
                    root.returnFocus()
                }
            }
        }
        ZButton {
            objectName: "removeMarkButton"
            width: DefFontSizeNormal_x2
            text: "\u00d7"
            toolTip: qsTr("Remove the mark of this frame")
            enabled: (SoundTrackController.marks[box.frame] || "") !== ""
            onClicked: SoundTrackController.setMark(box.frame, "")
        }
    }
}
