import QtQuick
import "controls"

// Program information.
DialogFrame {
    objectName: "aboutDialog"
    title: qsTr("About")
    AboutText { width: parent.width }
    LicenceText { width: parent.width }
    ZButton {
        anchors.right: parent.right
        width: DefFontSizeNormal_x8
        text: qsTr("Close")
        onClicked: MainWindow.qmlDialogUrl = ""
    }
}
