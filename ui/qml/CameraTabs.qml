import QtQuick
import Ov 1.0
import "controls"

// The capture pane's tabs: the controls of the active capturing device, the display layers
// (onion skin and flip-flop) and automatic capture. Each page scrolls when the pane is short.
Item {
    id: tabs
    objectName: "cameraTabs"
    property var camerasList: []
    property int current: 0
    readonly property var titles: [qsTr("Camera"), qsTr("Layers"), qsTr("Auto Capture")]
    readonly property alias zeitRaffer: zeitRaffer

    Row {
        id: tabRow
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 2
        Repeater {
            model: tabs.titles
            delegate: ZButton {
                required property string modelData
                required property int index
                objectName: "cameraTab" + index
                width: (tabRow.width - 2 * tabRow.spacing) / 3
                fontSize: DefFontSizeSmaler
                text: modelData
                checked: tabs.current === index
                onClicked: tabs.current = index
            }
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: tabRow.bottom }
        height: 1
        color: activeColor
        opacity: 0.5
    }

    Flickable {
        id: page
        objectName: "cameraTabPage"
        anchors {
            left: parent.left; right: parent.right; top: tabRow.bottom; bottom: parent.bottom
            topMargin: DefFontSizeMicro
        }
        clip: true
        contentWidth: width
        contentHeight: pages.height
        boundsBehavior: Flickable.StopAtBounds
        Item {
            id: pages
            width: page.width - (page.contentHeight > page.height ? scrollMark.width + 2 : 0)
            height: tabs.current === 0 ? cameraPage.height
                  : tabs.current === 1 ? layersPage.height : zeitRaffer.height
            Loader {
                id: cameraPage
                objectName: "cameraControlsLoader"
                width: pages.width
                visible: tabs.current === 0
                source: MainWindow.cameraQML ? MainWindow.cameraQML.controls : ""
                onLoaded: item.camerasList = Qt.binding(function() { return tabs.camerasList })
            }
            Column {
                id: layersPage
                width: pages.width
                visible: tabs.current === 1
                spacing: DefFontSizeNormal
                Onionskin { width: parent.width }
                FlipFlop { width: parent.width }
                BlendModesBox { width: parent.width }
            }
            ZeitRaffer {
                id: zeitRaffer
                width: pages.width
                visible: tabs.current === 2
            }
        }
    }
    Rectangle {
        id: scrollMark
        anchors.right: parent.right
        y: page.y + page.visibleArea.yPosition * page.height
        width: 4; radius: 2
        height: page.visibleArea.heightRatio * page.height
        visible: page.contentHeight > page.height
        color: defaultGrayColor
        opacity: 0.6
    }
}
