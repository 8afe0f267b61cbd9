import QtQuick
import Ov 1.0

// The status bar: the newest message (click for the lists) and the project's counts.
Rectangle {
    id: bar
    property var messages
    property var robotMessages
    property bool expanded: false
    color: GlobalDarkestColor

    function colorFor(type) {
        return type <= Ov.Error ? "#ff5a4a" : (type === Ov.Warning ? activeColor : controlsTextColor)
    }

    Text {
        id: newest
        objectName: "statusNewest"
        anchors { left: parent.left; right: counts.left; leftMargin: DefFontSizeNormal; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        font.pixelSize: DefFontSizeSmaler
        color: bar.messages && bar.messages.count > 0 ? bar.colorFor(bar.messages.get(0).type) : controlsTextColor
        // Messages carry a camera's own words (its name, its errors): never read as markup.
        textFormat: Text.PlainText
        text: bar.messages && bar.messages.count > 0 ? bar.messages.get(0).comment : ""
        MouseArea { anchors.fill: parent; onClicked: bar.expanded = !bar.expanded }
    }
    Text {
        id: counts
        anchors { right: parent.right; rightMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
        font.pixelSize: DefFontSizeSmaler
        color: controlsTextColor
        text: MainWindow.projectLoaded ? qsTr("Frames: %1").arg(FramesModel.framesCount) : qsTr("No project")
    }

    // The lists open upwards over the timeline.
    Rectangle {
        id: listBox
        visible: bar.expanded
        anchors { left: parent.left; bottom: parent.top }
        width: parent.width * 0.6
        height: DefFontSizeNormal_x14
        color: GlobalButtonColor
        border.color: GlobalDarkColor
        Row {
            anchors { fill: parent; margins: DefFontSizeMicro }
            spacing: DefFontSizeMicro
            ListView {
                id: messageList
                objectName: "messageList"
                width: (parent.width - DefFontSizeMicro) / 2
                height: parent.height
                clip: true
                model: bar.messages
                delegate: Text {
                    required property int type
                    required property string comment
                    width: ListView.view.width
                    wrapMode: Text.Wrap
                    font.pixelSize: DefFontSizeSmaler
                    color: bar.colorFor(type)
                    textFormat: Text.PlainText
                    text: comment
                }
            }
            ListView {
                id: robotMessageList
                objectName: "robotMessageList"
                width: (parent.width - DefFontSizeMicro) / 2
                height: parent.height
                clip: true
                model: bar.robotMessages
                delegate: Text {
                    required property int type
                    required property string comment
                    width: ListView.view.width
                    wrapMode: Text.Wrap
                    font.pixelSize: DefFontSizeSmaler
                    color: bar.colorFor(type)
                    textFormat: Text.PlainText
                    text: comment
                }
            }
        }
    }
}
