import QtQuick

// The dialog layer: at most one modal document, named by MainWindow.qmlDialogUrl, in a centred
// box over a darkened curtain. An empty name closes it; becoming inactive announces
// dialogClosing() so the root puts focus and the special colour back.
Item {
    id: layer
    objectName: "dialogLayer"
    property bool active: MainWindow.qmlDialogUrl !== ""
    property alias item: loader.item
    visible: active

    onActiveChanged: {
        if (!active)
            WebcamGlobal.dialogClosing()
    }

    Rectangle {
        id: curtain
        anchors.fill: parent
        color: "black"
        opacity: WebcamGlobal.capturingInprogress !== -1 ? 0.75 : 0.3
        // Every button stops here (a middle drag would move frames beneath). A left click may
        // still pick a frame for a dialog that follows the current frame; a question waits
        // for its answer and lets nothing change beneath it.
        MouseArea {
            objectName: "dialogCurtain"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onClicked: (mouse) => {
                var question = loader.item && loader.item.holdsClicks === true
                if (mouse.button === Qt.LeftButton && !question)
                    WebcamGlobal.dialogCurtainClick(mouse.x, mouse.y)
            }
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }
    Rectangle {
        id: box
        objectName: "dialogBox"
        anchors.centerIn: parent
        width: Math.min(parent.width - DefFontSizeNormal_x2,
                        loader.item ? loader.item.implicitWidth : DialogWidth)
        height: Math.min(parent.height - DefFontSizeNormal_x2,
                         loader.item ? loader.item.implicitHeight : DefFontSizeNormal_x10)
        color: GlobalDarkColor
        border.color: GlobalDarkestColor
        border.width: 2
        radius: globalCorner
        clip: true
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => { wheel.accepted = true } }
        Loader {
            id: loader
            objectName: "dialogLoader"
            anchors.fill: parent
            source: layer.active ? MainWindow.qmlDialogUrl : ""
            onLoaded: root.returnFocus()
        }
    }
}
