import QtQuick
import QtQuick.Controls.Basic as C

// A tool tip for an item that has none of its own: fills its parent and shows `text` while
// the pointer rests on it. Presses pass through unless buttons are accepted.
MouseArea {
    id: area
    property string text: ""
    anchors.fill: parent
    hoverEnabled: true
    acceptedButtons: Qt.NoButton
    C.ToolTip {
        visible: WebcamGlobal.showToolTips && area.containsMouse && area.text !== ""
                 && area.Window.window !== null
        delay: 600
        text: area.text
        font.pixelSize: DefFontSizeSmaler
        contentItem: Text { text: area.text; color: "#d0d0d0"; font.pixelSize: DefFontSizeSmaler }
        background: Rectangle { color: GlobalButtonColor; border.color: activeColor; radius: 3 }
    }
}
