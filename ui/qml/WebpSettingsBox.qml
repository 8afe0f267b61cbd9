import QtQuick
import "controls"

// The animated WebP settings. Each control writes its key through the global state and shows
// the key's current value, or, when none is stored, the default the writer then uses.
Column {
    id: box
    objectName: "webpSettingsBox"
    spacing: DefFontSizeMicro

    function setting(key) {
        var v = WebcamGlobal.webpSettings[key]
        return v === undefined || v === null || isNaN(Number(v)) ? WebcamGlobal.webpDefaults[key]
                                                                 : Number(v)
    }

    component Choice: Row {
        id: choice
        property string title: ""
        property string key: ""
        property string first: ""
        property string second: ""
        spacing: DefFontSizeMicro
        Text {
            width: box.width * 0.35
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: choice.title
        }
        ZButton {
            objectName: choice.objectName + "0"
            width: (box.width * 0.65 - DefFontSizeMicro * 2) / 2
            fontSize: DefFontSizeSmaler
            text: choice.first
            checked: box.setting(choice.key) === 0
            onClicked: WebcamGlobal.setWebpSetting(choice.key, 0)
        }
        ZButton {
            objectName: choice.objectName + "1"
            width: (box.width * 0.65 - DefFontSizeMicro * 2) / 2
            fontSize: DefFontSizeSmaler
            text: choice.second
            checked: box.setting(choice.key) === 1
            onClicked: WebcamGlobal.setWebpSetting(choice.key, 1)
        }
    }

    component Value: SliderNew {
        id: value
        property string key: ""
        width: box.width
        defaultValue: WebcamGlobal.webpDefaults[key]
        value: box.setting(key)
        valueText: String(Math.round(liveValue))
        onReleased: (v) => WebcamGlobal.setWebpSetting(key, Math.round(v))
        onDefaults: WebcamGlobal.setWebpSetting(key, defaultValue)
    }

    Choice {
        objectName: "webpLossless"
        title: qsTr("Compression")
        key: "lossless"
        first: qsTr("Lossy")
        second: qsTr("Lossless")
    }
    Choice {
        objectName: "webpFilterType"
        title: qsTr("Filtering")
        key: "filtertype"
        first: qsTr("Simple")
        second: qsTr("Strong")
    }
    Row {
        spacing: DefFontSizeMicro
        Value {
            objectName: "webpLoopCount"
            width: box.width - infinite.width - DefFontSizeMicro
            key: "loopcount"
            title: qsTr("Loop Count")
            toolTip: qsTr("Number of times to repeat the animation")
            from: 0
            to: 2000
            defaultsButton: false
            valueText: Math.round(liveValue) === 0 ? "\u221e" : String(Math.round(liveValue))
        }
        ZButton {
            id: infinite
            objectName: "webpInfinite"
            anchors.bottom: parent.bottom
            width: Math.max(implicitWidth, DefFontSizeNormal_x4)
            fontSize: DefFontSizeSmaler
            text: qsTr("Infinite")
            checked: box.setting("loopcount") === 0
            onClicked: WebcamGlobal.setWebpSetting("loopcount", 0)
        }
    }
    Value {
        objectName: "webpQuality"
        key: "quality"
        title: qsTr("Quality")
        from: 0; to: 100
    }
    Value {
        objectName: "webpMethod"
        key: "method"
        title: qsTr("Method")
        toolTip: qsTr("0 - fast compression with lower quality, 6 - slow speed, better quality")
        from: 0; to: 6
    }
    Value {
        objectName: "webpDenoising"
        key: "snsstrength"
        title: qsTr("Denoising")
        from: 0; to: 100
    }
    Value {
        objectName: "webpSharpness"
        key: "filtersharpness"
        title: qsTr("Sharpness")
        from: 0; to: 7
    }
}
