/*
 * Gathers the program's enumerations in one QObject subclass, so that Q_ENUM registers each one
 * with the meta-object system. QMetaEnum can then map values to names, and QDebug prints them by
 * name. No enumerator sets its own number. Each enum therefore starts at 0 and counts up by one in
 * the order written. Adding a name at the end keeps every stored number. Inserting one shifts
 * every later value by one.
 */
#pragma once
#include <QObject>

// Every enumeration the interface documents and the program objects exchange as plain integers.
// The numbers are stored in settings and project files: never renumber or reorder them.
class Ov : public QObject
{
    Q_OBJECT
public:
    // Holds no state of its own. A parent QObject, when given, owns the instance and deletes it.
    explicit Ov(QObject *parent = nullptr) : QObject(parent) {}

    // FullScaleImage is 0 and HistogramImage 3.
    enum BufferPlayerMode { FullScaleImage, WaveformImage, VectorscopeImage, HistogramImage };
    Q_ENUM(BufferPlayerMode)
    enum WebcamProperties {
        WebcamBrightness, WebcamContrast, WebcamSaturation, WebcamHue, WebcamGain, WebcamExposure,
        WebcamAutoExposure, WebcamSharpness, WebcamZoom, WebcamFocus, WebcamAutofocus
    };
    Q_ENUM(WebcamProperties)
    enum ExportPolicy {
        ExportPolicyCropped, ExportPolicyFitByWidth, ExportPolicyFitByHeight,
        ExportPolicyCroppedAndResized
    };
    Q_ENUM(ExportPolicy)
    enum BlendType {
        NoBlend, BlendDarken, BlendMultiply, BlendColorBurn, BlendLighten, BlendScreen,
        BlendColorDodge, BlendOverlay, BlendSoftLight, BlendHardLight, BlendDifference,
        BlendExclusion, BlendPlus, BlendXor
    };
    Q_ENUM(BlendType)
    enum CapturingDevice {
        NoCapturingDevice, CapturingDeviceWebcam, CapturingDeviceCanonEOS, CapturingDeviceSony,
        CapturingDeviceHDMITethering
    };
    Q_ENUM(CapturingDevice)
    enum AfterConfirmAction {
        NoAfterConfirmAction, QuitAfterConfirm, OpenProjectAfterConfirm, CreateProjectAfterConfirm
    };
    Q_ENUM(AfterConfirmAction)
    enum UndoRedoTypes { ActionMove, ActionInsert, ActionRemove, ActionModify, NoUndoAction };
    Q_ENUM(UndoRedoTypes)
    enum ImportTargets { CapturedImages, ReferenceImages, CapturedAndReferenceImages, NoTarget };
    Q_ENUM(ImportTargets)
    enum PrintTypes { PrintToPDF, PrintToPrinter, NoPrint };
    Q_ENUM(PrintTypes)
    enum OnOffState { Enable, Disable };
    Q_ENUM(OnOffState)
    enum NumericDirection { Increase, Decrease };
    Q_ENUM(NumericDirection)
    enum Orientation { Vertical, Horizontal };
    Q_ENUM(Orientation)
    enum ButtonToggleTypes { NoToggle, ToggleAsButton, ToggleAsTab };
    Q_ENUM(ButtonToggleTypes)
    enum AppTabs { CaptureTab, TimingTab, VideoTab, DocsTab };
    Q_ENUM(AppTabs)
    enum AbstractDirections { Forward, Backward, NoDirection };
    Q_ENUM(AbstractDirections)
    enum StackDirections { NoStack, StackFuture, StackPast };
    Q_ENUM(StackDirections)
    enum FlipFlopTypes { FadeFlipFlop, FlashFlipFlop, NoFlipFlop };
    Q_ENUM(FlipFlopTypes)
    enum RobotJobTypes { RenderVideo, SplitVideo, GenThumbnails, ExportFrames, NoJob, UpdateFromRAWs,
        ExportVideo };
    Q_ENUM(RobotJobTypes)
    enum UpdateRAWJobTypes { UpdateRAWCurrentOnly, UpdateRAWAll, UpdateRAWInRange, UpdateRAWNone };
    Q_ENUM(UpdateRAWJobTypes)
    enum TimelineInRangePosition { FirstInRange, LastInRange, InRange, NotInRange };
    Q_ENUM(TimelineInRangePosition)
    enum FilesFilterTypes {
        ProjectFilesFilter,
        NewProjectFilesFilter,
        VideoFilesFilter,
        ImageFilesFilter,
        IccProfilesFilter,
        ExecudablesFilter,
        ExpoImagesFilter,
        SoundFilesFilter
    };
    Q_ENUM(FilesFilterTypes)
    enum MessageTypes { FatalError, Error, Warning, Info };
    Q_ENUM(MessageTypes)
    enum MessageSources {
        CommonMessage, CameraMessage, RobotMessage, FileMessage, ZeitRafferMessage,
        VideoPlayerMessage
    };
    Q_ENUM(MessageSources)
    enum OpenFileEvents {
        FileIsOk, FilePathEmpty, FileDoesntExists, FileAlreadyOpened, FileXMLunparseble,
        FileSelectionCanceled, NotZoetrixFile, LegacyFile
    };
    Q_ENUM(OpenFileEvents)
    enum AdditionalWindows {
        PreviewWindow, HelpWindow, VideoPlayerWindow, LightboxWindow, VideoVillageWindow,
        Oscilloscope
    };
    Q_ENUM(AdditionalWindows)
    enum LightboxMode { LightboxModeColor, LightboxModePicture };
    Q_ENUM(LightboxMode)
    enum RenderPositions { OnTop, OnRight, OnBottom, OnLeft };
    Q_ENUM(RenderPositions)
    enum SaveMode { SaveProjectAs, SaveProject, SaveProjectAndCleanup, SaveProjectXMLonly, NewProject };
    Q_ENUM(SaveMode)
    enum ActTypes {
        ActNoAction, ActDelete, ActClearCaptured, ActClearReference, ActClearFrameContents,
        ActSelect, ActDeselect, ActDismiss, ActDuplicateAndMoveFrames, ActDuplicateFrames,
        ActMoveFrames, ActSetGUID, ActSetMirrored, ActUnsetMirrored, ActSearchStaticness,
        ActSearchHiddenFrames, ActCheckImageMissing, ActInsert, ActHideFrames
    };
    Q_ENUM(ActTypes)
    // The frame roles (Kuda*: the frame's own, next and previous guid); kept names: the documents use them.
    enum MovaRoles {
        FrameIndex, KudaGUID, KudaNextGUID, KudaPrevGUID, UndoAction, Ingroup, CapFull, CapTIFF,
        CapRAW, CapTumb, RefFull, RefTumb, StaticState, PhaseNumber, GUID, NextGUID, PrevGUID,
        GotCapImage, GotRefImage, Mirrored, CapFullMissing, RefFullMissing, Hidden, BackgroundFull
    };
    Q_ENUM(MovaRoles)
    enum FrameWrappers { NoFrameWrapper, StaticFrameWrapper, FileInfoFrameWrapper };
    Q_ENUM(FrameWrappers)
    enum RunningOS { WindowsOS, LinuxOS, MacOS };
    Q_ENUM(RunningOS)
    enum RangePositions {
        ReachedStart, ReachedEnd, ReachedRangeStart, ReachedRangeEnd, UndefinedPosition
    };
    Q_ENUM(RangePositions)
    enum CurrentThreadOperations {
        OCopyFrames, OAddFrames, OCopyFramesOnSaveAs, OCleanupProject, OMakeExpolist, ONoOperation
    };
    Q_ENUM(CurrentThreadOperations)
    enum ExportPicFormats { ExportPNG, ExportJPG, ExportTIFF, ExportWEBP, ExportBMP };
    Q_ENUM(ExportPicFormats)
    enum CaptureMode { CaptureModeNone, CaptureModeAppend, CaptureModeReplace };
    Q_ENUM(CaptureMode)
    enum PostProcessingTypes { NoProcessing, RealtimeProcessing, NonRealtimeProcessing };
    Q_ENUM(PostProcessingTypes)
    enum ScalePolicy { ScaleToFit, ScaleByWidth, ScaleByHeight };
    Q_ENUM(ScalePolicy)
};
