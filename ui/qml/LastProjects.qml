import QtQuick
import Ov 1.0
import "controls"

// Recent projects, newest first; a click opens one. Records come from the settings as text.
DialogFrame {
    id: dialog
    objectName: "lastProjectsDialog"
    title: qsTr("Recent projects")
    property var records: []
    implicitWidth: DialogWidth

    // The time of the last save in the interface language's own short form, from the sort key
    // ("yyyyMMddhhmmss"); records without one show their stored texts.
    function whenText(r) {
        var key = String(r.sortkey || "")
        if (/^[0-9]{14}$/.test(key)) {
            var d = new Date(parseInt(key.substr(0, 4)), parseInt(key.substr(4, 2)) - 1,
                             parseInt(key.substr(6, 2)), parseInt(key.substr(8, 2)),
                             parseInt(key.substr(10, 2)), parseInt(key.substr(12, 2)))
            if (!isNaN(d.getTime()))
                return d.toLocaleString(Qt.locale(), Locale.ShortFormat)
        }
        return String(r.lastModifiedDate || "") + " " + String(r.lastModifiedTime || "")
    }

    function load() {
        var group = MainWindow.getGroupSetting(LastProjectsKey)
        var list = []
        for (var key in group) {
            var r = group[key]
            if (!r || typeof r !== "object" || !r.path)
                continue
            list.push({ name: String(r.name || key), path: String(r.path),
                        frames: parseInt(r.frames) || 0, sortkey: Number(r.sortkey) || 0,
                        when: whenText(r),
                        framesize: String(r.framesize || ""), tmb: String(r.tmb || "") })
        }
        list.sort(function(a, b) { return b.sortkey - a.sortkey })
        records = list.slice(0, MainWindow.lastProjectsLimit)
    }

    Text {
        visible: dialog.records.length === 0
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("No recent projects")
    }
    Repeater {
        model: dialog.records
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "recentProject" + index
            width: dialog.width - DefFontSizeNormal_x2
            height: DefFontSizeNormal_x4
            color: area.containsMouse ? "#4a4a4a" : GlobalDarkerColor
            radius: 3
            Image {
                id: thumb
                x: DefFontSizeMicro
                anchors.verticalCenter: parent.verticalCenter
                width: DefFontSizeNormal_x5; height: parent.height - DefFontSizeMicro
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                sourceSize { width: width; height: height }
                source: modelData.tmb !== "" ? MainWindow.buildMediaPath(modelData.tmb) : emptyFrameImage
            }
            Column {
                anchors { left: thumb.right; leftMargin: DefFontSizeMicro; right: parent.right; verticalCenter: parent.verticalCenter }
                Text { width: parent.width; elide: Text.ElideRight; color: activeColor; font.pixelSize: DefFontSizeNormal; text: modelData.name }
                Text { width: parent.width; elide: Text.ElideMiddle; color: controlsTextColor; font.pixelSize: DefFontSizeSmaler; text: modelData.path }
                Text { objectName: "recentDetails" + index
                       width: parent.width; elide: Text.ElideRight; color: defaultGrayColor; font.pixelSize: DefFontSizeSmaler
                       text: qsTr("%1 frames, %2, %3").arg(modelData.frames).arg(modelData.framesize).arg(modelData.when) }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    MainWindow.qmlDialogUrl = ""
                    root.openProject(modelData.path)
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
    Component.onCompleted: load()
}
