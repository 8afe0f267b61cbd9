import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0

// One frame of the timeline: its thumbnails, number and marks. Clicks arrive from the strip's
// area (leftClick, rightClick); hovering publishes the delegate for the tool tip windows.
Item {
    id: frame
    objectName: "timelineFrame"
    required property int index
    required property var model
    // The frame's roles are read through `model`, which follows every change of the row; a
    // role taken as a required property of its own could keep a stale value after rows were
    // inserted before it (a frame kept looking selected after the selection was dropped).
    readonly property string capTumb: model.capTumb
    readonly property string refTumb: model.refTumb
    readonly property bool mirrored: model.mirrored
    readonly property bool hidden: model.hidden
    readonly property bool ingroup: model.ingroup
    readonly property int phase: model.phase
    readonly property var staticState: model["static"]
    readonly property bool capfullmiss: model.capfullmiss
    readonly property bool reffullmiss: model.reffullmiss
    property real thumbW: 90
    property real thumbH: 60
    property int labelH: DefFontSizeNormal
    property bool isCurrent: index === FramesModel.currentIndex
    property bool inRange: index >= FramesModel.timelineRangeStart && index <= FramesModel.timelineRangeEnd
    property string missingText: (capfullmiss && capTumb !== "" ? qsTr("Captured image is missing ") : "")
                                 + (reffullmiss && refTumb !== "" ? qsTr("Reference image is missing") : "")

    function leftClick(modifiers) {
        WebcamGlobal.globalDismiss()
        var shift = (modifiers & Qt.ShiftModifier) !== 0
        var ctrl = (modifiers & Qt.ControlModifier) !== 0
        if (shift && !ctrl)
            root.addToGroup(index)
        else if (ctrl && !shift)
            FramesModel.switchSelectionOnSingleFrame(index)
        else if (!shift && !ctrl)
            FramesModel.currentIndex = index
    }
    function rightClick(rootX, rootY) {
        FramesModel.currentIndex = index
        WebcamGlobal.contextMenu(rootX, rootY)
    }

    Rectangle {
        id: cell
        anchors { fill: parent; margins: 1 }
        radius: 2
        color: frame.isCurrent ? (FramesModel.goingToDeleteCurrentFrame ? "#7a1f1f" : "#5a4a30")
                               : (frame.ingroup ? "#4a3a20" : "transparent")
        border.width: frame.isCurrent || frame.ingroup ? 2 : 0
        border.color: frame.isCurrent ? activeColor : "#b06a00"

        Column {
            id: pictures
            anchors { top: parent.top; topMargin: 2; horizontalCenter: parent.horizontalCenter }
            spacing: 0
            Image {
                id: capImage
                objectName: "capThumb"
                width: frame.thumbW - 4
                height: frame.thumbH
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectFit
                sourceSize { width: width; height: height }
                mirror: frame.mirrored
                opacity: frame.hidden ? 0.3 : 1
                source: frame.capTumb !== "" ? MainWindow.buildImagePath(Ov.CapTumb, frame.capTumb)
                                             : emptyFrameImage
            }
            Image {
                objectName: "refThumb"
                visible: FramesModel.doubleDecker
                width: frame.thumbW - 4
                height: visible ? frame.thumbH : 0
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectFit
                sourceSize { width: width; height: Math.max(1, height) }
                mirror: frame.mirrored
                opacity: frame.hidden ? 0.3 : 1
                source: !visible ? "" : (frame.refTumb !== "" ? MainWindow.buildImagePath(Ov.RefTumb, frame.refTumb)
                                                              : emptyFrameImage)
            }
        }
        Text {
            anchors { left: parent.left; leftMargin: 3; bottom: parent.bottom; bottomMargin: 1 }
            color: frame.isCurrent ? activeColor : controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: frame.index + FramesModel.startIndex
        }
        Row {
            anchors { right: parent.right; rightMargin: 3; bottom: parent.bottom; bottomMargin: 1 }
            spacing: 2
            Text {
                visible: frame.phase !== DefaultPhase
                color: LinkColor
                font.pixelSize: DefFontSizeSmaler
                text: "\u03c6" + frame.phase
            }
            Text {
                visible: frame.mirrored
                color: NoteColor
                font.pixelSize: DefFontSizeSmaler
                text: "\u21c4"
            }
            Text {
                visible: frame.hidden
                color: defaultGrayColor
                font.pixelSize: DefFontSizeSmaler
                text: "\u2205"
            }
            Text {
                visible: frame.missingText !== ""
                color: "#ff5a4a"
                font.pixelSize: DefFontSizeSmaler
                text: "!"
            }
        }
        // Static runs: the first frame of a run marked apart from its followers.
        Rectangle {
            visible: frame.staticState !== undefined && frame.staticState >= 0
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 3
            color: frame.staticState === 0 ? staticFrameColorLight : staticFrameColor
        }
        // Playback range: a bar along the bottom, with ends at the range's start and end.
        Rectangle {
            visible: frame.inRange && FramesModel.framesCount > 0
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            anchors.leftMargin: frame.index === FramesModel.timelineRangeStart ? 4 : 0
            anchors.rightMargin: frame.index === FramesModel.timelineRangeEnd ? 4 : 0
            height: 2
            color: NoteColor
        }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (!WebcamGlobal.showToolTips)
                return
            if (hovered) {
                WebcamGlobal.hoveredItem = frame
                WebcamGlobal.currWinId = winId
            } else if (WebcamGlobal.hoveredItem === frame) {
                WebcamGlobal.hoveredItem = null
            }
        }
    }
    C.ToolTip {
        visible: WebcamGlobal.showToolTips && hover.hovered && frame.missingText !== ""
                 && frame.Window.window !== null
        delay: 600
        text: frame.missingText
    }
}
