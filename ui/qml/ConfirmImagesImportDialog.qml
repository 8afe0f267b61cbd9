import QtQuick
import Ov 1.0
import "controls"

// Importing pictures as frames: where they go (captured frames or reference pictures), whether
// they are added after the current frame or replace frames from it on, and where they come
// from: files picked next (one file of a numbered sequence may stand for the whole sequence), or
// the picture files the clipboard offers. Return confirms; Escape and Cancel leave the frames
// alone (the clipboard's offer is dropped).
DialogFrame {
    id: dialog
    objectName: "confirmImagesImportDialog"
    title: qsTr("Import pictures")
    implicitWidth: DialogWidth
    property int target: Ov.CapturedImages
    property bool wholeSequence: false
    // Adding is the safe choice and the one offered each time; replacing frames is a choice the
    // user makes for this import.
    property bool replaces: false
    property int clipboardCount: 0
    readonly property bool fromClipboard: clipboardCount > 0
    property bool answered: false

    function confirm() {
        if (answered)
            return
        answered = true
        var target = dialog.target
        var sequence = dialog.wholeSequence
        var clipboard = dialog.fromClipboard
        FramesModel.addInsteadOfReplace = !dialog.replaces
        root.closeDialog()
        if (clipboard)
            MainWindow.importClipboardFrames(target)
        else
            MainWindow.importPictures(target, sequence)
    }

    function cancel() {
        if (answered)
            return
        answered = true
        if (fromClipboard)
            MainWindow.clearClipboardFrames()
        root.closeDialog()
    }

    Text {
        objectName: "importSourceText"
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: dialog.fromClipboard
              ? qsTr("The clipboard holds %n picture file(s). Import them into the project?", "", dialog.clipboardCount)
              : qsTr("Choose picture files to import into the project.")
    }
    Item { width: 1; height: DefFontSizeMicro }
    Text {
        color: defaultGrayColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Import as")
    }
    Row {
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "importAsCaptured"
            width: Math.max(implicitWidth, DefFontSizeNormal_x10)
            text: qsTr("Captured frames")
            checked: dialog.target === Ov.CapturedImages
            onClicked: dialog.target = Ov.CapturedImages
        }
        ZButton {
            objectName: "importAsReference"
            width: Math.max(implicitWidth, DefFontSizeNormal_x10)
            text: qsTr("Reference pictures")
            toolTip: qsTr("Pictures to compare the frames with, shown on the reference layer")
            checked: dialog.target === Ov.ReferenceImages
            onClicked: dialog.target = Ov.ReferenceImages
        }
    }
    Row {
        spacing: DefFontSizeMicro
        visible: FramesModel.framesCount > 0
        ZButton {
            objectName: "importAdds"
            width: Math.max(implicitWidth, DefFontSizeNormal_x10)
            text: qsTr("Add after the current frame")
            checked: !dialog.replaces
            onClicked: dialog.replaces = false
        }
        ZButton {
            objectName: "importReplaces"
            width: Math.max(implicitWidth, DefFontSizeNormal_x10)
            text: qsTr("Replace from the current frame")
            checked: dialog.replaces
            onClicked: dialog.replaces = true
        }
    }
    ZCheck {
        objectName: "importWholeSequence"
        visible: !dialog.fromClipboard
        text: qsTr("The whole numbered sequence of the picked file")
        checked: dialog.wholeSequence
        onToggled: (on) => dialog.wholeSequence = on
    }
    Item { width: 1; height: DefFontSizeMicro }
    Row {
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        ZButton {
            objectName: "importConfirm"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: dialog.fromClipboard ? qsTr("Import") : qsTr("Choose pictures…")
            toolTip: qsTr("Import [Enter]")
            checked: true
            onClicked: dialog.confirm()
        }
        ZButton {
            objectName: "importCancel"
            width: Math.max(implicitWidth, DefFontSizeNormal_x8)
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
    }
    Connections {
        target: WebcamGlobal
        function onGlobalConfirm() { dialog.confirm() }
        function onGlobalDismiss() { dialog.cancel() }
    }
    Component.onCompleted: clipboardCount = MainWindow.countClipboardFrames()
}
