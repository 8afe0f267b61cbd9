import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import "controls"

// Settings of a web camera or video capture device: resolution, picture switches, reading pace,
// the driver's properties as sliders and auto-focus. A tethered stills camera shows its own
// settings (ISO, shutter speed, ...) instead of the driver's, as the camera read them back.
// Everything goes to the global state, the capture item, the camera settings controller or the
// camera; nothing is kept here beyond the widgets.
Column {
    id: controls
    objectName: "webCameraControls"
    property var camerasList: []
    spacing: DefFontSizeMicro

    // Name, width, height and aspect of each offered resolution; an entry's value is its
    // position in this list. The names are those of the standards, the same in every language.
    readonly property var resolutions: [
        ["VGA", 640, 480, "(4:3)"], ["SVGA", 800, 600, "(4:3)"], ["XGA", 1024, 768, "(4:3)"],
        ["HD 720p", 1280, 720, "(16:9)"], ["SXGA", 1280, 1024, "(5:4)"], ["HD+", 1600, 900, "(16:9)"],
        ["Full HD 1080p", 1920, 1080, "(16:9)"], ["WUXGA", 1920, 1200, "(16:10)"], // untranslated: proper names
        ["QWXGA", 2048, 1152, "(16:9)"], ["QXGA", 2048, 1536, "(4:3)"], ["WQXGA", 2560, 1600, "(8:5)"],
        ["WQXGA+", 3200, 1800, "(16:9)"], ["Ultra HD", 3840, 2160, "(16:9)"], // untranslated: proper names
        ["WQUXGA", 3840, 2400, "(16:10)"], ["DCI 4K", 3996, 2160, "(1.85:1)"],
        ["4K Ultra HD", 4096, 2160, "(1.90:1)"] // untranslated: proper names
    ]
    // Title, property, minimum, maximum, default, step.
    readonly property var sliders: [
        [qsTr("Focus"), Ov.WebcamFocus, 0, 40, 0, 5],
        [qsTr("Zoom"), Ov.WebcamZoom, 1, 100, 1, 1],
        [qsTr("Brightness"), Ov.WebcamBrightness, 0, 255, 128, 1],
        [qsTr("Contrast"), Ov.WebcamContrast, 0, 255, 32, 1],
        [qsTr("Saturation"), Ov.WebcamSaturation, 0, 255, 32, 1],
        [qsTr("Gain"), Ov.WebcamGain, 0, 127, 26, 1],
        [qsTr("Sharpness"), Ov.WebcamSharpness, 0, 255, 72, 1]
    ]
    // A stills camera has no driver properties: its own settings stand in their place.
    readonly property bool tethered: CameraSettingsController.tethered
    property bool autofocusOn: false
    property bool autofocusSupported: true

    function slider(propId) {
        for (var i = 0; i < sliderRepeater.count; ++i) {
            var s = sliderRepeater.itemAt(i)
            if (s && s.propId === propId)
                return s
        }
        return null
    }
    // Focus nearer or farther: the "Focus" slider by its step, sent as if moved by hand.
    function stepFocus(up) {
        var s = slider(Ov.WebcamFocus)
        if (!s || !WebcamGlobal.connected)
            return
        if (up)
            s.stepUp()
        else
            s.stepDown()
    }
    function writeAutofocus() { WebcamGlobal.webCameraProperty(Ov.WebcamAutofocus, autofocusOn ? 1 : 0) }

    // ---- resolution ----
    Row {
        width: controls.width
        spacing: DefFontSizeMicro
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeNormal_x6
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Resolution")
        }
        ZButton {
            id: resolutionButton
            objectName: "resolutionButton"
            width: parent.width - DefFontSizeNormal_x6 - parent.spacing
            fontSize: DefFontSizeSmaler
            // A stills camera's picture size follows its image format.
            enabled: WebcamGlobal.connected && !controls.tethered
            // The picture size the camera delivers now.
            text: WebcamGlobal.ready ? WebcamGlobal.width + "x" + WebcamGlobal.height : qsTr("Please wait…")
            toolTip: qsTr("Camera resolution")
            onClicked: resolutionMenu.open()
            C.BusyIndicator {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 2 }
                height: parent.height - 4; width: height
                running: !WebcamGlobal.ready && WebcamGlobal.connected
                visible: running
            }
        }
    }
    C.Popup {
        id: resolutionMenu
        objectName: "resolutionMenu"
        x: controls.width - width
        y: resolutionButton.y + resolutionButton.height
        width: Math.min(controls.width, DefFontSizeNormal_x22)
        height: Math.min(list.contentHeight + 2 * padding, DefFontSizeNormal * 24)
        padding: 2
        modal: false
        background: Rectangle { color: GlobalButtonColor; border.color: activeColor; radius: globalCorner }
        contentItem: ListView {
            id: list
            clip: true
            model: controls.resolutions
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "resolution" + index
                width: list.width
                height: DefFontSizeNormal_x2
                readonly property bool current: WebcamGlobal.width === modelData[1]
                                                && WebcamGlobal.height === modelData[2]
                color: entryArea.containsMouse ? "#4a4a4a" : "transparent"
                Text {
                    anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
                    color: parent.current ? activeColor : "#d0d0d0"
                    font.pixelSize: DefFontSizeSmaler
                    text: modelData[0]
                }
                Text {
                    anchors { right: parent.right; rightMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
                    color: controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    text: modelData[1] + "x" + modelData[2] + " " + modelData[3]
                }
                MouseArea {
                    id: entryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        resolutionMenu.close()
                        WebcamGlobal.setFrameSize(modelData[1], modelData[2])
                    }
                }
            }
        }
    }

    // ---- picture switches ----
    Grid {
        columns: 2
        width: controls.width
        rowSpacing: 0
        enabled: WebcamGlobal.connected
        opacity: enabled ? 1.0 : 0.4
        ZCheck {
            objectName: "rotateSwitch"
            width: controls.width / 2
            text: qsTr("Rotate 180") + "°"
            checked: WebcamGlobal.rotate
            onToggled: (on) => WebcamGlobal.rotate = on
        }
        ZCheck {
            objectName: "grayscaleSwitch"
            width: controls.width / 2
            text: qsTr("B/W")
            checked: WebcamGlobal.grayscale
            onToggled: (on) => WebcamGlobal.grayscale = on
        }
        ZCheck {
            objectName: "smoothSwitch"
            width: controls.width / 2
            text: qsTr("Anti-Alias")
            toolTip: qsTr("Anti-aliasing mode")
            checked: WebcamGlobal.smoothRender
            onToggled: (on) => WebcamGlobal.smoothRender = on
        }
        ZCheck {
            objectName: "cropSwitch"
            width: controls.width / 2
            text: qsTr("Save Cropped")
            toolTip: qsTr("Crop captured image to specified frame size") + " " + WebcamGlobal.cropAreaW + "x" + WebcamGlobal.cropAreaH
            checked: WebcamGlobal.crop
            onToggled: (on) => WebcamGlobal.crop = on
        }
    }

    // Dimmed rather than hidden while disconnected: the rows below keep their places.
    PowerFactor {
        id: powerFactor
        width: controls.width
        enabled: WebcamGlobal.connected
    }

    // ---- camera commands ----
    Row {
        width: controls.width
        visible: !controls.tethered
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "readSettingsButton"
            width: (parent.width - parent.spacing) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Read camera settings")
            enabled: WebcamGlobal.connected
            onClicked: WebcamGlobal.updateWebcamSettings()
        }
        WebCameraSettings {
            width: (parent.width - parent.spacing) / 2
            fontSize: DefFontSizeSmaler
        }
    }
    ZButton {
        id: autofocusButton
        objectName: "autofocusButton"
        width: controls.width
        visible: !controls.tethered
        fontSize: DefFontSizeSmaler
        enabled: WebcamGlobal.connected && controls.autofocusSupported
        checked: controls.autofocusOn
        text: qsTr("Auto Focus") + ": " + (controls.autofocusOn ? qsTr("ON") : qsTr("OFF"))
        onClicked: {
            // The value sent is the state the button shows after the click.
            controls.autofocusOn = !controls.autofocusOn
            controls.writeAutofocus()
        }
    }

    // ---- properties ----
    Text {
        width: controls.width
        visible: !controls.tethered
        color: activeColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Camera Controls")
        C.ToolTip.visible: WebcamGlobal.showToolTips && groupArea.containsMouse
        C.ToolTip.text: qsTr("Camera settings: focus, zoom, brightness, contrast, etc.")
        MouseArea { id: groupArea; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
    }
    Repeater {
        id: sliderRepeater
        model: controls.sliders
        delegate: WebcamSlider {
            required property var modelData
            width: controls.width
            visible: !controls.tethered
            enabled: WebcamGlobal.connected
            title: modelData[0]
            propId: modelData[1]
            minimum: modelData[2]
            maximum: modelData[3]
            defaultValue: modelData[4]
            step: modelData[5]
            Component.onCompleted: value = modelData[4]
        }
    }

    // ---- a stills camera's own settings ----
    Column {
        objectName: "tetheredSettings"
        width: controls.width
        visible: controls.tethered
        spacing: DefFontSizeMicro
        Text {
            objectName: "tetheredSettingsTitle"
            width: parent.width
            color: activeColor
            font.pixelSize: DefFontSizeSmaler
            elide: Text.ElideRight
            // The camera names itself: its maker and model are shown as they are, never as markup.
            textFormat: Text.PlainText
            text: qsTr("Camera Settings") + (CameraSettingsController.model !== ""
                                             ? " (" + CameraSettingsController.model + ")" : "")
            C.ToolTip.visible: WebcamGlobal.showToolTips && tetheredArea.containsMouse
            C.ToolTip.text: qsTr("The camera's own settings, as it reports them. The ones you choose are saved with the project and set again on every connection.")
            MouseArea { id: tetheredArea; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
        }
        Text {
            width: parent.width
            visible: CameraSettingsController.settings.length === 0
            wrapMode: Text.WordWrap
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Reading the camera's settings…")
        }
        // One row per setting, kept while the camera has as many: each reading updates the rows'
        // values in place, so a list opened on one row stays open while another is read back.
        Repeater {
            model: CameraSettingsController.settings.length
            delegate: ChoiceRow {
                required property int index
                readonly property var setting: CameraSettingsController.settings[index] || ({})
                objectName: "cameraSetting_" + setting.key
                width: controls.width
                // "White balance" and its translations are the longest titles.
                titleWidth: Math.max(DefFontSizeNormal_x6, Math.round(controls.width * 0.3))
                enabled: WebcamGlobal.connected
                title: setting.title || ""
                value: setting.value || ""
                choices: setting.choices || []
                readOnly: setting.readOnly === true
                toolTip: setting.readOnly ? qsTr("The camera does not let this be changed now")
                                          : setting.kept ? qsTr("Saved with the project")
                                                         : qsTr("Set on the camera; choose a value to save it with the project")
                onChosen: (value) => CameraSettingsController.setSetting(setting.key, value)
            }
        }
    }

    Connections {
        target: WebcamGlobal
        function onWebCameraPropChanged(propId, value) {
            if (propId !== Ov.WebcamAutofocus)
                return
            controls.autofocusSupported = value >= 0
            if (value >= 0)
                controls.autofocusOn = value > 0
        }
        function onConnectedChanged() {
            if (WebcamGlobal.connected)
                WebcamGlobal.webCameraProperty(Ov.WebcamAutofocus, -1)
        }
        function onFocusNear1() { controls.stepFocus(true) }
        function onFocusNear2() { controls.stepFocus(true) }
        function onFocusFar1() { controls.stepFocus(false) }
        function onFocusFar2() { controls.stepFocus(false) }
    }

    Component.onCompleted: {
        WebcamGlobal.getCapturingDevicesList()
        // The button asks the camera rather than imposing its own start state on it.
        if (WebcamGlobal.connected)
            WebcamGlobal.webCameraProperty(Ov.WebcamAutofocus, -1)
    }
}
