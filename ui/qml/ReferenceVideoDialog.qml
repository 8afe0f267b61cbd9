import QtQuick
import Ov 1.0
import "controls"

// Importing a reference video: the film, and the frame its first picture goes to. Its pictures,
// taken at the timeline's rate, become the reference pictures of the frames from there on (one
// undo step). The extraction runs in the background: the dialog shows how far it is and stops
// it; closing the dialog leaves it running.
DialogFrame {
    id: dialog
    objectName: "referenceVideoDialog"
    title: qsTr("Import reference video")
    implicitWidth: DialogWidth
    readonly property var job: MainWindow.referenceVideo
    readonly property bool running: job.running
    property string path: ""
    // The first frame as the timeline numbers it (startIndex counts from there): the one typed,
    // else the frame the next shot goes to.
    property int chosenFrame: -1
    readonly property int startFrame: chosenFrame >= 0 ? chosenFrame
                                      : Math.max(0, FramesModel.nextShotRow) + FramesModel.startIndex
    readonly property int lowest: FramesModel.startIndex
    readonly property int highest: FramesModel.framesCount + FramesModel.startIndex

    function choose() {
        var chosen = MainWindow.openFileDialog(Ov.VideoFilesFilter)
        if (chosen !== "")
            dialog.path = chosen
    }
    function confirm() {
        if (dialog.running || dialog.path === "")
            return
        MainWindow.importReferenceVideo(dialog.path, dialog.startFrame - FramesModel.startIndex)
    }
    function close() { root.closeDialog() }

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: qsTr("The video's pictures, taken at the timeline's rate of %1 frames per second, become the reference pictures of the frames from the chosen frame on. Frames the video outlasts are added for the shots to come.")
              .arg(FramesModel.timelineFps.toFixed(2))
    }
    Item { width: 1; height: DefFontSizeMicro }
    Row {
        spacing: DefFontSizeMicro
        width: parent.width
        ZButton {
            objectName: "referenceVideoChoose"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Choose video…")
            enabled: !dialog.running && MainWindow.projectLoaded
            onClicked: dialog.choose()
        }
        Text {
            objectName: "referenceVideoPath"
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideMiddle
            color: dialog.path === "" ? defaultGrayColor : controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: dialog.path === "" ? qsTr("No video chosen") : dialog.path
        }
    }
    Row {
        spacing: DefFontSizeMicro
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("First frame")
        }
        Rectangle {
            width: DefFontSizeNormal_x7
            height: DefFontSizeNormal * 1.8
            color: GlobalDarkestColor
            border.color: startInput.acceptableInput ? defaultGrayColor : "red"
            TextInput {
                id: startInput
                objectName: "referenceVideoStart"
                anchors.centerIn: parent
                width: parent.width - DefFontSizeMicro
                horizontalAlignment: TextInput.AlignHCenter
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                enabled: !dialog.running
                validator: IntValidator { bottom: dialog.lowest; top: dialog.highest }
                text: String(dialog.startFrame)
                onTextEdited: if (acceptableInput) dialog.chosenFrame = parseInt(text)
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: defaultGrayColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("(%1 to %2; the next shot goes to %3)").arg(dialog.lowest).arg(dialog.highest)
                  .arg(Math.max(0, FramesModel.nextShotRow) + FramesModel.startIndex)
        }
    }
    Item {
        objectName: "referenceVideoProgress"
        width: parent.width
        height: DefFontSizeNormal * 1.6
        visible: dialog.running
        Rectangle {
            anchors.fill: parent
            color: GlobalDarkestColor
            border.color: defaultGrayColor
        }
        Rectangle {
            height: parent.height
            width: dialog.job.progressTotal > 0
                   ? parent.width * Math.min(1, dialog.job.progressCurrent / dialog.job.progressTotal) : 0
            color: activeColor
            opacity: 0.6
        }
        Text {
            anchors.centerIn: parent
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: dialog.job.stopping ? qsTr("Stopping…")
                  : qsTr("Picture %1 of %2").arg(dialog.job.progressCurrent).arg(dialog.job.progressTotal)
        }
    }
    Item { width: 1; height: DefFontSizeMicro }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "referenceVideoImport"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Import")
            toolTip: qsTr("Import [Enter]")
            checked: true
            enabled: !dialog.running && dialog.path !== "" && startInput.acceptableInput
            onClicked: dialog.confirm()
        }
        ZButton {
            objectName: "referenceVideoStop"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Stop")
            toolTip: qsTr("Stop the import; the project stays as it was")
            enabled: dialog.running && !dialog.job.stopping
            onClicked: MainWindow.stopReferenceVideo()
        }
        ZButton {
            objectName: "referenceVideoClose"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Close")
            toolTip: dialog.running ? qsTr("The import goes on in the background") : ""
            onClicked: dialog.close()
        }
    }
    Connections {
        target: WebcamGlobal
        function onGlobalConfirm() { dialog.confirm() }
        function onGlobalDismiss() { dialog.close() }
    }
}
