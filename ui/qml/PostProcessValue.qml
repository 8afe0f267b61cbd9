import QtQuick
import "controls"

// One filter value: a slider bound to its entry of the post-processing settings. Letting go of
// the handle writes the value, or removes the entry when the value is the default (the filter
// step is then skipped).
SliderNew {
    id: value
    property string key: ""
    property real displayDivider: 1
    // Added to the shown value: a factor that leaves the picture as it is reads 1.
    property real displayOffset: 0
    property int displayDecimals: 0
    property string unit: ""
    readonly property var stored: WebcamGlobal.postProcessSettings[key]
    toolTip: qsTr("Min: %1, Max: %2").arg(shown(from)).arg(shown(to))
    value: stored === undefined || isNaN(Number(stored)) ? defaultValue : Number(stored)
    valueText: shown(liveValue) + unit

    // In the interface language's number form ("1,50" in Russian).
    function shown(v) { return Number(displayOffset + v / displayDivider).toLocaleString(Qt.locale(), "f", displayDecimals) }

    function commit(v) {
        var rounded = Math.round(v * 100) / 100
        if (rounded === defaultValue)
            WebcamGlobal.removePostProcessSetting(key)
        else
            WebcamGlobal.setPostProcessSetting(key, rounded)
    }
    onReleased: (v) => commit(v)
    onDefaults: WebcamGlobal.removePostProcessSetting(key)
}
