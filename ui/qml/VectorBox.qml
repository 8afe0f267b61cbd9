import QtQuick
import Ov 1.0
import PathRenderer 1.0
import "controls"

// The guide-path drawing surface over a picture: the path item, one marker per point, the
// rubber band, and the mouse gestures that call the model. One surface lives on each tab; only
// the one on the current tab sizes the model's canvas and handles the model's keys.
Item {
    id: box
    objectName: "vectorBox"
    property bool timingSurface: false
    property bool ownTab: false
    property bool focusFrameOn: false
    // Surface state
    property bool startNewPath: true
    property bool changemode: false
    property bool ctrlpressed: false
    property bool remmode: false
    property bool modelConnected: true
    property bool bandOn: false
    // The pencil's press: a drag from it draws freehand, a click without moving adds a node of a
    // line (so clicks draw a polyline with the pencil as with the node tool).
    property real pressX: 0
    property real pressY: 0
    property real bandX0: 0
    property real bandY0: 0
    property real bandX1: 0
    property real bandY1: 0
    property string message: ""
    readonly property bool drawing: CurvesModel.addNewNodeMode !== 0 || CurvesModel.addrectmode
    readonly property bool keyMode: changemode || ctrlpressed || remmode
    readonly property bool interactive: WebcamGlobal.guidesOn && !focusFrameOn && ownTab

    visible: !CurvesModel.busy && WebcamGlobal.guidesOn && MainWindow.projectLoaded && modelConnected

    function setCanvas() {
        if (!ownTab || width <= 0 || height <= 0)
            return
        CurvesModel.pointSize = DefFontSizeNormal_TwoThirds
        CurvesModel.canvasWidth = width
        CurvesModel.canvasHeight = height
    }
    onWidthChanged: setCanvas()
    onHeightChanged: setCanvas()
    onOwnTabChanged: setCanvas()
    onVisibleChanged: if (visible && CurvesModel.count === 0) showMessage(qsTr("No paths"))

    function showMessage(text) {
        message = text
        messageTimer.restart()
    }

    // A begun freehand stroke ends the same way whatever ends it: smoothed, and the next press
    // starts a new path with its own move point.
    function finishStroke() {
        if (CurvesModel.handDrawnPointType !== 0) {
            CurvesModel.smoothOut()
            CurvesModel.handDrawnPointType = 0
        }
    }

    function keysReleased() {
        if (CurvesModel.addNewNodeMode === 1)
            finishStroke()
        startNewPath = true
        changemode = false
        ctrlpressed = false
        remmode = false
        CurvesModel.addNewNodeMode = 0
        CurvesModel.addrectmode = false
    }

    function openMenu(x, y) {
        pathsMenu.x = Math.max(0, Math.min(x, box.width - pathsMenu.width))
        pathsMenu.y = Math.max(0, Math.min(y, box.height - pathsMenu.height))
        pathsMenu.visible = true
    }

    PathRenderer {
        id: pathItem
        objectName: "pathRenderer"
        anchors.fill: parent
        active: box.ownTab
        path: CurvesModel.path
        handlers: CurvesModel.handlers
        dots: CurvesModel.dots
        pointSize: CurvesModel.pointSize
        pointsVisible: CurvesModel.pointsVisible
        pathColor: activeColor
        currentPathColor: "#ffd060"
        pathSize: 2
    }

    MouseArea {
        id: surface
        objectName: "guidesSurface"
        anchors.fill: parent
        enabled: box.interactive
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: box.drawing
        onPressed: (mouse) => {
            WebcamGlobal.flickInteractive = false
            if (mouse.button !== Qt.LeftButton)
                return
            if (CurvesModel.addNewNodeMode === 1) {
                box.pressX = mouse.x
                box.pressY = mouse.y
                return
            }
            CurvesModel.clearSelected()
            box.bandOn = true
            box.bandX0 = box.bandX1 = mouse.x
            box.bandY0 = box.bandY1 = mouse.y
            pathItem.marker = CurvesModel.dragMarker(mouse.x, mouse.y)
        }
        onPositionChanged: (mouse) => {
            if (!pressed)
                return
            if (CurvesModel.addNewNodeMode === 1) {
                if (CurvesModel.handDrawnPointType === 0) {
                    if (Math.abs(mouse.x - box.pressX) < 3 && Math.abs(mouse.y - box.pressY) < 3)
                        return
                    // A stroke begins where the button went down, as a path of its own.
                    CurvesModel.newPoint(0, box.pressX, box.pressY)
                    CurvesModel.handDrawnPointType = 1
                    box.startNewPath = true
                }
                CurvesModel.appendToBuffer(mouse.x, mouse.y)
            } else if (box.bandOn) {
                box.bandX1 = mouse.x
                box.bandY1 = mouse.y
            }
        }
        onReleased: (mouse) => {
            var l = Math.min(box.bandX0, box.bandX1), r = Math.max(box.bandX0, box.bandX1)
            var t = Math.min(box.bandY0, box.bandY1), b = Math.max(box.bandY0, box.bandY1)
            var band = box.bandOn && (r - l > 2 || b - t > 2)
            if (mouse.button === Qt.RightButton) {
                if (box.drawing)
                    WebcamGlobal.keysReleased()
                else
                    box.openMenu(mouse.x, mouse.y)
            } else {
                if (CurvesModel.addrectmode) {
                    if (band)
                        CurvesModel.newRect(l, t, r, b)
                    CurvesModel.addrectmode = false
                } else if (CurvesModel.addNewNodeMode === 1) {
                    if (CurvesModel.handDrawnPointType !== 0) {
                        CurvesModel.addNewNodeMode = 0
                        box.finishStroke()
                    } else {
                        CurvesModel.newPoint(box.startNewPath ? 0 : 1, mouse.x, mouse.y)
                        box.startNewPath = false
                    }
                } else if (CurvesModel.addNewNodeMode === 2) {
                    CurvesModel.newPoint(box.startNewPath ? 0 : 1, mouse.x, mouse.y)
                    box.startNewPath = false
                } else if (box.bandOn) {
                    if (box.ctrlpressed)
                        CurvesModel.guessClicked(mouse.x, mouse.y)
                    else if (band)
                        CurvesModel.selectInRect(l, t, r, b)
                }
                pathsMenu.visible = false
            }
            box.bandOn = false
            CurvesModel.currentIndex = -1
            WebcamGlobal.flickInteractive = true
        }
    }

    Rectangle {
        objectName: "rubberBand"
        visible: box.bandOn && !CurvesModel.addNewNodeMode
        x: Math.min(box.bandX0, box.bandX1)
        y: Math.min(box.bandY0, box.bandY1)
        width: Math.abs(box.bandX1 - box.bandX0)
        height: Math.abs(box.bandY1 - box.bandY0)
        color: "transparent"
        border.color: CurvesModel.addrectmode ? activeColor : "#d0d0d0"
        border.width: 1
    }

    Repeater {
        id: markers
        model: box.modelConnected && box.ownTab ? CurvesModel : null
        delegate: Rectangle {
            id: marker
            required property int index
            required property var model
            readonly property bool current: CurvesModel.currentIndex === index
            readonly property int kind: model.id
            objectName: "pathPoint" + index
            x: model.x
            y: model.y
            width: CurvesModel.pointSize
            height: width
            radius: kind === 0 ? 0 : width / 2
            color: current ? activeColor : "transparent"
            border.color: current ? "white" : activeColor
            border.width: 1
            MouseArea {
                anchors.fill: parent
                anchors.margins: -2
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                drag.target: box.remmode || box.changemode ? null : marker
                drag.threshold: 2
                // The pointer on a point may drag it: the guide item gets the other strokes
                // drawn meanwhile, so the drag paints from that picture from its first move.
                function prepareDrag() {
                    if (drag.target)
                        pathItem.prepareDrag(marker.x + CurvesModel.pointSize / 2,
                                             marker.y + CurvesModel.pointSize / 2)
                }
                onEntered: {
                    CurvesModel.currentIndex = marker.index
                    prepareDrag()
                }
                onPressed: (mouse) => {
                    if (mouse.button === Qt.LeftButton)
                        prepareDrag()
                }
                onReleased: {
                    marker.x = Qt.binding(function() { return marker.model.x })
                    marker.y = Qt.binding(function() { return marker.model.y })
                }
                onPositionChanged: (mouse) => {
                    if (drag.active) {
                        var half = CurvesModel.pointSize / 2
                        var cx = Math.max(half, Math.min(box.width - half, marker.x + half))
                        var cy = Math.max(half, Math.min(box.height - half, marker.y + half))
                        CurvesModel.updatePos(marker.index, cx, cy, 12)
                    }
                }
                onClicked: (mouse) => {
                    CurvesModel.currentIndex = marker.index
                    CurvesModel.removeCurrentFromSeleted()
                    if (mouse.button === Qt.RightButton) {
                        box.openMenu(marker.x, marker.y)
                        return
                    }
                    if (box.remmode || (mouse.modifiers & Qt.AltModifier)) {
                        CurvesModel.removePoint()
                    } else if (box.changemode || (mouse.modifiers & Qt.ShiftModifier)) {
                        CurvesModel.updateData(marker.index, marker.kind === 2 ? 1 : 2, 11)
                    } else if (box.drawing) {
                        CurvesModel.duplicatePoint(marker.index)
                    }
                }
            }
        }
    }

    // The current point's control handles (cubic: two, quadratic: one).
    Repeater {
        model: box.ownTab && CurvesModel.currentIndex >= 0 ? handleModel() : []
        function handleModel() {
            var p = CurvesModel.get(CurvesModel.currentIndex)
            if (!p || p.id === undefined)
                return []
            if (p.id === 2)
                return [{ x: p.v1, y: p.v2, role: 13 }, { x: p.v3, y: p.v4, role: 14 }]
            if (p.id === 3)
                return [{ x: p.v1, y: p.v2, role: 13 }]
            return []
        }
        delegate: Rectangle {
            required property var modelData
            x: modelData.x - width / 2
            y: modelData.y - height / 2
            width: CurvesModel.pointSize * 0.8
            height: width
            rotation: 45
            color: "#ffd060"
            MouseArea {
                anchors.fill: parent
                drag.target: parent
                onPositionChanged: if (drag.active)
                    CurvesModel.updatePos(CurvesModel.currentIndex, parent.x + parent.width / 2,
                                          parent.y + parent.height / 2, parent.modelData.role)
            }
        }
    }

    Text {
        objectName: "guidesHint"
        anchors { left: parent.left; bottom: parent.bottom; margins: DefFontSizeMicro }
        visible: text !== "" && box.ownTab
        color: "white"
        style: Text.Outline
        styleColor: "black"
        font.pixelSize: DefFontSizeSmaler
        text: box.remmode ? qsTr("Click to delete node [Backspace]")
              : (box.drawing ? qsTr("Click and drag node to duplicate")
                 : (box.changemode ? qsTr("Click to change type")
                    // Window managers keep Alt+click for themselves: name the other ways.
                    : (CurvesModel.currentIndex >= 0 ? qsTr("Alt+click, Backspace or the delete tool remove a node") : "")))
    }
    Text {
        objectName: "guidesMessage"
        anchors.centerIn: parent
        visible: box.message !== ""
        color: "white"
        style: Text.Outline
        styleColor: "black"
        font.pixelSize: DefFontSizeBigger
        text: box.message
    }
    Timer { id: messageTimer; interval: 2500; onTriggered: box.message = "" }

    Rectangle {
        id: pathsMenu
        objectName: "pathsMenu"
        visible: false
        width: menuColumn.implicitWidth + DefFontSizeMicro * 2
        height: menuColumn.implicitHeight + DefFontSizeMicro * 2
        color: GlobalDarkColor
        border.color: activeColor
        radius: globalCorner
        Column {
            id: menuColumn
            anchors { fill: parent; margins: DefFontSizeMicro }
            spacing: DefFontSizeNano
            ZButton { width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Draw a path")
                      onClicked: { pathsMenu.visible = false; CurvesModel.addNewNodeMode = 1 } }
            ZButton { width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Add nodes")
                      onClicked: { pathsMenu.visible = false; box.startNewPath = true; CurvesModel.addNewNodeMode = 2 } }
            ZButton { width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Delete node")
                      enabled: CurvesModel.currentIndex >= 0 || CurvesModel.selectedCount > 0
                      onClicked: { pathsMenu.visible = false; CurvesModel.removePoint() } }
            ZButton { width: Math.max(implicitWidth, DefFontSizeNormal_x8); text: qsTr("Undo")
                      onClicked: { pathsMenu.visible = false; CurvesModel.undo() } }
        }
    }

    Connections {
        target: WebcamGlobal
        enabled: box.ownTab
        function onKeysReleased() { box.keysReleased() }
        function onGlobalDismiss() { box.startNewPath = true; pathsMenu.visible = false }
        // The keyboard document removes the point; the next node starts a new path.
        function onKey_Backspace() { box.startNewPath = true }
        function onKey_Shift() { box.changemode = true }
        function onKey_Control() { box.ctrlpressed = true }
        function onKey_Alt() { box.remmode = true }
    }
    Connections {
        target: CurvesModel
        enabled: box.ownTab
        function onLayoutIsLocked() { box.showMessage(qsTr("Paths are locked")) }
        function onUnableToLoadSvg() { box.showMessage(qsTr("Unable to load vector data")) }
    }
    Connections {
        target: MainWindow
        function onDisconnectModel() { box.modelConnected = false }
        function onConnectModel() { box.modelConnected = true }
    }
    Component.onCompleted: setCanvas()
}
