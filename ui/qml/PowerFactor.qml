import QtQuick
import Ov 1.0
import "controls"

// How often the camera is read: "Min" saves processor time, "Max" gives the smoothest live
// view. The choice is the capture item's power factor; the row shows the item's own value
// whenever it becomes active, so a reopened pane shows what the item runs with.
Row {
    id: row
    objectName: "powerFactorRow"
    readonly property var factors: [300, 90, 20]
    readonly property var names: [qsTr("Min"), qsTr("Middle"), qsTr("Max")]
    property int selected: 2
    readonly property bool active: visible && WebcamGlobal.connected
    spacing: DefFontSizeMicro

    function follow() {
        var item = MainWindow.capturingDeviceObject
        if (!item)
            return
        var pf = item.powerFactor
        selected = pf === 300 ? 0 : (pf === 90 ? 1 : 2)
    }
    function choose(i) {
        var item = MainWindow.capturingDeviceObject
        if (item)
            item.powerFactor = factors[i]
        selected = i
    }
    onActiveChanged: if (active) follow()
    Component.onCompleted: if (active) follow()

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: DefFontSizeNormal_x4
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("FPS")
    }
    Repeater {
        model: 3
        delegate: ZButton {
            required property int index
            objectName: "powerFactor" + index
            width: (row.width - DefFontSizeNormal_x4 - 3 * row.spacing) / 3
            fontSize: DefFontSizeSmaler
            text: row.names[index]
            toolTip: qsTr("Set FPS to Min to reduce CPU usage")
            checked: row.selected === index
            onClicked: row.choose(index)
        }
    }
}
