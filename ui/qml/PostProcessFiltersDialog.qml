import QtQuick
import "controls"

// The filters as a dialog, for layouts where the render pane is hidden.
DialogFrame {
    id: dialog
    objectName: "postProcessFiltersDialog"
    title: qsTr("Filters")
    implicitWidth: ControlsPanesBoxW + DefFontSizeNormal_x2
    implicitHeight: Math.min(root.height - DefFontSizeNormal_x4, DefFontSizeNormal_x10 * 4)
    FiltersControls {
        width: parent.width
        height: dialog.height - DefFontSizeNormal_x3 * 2 - closeButton.height
    }
    ZButton {
        id: closeButton
        objectName: "filtersDialogClose"
        anchors.right: parent.right
        width: DefFontSizeNormal_x8
        text: qsTr("Close")
        onClicked: root.closeDialog()
    }
}
