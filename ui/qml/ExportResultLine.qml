import QtQuick
import "controls"

// The end of the latest export of one kind: where it wrote and how many frames, or why it did
// not, with what was written offered in the file manager.
Column {
    id: line
    property int job: -1
    readonly property bool mine: MainWindow.lastExport.job === job
    spacing: DefFontSizeMicro
    visible: mine
    Text {
        objectName: line.objectName + "Text"
        width: line.width
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        color: line.mine && !MainWindow.lastExport.ok ? "#ff5a4a" : controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: line.mine ? MainWindow.lastExport.text : ""
    }
    ZButton {
        objectName: line.objectName + "ShowInFolder"
        width: line.width
        fontSize: DefFontSizeSmaler
        text: qsTr("Show in folder")
        enabled: line.mine && MainWindow.lastExport.path !== ""
        onClicked: MainWindow.showInGraphicalShell(MainWindow.lastExport.path)
    }
}
