import QtQuick
import Ov 1.0
import "controls"

// The background picture put behind the keyed frames: which picture, on or off, and its scale.
// Its "background" entry holds four parts separated by ";" (on, scale, picture, is reference);
// the picture's name never holds a ";" (the global state renames it when it copies it in).
Column {
    id: box
    objectName: "postProcessBackground"
    spacing: DefFontSizeMicro

    function writeEntry() {
        var entry = (WebcamGlobal.backgroundOn ? "true" : "false") + ";"
                + WebcamGlobal.backgroundPreviewScale + ";"
                + WebcamGlobal.backgroundImage + ";"
                + (WebcamGlobal.backgroundImageIsReference ? "true" : "false")
        var old = WebcamGlobal.postProcessSettings["background"]
        // Unchanged, or nothing chosen and nothing stored: leave the project unmodified.
        if (old === entry || (old === undefined && WebcamGlobal.backgroundImage === ""))
            return
        WebcamGlobal.setPostProcessSetting("background", entry)
    }

    Text {
        width: box.width
        elide: Text.ElideMiddle
        color: activeColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("Background") + ": " + (WebcamGlobal.backgroundImage !== "" ? WebcamGlobal.backgroundImage : "\u2014")
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "backgroundOnOff"
            width: (box.width - DefFontSizeMicro * 3) / 4
            fontSize: DefFontSizeSmaler
            text: WebcamGlobal.backgroundOn ? qsTr("On") : qsTr("Off")
            toolTip: WebcamGlobal.backgroundOn ? qsTr("Background ON") : qsTr("Background OFF")
            checked: WebcamGlobal.backgroundOn
            onClicked: WebcamGlobal.backgroundOn = !WebcamGlobal.backgroundOn
        }
        ZButton {
            objectName: "backgroundChoose"
            width: (box.width - DefFontSizeMicro * 3) / 4
            fontSize: DefFontSizeSmaler
            text: qsTr("Choose")
            toolTip: qsTr("Choose a background picture")
            onClicked: {
                var path = MainWindow.openFileDialog(Ov.ExpoImagesFilter)
                if (path !== "")
                    WebcamGlobal.backgroundImage = path
                root.returnFocus()
            }
        }
        ZButton {
            objectName: "backgroundShow"
            width: (box.width - DefFontSizeMicro * 3) / 4
            fontSize: DefFontSizeSmaler
            text: qsTr("Show")
            toolTip: qsTr("Show the picture's folder")
            enabled: WebcamGlobal.backgroundImage !== ""
            onClicked: MainWindow.showInGraphicalShell(MainWindow.projContntDirPath + "bg/" + WebcamGlobal.backgroundImage)
        }
        ZButton {
            objectName: "backgroundRemove"
            width: (box.width - DefFontSizeMicro * 3) / 4
            fontSize: DefFontSizeSmaler
            text: qsTr("Remove")
            toolTip: qsTr("Remove background")
            enabled: WebcamGlobal.backgroundImage !== ""
            onClicked: WebcamGlobal.backgroundImage = ""
        }
    }
    SliderNew {
        objectName: "backgroundScale"
        width: box.width
        title: qsTr("Scale")
        from: 1; to: 300; defaultValue: 100
        // The slider counts percent; the global state holds the factor (0.1 .. 3).
        value: Math.round(WebcamGlobal.backgroundPreviewScale * 100)
        valueText: Math.round(liveValue) + "%"
        onReleased: (v) => {
            WebcamGlobal.backgroundPreviewScale = Math.round(v) / 100
            box.writeEntry()
        }
        onDefaults: {
            WebcamGlobal.backgroundPreviewScale = 1
            box.writeEntry()
        }
    }
    Connections {
        target: WebcamGlobal
        function onBackgroundImageChanged() { box.writeEntry() }
        function onBackgroundOnChanged() { box.writeEntry() }
        function onBackgroundImageIsReferenceChanged() { box.writeEntry() }
    }
    Connections {
        target: MainWindow
        function onProjLoadedChanged() { if (MainWindow.projectLoaded) box.writeEntry() }
    }
}
