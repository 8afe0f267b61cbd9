import QtQuick
import QtQuick.Controls.Basic as C

// A titled value with the list of values it may take: the button shows the current value and
// opens the list; a choice is reported by chosen(), the value shown changes only when the owner
// sets it. Read only (or without choices) the value is shown but cannot be changed.
Row {
    id: row
    property string title: ""
    property string value: ""
    property var choices: []
    property bool readOnly: false
    property string toolTip: ""
    property int titleWidth: DefFontSizeNormal_x6
    property int fontSize: DefFontSizeSmaler
    signal chosen(string value)

    spacing: DefFontSizeMicro

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: row.titleWidth
        elide: Text.ElideRight
        color: controlsTextColor
        font.pixelSize: row.fontSize
        // Titles and values come from cameras: plain text, whatever they hold.
        textFormat: Text.PlainText
        text: row.title
    }
    ZButton {
        id: valueButton
        objectName: row.objectName + "Button"
        width: row.width - row.titleWidth - row.spacing
        fontSize: row.fontSize
        enabled: !row.readOnly && row.choices.length > 0
        text: row.value
        toolTip: row.toolTip
        onClicked: choiceMenu.open()
    }
    C.Popup {
        id: choiceMenu
        objectName: row.objectName + "Menu"
        x: row.width - width
        y: valueButton.height
        width: valueButton.width
        height: Math.min(list.contentHeight + 2 * padding, DefFontSizeNormal * 24)
        padding: 2
        modal: false
        background: Rectangle { color: GlobalButtonColor; border.color: activeColor; radius: globalCorner }
        onOpened: list.positionViewAtIndex(Math.max(0, row.choices.indexOf(row.value)), ListView.Center)
        contentItem: ListView {
            id: list
            clip: true
            model: row.choices
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                required property string modelData
                required property int index
                objectName: row.objectName + "Choice" + index
                width: list.width
                height: DefFontSizeNormal_x2
                color: choiceArea.containsMouse ? "#4a4a4a" : "transparent"
                Text {
                    anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
                    color: modelData === row.value ? activeColor : "#d0d0d0"
                    font.pixelSize: row.fontSize
                    textFormat: Text.PlainText
                    text: modelData
                }
                MouseArea {
                    id: choiceArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        choiceMenu.close()
                        row.chosen(modelData)
                    }
                }
            }
        }
    }
}
