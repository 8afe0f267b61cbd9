import QtQuick
import QtQuick.Controls.Basic as C

// A titled slider with its value and a defaults button. `value` is bound by the user of the
// slider; the slider reports what the user does (moved while dragging, released once the
// handle is let go) and never writes `value` itself.
Item {
    id: s
    property string title: ""
    property string toolTip: ""
    property real from: 0
    property real to: 100
    property real value: 0
    property real defaultValue: 0
    property real stepSize: 1
    property string valueText: String(Math.round(value))
    property bool defaultsButton: true
    readonly property real liveValue: slider.value
    readonly property bool pressed: slider.pressed
    signal moved(real value)
    signal released(real value)
    signal defaults()

    implicitWidth: DefFontSizeNormal_x10
    implicitHeight: titleRow.height + slider.height
    opacity: enabled ? 1.0 : 0.4

    // The point in the window where a press gives `v` (tests and the look both rely on it).
    function pointFor(v) {
        var range = s.to - s.from
        var pos = range > 0 ? (v - s.from) / range : 0
        var x = slider.leftPadding + slider.handle.width / 2
                + pos * (slider.availableWidth - slider.handle.width)
        return slider.mapToItem(null, x, slider.height / 2)
    }

    Item {
        id: titleRow
        width: parent.width
        height: DefFontSizeNormal_x2 * 0.8
        Text {
            anchors { left: parent.left; right: valueLabel.left; rightMargin: DefFontSizeMicro
                      verticalCenter: parent.verticalCenter }
            elide: Text.ElideRight
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: s.title
        }
        Text {
            id: valueLabel
            anchors { right: resetButton.visible ? resetButton.left : parent.right
                      rightMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
            color: activeColor
            font.pixelSize: DefFontSizeSmaler
            text: s.valueText
        }
        ZButton {
            id: resetButton
            objectName: s.objectName !== "" ? s.objectName + "Defaults" : ""
            visible: s.defaultsButton
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            height: parent.height
            width: height * 1.6
            fontSize: DefFontSizeSmaler
            text: "\u21ba"
            toolTip: qsTr("Default value")
            onClicked: s.defaults()
        }
    }
    C.Slider {
        id: slider
        anchors { left: parent.left; right: parent.right; top: titleRow.bottom }
        height: DefFontSizeNormal_x2 * 0.8
        from: s.from
        to: s.to
        stepSize: s.stepSize
        snapMode: C.Slider.SnapAlways
        value: s.value
        focusPolicy: Qt.NoFocus
        onMoved: s.moved(value)
        onPressedChanged: if (!pressed) s.released(value)
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: GlobalDarkestColor
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: activeColor
                opacity: 0.7
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: DefFontSizeNormal
            height: width
            radius: width / 2
            color: slider.pressed ? activeColor : controlsTextColor
            border.color: GlobalDarkestColor
        }
        C.ToolTip.visible: WebcamGlobal.showToolTips && hovered && s.toolTip !== ""
        C.ToolTip.delay: 600
        C.ToolTip.text: s.toolTip
    }
}
