import QtQuick
import Ov 1.0
import "controls"

// Progress of a long operation with a stop, and the errors it reported.
DialogFrame {
    id: dialog
    objectName: "loadDialog"
    title: MainWindow.progressAction !== "" ? MainWindow.progressAction : qsTr("Please wait")
    Item {
        width: parent.width
        height: DefFontSizeNormal
        visible: MainWindow.progressTotal > 0
        Rectangle { anchors.fill: parent; color: GlobalDarkestColor; radius: 3 }
        Rectangle {
            height: parent.height
            radius: 3
            width: MainWindow.progressTotal > 0
                   ? parent.width * Math.min(1, MainWindow.progressCurrent / MainWindow.progressTotal) : 0
            color: activeColor
        }
    }
    Text {
        width: parent.width
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        visible: MainWindow.progressTotal > 0
        text: qsTr("%1 of %2").arg(MainWindow.progressCurrent).arg(MainWindow.progressTotal)
    }
    Text {
        width: parent.width
        visible: MainWindow.robotErrorCount > 0
        wrapMode: Text.Wrap
        color: "#ff5a4a"
        font.pixelSize: DefFontSizeNormal
        text: qsTr("Errors: %1").arg(MainWindow.robotErrorCount) + (MainWindow.errorString !== "" ? "\n" + MainWindow.errorString : "")
    }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "stopButton"
            width: DefFontSizeNormal_x8
            visible: MainWindow.progressTotal > 0
            text: qsTr("Stop")
            onClicked: {
                MainWindow.stopProgress()
                MainWindow.stopLoadingProject()
            }
        }
        ZButton {
            objectName: "closeButton"
            width: DefFontSizeNormal_x8
            visible: MainWindow.progressTotal === 0
            text: qsTr("Close")
            onClicked: {
                MainWindow.robotErrorCount = 0
                MainWindow.qmlDialogUrl = ""
            }
        }
    }
}
