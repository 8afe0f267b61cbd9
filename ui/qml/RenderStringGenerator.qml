import QtQuick
import Ov 1.0
import PaneLogic 1.0

// The output summaries of the render pane, recomputed from the settings they read. The
// animation summary is also handed to the global state, which the job and the tool tips read.
QtObject {
    readonly property int policy: WebcamGlobal.videoExportPolicy
    readonly property bool resized: policy === Ov.ExportPolicyCroppedAndResized
    readonly property string policyWord: policy === Ov.ExportPolicyCropped ? qsTr("crop")
                                         : (resized ? qsTr("crop & scale") : qsTr("scale"))
    readonly property string filtersWord: WebcamGlobal.postProcessing === Ov.NonRealtimeProcessing
                                          ? qsTr("filters") : ""
    readonly property string timecodeWord: WebcamGlobal.renderTimecode ? qsTr("timecode") : ""
    readonly property string effectsWord: WebcamGlobal.applyPostProcessEffects ? qsTr("effects") : ""
    readonly property string formatName: PaneLogic.formatName(WebcamGlobal.exportPicFormat)
    readonly property string animationSettings:
        PaneLogic.settingsText(resized ? WebcamGlobal.exportSizeW : WebcamGlobal.cropAreaW,
                               resized ? WebcamGlobal.exportSizeH : WebcamGlobal.cropAreaH,
                               policyWord, [filtersWord, timecodeWord, effectsWord])
    readonly property string sequenceSettings:
        PaneLogic.settingsText(resized ? WebcamGlobal.sequenceExportSizeW : WebcamGlobal.cropAreaW,
                               resized ? WebcamGlobal.sequenceExportSizeH : WebcamGlobal.cropAreaH,
                               policyWord, [filtersWord, timecodeWord])
    readonly property string sequenceSummary: formatName + " " + sequenceSettings
    readonly property string animationSummary: WebcamGlobal.renderFormatNameStr.toUpperCase() + " "
                                               + animationSettings

    onAnimationSummaryChanged: WebcamGlobal.videoRenderSettsStr = animationSummary
    Component.onCompleted: WebcamGlobal.videoRenderSettsStr = animationSummary
}
