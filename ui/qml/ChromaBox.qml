import QtQuick
import "controls"

// The chroma key: the key colour (picked on the preview or set by hue), how much of the
// colour is removed and how softly, and the entry the filter reads.
Column {
    id: box
    objectName: "chromaBox"
    spacing: DefFontSizeMicro
    readonly property var keyValue: WebcamGlobal.chromakeyColorValue
    readonly property bool picking: WebcamGlobal.eyedropperOn && WebcamGlobal.chromakeyOn

    function number(v, fallback) {
        return v === undefined || v === null || isNaN(Number(v)) ? fallback : Number(v)
    }

    function apply() {
        WebcamGlobal.eyedropperOn = false
        WebcamGlobal.chromakeyOn = false
        WebcamGlobal.setPostProcessSetting("chromakey",
            Math.round(number(keyValue["kill"], 25)) + ";" + Math.round(number(keyValue["feather"], 10))
            + ";" + WebcamGlobal.chromakeyColor)
    }

    function defaults() {
        WebcamGlobal.chromakeyColor = Qt.hsla(117 / 360, 0.9, 0.5, 1)
        apply()
    }

    // A stored entry of exactly three parts is taken back when a project has loaded.
    function readBack() {
        var entry = WebcamGlobal.postProcessSettings["chromakey"]
        if (entry === undefined)
            return
        var parts = String(entry).split(";")
        if (parts.length !== 3)
            return
        WebcamGlobal.setChromakeyColorKill(parseInt(parts[0]))
        WebcamGlobal.setChromakeyColorFeather(parseInt(parts[1]))
        WebcamGlobal.setChromakeyColorByName(parts[2])
    }

    Text {
        color: activeColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("Chromakey Preview")
    }
    Row {
        spacing: DefFontSizeMicro
        Rectangle {
            width: DefFontSizeNormal_x2
            height: width
            radius: 3
            color: WebcamGlobal.chromakeyColor
            border.color: box.picking ? activeColor : GlobalDarkestColor
        }
        ZButton {
            objectName: "chromaPick"
            width: (box.width - DefFontSizeNormal_x2 - DefFontSizeMicro * 3) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Pick")
            toolTip: qsTr("Set key color")
            checked: box.picking
            onClicked: {
                var on = !box.picking
                WebcamGlobal.eyedropperOn = on
                WebcamGlobal.chromakeyOn = on
            }
        }
        ZButton {
            objectName: "chromaApply"
            width: (box.width - DefFontSizeNormal_x2 - DefFontSizeMicro * 3) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Apply")
            toolTip: qsTr("Apply keying effect")
            checked: WebcamGlobal.postProcessSettings["chromakey"] !== undefined
            onClicked: box.apply()
        }
        ZButton {
            objectName: "chromaRemove"
            width: (box.width - DefFontSizeNormal_x2 - DefFontSizeMicro * 3) / 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Remove")
            toolTip: qsTr("Remove effect")
            onClicked: WebcamGlobal.removePostProcessSetting("chromakey")
        }
    }
    SliderNew {
        objectName: "chromaSimilarity"
        width: box.width
        title: qsTr("Similarity")
        from: 0; to: 100; defaultValue: 25
        value: box.number(box.keyValue["kill"], 25)
        onMoved: (v) => WebcamGlobal.setChromakeyColorKill(Math.round(v))
        onReleased: (v) => WebcamGlobal.setChromakeyColorKill(Math.round(v))
        onDefaults: box.defaults()
    }
    SliderNew {
        objectName: "chromaBlend"
        width: box.width
        title: qsTr("Blend")
        from: 0; to: 100; defaultValue: 10
        value: box.number(box.keyValue["feather"], 10)
        onMoved: (v) => WebcamGlobal.setChromakeyColorFeather(Math.round(v))
        onReleased: (v) => WebcamGlobal.setChromakeyColorFeather(Math.round(v))
        onDefaults: box.defaults()
    }
    SliderNew {
        objectName: "chromaHue"
        width: box.width
        title: qsTr("Key Color")
        from: 0; to: 360; defaultValue: 117
        value: box.number(box.keyValue["shift"], 117)
        onMoved: (v) => WebcamGlobal.setChromakeyColorHue(Math.round(v))
        onReleased: (v) => WebcamGlobal.setChromakeyColorHue(Math.round(v))
        onDefaults: box.defaults()
    }
    Connections {
        target: MainWindow
        function onProjLoadedChanged() { if (MainWindow.projectLoaded) box.readBack() }
    }
}
