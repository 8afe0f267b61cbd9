import QtQuick
import Ov 1.0
import "controls"

// The frame menu a right click on the timeline opens at the pointer (WebcamGlobal.contextMenu):
// the current frame's commands, each the same call as its button or key. A click anywhere else,
// Escape or any dismiss closes it.
Item {
    id: menu
    objectName: "contextMenu"
    property var timelineItem
    property bool open: false
    property real menuX: 0
    property real menuY: 0
    visible: open

    function show(x, y) {
        menuX = Math.max(0, Math.min(x, width - box.width))
        menuY = Math.max(0, Math.min(y, height - box.height))
        open = true
    }
    function run(action) {
        open = false
        action()
        root.returnFocus()
    }

    // Clicks outside the box close the menu and go no further.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: (mouse) => { menu.open = false }
        onWheel: (wheel) => { menu.open = false }
    }
    Rectangle {
        id: box
        objectName: "contextMenuBox"
        x: menu.menuX
        y: menu.menuY
        width: items.width + 4
        height: items.height + 4
        color: GlobalButtonColor
        border.color: activeColor
        radius: globalCorner
        Column {
            id: items
            x: 2; y: 2
            spacing: 1
            property real itemW: DefFontSizeNormal_x10 + DefFontSizeNormal_x4
            ZButton {
                objectName: "menuFrameProperties"
                width: items.itemW
                text: qsTr("Frame Properties")
                onClicked: menu.run(function() { root.openDialog("FramePropertiesDialog.qml") })
            }
            ZButton {
                objectName: "menuCopy"
                width: items.itemW
                text: qsTr("Copy") + "  [Ctrl+C]"
                onClicked: menu.run(function() { menu.timelineItem.editor.copyFrames() })
            }
            ZButton {
                objectName: "menuCut"
                width: items.itemW
                text: qsTr("Cut") + "  [Ctrl+X]"
                onClicked: menu.run(function() { menu.timelineItem.editor.cutFrames() })
            }
            ZButton {
                objectName: "menuPaste"
                width: items.itemW
                enabled: FramesModel.copyModeOn || FramesModel.cutModeOn
                text: qsTr("Paste") + "  [Ctrl+V]"
                onClicked: menu.run(function() { menu.timelineItem.editor.pasteFrames() })
            }
            ZButton {
                objectName: "menuDuplicate"
                width: items.itemW
                text: qsTr("Duplicate") + "  [Ctrl+D]"
                onClicked: menu.run(function() { WebcamGlobal.timelineFrameDuplicate() })
            }
            ZButton {
                objectName: "menuHide"
                width: items.itemW
                text: qsTr("Show/hide frame")
                onClicked: menu.run(function() {
                    if (FramesModel.selectedCount > 0) FramesModel.setSelectedVisibility()
                    else FramesModel.hideCurrentFrame()
                })
            }
            ZButton {
                objectName: "menuMirror"
                width: items.itemW
                text: qsTr("Mirror")
                onClicked: menu.run(function() {
                    if (FramesModel.selectedCount > 0) FramesModel.setSelectedMirrored()
                    else FramesModel.switchMirroredOnSingleFrame(FramesModel.currentIndex)
                })
            }
            ZButton {
                objectName: "menuDelete"
                width: items.itemW
                text: qsTr("Delete") + "  [Del]"
                armed: FramesModel.deletionConfirmed
                onClicked: menu.run(function() { WebcamGlobal.timelineDeleteFrames() })
            }
        }
    }

    Connections {
        target: WebcamGlobal
        function onContextMenu(menuX, menuY) {
            if (MainWindow.projectLoaded && FramesModel.framesCount > 0)
                menu.show(menuX, menuY)
        }
        function onGlobalDismiss() { menu.open = false }
    }
}
