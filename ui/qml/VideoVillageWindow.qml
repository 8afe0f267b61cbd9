import QtQuick
import Ov 1.0
import BufferPlayer 1.0
import CRamPreview 1.0
import VillagePlayer 1.0
import "controls"

// The main view: a window for a second person (a client, a director) beside the animator. While
// the animator captures with a camera connected it shows the live picture; otherwise it plays
// the timeline's frames with controls of its own, which never move the animator's current
// frame, selection or range.
Rectangle {
    id: village
    objectName: "villageWindow"
    color: GlobalDarkestColor
    width: 1024
    height: 600
    focus: true

    readonly property bool liveShown: MainGlobal.currentActiveTab === Ov.CaptureTab && MainGlobal.connected

    VillagePlayer {
        id: player
        objectName: "villagePlayer"
        framesModel: FramesModel
        active: !village.liveShown && MainWindow.projectLoaded
    }

    Keys.onPressed: (event) => {
        if (village.liveShown || event.modifiers !== Qt.NoModifier)
            return
        switch (event.key) {
        case Qt.Key_Space: player.playOrStop(); break
        case Qt.Key_Left: player.stepBack(); break
        case Qt.Key_Right: player.stepForward(); break
        case Qt.Key_L: player.loop = !player.loop; break
        default: return
        }
        event.accepted = true
    }

    // ---- the live picture, at the largest size that fits ----
    Item {
        id: liveArea
        objectName: "villageLiveArea"
        anchors { fill: parent; margins: DefFontSizeMicro }
        visible: village.liveShown
        clip: true
        BufferPlayer {
            id: live
            objectName: "villageLive"
            anchors.centerIn: parent
            mode: Ov.FullScaleImage
            paused: !liveArea.visible
            smooth: true
            scale: Math.min(liveArea.width / Math.max(1, width), liveArea.height / Math.max(1, height))
        }
        Rectangle {
            objectName: "villageLiveLabel"
            anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
            width: liveText.implicitWidth + DefFontSizeNormal
            height: liveText.implicitHeight + DefFontSizeMicro
            radius: globalCorner
            color: "#b0202020"
            border.color: "#d03030"
            Text {
                id: liveText
                anchors.centerIn: parent
                color: "#ff5050"
                font.pixelSize: DefFontSizeNormal
                font.bold: true
                text: qsTr("Live")
            }
        }
        Text {
            anchors.centerIn: parent
            visible: !live.connected
            color: controlsTextColor
            font.pixelSize: DefFontSizeBigger
            text: qsTr("Waiting for the camera's picture")
        }
    }

    // ---- the timeline's frames ----
    Item {
        id: framesArea
        objectName: "villageFramesArea"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top
                  margins: DefFontSizeMicro }
        visible: !village.liveShown
        CRamPreview {
            id: picture
            objectName: "villagePicture"
            anchors.centerIn: parent
            smooth: true
            renderAllowed: framesArea.visible && MainWindow.projectLoaded
                           && MainWindow.currentRobotJob === Ov.NoJob
            running: renderAllowed
            histogramOn: false
            playingCaptured: true
            cacheMaxInBytes: CAPTURE_CACHE_MAX
            imageName: MainWindow.projectLoaded ? player.imageName : ""
            mirrored: player.mirrored
            imageWidth: Math.max(1, Math.round(framesArea.width))
            imageHeight: Math.max(1, Math.round(framesArea.height))
        }
        Column {
            anchors.centerIn: parent
            width: parent.width
            visible: !MainWindow.projectLoaded || !player.hasFrames
            spacing: DefFontSizeMicro
            Text {
                objectName: "villageNoFrames"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeBigger
                text: !MainWindow.projectLoaded ? qsTr("No project") : qsTr("No frames")
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: defaultGrayColor
                font.pixelSize: DefFontSizeNormal
                text: qsTr("Frames captured by the animator play here")
            }
        }
    }

    // ---- controls ----
    Rectangle {
        id: bar
        objectName: "villageBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? barRow.implicitHeight + DefFontSizeMicro * 2 : 0
        visible: !village.liveShown
        color: GlobalDarkerColor

        Row {
            id: barRow
            objectName: "villageButtons"
            anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            enabled: player.active && player.hasFrames
            ZButton {
                objectName: "villageStepBack"
                width: Math.max(implicitWidth, DefFontSizeNormal_x3)
                text: "◀"
                toolTip: qsTr("One frame back [Left]")
                onClicked: player.stepBack()
            }
            ZButton {
                objectName: "villagePlay"
                width: Math.max(implicitWidth, DefFontSizeNormal_x5)
                text: player.playing ? qsTr("Stop") : qsTr("Play")
                checked: player.playing
                toolTip: qsTr("Play or stop [Space]")
                onClicked: player.playOrStop()
            }
            ZButton {
                objectName: "villageStepForward"
                width: Math.max(implicitWidth, DefFontSizeNormal_x3)
                text: "▶"
                toolTip: qsTr("One frame on [Right]")
                onClicked: player.stepForward()
            }
            ZButton {
                objectName: "villageLoop"
                width: Math.max(implicitWidth, DefFontSizeNormal_x5)
                text: player.loop ? qsTr("Loop") : qsTr("No Loop")
                checked: player.loop
                toolTip: qsTr("Start again after the last frame [L]")
                onClicked: player.loop = !player.loop
            }
        }
        Row {
            objectName: "villageInfo"
            anchors { right: parent.right; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeNormal
            Text {
                objectName: "villageCounter"
                visible: player.hasFrames
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                text: qsTr("Frame %1 of %2").arg(player.frameNumber).arg(player.frameCount)
            }
            Text {
                objectName: "villageRate"
                color: controlsTextColor
                font.pixelSize: DefFontSizeNormal
                text: qsTr("%1 fps").arg(Math.round(player.fps * 100) / 100)
            }
        }
    }
}
