import QtQuick
import Ov 1.0
import BufferPlayer 1.0
import "controls"

// The scopes window: the waveform monitor, the vectorscope or the histogram of what the main
// window shows, one at a time: the live picture on the capture tab, the played frames on the
// timing tab. The chosen scope and the waveform's kind are kept in the settings.
Rectangle {
    id: scopes
    objectName: "scopesWindow"
    color: GlobalDarkestColor
    width: 1024
    height: 600

    property int scope: Ov.WaveformImage
    // 0: red, green and blue side by side; 1: the three in one panel; 2: luminance.
    property int waveformKind: 0

    function choose(mode) {
        scope = mode
        MainWindow.addSetting("scopesView", mode)
    }
    function chooseWaveform(kind) {
        waveformKind = kind
        MainWindow.addSetting("scopesWaveform", kind)
    }
    function storedInt(key, fallback, lowest, highest) {
        var v = parseInt(MainWindow.getSetting(key, fallback))
        return isNaN(v) || v < lowest || v > highest ? fallback : v
    }

    Rectangle {
        id: bar
        objectName: "scopesBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: DefFontSizeNormal_x3
        color: GlobalDarkerColor
        Row {
            anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeMicro
            Repeater {
                model: [
                    { mode: Ov.WaveformImage, name: qsTr("Waveform"), tip: qsTr("Levels of every column of the picture, bright at the top") },
                    { mode: Ov.VectorscopeImage, name: qsTr("Vectorscope"), tip: qsTr("Hue and saturation of the picture's colours") },
                    { mode: Ov.HistogramImage, name: qsTr("Histogram"), tip: qsTr("How often each level occurs: luminance in grey, red, green and blue as lines") }
                ]
                delegate: ZButton {
                    required property var modelData
                    objectName: "scopeChoice" + modelData.mode
                    width: Math.max(implicitWidth, DefFontSizeNormal_x8)
                    text: modelData.name
                    toolTip: modelData.tip
                    checked: scopes.scope === modelData.mode
                    onClicked: scopes.choose(modelData.mode)
                }
            }
            Item { width: DefFontSizeNormal; height: 1 }
            Repeater {
                model: [qsTr("RGB parade"), qsTr("Composite"), qsTr("Luminance")]
                delegate: ZButton {
                    required property string modelData
                    required property int index
                    objectName: "waveformKind" + index
                    visible: scopes.scope === Ov.WaveformImage
                    width: Math.max(implicitWidth, DefFontSizeNormal_x6)
                    fontSize: DefFontSizeSmaler
                    text: modelData
                    checked: scopes.waveformKind === index
                    onClicked: scopes.chooseWaveform(index)
                }
            }
        }
        Text {
            objectName: "scopesSource"
            anchors { right: parent.right; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: WebcamGlobal.currentActiveTab === Ov.TimingTab ? qsTr("Timeline frames") : qsTr("Live view")
        }
    }

    BufferPlayer {
        id: player
        objectName: "scopePlayer"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom
                  margins: DefFontSizeMicro }
        smooth: true
        mode: scopes.scope
        settings: ({ composite: scopes.waveformKind === 1, luminance: scopes.waveformKind === 2,
                     intencity: 20 })
    }

    // The vectorscope's six targets, where the player says they lie at its gain.
    Repeater {
        model: scopes.scope === Ov.VectorscopeImage && player.connected ? Object.keys(player.literas) : []
        delegate: Text {
            required property string modelData
            readonly property var at: player.literas[modelData]
            readonly property real angle: at ? at.x * Math.PI / 180 : 0
            readonly property real distance: at ? at.y : 0
            x: player.x + player.width / 2 + distance * Math.cos(angle) - width / 2
            y: player.y + player.height / 2 - distance * Math.sin(angle) - height / 2
            color: "#d0d0d0"
            font.pixelSize: DefFontSizeSmaler
            text: modelData
        }
    }

    Column {
        anchors.centerIn: player
        visible: !player.connected
        spacing: DefFontSizeMicro
        Text {
            objectName: "scopesWaiting"
            anchors.horizontalCenter: parent.horizontalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeBigger
            text: qsTr("No picture")
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: defaultGrayColor
            font.pixelSize: DefFontSizeNormal
            text: WebcamGlobal.currentActiveTab === Ov.TimingTab
                  ? qsTr("The scopes show the frames the timing tab shows")
                  : qsTr("The scopes show the live picture of a connected camera")
        }
    }

    Component.onCompleted: {
        scope = storedInt("scopesView", Ov.WaveformImage, Ov.WaveformImage, Ov.HistogramImage)
        waveformKind = storedInt("scopesWaveform", 0, 0, 2)
    }
}
