import QtQuick
import Ov 1.0
import Aslider 1.0

// One camera property: a slider that writes the property when the user moves it, and follows
// the values the camera reports without writing them back. A report outside 0..255 (a driver's
// refusal, or a property the device lacks) leaves the slider where it is.
Item {
    id: control
    property string title: ""
    property int propId: Ov.WebcamBrightness
    property alias minimum: model.minimum
    property alias maximum: model.maximum
    property alias defaultValue: model.defaultValue
    property alias step: model.step
    property alias value: model.value
    // True once the camera has reported a value for this property.
    property bool reported: false
    implicitHeight: DefFontSizeNormal_x2 + DefFontSizeMicro
    opacity: enabled ? 1.0 : 0.4

    function send() { WebcamGlobal.webCameraProperty(control.propId, model.value) }
    function stepUp() { model.increase() }
    function stepDown() { model.decrease() }

    // The title takes the row up to the value: names run longer in some languages.
    Text {
        id: titleText
        anchors { left: parent.left; right: valueText.left; rightMargin: DefFontSizeMicro; top: parent.top }
        color: controlsTextColor
        elide: Text.ElideRight
        font.pixelSize: DefFontSizeSmaler
        text: control.title
    }
    Text {
        id: valueText
        anchors { right: parent.right; top: parent.top }
        color: control.reported ? activeColor : controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: model.value
    }
    Aslider {
        id: model
        objectName: "slider_" + control.propId
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro
        }
        height: DefFontSizeNormal
        onWidthChanged: refresh()
        onValueChangedManually: control.send()
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width; height: 3; radius: 1
            color: GlobalDarkestColor
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: model.currentX; height: 3; radius: 1
            color: control.enabled ? activeColor : defaultGrayColor
        }
        Rectangle {
            x: model.currentX - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: DefFontSizeMicro + 2; height: DefFontSizeNormal
            radius: 2
            color: area.pressed ? activeColor : "#c8c8c8"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            anchors.margins: -DefFontSizeNano
            acceptedButtons: Qt.LeftButton
            function moveTo(x) {
                var before = model.value
                model.currentX = Math.round(x - anchors.margins)
                if (model.value !== before)
                    model.valueChangedManually()
            }
            onPressed: (mouse) => moveTo(mouse.x)
            onPositionChanged: (mouse) => { if (pressed) moveTo(mouse.x) }
            onWheel: (wheel) => { wheel.angleDelta.y > 0 ? model.increase() : model.decrease() }
        }
        Component.onCompleted: refresh()
    }

    Connections {
        target: WebcamGlobal
        function onWebCameraPropChanged(propId, value) {
            if (propId !== control.propId || value < 0 || value > 255)
                return
            control.reported = true
            model.value = Math.round(value)
        }
        function onUpdateWebcamSettings() {
            if (WebcamGlobal.connected)
                WebcamGlobal.webCameraProperty(control.propId, -1)
        }
    }
}
