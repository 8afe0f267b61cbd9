import QtQuick
import QtQuick.Controls.Basic as C

// The one push button of the interface: flat on the dark ground, the accent colour when checked
// or armed, a tool tip while tool tips are on. A right click is reported apart.
Rectangle {
    id: button
    property string text: ""
    property string toolTip: ""
    property url iconSource: "" // a url, so a relative name resolves against the document that sets it
    property bool checkable: false
    property bool checked: false
    property bool armed: false
    property int fontSize: DefFontSizeNormal
    readonly property alias pressed: area.pressed
    signal clicked()
    signal rightClicked()

    implicitWidth: Math.max(label.implicitWidth + DefFontSizeNormal, icon.visible ? height : 0)
                   + (icon.visible && label.text !== "" ? height : 0)
    implicitHeight: DefFontSizeNormal_x2
    radius: globalCorner
    opacity: enabled ? 1.0 : 0.4
    color: armed ? "#7a3a00" : (area.pressed ? GlobalDarkestColor
                                             : (area.containsMouse ? "#4a4a4a" : GlobalDarkerColor))
    border.width: 1
    border.color: checked || armed ? activeColor : GlobalDarkestColor

    Image {
        id: icon
        visible: button.iconSource.toString() !== ""
        source: button.iconSource
        anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
        width: parent.height - DefFontSizeMicro * 2
        height: width
        sourceSize { width: width; height: height }
        fillMode: Image.PreserveAspectFit
    }
    Text {
        id: label
        anchors {
            left: icon.visible ? icon.right : parent.left; right: parent.right
            leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro
            verticalCenter: parent.verticalCenter
        }
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.pixelSize: button.fontSize
        color: button.checked || button.armed ? activeColor
                                              : (area.containsMouse ? "#d0d0d0" : controlsTextColor)
        // A button may name a device (a camera's own model): plain text, never markup.
        textFormat: Text.PlainText
        text: button.text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                button.rightClicked()
                return
            }
            if (button.checkable)
                button.checked = !button.checked
            button.clicked()
        }
    }
    C.ToolTip {
        // A button of a dialog that has just closed is out of the window while the pointer still
        // rests on it: no tip for it.
        visible: WebcamGlobal.showToolTips && area.containsMouse && button.toolTip !== ""
                 && button.Window.window !== null
        delay: 600
        text: button.toolTip
        font.pixelSize: DefFontSizeSmaler
        contentItem: Text { text: button.toolTip; textFormat: Text.PlainText; color: "#d0d0d0"; font.pixelSize: DefFontSizeSmaler }
        background: Rectangle { color: GlobalButtonColor; border.color: activeColor; radius: 3 }
    }
}
