import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import Ov 1.0
import Histogram 1.0
import "controls"

// The timing tab's pane: the animated WebP export, the picture-sequence export, the filters
// and the current frame's information. The pane holds no state beyond its widgets.
Rectangle {
    id: pane
    objectName: "renderPane"
    color: GlobalDarkerColor
    clip: true

    property int currentTab: 0
    property bool animationStarting: false
    // The exposure sheet's paper (0 A4, 1 Letter) and whether the PDF opens once written.
    property int sheetPaper: root.pdfPageFormat()
    property bool sheetPreview: root.pdfPreviewOn()
    readonly property bool rangeTooNarrow: FramesModel.timelineRangeSize <= 1
    readonly property bool projectWithFrames: MainWindow.projectLoaded && FramesModel.framesCount > 0

    RenderStringGenerator { id: summary }

    // ---- exports ----
    function createAnimation() {
        if (animationStarting)
            return
        animationStarting = true
        WebcamGlobal.clearCache()
        WebcamGlobal.resetVideoPlayer(true)
        root.openDialog("Empty.qml")
        animationTimer.restart()
    }

    function refusalReason() {
        if (!MainWindow.projectLoaded)
            return qsTr("Open a project first")
        if (FramesModel.timelineRangeSize < 1)
            return qsTr("The playback range holds no frames")
        return qsTr("Another job is still running. Try again when it has finished")
    }

    function startJob(kind) {
        if (MainWindow.runMovaRobot(kind))
            return true
        if (MainWindow.qmlDialogUrl === "Empty.qml")
            root.closeDialog()
        WebcamGlobal.appendMessage(Ov.RobotMessage, Ov.Error,
                                   (kind === Ov.RenderVideo ? qsTr("Cannot create the animation")
                                    : kind === Ov.ExportVideo ? qsTr("Cannot export the video")
                                                              : qsTr("Cannot export the frames"))
                                   + ": " + refusalReason())
        return false
    }

    function startExport() {
        if (WebcamGlobal.exportPath === "") {
            MainWindow.selectFolderDialog()
            return
        }
        if (MainWindow.currentRobotJob === Ov.NoJob)
            startJob(Ov.ExportFrames)
        else
            MainWindow.breakMovaRobot("1")
    }

    Timer {
        id: animationTimer
        interval: 800
        onTriggered: {
            pane.animationStarting = false
            if (MainWindow.currentRobotJob === Ov.NoJob)
                pane.startJob(Ov.RenderVideo)
            else
                MainWindow.breakMovaRobot("3")
        }
    }

    component RangeWarner: ZButton {
        objectName: "rangeWarner"
        width: height
        text: pane.rangeTooNarrow ? "\u26a0" : "\u2713"
        armed: pane.rangeTooNarrow && enabled
        toolTip: pane.rangeTooNarrow ? qsTr("Specified range is too narrow. Increase it with range selection tool or click this button")
                                     : qsTr("Range is OK")
        enabled: pane.projectWithFrames
        onClicked: if (pane.rangeTooNarrow) WebcamGlobal.maximizeRange()
    }

    // The sound tab, with the mark of the current frame in edit ([M] on the timing tab).
    function editSoundMark() {
        currentTab = 5
        soundBox.editMark()
    }

    component SectionTitle: Text {
        color: activeColor
        font.pixelSize: DefFontSizeNormal
        wrapMode: Text.Wrap
    }

    // ---- tabs ----
    Row {
        id: tabRow
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: DefFontSizeMicro }
        spacing: DefFontSizeNano
        // Video sits beside the other exports; its page comes last in the stack but the sound's.
        // The sound's tab is a square with a note, so the five named tabs keep their room.
        readonly property real soundTabW: DefFontSizeNormal_x2
        readonly property real namedW: width - soundTabW - spacing * 5
        // The named tabs share their room in proportion to their texts, so a long name is not
        // cut while a short one has room to spare.
        readonly property real namedImplicit: {
            var total = 0
            for (var i = 0; i < tabRepeater.count; ++i) {
                var tab = tabRepeater.itemAt(i)
                if (tab && tab.modelData.page !== 5)
                    total += tab.implicitWidth
            }
            return total
        }
        Repeater {
            id: tabRepeater
            model: [
                { name: qsTr("Animation"), page: 0 },
                { name: qsTr("Sequence"), page: 1 },
                { name: qsTr("Video"), page: 4 },
                { name: qsTr("Filters"), page: 2 },
                { name: qsTr("Frame Info"), page: 3 },
                { name: "\u266A", tip: qsTr("Sound"), page: 5 }
            ]
            delegate: ZButton {
                required property var modelData
                objectName: "paneTab" + modelData.page
                width: modelData.page === 5 ? tabRow.soundTabW
                       : tabRow.namedImplicit > 0 ? tabRow.namedW * implicitWidth / tabRow.namedImplicit
                                                  : tabRow.namedW / 5
                fontSize: DefFontSizeSmaler
                text: modelData.name
                toolTip: modelData.tip || ""
                checked: pane.currentTab === modelData.page
                onClicked: pane.currentTab = modelData.page
            }
        }
    }

    StackLayout {
        id: stack
        anchors { left: parent.left; right: parent.right; top: tabRow.bottom; bottom: parent.bottom
                  topMargin: DefFontSizeMicro }
        currentIndex: pane.currentTab

        // Animation
        Flickable {
            objectName: "animationTab"
            contentHeight: animationColumn.implicitHeight + DefFontSizeNormal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            Column {
                id: animationColumn
                x: DefFontSizeMicro
                width: stack.width - DefFontSizeMicro * 3
                spacing: DefFontSizeMicro
                SectionTitle { width: parent.width; text: qsTr("Animated WebP") }
                Row {
                    spacing: DefFontSizeMicro
                    ZButton {
                        objectName: "createAnimation"
                        width: animationColumn.width - DefFontSizeNormal_x2 - DefFontSizeMicro
                        text: MainWindow.currentRobotJob === Ov.RenderVideo ? qsTr("Encoding...") : qsTr("Create Animation")
                        toolTip: summary.animationSummary
                        checked: MainWindow.currentRobotJob === Ov.RenderVideo
                        enabled: FramesModel.timelineRangeSize > 0 && !MainWindow.movaRobotThreadStarted
                        onClicked: pane.createAnimation()
                    }
                    RangeWarner { objectName: "animationRangeWarner" }
                }
                Text {
                    objectName: "animationSummary"
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: defaultGrayColor
                    font.pixelSize: DefFontSizeSmaler
                    text: summary.animationSummary
                }
                ExportResultLine { objectName: "animationResult"; width: parent.width; job: Ov.RenderVideo }
                Text {
                    color: controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    text: qsTr("File Name")
                }
                Row {
                    spacing: DefFontSizeMicro
                    Rectangle {
                        width: animationColumn.width - DefFontSizeNormal_x2 - DefFontSizeMicro
                        height: DefFontSizeNormal_x2
                        color: GlobalDarkestColor
                        radius: 3
                        opacity: enabled ? 1 : 0.4
                        enabled: MainWindow.projectLoaded
                        TextInput {
                            id: fileNameInput
                            objectName: "renderFileName"
                            anchors { fill: parent; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                            verticalAlignment: TextInput.AlignVCenter
                            clip: true
                            color: activeColor
                            font.pixelSize: DefFontSizeNormal
                            selectByMouse: true
                            text: WebcamGlobal.renderFileName
                            onTextEdited: WebcamGlobal.renderFileName = MainWindow.cleanStr(text, true)
                            onAccepted: {
                                WebcamGlobal.renderFileName = MainWindow.cleanStr(text, true)
                                text = WebcamGlobal.renderFileName
                                root.returnFocus()
                            }
                            Keys.onEscapePressed: root.returnFocus()
                        }
                    }
                    ZButton {
                        objectName: "showVideoFolder"
                        width: DefFontSizeNormal_x2
                        text: "\u2197"
                        toolTip: qsTr("Show the animations folder")
                        enabled: MainWindow.projectLoaded
                        onClicked: MainWindow.showInGraphicalShell(MainWindow.videoDirPath)
                    }
                }
                SectionTitle { width: parent.width; text: qsTr("Size & Options") }
                ExportBox { objectName: "animationExportBox"; width: parent.width; forSequence: false }
                SectionTitle { width: parent.width; text: qsTr("WebP Settings") }
                WebpSettingsBox { width: parent.width }
                // The edition writes animated WebP only: the format row stays hidden.
                Item {
                    visible: false
                    Component.onCompleted: WebcamGlobal.renderFormatNameStr = VideoFormatWEBP
                }
            }
        }

        // Sequence
        Flickable {
            objectName: "sequenceTab"
            contentHeight: sequenceColumn.implicitHeight + DefFontSizeNormal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            Column {
                id: sequenceColumn
                x: DefFontSizeMicro
                width: stack.width - DefFontSizeMicro * 3
                spacing: DefFontSizeMicro
                SectionTitle { width: parent.width; text: qsTr("Export captured frames to a sequence") }
                Row {
                    spacing: DefFontSizeMicro
                    ZButton {
                        objectName: "exportAllFrames"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("All Frames")
                        toolTip: qsTr("Export all frames")
                        checked: !WebcamGlobal.exportFramesInRangeOnly
                        onClicked: WebcamGlobal.exportFramesInRangeOnly = false
                    }
                    ZButton {
                        objectName: "exportInRange"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("In Range")
                        toolTip: qsTr("Export frames in range from %1 to %2 (%3)")
                                 .arg(FramesModel.timelineRangeStart + FramesModel.startIndex)
                                 .arg(FramesModel.timelineRangeEnd + FramesModel.startIndex)
                                 .arg(FramesModel.timelineRangeSize)
                        checked: WebcamGlobal.exportFramesInRangeOnly
                        onClicked: WebcamGlobal.exportFramesInRangeOnly = true
                    }
                }
                Text {
                    objectName: "sequenceSummary"
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: defaultGrayColor
                    font.pixelSize: DefFontSizeSmaler
                    text: summary.sequenceSummary
                }
                Row {
                    spacing: DefFontSizeNano
                    Repeater {
                        model: [
                            { name: "PNG", value: Ov.ExportPNG, tip: qsTr("Export as PNG") },
                            { name: "JPG", value: Ov.ExportJPG, tip: qsTr("Export as JPEG") },
                            { name: "TIFF", value: Ov.ExportTIFF, tip: qsTr("Export as TIFF") },
                            { name: "WEBP", value: Ov.ExportWEBP, tip: qsTr("Export as WEBP with 100% quality") },
                            { name: "BMP", value: Ov.ExportBMP, tip: qsTr("Export as BMP - device independent bitmap (DIB)") }
                        ]
                        delegate: ZButton {
                            required property var modelData
                            objectName: "format" + modelData.name
                            width: (sequenceColumn.width - DefFontSizeNano * 4) / 5
                            fontSize: DefFontSizeSmaler
                            text: modelData.name
                            toolTip: modelData.tip
                            checked: WebcamGlobal.exportPicFormat === modelData.value
                            onClicked: WebcamGlobal.exportPicFormat = modelData.value
                        }
                    }
                }
                ExportBox { objectName: "sequenceExportBox"; width: parent.width; forSequence: true }
                SectionTitle { width: parent.width; text: qsTr("Output folder") }
                Text {
                    objectName: "exportPathText"
                    width: parent.width
                    elide: Text.ElideMiddle
                    color: WebcamGlobal.exportPath !== "" ? controlsTextColor : defaultGrayColor
                    font.pixelSize: DefFontSizeSmaler
                    text: WebcamGlobal.exportPath !== "" ? WebcamGlobal.exportPath : qsTr("No folder chosen")
                }
                Row {
                    spacing: DefFontSizeMicro
                    ZButton {
                        objectName: "selectOutputFolder"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("Select output folder")
                        onClicked: { MainWindow.selectFolderDialog(); root.returnFocus() }
                    }
                    ZButton {
                        objectName: "showOutputFolder"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("Show output folder")
                        enabled: WebcamGlobal.exportPath !== ""
                        onClicked: MainWindow.showInGraphicalShell(WebcamGlobal.exportPath)
                    }
                }
                Row {
                    spacing: DefFontSizeMicro
                    ZButton {
                        objectName: "startExport"
                        width: sequenceColumn.width - DefFontSizeNormal_x2 - DefFontSizeMicro
                        text: MainWindow.currentRobotJob === Ov.ExportFrames ? qsTr("Exporting...") : qsTr("Start Export")
                        toolTip: summary.sequenceSummary
                        checked: MainWindow.currentRobotJob === Ov.ExportFrames
                        enabled: !MainWindow.movaRobotThreadStarted && MainWindow.projectLoaded
                                 && (!pane.rangeTooNarrow || !WebcamGlobal.exportFramesInRangeOnly)
                        onClicked: pane.startExport()
                    }
                    RangeWarner { objectName: "sequenceRangeWarner" }
                }
                ExportResultLine { objectName: "sequenceResult"; width: parent.width; job: Ov.ExportFrames }

                // The frame-by-frame timing chart of the film, as a PDF or on paper.
                SectionTitle { width: parent.width; text: qsTr("Exposure sheet") }
                Row {
                    spacing: DefFontSizeMicro
                    Repeater {
                        model: [qsTr("A4"), qsTr("Letter")]
                        delegate: ZButton {
                            required property string modelData
                            required property int index
                            objectName: "sheetPaper" + index
                            width: (sequenceColumn.width - DefFontSizeMicro) / 2
                            fontSize: DefFontSizeSmaler
                            text: modelData
                            toolTip: qsTr("Paper size of the exposure sheet")
                            checked: pane.sheetPaper === index
                            onClicked: {
                                pane.sheetPaper = index
                                MainWindow.addSetting("pdfpageformat", index)
                            }
                        }
                    }
                }
                ZCheck {
                    objectName: "sheetOpenWhenWritten"
                    width: parent.width
                    text: qsTr("Open the PDF when written")
                    checked: pane.sheetPreview
                    onToggled: (on) => {
                        pane.sheetPreview = on
                        MainWindow.addSetting("previewpdf", on)
                    }
                }
                Row {
                    spacing: DefFontSizeMicro
                    ZButton {
                        objectName: "writeExposureSheet"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("Save as PDF…")
                        toolTip: qsTr("Save the exposure sheet as PDF")
                        enabled: pane.projectWithFrames
                        onClicked: root.writeExposureSheet()
                    }
                    ZButton {
                        objectName: "printExposureSheet"
                        width: (sequenceColumn.width - DefFontSizeMicro) / 2
                        fontSize: DefFontSizeSmaler
                        text: qsTr("Print…")
                        toolTip: qsTr("Print the exposure sheet")
                        enabled: pane.projectWithFrames
                        onClicked: root.printExposureSheet()
                    }
                }
            }
        }

        // Filters
        FiltersControls { }

        // Frame information
        Item {
            objectName: "frameInfoTab"
            Column {
                id: infoColumn
                x: DefFontSizeMicro
                width: stack.width - DefFontSizeMicro * 3
                spacing: DefFontSizeMicro
                SectionTitle { width: parent.width; text: qsTr("Frame Info") }
                Rectangle {
                    width: parent.width
                    height: width * 0.4
                    color: GlobalDarkestColor
                    visible: FramesModel.playingCaptured
                    Histogram {
                        objectName: "frameHistogram"
                        anchors { fill: parent; margins: 2 }
                        running: MainWindow.projectLoaded && !FramesModel.playing && stack.currentIndex === 3
                        bodyColor: controlsTextColor
                        // Read again when the tab opens: data that came while it was closed was not taken.
                        histogramData: running ? ramPreview.previewItem.histogramDataY : []
                    }
                }
                Text {
                    objectName: "frameSizeText"
                    width: parent.width
                    color: controlsTextColor
                    font.pixelSize: DefFontSizeSmaler
                    text: qsTr("Frame Size") + ": " + ramPreview.previewItem.sourceImageWidth + " x "
                          + ramPreview.previewItem.sourceImageHeight + "  "
                          + (FramesModel.currentCaptured.lastIndexOf(".") >= 0
                             ? FramesModel.currentCaptured.substring(FramesModel.currentCaptured.lastIndexOf(".") + 1).toUpperCase()
                             : "")
                }
                Text {
                    objectName: "frameMetaText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 6
                    elide: Text.ElideRight
                    color: defaultGrayColor
                    font.pixelSize: DefFontSizeSmaler
                    visible: text !== ""
                    text: {
                        if (stack.currentIndex !== 3 || FramesModel.currentCaptured === "")
                            return ""
                        var meta = WebcamGlobal.readFrameMeta(FramesModel.currentCaptured)
                        var lines = []
                        for (var k in meta)
                            lines.push(k + ": " + meta[k])
                        return lines.join("\n")
                    }
                }
            }
            // The frames of the project, following the current frame while nothing plays.
            ListView {
                id: frameList
                objectName: "paneFrameList"
                property bool modelConnected: true
                anchors { left: parent.left; right: parent.right; top: infoColumn.bottom; bottom: parent.bottom
                          topMargin: DefFontSizeMicro; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: modelConnected ? FramesModel : null
                currentIndex: FramesModel.currentIndex
                highlightFollowsCurrentItem: false
                reuseItems: true
                C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
                delegate: Rectangle {
                    required property int index
                    required property string capFull
                    width: frameList.width - DefFontSizeMicro
                    height: DefFontSizeNormal_x2 * 0.8
                    color: index === FramesModel.currentIndex ? GlobalDarkestColor : "transparent"
                    Text {
                        anchors { left: parent.left; leftMargin: DefFontSizeMicro; verticalCenter: parent.verticalCenter }
                        width: parent.width - DefFontSizeMicro * 2
                        elide: Text.ElideMiddle
                        color: index === FramesModel.currentIndex ? activeColor : controlsTextColor
                        font.pixelSize: DefFontSizeSmaler
                        text: (index + FramesModel.startIndex) + "  " + capFull
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { FramesModel.currentIndex = index; root.returnFocus() }
                    }
                }
                Connections {
                    target: FramesModel
                    function onCurrentIndexChanged() {
                        if (!FramesModel.playing && FramesModel.currentAction === Ov.ActNoAction
                                && FramesModel.currentIndex >= 0 && frameList.count > 0)
                            frameList.positionViewAtIndex(FramesModel.currentIndex, ListView.Contain)
                    }
                }
                Connections {
                    target: MainWindow
                    function onDisconnectModel() { frameList.modelConnected = false }
                    function onConnectModel() { frameList.modelConnected = true }
                }
            }
        }

        // Video
        Flickable {
            objectName: "videoTab"
            contentHeight: videoColumn.implicitHeight + DefFontSizeNormal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
            Column {
                id: videoColumn
                x: DefFontSizeMicro
                width: stack.width - DefFontSizeMicro * 3
                spacing: DefFontSizeMicro
                SectionTitle { width: parent.width; text: qsTr("Video file") }
                VideoExportBox {
                    objectName: "videoExportBox"
                    width: parent.width
                    onExportRequested: {
                        if (MainWindow.currentRobotJob === Ov.NoJob)
                            pane.startJob(Ov.ExportVideo)
                        else
                            MainWindow.breakMovaRobot("1")
                    }
                }
                SectionTitle { width: parent.width; text: qsTr("Size & Options") }
                ExportBox { objectName: "videoPolicyBox"; width: parent.width; forSequence: false }
            }
        }

        // Sound
        Flickable {
            objectName: "soundTab"
            contentHeight: soundColumn.implicitHeight + DefFontSizeNormal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: soundColumn
                x: DefFontSizeMicro
                width: stack.width - DefFontSizeMicro * 3
                spacing: DefFontSizeMicro
                SectionTitle { width: parent.width; text: qsTr("Sound track") }
                SoundBox { id: soundBox; width: parent.width }
            }
        }
    }

    Connections {
        target: MainWindow
        function onProjLoadedChanged() {
            if (MainWindow.projectLoaded)
                fileNameInput.text = WebcamGlobal.renderFileName
        }
    }
}
