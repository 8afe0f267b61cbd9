import QtQuick
import Ov 1.0
import "controls"

// Application settings: language, font size, autosave, sounds, tool tips and the external
// editor. Every choice applies at once; every way of closing ends in globalSave().
DialogFrame {
    id: dialog
    objectName: "propertiesDialog"
    title: qsTr("Application Settings")
    implicitWidth: Math.max(DialogWidth, fontRow.implicitWidth + labelW + DefFontSizeNormal_x4,
                            editorRow.implicitWidth + DefFontSizeNormal_x2)
    property int labelW: DefFontSizeNormal_x10
    property bool restartNote: false
    property int page: 0
    property bool saved: false

    function finish(confirmed) {
        if (saved)
            return
        saved = true
        if (confirmed) {
            WebcamGlobal.autosave()
            WebcamGlobal.dialogClosing()
        }
        WebcamGlobal.globalSave()
    }
    function chooseLanguage(name) {
        if (name === "") {
            // Auto: the stored choice goes last, so writing the system locale cannot store it
            // again.
            MainWindow.localeName = MainWindow.getSystemLocale()
            MainWindow.clearSetting(LanguageLocaleKey)
        } else {
            MainWindow.localeName = name
        }
        restartNote = true
    }
    function chooseFontSize(step) {
        WebcamGlobal.fontSize = step
        MainWindow.addSetting("fontsize", step)
        restartNote = true
    }

    Row {
        spacing: DefFontSizeMicro
        ZButton { objectName: "pageSettings"; width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Settings"); checked: dialog.page === 0; onClicked: dialog.page = 0 }
        ZButton { objectName: "pageAbout"; width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("About Zoetrix"); checked: dialog.page === 1; onClicked: dialog.page = 1 }
        ZButton { objectName: "pageLicenses"; width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Software Licenses"); checked: dialog.page === 2; onClicked: dialog.page = 2 }
    }
    Item { width: 1; height: DefFontSizeMicro }

    // The pages share one height, the tallest one's, so the dialog keeps its size and place and
    // the page buttons stay under the pointer when the page changes.
    Item {
        objectName: "preferencesPages"
        width: parent.width
        height: Math.max(settingsPage.implicitHeight, aboutPage.implicitHeight,
                         licencesPage.implicitHeight)

        Column {
            id: settingsPage
            visible: dialog.page === 0
            spacing: DefFontSizeMicro
            width: parent.width

            Row {
                spacing: DefFontSizeMicro
                Text { width: dialog.labelW; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("Language") }
                ZButton { objectName: "langRussian"; width: Math.max(implicitWidth, DefFontSizeNormal_x6); text: qsTr("Russian"); checked: MainWindow.localeName === "ru_RU"; onClicked: dialog.chooseLanguage("ru_RU") }
                ZButton { objectName: "langEnglish"; width: Math.max(implicitWidth, DefFontSizeNormal_x6); text: qsTr("English"); checked: MainWindow.localeName === "en_US"; onClicked: dialog.chooseLanguage("en_US") }
                ZButton { objectName: "langAuto"; width: Math.max(implicitWidth, DefFontSizeNormal_x6); text: qsTr("Auto"); onClicked: dialog.chooseLanguage("") }
            }
            Row {
                id: fontRow
                spacing: 2
                Text { width: dialog.labelW; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("Font Size") }
                Repeater {
                    model: [100, 125, 150, 200, 250, 300, 400, 500]
                    delegate: ZButton {
                        required property int modelData
                        required property int index
                        objectName: "fontSize" + modelData
                        width: DefFontSizeNormal_x3
                        fontSize: DefFontSizeSmaler
                        text: String(modelData)
                        toolTip: modelData + "%"
                        checked: WebcamGlobal.fontSize === index
                        onClicked: dialog.chooseFontSize(index)
                    }
                }
                ZButton {
                    objectName: "fontSizeAuto"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x4)
                    text: qsTr("Auto")
                    onClicked: dialog.chooseFontSize(MainWindow.getFontsize())
                }
            }
            Text {
                objectName: "restartNote"
                visible: dialog.restartNote
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                text: qsTr("Program restart required")
                SequentialAnimation on opacity {
                    running: dialog.restartNote
                    loops: 3
                    NumberAnimation { from: 1; to: 0.2; duration: 300 }
                    NumberAnimation { from: 0.2; to: 1; duration: 300 }
                }
            }
            Row {
                spacing: DefFontSizeNormal
                ZCheck {
                    objectName: "autosaveCheck"
                    width: dialog.labelW
                    text: qsTr("Autosave:")
                    checked: MainWindow.performAutosave
                    onToggled: (on) => {
                        MainWindow.performAutosave = on
                        MainWindow.addSetting("performAutosave", on)
                    }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("Interval") }
                ZButton {
                    width: height
                    text: "\u2212"
                    enabled: MainWindow.autosaveDelay > MainWindow.autosaveDelayMin
                    onClicked: { MainWindow.autosaveDelay = MainWindow.autosaveDelay - 1; MainWindow.addSetting("autosaveDelay", MainWindow.autosaveDelay) }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; color: activeColor; font.pixelSize: DefFontSizeNormal; text: String(MainWindow.autosaveDelay) }
                ZButton {
                    width: height
                    text: "+"
                    enabled: MainWindow.autosaveDelay < MainWindow.autosaveDelayMax
                    onClicked: { MainWindow.autosaveDelay = MainWindow.autosaveDelay + 1; MainWindow.addSetting("autosaveDelay", MainWindow.autosaveDelay) }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("min.") }
            }
            ZCheck {
                objectName: "soundsCheck"
                text: qsTr("Sounds")
                checked: WebcamGlobal.soundsOn
                onToggled: (on) => { WebcamGlobal.soundsOn = on; MainWindow.addSetting("soundsOn", on) }
            }
            ZCheck {
                objectName: "beepCheck"
                text: qsTr("Beep on capture")
                toolTip: qsTr("Beep when the newly captured frame saved")
                checked: WebcamGlobal.beepWhenCaptured
                onToggled: (on) => { WebcamGlobal.beepWhenCaptured = on; MainWindow.addSetting("beepWhenCaptured", on) }
            }
            ZCheck {
                objectName: "tooltipsCheck"
                text: qsTr("Tooltips")
                toolTip: WebcamGlobal.showToolTips ? qsTr("Disable Tooltips") : qsTr("Enable Tooltips")
                checked: WebcamGlobal.showToolTips
                onToggled: (on) => { WebcamGlobal.showToolTips = on; MainWindow.addSetting("showToolTips", on) }
            }
            // What the lightbox window shows: a colour, or the current frame's reference picture.
            Row {
                objectName: "lightboxRow"
                spacing: DefFontSizeMicro
                Text { width: dialog.labelW; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("Lightbox Shows") }
                ZButton {
                    objectName: "lightboxReference"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x6)
                    text: qsTr("Reference")
                    toolTip: qsTr("The current frame's reference picture, for tracing")
                    checked: MainWindow.lightboxMode === Ov.LightboxModePicture
                    onClicked: MainWindow.lightboxMode = Ov.LightboxModePicture
                }
                ZButton {
                    objectName: "lightboxColour"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x6)
                    text: qsTr("Color")
                    toolTip: qsTr("An even colour")
                    checked: MainWindow.lightboxMode === Ov.LightboxModeColor
                    onClicked: MainWindow.lightboxMode = Ov.LightboxModeColor
                }
                Repeater {
                    model: ["#ffffff", "#fff1dc", "#dce8ff", "#9a9a9a", "#000000"]
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        objectName: "lightboxSwatch" + index
                        anchors.verticalCenter: parent.verticalCenter
                        width: DefFontSizeNormal_x2; height: width
                        radius: globalCorner
                        color: modelData
                        border.width: Qt.colorEqual(MainWindow.lightboxColor, modelData) ? 3 : 1
                        border.color: Qt.colorEqual(MainWindow.lightboxColor, modelData) ? activeColor : GlobalDarkestColor
                        MouseArea {
                            anchors.fill: parent
                            onClicked: MainWindow.lightboxColor = parent.modelData
                        }
                    }
                }
            }
            Row {
                id: editorRow
                spacing: DefFontSizeMicro
                Text { width: dialog.labelW; anchors.verticalCenter: parent.verticalCenter; color: controlsTextColor; font.pixelSize: DefFontSizeNormal; text: qsTr("External Editor") }
                ZButton {
                    objectName: "externalEditorButton"
                    width: Math.max(implicitWidth, DefFontSizeNormal_x14)
                    text: MainWindow.externalEditorName !== "" ? MainWindow.externalEditorName : qsTr("Click to set an external editor")
                    toolTip: qsTr("You can designate an application to be used as an external editor")
                    onClicked: MainWindow.setExternalEditor()
                }
                ZButton { width: height; text: "\u00d7"; toolTip: qsTr("Clear"); enabled: MainWindow.externalEditor !== ""; onClicked: MainWindow.removeExternalEditor() }
                ZButton { width: Math.max(implicitWidth, DefFontSizeNormal_x4); text: qsTr("Default"); toolTip: qsTr("Set default external editor"); onClicked: MainWindow.setDefExternalEditor() }
            }
            ZButton {
                objectName: "clearSettingsButton"
                width: Math.max(implicitWidth, DefFontSizeNormal_x10)
                text: qsTr("Clear Settings")
                toolTip: qsTr("Warning. Will remove all settings, including recent projects list")
                onClicked: MainWindow.clearSettings()
            }
        }

        AboutText {
            id: aboutPage
            visible: dialog.page === 1
            width: parent.width
        }
        LicenceText {
            id: licencesPage
            objectName: "licencePage"
            visible: dialog.page === 2
            width: parent.width
        }
    }

    Item { width: 1; height: DefFontSizeMicro }
    ZButton {
        objectName: "saveAndCloseButton"
        anchors.right: parent.right
        width: Math.max(implicitWidth, DefFontSizeNormal_x10)
        text: qsTr("Save and Close")
        onClicked: dialog.finish(true)
    }

    Connections {
        target: WebcamGlobal
        function onGlobalConfirm() { dialog.finish(true) }
        function onDialogClosing() { dialog.finish(false) }
    }
    Component.onCompleted: MainWindow.updateCurrentCapturingDeviceIcon()
}
