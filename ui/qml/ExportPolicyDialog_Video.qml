import QtQuick

// The animation's export policy and size.
ExportPolicyDialog {
    objectName: "exportPolicyVideo"
    title: qsTr("Animation export policy")
    forSequence: false
}
