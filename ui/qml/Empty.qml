import QtQuick
import "controls"

// Blocks the interface while an animation is being prepared; the job's progress replaces it.
DialogFrame {
    objectName: "emptyDialog"
    title: qsTr("Please wait...")
    implicitWidth: DialogWidth * 0.6
    Text {
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("Preparing the animation")
    }
}
