import QtQuick
import Ov 1.0

// Root document: the window's background, its title line and the message area. The working
// interface (tabs, panes, timeline) is composed here as its parts land.
Rectangle {
    id: root
    color: globalFonColor
    width: 1024
    height: 600

    ListModel { id: messages }

    Connections {
        target: WebcamGlobal
        function onAppendMessage(msgSender, msgType, msgText) {
            messages.append({ sender: msgSender, level: msgType, message: msgText })
            if (messages.count > 200)
                messages.remove(0)
            messageList.positionViewAtEnd()
        }
    }

    Text {
        id: titleLine
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeNormal }
        color: controlsTextColor
        font.pixelSize: DefFontSizeBigger
        elide: Text.ElideRight
        text: MainWindow.title
    }

    ListView {
        id: messageList
        objectName: "messageList"
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            margins: DefFontSizeNormal
        }
        height: Math.min(contentHeight, DefFontSizeNormal_x10)
        clip: true
        model: messages
        delegate: Text {
            required property int level
            required property string message
            width: ListView.view.width
            wrapMode: Text.Wrap
            font.pixelSize: DefFontSizeNormal
            color: level <= Ov.Error ? "#ff5a4a" : (level === Ov.Warning ? activeColor : controlsTextColor)
            text: message
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { drag.accepted = MainWindow.canAcceptDrag(drag.formats) }
        onDropped: (drop) => {
            if (MainWindow.dropUrls(drop.urls))
                drop.acceptProposedAction()
        }
    }
}
