import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import PaneLogic 1.0

// The strip above the picture: what the picture shows, the size of the capture and, on the
// timing tab, the playback frame rate.
Rectangle {
    id: strip
    property bool captureTabOn: true
    color: GlobalDarkerColor
    z: 5
    Row {
        anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        spacing: DefFontSizeNormal
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: strip.captureTabOn ? (WebcamGlobal.connected ? NoteColor : defaultGrayColor) : activeColor
            font.pixelSize: DefFontSizeSmaler
            text: strip.captureTabOn ? (WebcamGlobal.connected ? qsTr("Live view") : qsTr("No live view"))
                                     : qsTr("Playback")
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: WebcamGlobal.connected
            text: WebcamGlobal.cropAreaW + " x " + WebcamGlobal.cropAreaH
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            visible: MainWindow.projectLoaded && strip.captureTabOn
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
        function onGlobalDismiss() { fpsPanel.visible = false }
    }
}
