import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import VideoPlayer 1.0
import "controls"

// Reference footage beside the shot: a film played at its own rate with its sound, stepped a
// frame at a time, or placed anywhere with the slider. A film is opened with the button or by
// dropping its file on the window; the folder it came from is remembered for the next one.
Rectangle {
    id: win
    objectName: "videoPlayerWindow"
    color: GlobalDarkColor
    width: 1024
    height: 600
    focus: true

    function choose() {
        var chosen = MainWindow.openFileDialog(Ov.VideoFilesFilter)
        if (chosen !== "")
            win.openFilm(chosen)
        win.forceActiveFocus()
    }
    function openFilm(path) {
        if (player.open(path))
            MainWindow.addSetting("lastvideodir", player.source)
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Space: player.togglePlay(); break
        case Qt.Key_Left: player.stepBack(); break
        case Qt.Key_Right: player.stepForward(); break
        case Qt.Key_Home: player.toStart(); break
        default: return
        }
        event.accepted = true
    }

    VideoPlayer {
        id: player
        objectName: "videoPlayer"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
    }

    Column {
        objectName: "videoPlayerNotice"
        anchors.centerIn: player
        width: Math.min(player.width - DefFontSizeNormal_x4, DefFontSizeNormal_x10 * 6)
        spacing: DefFontSizeMicro
        visible: player.status !== VideoPlayer.Ready || player.errorString !== ""
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: player.errorString !== "" ? activeColor : controlsTextColor
            font.pixelSize: DefFontSizeBigger
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: player.errorString !== "" ? qsTr("The film cannot be played")
                  : player.status === VideoPlayer.Loading ? qsTr("Opening the film…")
                  : qsTr("No film")
        }
        Text {
            objectName: "videoPlayerMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: defaultGrayColor
            font.pixelSize: DefFontSizeNormal
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: player.errorString !== "" ? player.errorString
                  : player.status === VideoPlayer.Loading ? player.fileName
                  : qsTr("Open a video file, or drop one on this window, to play it beside the shot")
        }
    }

    Text {
        objectName: "videoPlayerSilent"
        anchors { left: parent.left; top: parent.top; margins: DefFontSizeNormal }
        visible: player.loaded && player.hasSound && player.soundSilent
        color: activeColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("No sound output could be opened: the film plays without its sound")
    }

    Rectangle {
        id: bar
        objectName: "videoPlayerBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: DefFontSizeNormal_x3
        color: GlobalDarkerColor

        Row {
            id: buttons
            anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "videoPlayerOpen"
                width: Math.max(implicitWidth, DefFontSizeNormal_x6)
                text: qsTr("Open video…")
                toolTip: qsTr("Open a video file to play beside the shot (or drop one on the window)")
                onClicked: win.choose()
            }
            ZButton {
                objectName: "videoPlayerPlay"
                width: DefFontSizeNormal_x3
                enabled: player.loaded
                text: player.playing ? "\u25A0" : "\u25B6"
                checked: player.playing
                toolTip: player.playing ? qsTr("Stop [Space]") : qsTr("Play [Space]")
                onClicked: player.togglePlay()
            }
            ZButton {
                objectName: "videoPlayerBack"
                width: DefFontSizeNormal_x3
                enabled: player.loaded && player.position > 0
                text: "\u25C0|"
                toolTip: qsTr("One frame back [Left]")
                onClicked: player.stepBack()
            }
            ZButton {
                objectName: "videoPlayerForward"
                width: DefFontSizeNormal_x3
                enabled: player.loaded && (player.frameCount === 0 || player.position < player.frameCount - 1)
                text: "|\u25B6"
                toolTip: qsTr("One frame forward [Right]")
                onClicked: player.stepForward()
            }
            ZButton {
                objectName: "videoPlayerStart"
                width: DefFontSizeNormal_x3
                enabled: player.loaded && player.position > 0
                text: "|\u25C0\u25C0"
                toolTip: qsTr("To the first frame [Home]")
                onClicked: player.toStart()
            }
        }

        C.Slider {
            id: slider
            objectName: "videoPlayerSlider"
            anchors { left: buttons.right; right: counts.left; margins: DefFontSizeNormal
                      verticalCenter: parent.verticalCenter }
            height: DefFontSizeNormal_x2
            enabled: player.loaded && player.frameCount > 1
            opacity: enabled ? 1.0 : 0.4
            from: 0
            to: Math.max(1, player.frameCount - 1)
            stepSize: 1
            snapMode: C.Slider.SnapAlways
            value: player.position
            focusPolicy: Qt.NoFocus
            onMoved: player.seek(Math.round(value))
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: GlobalDarkestColor
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: activeColor
                    opacity: 0.7
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: DefFontSizeNormal
                height: width
                radius: width / 2
                color: slider.pressed ? activeColor : controlsTextColor
                border.color: GlobalDarkestColor
            }
            C.ToolTip.visible: WebcamGlobal.showToolTips && hovered
            C.ToolTip.delay: 600
            C.ToolTip.text: qsTr("Where the film stands: drag to any frame")
        }

        Row {
            id: counts
            anchors { right: parent.right; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeNormal
            Text {
                objectName: "videoPlayerFrameText"
                anchors.verticalCenter: parent.verticalCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeNormal
                text: !player.loaded || player.shownFrame < 0 ? ""
                      : player.frameCount > 0 ? qsTr("frame %1 of %2").arg(player.shownFrame + 1).arg(player.frameCount)
                      : qsTr("frame %1").arg(player.shownFrame + 1)
            }
            Text {
                objectName: "videoPlayerSizeText"
                anchors.verticalCenter: parent.verticalCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeNormal
                text: player.loaded ? player.frameSize.width + " \u00d7 " + player.frameSize.height : ""
            }
            Text {
                objectName: "videoPlayerRateText"
                anchors.verticalCenter: parent.verticalCenter
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                text: player.rateText
            }
        }
    }

    // A video file dropped on the window is opened in it.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls || drop.urls.length === 0)
                return
            if (player.openUrl(drop.urls[0])) {
                MainWindow.addSetting("lastvideodir", player.source)
                drop.acceptProposedAction()
            }
        }
    }

    Component.onDestruction: player.stop()
}
