import QtQuick

// The common face of a dialog document: a title line and a content column; the dialog layer
// sizes its box to the implicit size.
Item {
    id: frame
    property string title: ""
    default property alias content: body.data
    implicitWidth: Math.max(DialogWidth * 0.8, body.implicitWidth + DefFontSizeNormal_x2)
    implicitHeight: titleText.height + body.implicitHeight + DefFontSizeNormal_x3
    Text {
        id: titleText
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeNormal }
        font.pixelSize: DefFontSizeBigger
        color: activeColor
        elide: Text.ElideRight
        text: frame.title
    }
    Column {
        id: body
        anchors {
            left: parent.left; right: parent.right; top: titleText.bottom
            margins: DefFontSizeNormal
        }
        spacing: DefFontSizeMicro
    }
}
