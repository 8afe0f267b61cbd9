import QtQuick
import Ov 1.0
import PaneLogic 1.0
import "controls"

// Size and options of one export: the policy (opening its dialog), the burnt-in timecode, the
// output size when the policy scales, and the transliteration of file names.
Column {
    id: box
    property bool forSequence: false
    property bool showPolicyButton: true
    spacing: DefFontSizeMicro

    RenderStringGenerator { id: words }

    readonly property int sizeW: forSequence ? WebcamGlobal.sequenceExportSizeW : WebcamGlobal.exportSizeW
    readonly property int sizeH: forSequence ? WebcamGlobal.sequenceExportSizeH : WebcamGlobal.exportSizeH

    ZButton {
        objectName: box.objectName + "Policy"
        visible: box.showPolicyButton
        width: box.width
        fontSize: DefFontSizeSmaler
        text: qsTr("Export Policy (%1)").arg(words.policyWord)
        onClicked: box.forSequence ? MainWindow.exportSequencePolicyDialog() : MainWindow.exportVideoPolicyDialog()
    }
    ZButton {
        objectName: box.objectName + "Timecode"
        width: box.width
        fontSize: DefFontSizeSmaler
        text: qsTr("Timecode")
        toolTip: qsTr("Burnt-in timecode")
        checked: WebcamGlobal.renderTimecode
        onClicked: WebcamGlobal.renderTimecode = !WebcamGlobal.renderTimecode
    }
    Row {
        visible: words.resized
        spacing: DefFontSizeMicro
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: qsTr("Width")
        }
        Rectangle {
            width: DefFontSizeNormal_x4 * 1.3
            height: DefFontSizeNormal_x2
            color: GlobalDarkestColor
            radius: 3
            TextInput {
                id: widthInput
                objectName: box.objectName + "Width"
                anchors.centerIn: parent
                width: parent.width - DefFontSizeMicro
                horizontalAlignment: TextInput.AlignHCenter
                color: activeColor
                font.pixelSize: DefFontSizeNormal
                selectByMouse: true
                validator: IntValidator { bottom: 1; top: 1200000 }
                text: String(box.sizeW)
                onAccepted: {
                    var v = parseInt(text)
                    if (!isNaN(v)) {
                        // Video encoders want sides in multiples of eight; pictures do not.
                        if (box.forSequence)
                            WebcamGlobal.sequenceExportSizeW = v
                        else
                            WebcamGlobal.exportSizeW = WebcamGlobal.roundUp(v)
                    }
                    text = Qt.binding(function() { return String(box.sizeW) })
                    root.returnFocus()
                }
                Keys.onEscapePressed: root.returnFocus()
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: "x " + box.sizeH
        }
    }
    ZButton {
        objectName: box.objectName + "Translit"
        width: box.width
        fontSize: DefFontSizeSmaler
        visible: MainWindow.localeName === "ru_RU" && !WebcamGlobal.useFrameNameMask
        text: qsTr("Transliterate Cyrillic to Latin file names")
        checked: WebcamGlobal.translitOn
        onClicked: WebcamGlobal.translitOn = !WebcamGlobal.translitOn
    }
}
