import QtQuick

// The picture sequence's export policy and size.
ExportPolicyDialog {
    objectName: "exportPolicySequence"
    title: qsTr("Sequence export policy")
    forSequence: true
}
