import QtQuick
import Ov 1.0

// The capture tab's pane. Holds the controls document of the active capturing device; the
// camera settings, capture modes and overlays arrive with the capture controls.
Rectangle {
    id: pane
    objectName: "captureControlsPane"
    property var camerasList: []
    color: GlobalDarkerColor
    clip: true
    Column {
        anchors { fill: parent; margins: DefFontSizeNormal }
        spacing: DefFontSizeNormal
        Text {
            width: parent.width
            color: activeColor
            font.pixelSize: DefFontSizeBigger
            elide: Text.ElideRight
            text: MainWindow.cameraQML ? MainWindow.cameraQML.name : ""
        }
        Loader {
            width: parent.width
            source: MainWindow.cameraQML ? MainWindow.cameraQML.controls : ""
            onLoaded: item.camerasList = Qt.binding(function() { return pane.camerasList })
        }
    }
}
