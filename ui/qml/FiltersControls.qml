import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import "controls"

// The filters tab: the switch, then chroma key, background and the three value filters. The
// controls only edit the settings map; the RAM preview shows the result.
Flickable {
    id: tab
    objectName: "filtersControls"
    readonly property bool filtersOn: WebcamGlobal.postProcessing === Ov.NonRealtimeProcessing
    contentHeight: column.implicitHeight + DefFontSizeNormal
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }

    Column {
        id: column
        x: DefFontSizeMicro
        width: tab.width - DefFontSizeMicro * 3
        spacing: DefFontSizeMicro

        Row {
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "filtersSwitch"
                width: column.width * 0.45
                text: tab.filtersOn ? qsTr("Filters On") : qsTr("Filters Off")
                toolTip: qsTr("Filters preview")
                checked: tab.filtersOn
                enabled: MainWindow.projectLoaded
                onClicked: {
                    if (WebcamGlobal.postProcessing === Ov.NonRealtimeProcessing)
                        WebcamGlobal.postProcessing = Ov.NoProcessing
                    else if (WebcamGlobal.postProcessing === Ov.NoProcessing)
                        WebcamGlobal.postProcessing = Ov.NonRealtimeProcessing
                }
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: DefFontSizeMicro
                visible: tab.filtersOn && WebcamGlobal.ramPreviewCaching
                C.BusyIndicator { width: DefFontSizeNormal_x2; height: width; running: parent.visible }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    color: NoteColor
                    font.pixelSize: DefFontSizeSmaler
                    text: qsTr("Processing, please wait...")
                }
            }
        }
        Column {
            width: column.width
            spacing: DefFontSizeNormal
            enabled: MainWindow.projectLoaded && tab.filtersOn
            // The controls dim themselves when disabled; the column adds only a little.
            opacity: enabled ? 1 : 0.85
            ChromaBox { width: parent.width }
            PostProcessBackground { width: parent.width }
            PostProcessValue {
                objectName: "filterContrast"
                width: parent.width
                key: "contrast"
                title: qsTr("Adjust Contrast")
                from: 0; to: 40; stepSize: 0.1; defaultValue: 0
                displayDivider: 10
                // The stored strength 0 leaves the picture unchanged: shown as a factor of 1.
                displayOffset: 1
                displayDecimals: 2
                unit: "\u00d7"
            }
            PostProcessValue {
                objectName: "filterDenoise"
                width: parent.width
                key: "denoise"
                title: qsTr("Remove Noise")
                from: 0; to: 100; defaultValue: 0
            }
            PostProcessValue {
                objectName: "filterSaturation"
                width: parent.width
                key: "saturation"
                title: qsTr("Adjust Saturation")
                from: 0; to: 100; defaultValue: 50
            }
        }
    }
}
