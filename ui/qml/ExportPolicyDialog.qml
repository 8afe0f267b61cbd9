import QtQuick
import Ov 1.0
import "controls"

// How exported pictures take the crop area: cropped as they are, fitted by width or by height,
// or cropped and scaled to the export size. Shared by the animation and the sequence dialogs.
DialogFrame {
    id: dialog
    property bool forSequence: false
    implicitWidth: Math.max(DialogWidth * 0.7, DefFontSizeNormal_x10 * 2.5)

    readonly property var policies: [
        { value: Ov.ExportPolicyCropped, text: qsTr("Crop"),
          note: qsTr("Pictures keep the size of the crop area") },
        { value: Ov.ExportPolicyFitByWidth, text: qsTr("Fit by width"),
          note: qsTr("Pictures are scaled to the export width") },
        { value: Ov.ExportPolicyFitByHeight, text: qsTr("Fit by height"),
          note: qsTr("Pictures are scaled to the export height") },
        { value: Ov.ExportPolicyCroppedAndResized, text: qsTr("Crop & scale"),
          note: qsTr("Pictures are cropped and scaled to the size below") }
    ]

    Repeater {
        model: dialog.policies
        delegate: Row {
            required property var modelData
            required property int index
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "policy" + index
                width: DefFontSizeNormal_x8
                text: modelData.text
                checked: WebcamGlobal.videoExportPolicy === modelData.value
                onClicked: WebcamGlobal.videoExportPolicy = modelData.value
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: dialog.width - DefFontSizeNormal_x8 - DefFontSizeNormal_x3
                wrapMode: Text.Wrap
                color: controlsTextColor
                font.pixelSize: DefFontSizeSmaler
                text: modelData.note
            }
        }
    }
    Text {
        color: defaultGrayColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("Crop area: %1 x %2").arg(WebcamGlobal.cropAreaW).arg(WebcamGlobal.cropAreaH)
    }
    ExportBox {
        objectName: "policyExportBox"
        width: parent.width
        forSequence: dialog.forSequence
        showPolicyButton: false
    }
    Item { width: 1; height: DefFontSizeMicro }
    ZButton {
        objectName: "policyClose"
        anchors.right: parent.right
        width: DefFontSizeNormal_x8
        text: qsTr("Close")
        onClicked: root.closeDialog()
    }
    Connections {
        target: WebcamGlobal
        function onGlobalConfirm() { root.closeDialog() }
    }
}
