import QtQuick
import Ov 1.0
import "controls"

// The render pane's video export: the format, its quality and the size, the export button, and
// the last video written, to show in its folder or to open. The choices are kept in the
// settings; the export takes them from there.
Column {
    id: box
    spacing: DefFontSizeMicro

    property var formats: MainWindow.videoFormats()
    property int codec: Math.max(0, Math.min(formats.length - 1, parseInt(MainWindow.getSetting("videocodec", 0))))
    readonly property var format: formats.length > 0 ? formats[codec] : ({})
    property string videoSize: String(MainWindow.getSetting("videosize", ""))
    readonly property bool exporting: MainWindow.currentRobotJob === Ov.ExportVideo

    signal exportRequested()

    function setQuality(q) {
        var f = formats[codec]
        var v = Math.max(f.minQuality, Math.min(f.maxQuality, q))
        MainWindow.addSetting("videoquality_" + f.key, v)
        formats = MainWindow.videoFormats()
    }

    Text {
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Format")
    }
    Grid {
        columns: 2
        spacing: DefFontSizeNano
        Repeater {
            model: box.formats
            delegate: ZButton {
                required property var modelData
                required property int index
                objectName: "videoFormat_" + modelData.key
                width: (box.width - DefFontSizeNano) / 2
                fontSize: DefFontSizeSmaler
                text: modelData.title
                toolTip: modelData.available ? modelData.qualityMeaning : modelData.missing
                enabled: modelData.available && !box.exporting
                checked: box.codec === index
                onClicked: {
                    box.codec = index
                    MainWindow.addSetting("videocodec", index)
                }
            }
        }
    }
    Text {
        objectName: "videoQualityMeaning"
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Quality") + ": " + (box.format.qualityMeaning || "")
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "videoQualityDown"
            width: DefFontSizeNormal_x2
            text: "\u2212"
            enabled: !box.exporting && box.format.quality > box.format.minQuality
            onClicked: box.setQuality(box.format.quality - 1)
        }
        Text {
            objectName: "videoQuality"
            width: DefFontSizeNormal_x2 * 1.5
            height: DefFontSizeNormal_x2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: activeColor
            font.pixelSize: DefFontSizeNormal
            text: box.format.quality !== undefined ? box.format.quality : ""
        }
        ZButton {
            objectName: "videoQualityUp"
            width: DefFontSizeNormal_x2
            text: "+"
            enabled: !box.exporting && box.format.quality < box.format.maxQuality
            onClicked: box.setQuality(box.format.quality + 1)
        }
        ZButton {
            objectName: "videoQualityDefault"
            width: box.width - DefFontSizeNormal_x2 * 3.5 - DefFontSizeMicro * 3
            fontSize: DefFontSizeSmaler
            text: qsTr("Default")
            enabled: !box.exporting && box.format.quality !== box.format.defaultQuality
            onClicked: box.setQuality(box.format.defaultQuality)
        }
    }
    Text {
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Size")
    }
    Grid {
        columns: 3
        spacing: DefFontSizeNano
        Repeater {
            model: [
                { size: "", name: qsTr("As the animation") },
                { size: "1920x1080", name: "1920 x 1080" },
                { size: "1280x720", name: "1280 x 720" },
                { size: "960x540", name: "960 x 540" },
                { size: "640x360", name: "640 x 360" },
                { size: "480x270", name: "480 x 270" }
            ]
            delegate: ZButton {
                required property var modelData
                required property int index
                objectName: "videoSize" + index
                width: (box.width - DefFontSizeNano * 2) / 3
                fontSize: DefFontSizeSmaler
                text: modelData.name
                enabled: !box.exporting
                checked: box.videoSize === modelData.size
                onClicked: {
                    box.videoSize = modelData.size
                    MainWindow.addSetting("videosize", modelData.size)
                }
            }
        }
    }
    ZButton {
        objectName: "exportVideo"
        width: parent.width
        text: box.exporting ? qsTr("Exporting...") : qsTr("Export Video")
        checked: box.exporting
        enabled: FramesModel.timelineRangeSize > 0 && !MainWindow.movaRobotThreadStarted
                 && box.format.available === true
        onClicked: box.exportRequested()
    }
    Text {
        objectName: "lastVideoText"
        width: parent.width
        elide: Text.ElideMiddle
        color: MainWindow.lastVideoPath !== "" ? controlsTextColor : defaultGrayColor
        font.pixelSize: DefFontSizeSmaler
        text: MainWindow.lastVideoPath !== "" ? MainWindow.lastVideoPath : qsTr("No video exported yet")
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "showVideoInFolder"
            width: (box.width - DefFontSizeMicro) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Show in folder")
            enabled: MainWindow.lastVideoPath !== ""
            onClicked: MainWindow.showInGraphicalShell(MainWindow.lastVideoPath)
        }
        ZButton {
            objectName: "openVideo"
            width: (box.width - DefFontSizeMicro) / 2
            fontSize: DefFontSizeSmaler
            text: qsTr("Open")
            enabled: MainWindow.lastVideoPath !== ""
            onClicked: {
                if (!MainWindow.openUrlExternally(MainWindow.lastVideoPath))
                    WebcamGlobal.appendMessage(Ov.FileMessage, Ov.Warning,
                                               qsTr("No player could open %1").arg(MainWindow.lastVideoPath))
            }
        }
    }
}
