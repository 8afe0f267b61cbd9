import QtQuick
import Ov 1.0
import "controls"

// Frame-size presets of the project: proportion, frame rate and width.
DialogFrame {
    id: dialog
    objectName: "projectPresetsDialog"
    title: qsTr("Project presets")
    implicitWidth: DialogWidth
    property string proportion: "16:9"
    // The presets of the project's own rate are listed first.
    property int fps: Math.round(FramesModel.timelineFps) === 12 ? 12 : 24
    property var shown: MainWindow.projectPresets.filter(function(p) {
        return p.proportion === dialog.proportion && p.fps === dialog.fps
    })
    Row {
        spacing: DefFontSizeMicro
        Repeater {
            model: ["16:9", "16:10", "14:9", "4:3"]
            delegate: ZButton {
                required property string modelData
                width: DefFontSizeNormal_x5
                text: modelData
                checked: dialog.proportion === modelData
                onClicked: dialog.proportion = modelData
            }
        }
        Item { width: DefFontSizeNormal; height: 1 }
        Repeater {
            model: [24, 12]
            delegate: ZButton {
                required property int modelData
                objectName: "presetFps" + modelData
                width: DefFontSizeNormal_x5
                text: qsTr("%1 fps").arg(modelData)
                checked: dialog.fps === modelData
                onClicked: dialog.fps = modelData
            }
        }
    }
    Flow {
        width: parent.width
        spacing: 2
        Repeater {
            model: dialog.shown
            delegate: ZButton {
                required property var modelData
                width: DefFontSizeNormal_x7
                height: DefFontSizeNormal_x2
                fontSize: DefFontSizeSmaler
                text: modelData.name
                checked: WebcamGlobal.cropAreaW === modelData.framewidth && WebcamGlobal.cropAreaH === modelData.frameheight
                onClicked: {
                    WebcamGlobal.cropAreaW = modelData.framewidth
                    WebcamGlobal.cropAreaH = modelData.frameheight
                    FramesModel.timelineFps = modelData.fps
                }
            }
        }
    }
    ZButton {
        anchors.right: parent.right
        width: DefFontSizeNormal_x8
        text: qsTr("Close")
        onClicked: MainWindow.qmlDialogUrl = ""
    }
}
