import QtQuick
import "controls"

// A question with its answers; Return answers with the first, Escape with the last.
DialogFrame {
    id: dialog
    property string question: ""
    property var answers: []        // [{ text, action }]
    signal answered(int choice)
    // A question: clicks around it change nothing beneath (see Dialog.qml).
    readonly property bool holdsClicks: true
    implicitWidth: Math.max(DialogWidth * 0.7, buttons.implicitWidth + DefFontSizeNormal_x4)
    Text {
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        text: dialog.question
    }
    Item { width: 1; height: DefFontSizeNormal }
    Row {
        id: buttons
        anchors.right: parent.right
        spacing: DefFontSizeMicro
        Repeater {
            model: dialog.answers
            delegate: ZButton {
                required property var modelData
                required property int index
                objectName: "answer" + index
                width: Math.max(implicitWidth, DefFontSizeNormal_x8)
                text: modelData.text
                checked: index === 0
                onClicked: dialog.answers[index].action()
            }
        }
    }
    Connections {
        target: WebcamGlobal
        function onGlobalConfirm() { if (dialog.answers.length > 0) dialog.answers[0].action() }
    }
}
