import QtQuick

// A short note over the picture: the newest camera message, shown for a few seconds.
Rectangle {
    id: popup
    property string text: WebcamGlobal.cameraMessageText
    width: Math.min(label.implicitWidth + DefFontSizeNormal_x2, parent ? parent.width : 400)
    height: label.implicitHeight + DefFontSizeNormal
    radius: globalCorner
    color: GlobalButtonColor
    border.color: activeColor
    opacity: 0
    visible: opacity > 0
    onTextChanged: {
        if (text === "")
            return
        opacity = 0.9
        hideTimer.restart()
    }
    Behavior on opacity { NumberAnimation { duration: 250 } }
    Timer { id: hideTimer; interval: 3000; onTriggered: popup.opacity = 0 }
    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, popup.parent ? popup.parent.width - DefFontSizeNormal_x2 : 400)
        elide: Text.ElideRight
        color: "#d0d0d0"
        font.pixelSize: DefFontSizeNormal
        textFormat: Text.PlainText
        text: popup.text
    }
}
