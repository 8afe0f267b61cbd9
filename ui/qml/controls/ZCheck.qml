import QtQuick

// A check box with its label: the accent square when on.
Item {
    id: check
    property string text: ""
    property string toolTip: ""
    property bool checked: false
    signal toggled(bool on)
    implicitHeight: DefFontSizeNormal_x2
    implicitWidth: box.width + label.implicitWidth + DefFontSizeNormal
    Rectangle {
        id: box
        width: DefFontSizeNormal; height: width
        anchors.verticalCenter: parent.verticalCenter
        color: GlobalDarkestColor
        border.color: check.checked ? activeColor : defaultGrayColor
        Rectangle {
            anchors { fill: parent; margins: 3 }
            color: activeColor
            visible: check.checked
        }
    }
    Text {
        id: label
        anchors { left: box.right; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: check.text
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            check.checked = !check.checked
            check.toggled(check.checked)
        }
    }
}
