import QtQuick
import Ov 1.0
import "controls"

// The guide tools: drawing modes, smoothing, node alignment, undo and the two delete tools.
// Each tool calls one model operation; the surface (VectorBox.qml) does the drawing.
Rectangle {
    id: tools
    property bool vertical: false
    property bool onCaptureTab: false
    property bool deleteAllArmed: false
    // The height the column may take; a vertical column taller than that folds into more
    // columns, so every tool stays reachable in a small window.
    property real maxHeight: Number.POSITIVE_INFINITY
    readonly property bool hasSelection: CurvesModel.selectedCount > 0
    readonly property int toolSize: DefFontSizeNormal_x2

    enabled: MainWindow.projectLoaded
    color: Qt.rgba(0, 0, 0, 0.55)
    radius: globalCorner
    width: Math.max(grid.implicitWidth, below.width) + DefFontSizeMicro * 2
    height: grid.implicitHeight + DefFontSizeMicro * 3 + below.height

    function dismiss() { WebcamGlobal.globalDismiss() }

    Grid {
        id: grid
        objectName: "guidesToolsGrid"
        x: DefFontSizeMicro
        y: DefFontSizeMicro
        readonly property int toolCount: {
            var n = 0
            for (var i = 0; i < children.length; ++i)
                if (children[i].visible)
                    ++n
            return n
        }
        readonly property int rowsThatFit: Math.max(1, Math.floor(
            (tools.maxHeight - below.height - DefFontSizeMicro * 3 + spacing) / (tools.toolSize + spacing)))
        columns: tools.vertical ? Math.max(1, Math.ceil(toolCount / rowsThatFit)) : 20
        spacing: DefFontSizeNano

        ZButton {
            objectName: "toolFreehand"
            width: tools.toolSize; height: width
            text: "\u270e"
            toolTip: qsTr("Draw a path")
            checked: CurvesModel.addNewNodeMode === 1
            onClicked: {
                if (CurvesModel.addNewNodeMode === 1) {
                    CurvesModel.addNewNodeMode = 0
                    WebcamGlobal.keysReleased()
                } else {
                    CurvesModel.addNewNodeMode = 1
                }
            }
        }
        ZButton {
            objectName: "toolSmooth"
            width: tools.toolSize; height: width
            text: "\u223f"
            toolTip: qsTr("Path smoothing")
            checked: smoothing.visible
            onClicked: smoothing.visible = !smoothing.visible
        }
        ZButton {
            objectName: "toolNodes"
            width: tools.toolSize; height: width
            text: "\u2022\u2014"
            toolTip: qsTr("Add a new line node by node. Right-click to finish")
            checked: CurvesModel.addNewNodeMode === 2
            onClicked: CurvesModel.addNewNodeMode = CurvesModel.addNewNodeMode === 2 ? 0 : 2
        }
        ZButton {
            objectName: "toolRect"
            width: tools.toolSize; height: width
            text: "\u25ad"
            toolTip: qsTr("Add a line. Enable and draw a rect")
            checked: CurvesModel.addrectmode
            enabled: !tools.onCaptureTab || !WebcamGlobal.focusFrameOn
            onClicked: CurvesModel.addrectmode = !CurvesModel.addrectmode
        }
        ZButton {
            objectName: "toolCurveToLine"
            width: tools.toolSize; height: width
            text: "\u2571"
            toolTip: qsTr("Turn curve into line")
            enabled: tools.hasSelection
            onClicked: CurvesModel.curveToLine()
        }
        ZButton {
            objectName: "toolLineupV"
            width: tools.toolSize; height: width
            text: "\u2503"
            toolTip: qsTr("Line up selected nodes vertically")
            enabled: tools.hasSelection
            onClicked: CurvesModel.lineupVertical()
        }
        ZButton {
            objectName: "toolLineupH"
            width: tools.toolSize; height: width
            text: "\u2501"
            toolTip: qsTr("Line up selected nodes horizontally")
            enabled: tools.hasSelection
            onClicked: CurvesModel.lineupHorizontal()
        }
        ZButton {
            objectName: "toolUndo"
            width: tools.toolSize; height: width
            text: "\u21b6"
            toolTip: qsTr("Undo")
            onClicked: CurvesModel.undo()
        }
        ZButton {
            objectName: "toolRedo"
            width: tools.toolSize; height: width
            text: "\u21b7"
            toolTip: qsTr("Redo")
            onClicked: CurvesModel.redo()
        }
        ZButton {
            objectName: "toolDeleteNode"
            width: tools.toolSize; height: width
            text: "\u2716"
            toolTip: tools.hasSelection ? qsTr("Delete selected nodes") : qsTr("Delete current node [Backspace]")
            enabled: tools.hasSelection || CurvesModel.currentIndex >= 0
            onClicked: CurvesModel.removePoint()
        }
        ZButton {
            objectName: "toolDeleteAll"
            width: tools.toolSize; height: width
            text: "\u2620"
            armed: tools.deleteAllArmed
            toolTip: qsTr("Delete all paths. Right click to cancel deletion")
            onClicked: {
                if (tools.deleteAllArmed) {
                    CurvesModel.clearAll()
                    tools.deleteAllArmed = false
                    tools.dismiss()
                } else {
                    tools.deleteAllArmed = true
                }
            }
            onRightClicked: tools.deleteAllArmed = false
        }
    }
    Column {
        id: below
        x: DefFontSizeMicro
        anchors { top: grid.bottom; topMargin: DefFontSizeMicro }
        width: smoothing.visible ? DefFontSizeNormal_x8 : grid.width
        spacing: DefFontSizeNano
    SliderNew {
        id: smoothing
        objectName: "toolSmoothing"
        width: parent.width
        visible: false
        title: qsTr("Path smoothing")
        from: 50
        to: 500
        value: CurvesModel.smoothValue
        valueText: liveValue < 150 ? qsTr("Less") : (liveValue > 400 ? qsTr("More") : String(Math.round(liveValue)))
        defaultsButton: false
        onMoved: (v) => CurvesModel.smoothValue = Math.round(v)
        onReleased: (v) => {
            CurvesModel.smoothValue = Math.round(v)
            tools.dismiss()
        }
    }
    }
    Connections {
        target: WebcamGlobal
        function onGlobalDismiss() { tools.deleteAllArmed = false }
    }
}
