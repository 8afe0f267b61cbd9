import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import PaneLogic 1.0
import "controls"

// The strip above the picture: what the picture shows, the size of the capture and, on the
// timing tab, the playback frame rate.
Rectangle {
    id: strip
    property bool captureTabOn: true
    color: GlobalDarkerColor
    z: 5
    Row {
        id: info
        objectName: "pictureInfo"
        anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        spacing: DefFontSizeNormal
        // The sizes and the rate give way, last first, where the strip is too narrow to show
        // them beside the picture tools (measured at their own widths, so showing one never
        // decides whether it fits).
        readonly property real room: strip.width - pictureTools.implicitWidth - DefFontSizeNormal_x2
        readonly property real upToFrame: stateText.implicitWidth + spacing + frameSizeText.implicitWidth
        readonly property real upToCamera: upToFrame + spacing + cameraSizeText.implicitWidth
        readonly property real upToRate: upToCamera + spacing + rateText.implicitWidth
        Text {
            id: stateText
            anchors.verticalCenter: parent.verticalCenter
            color: strip.captureTabOn ? (WebcamGlobal.connected ? NoteColor : defaultGrayColor) : activeColor
            font.pixelSize: DefFontSizeSmaler
            text: strip.captureTabOn ? (WebcamGlobal.connected ? qsTr("Live view") : qsTr("No live view"))
                                     : qsTr("Playback")
        }
        // Two sizes that differ: the frames the project captures (the crop area) and the
        // picture the camera delivers (what the camera's Resolution sets).
        Text {
            id: frameSizeText
            objectName: "frameSizeLabel"
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: WebcamGlobal.connected && strip.captureTabOn && info.upToFrame <= info.room
            text: qsTr("Frame %1 × %2").arg(WebcamGlobal.cropAreaW).arg(WebcamGlobal.cropAreaH)
            ToolTipArea { text: qsTr("Size of the captured frames") }
        }
        Text {
            id: cameraSizeText
            objectName: "cameraSizeLabel"
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: WebcamGlobal.connected && strip.captureTabOn && WebcamGlobal.width > 0
                     && info.upToCamera <= info.room
            text: qsTr("Camera %1 × %2").arg(WebcamGlobal.width).arg(WebcamGlobal.height)
            ToolTipArea { text: qsTr("Resolution of the camera's picture") }
        }
        Text {
            id: rateText
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: MainWindow.projectLoaded && strip.captureTabOn && info.upToRate <= info.room
            text: qsTr("%1 fps").arg(PaneLogic.rateText(FramesModel.timelineFps))
        }
        ZButton {
            id: fpsButton
            objectName: "fpsButton"
            anchors.verticalCenter: parent.verticalCenter
            height: strip.height - 4
            visible: !strip.captureTabOn
            width: Math.max(implicitWidth, DefFontSizeNormal_x6)
            fontSize: DefFontSizeSmaler
            // Rates are real (12.5 fps): the model's rate, not the whole-number copy.
            text: qsTr("FPS: %1").arg(PaneLogic.rateText(FramesModel.timelineFps))
            checked: fpsPanel.visible
            enabled: MainWindow.projectLoaded
            onClicked: fpsPanel.visible = !fpsPanel.visible
        }
    }

    // Beside the picture on both tabs: the guide paths over it, and the scopes of what it shows
    // (the live picture on the capture tab, the played frames on the timing tab).
    Row {
        id: pictureTools
        objectName: "pictureTools"
        anchors { right: parent.right; rightMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "guidesSwitch"
            anchors.verticalCenter: parent.verticalCenter
            height: strip.height - 4
            width: Math.max(implicitWidth, DefFontSizeNormal_x5)
            fontSize: DefFontSizeSmaler
            text: qsTr("Guides")
            toolTip: qsTr("Draw guide paths over the picture [G]")
            checked: WebcamGlobal.guidesOn
            enabled: MainWindow.projectLoaded
            onClicked: WebcamGlobal.guidesOn = !WebcamGlobal.guidesOn
        }
        ZButton {
            objectName: "scopesButton"
            anchors.verticalCenter: parent.verticalCenter
            height: strip.height - 4
            width: Math.max(implicitWidth, DefFontSizeNormal_x5)
            fontSize: DefFontSizeSmaler
            text: qsTr("Scopes")
            toolTip: strip.captureTabOn ? qsTr("Waveform, vectorscope and histogram of the live picture")
                                        : qsTr("Waveform, vectorscope and histogram of the played frames")
            checked: MainWindow.oscilloscopeWndwVisible
            onClicked: MainWindow.oscilloscopeWndwVisible ? MainWindow.closeSubWindow(Ov.Oscilloscope)
                                                          : MainWindow.subWindow(Ov.Oscilloscope)
        }
        ZButton {
            id: windowsButton
            objectName: "windowsButton"
            anchors.verticalCenter: parent.verticalCenter
            height: strip.height - 4
            width: Math.max(implicitWidth, DefFontSizeNormal_x5)
            fontSize: DefFontSizeSmaler
            text: qsTr("Windows")
            toolTip: qsTr("Windows for a second screen: preview, main view, lightbox, video player, user guide")
            checked: windowsPanel.visible
            onClicked: windowsPanel.visible = !windowsPanel.visible
        }
    }

    // The additional windows, each opened (or brought to the front) from here.
    Rectangle {
        id: windowsPanel
        objectName: "windowsPanel"
        visible: false
        x: Math.min(strip.width - width, windowsButton.mapToItem(strip, 0, 0).x)
        y: strip.height
        width: windowsColumn.implicitWidth + DefFontSizeMicro * 2
        height: windowsColumn.implicitHeight + DefFontSizeMicro * 2
        color: GlobalDarkColor
        border.color: activeColor
        radius: globalCorner
        Column {
            id: windowsColumn
            anchors { left: parent.left; top: parent.top; margins: DefFontSizeMicro }
            spacing: 2
            // All entries as wide as the widest, whatever the language.
            property real widest: DefFontSizeNormal_x10
            Repeater {
                model: [
                    { name: qsTr("Preview"), kind: Ov.PreviewWindow, open: MainWindow.prevWndwVisible,
                      tip: qsTr("The picture area, large, for a monitor at the set [Ctrl+W]") },
                    { name: qsTr("Main View"), kind: Ov.VideoVillageWindow, open: MainWindow.videoVillageWndwVisible,
                      tip: qsTr("The frames played for a second person, with controls of its own") },
                    { name: qsTr("Lightbox"), kind: Ov.LightboxWindow, open: MainWindow.lightboxWndwVisible,
                      tip: qsTr("A full screen of even light or the reference picture, for tracing") },
                    { name: qsTr("Video Player"), kind: Ov.VideoPlayerWindow, open: MainWindow.videoPlayerWndwVisible,
                      tip: qsTr("Reference footage beside the shot") },
                    { name: qsTr("User Guide"), kind: Ov.HelpWindow, open: MainWindow.helpWndwVisible,
                      tip: qsTr("How to use the program [F1]") }
                ]
                delegate: ZButton {
                    required property var modelData
                    objectName: "openWindow" + modelData.kind
                    width: windowsColumn.widest
                    Component.onCompleted: windowsColumn.widest = Math.max(windowsColumn.widest, implicitWidth)
                    height: DefFontSizeNormal_x2
                    fontSize: DefFontSizeSmaler
                    text: modelData.name
                    toolTip: modelData.tip
                    checked: modelData.open
                    onClicked: {
                        windowsPanel.visible = false
                        MainWindow.subWindow(modelData.kind)
                    }
                }
            }
        }
    }

    // The frame-rate panel: a typed rate (C form, two decimals) and a slider in whole numbers.
    Rectangle {
        id: fpsPanel
        objectName: "fpsPanel"
        visible: false
        x: fpsButton.mapToItem(strip, 0, 0).x
        y: strip.height
        width: DefFontSizeNormal_x10 * 1.6
        height: fpsColumn.implicitHeight + DefFontSizeMicro * 2
        color: GlobalDarkColor
        border.color: activeColor
        radius: globalCorner
        MouseArea { anchors.fill: parent; onWheel: (wheel) => { wheel.accepted = true } }
        Column {
            id: fpsColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeMicro }
            spacing: DefFontSizeMicro
            Row {
                spacing: DefFontSizeMicro
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    color: controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    text: qsTr("Frames per second")
                }
                Rectangle {
                    objectName: "fpsField"
                    width: DefFontSizeNormal_x4
                    height: DefFontSizeNormal_x2
                    color: GlobalDarkestColor
                    radius: 3
                    opacity: enabled ? 1 : 0.4
                    enabled: !FramesModel.playing
                    TextInput {
                        id: fpsInput
                        objectName: "fpsInput"
                        anchors.centerIn: parent
                        width: parent.width - DefFontSizeMicro
                        horizontalAlignment: TextInput.AlignHCenter
                        color: activeColor
                        font.pixelSize: DefFontSizeNormal
                        selectByMouse: true
                        // The C form whatever the interface language: "12.5", never "12,5".
                        validator: DoubleValidator {
                            bottom: 4
                            top: maxFps
                            decimals: 2
                            notation: DoubleValidator.StandardNotation
                            locale: "C"
                        }
                        text: PaneLogic.rateText(FramesModel.timelineFps)
                        onAccepted: {
                            var v = PaneLogic.parseRate(text, 4, maxFps, 2)
                            if (v > 0)
                                FramesModel.timelineFps = v
                            text = Qt.binding(function() { return PaneLogic.rateText(FramesModel.timelineFps) })
                            root.returnFocus()
                        }
                        onActiveFocusChanged: if (!activeFocus)
                            text = Qt.binding(function() { return PaneLogic.rateText(FramesModel.timelineFps) })
                        Keys.onEscapePressed: root.returnFocus()
                        // Return on text the field does not take leaves the rate alone (no
                        // rounding "fix-up" of a third decimal either) and ends the edit.
                        Keys.onReturnPressed: (event) => fpsInput.confirmOrRevert(event)
                        Keys.onEnterPressed: (event) => fpsInput.confirmOrRevert(event)
                        function confirmOrRevert(event) {
                            if (acceptableInput && PaneLogic.parseRate(text, 4, maxFps, 2) > 0) {
                                event.accepted = false
                                return
                            }
                            event.accepted = true
                            text = Qt.binding(function() { return PaneLogic.rateText(FramesModel.timelineFps) })
                            root.returnFocus()
                        }
                    }
                }
            }
            SliderNew {
                id: fpsSlider
                objectName: "fpsSlider"
                width: parent.width
                title: qsTr("Whole numbers")
                from: 4
                to: maxFps
                stepSize: 1
                value: Math.round(FramesModel.timelineFps)
                valueText: String(Math.round(liveValue))
                defaultsButton: false
                enabled: !FramesModel.playing
                onMoved: (v) => { FramesModel.timelineFps = Math.round(v) }
                onReleased: (v) => {
                    FramesModel.timelineFps = Math.round(v)
                    WebcamGlobal.globalDismiss()
                }
            }
        }
    }
    Connections {
        target: WebcamGlobal
        function onGlobalDismiss() { fpsPanel.visible = false; windowsPanel.visible = false }
    }
}
