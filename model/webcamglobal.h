#pragma once
#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include "model/videoeffecttext.h"
#include "model/webcamglobalprops.h"
#include "model/webcamglobalvalues.h"

class PresetManager;

// The one object through which the documents and the program's own objects share every
// setting and every piece of transient state that is not a frame, and the hub of the
// interface's parameterless "event" signals.
//
// Design contract:
// - All stored values live in m_v (WebcamGlobalValues), whose member initialisers are the start
//   values. resetToDefaults() goes back to them, keeping the properties that outlive a project.
// - Each property is declared with one macro of webcamglobalprops.h naming its write rule.
//   Writers with a rule of their own live in webcamglobal.cpp (state), webcamglobal_geometry.cpp
//   (display scale, crop area, export sizes), webcamglobal_tools.cpp (colours and utilities),
//   webcamglobal_presets.cpp and webcamglobal_effects.cpp.
// - The object lives on the GUI thread and takes no locks. It reads and writes no settings and
//   no project file: its owners do that through the properties.
class WebcamGlobal : public QObject
{
    Q_OBJECT

    // clang-format off
    // ---- Window and interface state ----------------------------------------------------------
    ZV_CUSTOM     (bool,     projectChanged,              ProjectChanged)         // plain; false also emits saved()
    ZV_PLAIN      (bool,     busy,                        Busy)
    ZV_PLAIN      (bool,     ready,                       Ready)
    ZV_PLAIN      (bool,     savingFrame,                 SavingFrame)
    ZV_ON_CHANGE  (int,      currentActiveTab,            CurrentActiveTab)
    ZV_PLAIN      (QString,  mainTabsState,               MainTabsState)
    ZV_ON_CHANGE  (int,      afterConfirmAction,          AfterConfirmAction)
    ZV_ON_CHANGE  (QString,  openProjectAfterConfirmPath, OpenProjectAfterConfirmPath)
    ZV_PLAIN      (int,      currWinId,                   CurrWinId)
    ZV_PLAIN      (bool,     dialogRemainsVisible,        DialogRemainsVisible)
    ZV_CUSTOM     (bool,     printScreenModeOn,           PrintScreenModeOn)      // always stores false
    ZV_PLAIN      (QString,  uptime,                      Uptime)
    ZV_PLAIN      (bool,     showToolTips,                ShowToolTips)
    ZV_PLAIN      (int,      fontSize,                    FontSize)
    ZV_CUSTOM     (bool,     soundsOn,                    SoundsOn)               // plain; also beepWhenCapturedChanged
    ZV_DERIVED    (bool,     beepWhenCaptured,            BeepWhenCaptured)       // soundsOn && own flag
    ZV_CUSTOM     (bool,     rightPanelPinned,            RightPanelPinned)       // on change; copies to rightPanelExpanded
    ZV_DERIVED    (bool,     rightPanelExpanded,          RightPanelExpanded)     // pinned || own flag
    ZV_ON_CHANGE  (bool,     timelineInteractive,         TimelineInteractive)
    ZV_PLAIN      (bool,     flickInteractive,            FlickInteractive)
    ZV_PLAIN      (bool,     timelineCompact,             TimelineCompact)
    ZV_ON_CHANGE  (int,      frameWrapper,                FrameWrapper)
    ZV_DERIVED    (bool,     montageMode,                 MontageMode)            // reads true; writes ignored
    ZV_CUSTOM     (QVariant, hoveredItem,                 HoveredItem)            // plain; an item is watched and dropped when destroyed
    ZV_ON_CHANGE  (QVariant, hoveredFrame,                HoveredFrame)
    ZV_ON_CHANGE  (QString,  lastVisitedWebUrl,           LastVisitedWebUrl)
    ZV_ON_CHANGE  (QString,  currentWebUrl,               CurrentWebUrl)
    ZV_PLAIN      (bool,     layersSettingsOn,            LayersSettingsOn)
    ZV_PLAIN      (bool,     pointsVisible,               PointsVisible)
    ZV_DERIVED    (bool,     histogramOn,                 HistogramOn)            // one flag, two names
    ZV_DERIVED    (bool,     ramHistogramOn,              RamHistogramOn)
    ZV_ON_CHANGE_C(bool,     techInfoOn,                  TechInfoOn)
    ZV_PLAIN      (bool,     jumpToLastFrame,             JumpToLastFrame)

    // ---- Camera, capture and frame naming ----------------------------------------------------
    ZV_CUSTOM     (bool,     connected,                   Connected)              // plain; false also clears focusFrameOn
    ZV_CUSTOM     (bool,     paused,                      Paused)                 // pause rule
    ZV_CUSTOM_N   (int,      camindex,                    Camindex, camIndexChanged) // on change
    ZV_PLAIN      (int,      connectedCamIndex,           ConnectedCamIndex)      // triggers updateCoordSystemSize()
    ZV_PLAIN      (int,      lastWebcamIndex,             LastWebcamIndex)
    ZV_PLAIN      (QString,  cameraName,                  CameraName)
    ZV_PLAIN      (QString,  realCameraName,              RealCameraName)
    ZV_PLAIN      (QString,  cameraErrorString,           CameraErrorString)
    ZV_PLAIN      (QString,  cameraMessageText,           CameraMessageText)
    ZV_PLAIN      (QString,  unsavedCapturedTumb,         UnsavedCapturedTumb)
    ZV_PLAIN      (QString,  unsavedCapturedFull,         UnsavedCapturedFull)
    ZV_ON_CHANGE  (int,      capturingInprogress,         CapturingInprogress)
    ZV_ON_CHANGE  (int,      shotsInProgress,             ShotsInProgress)        // asked for, picture not yet written
    ZV_ON_CHANGE  (int,      shotsAwaitingFrame,          ShotsAwaitingFrame)     // asked for, frame not yet shown
    ZV_ON_CHANGE  (bool,     captureQueueFull,            CaptureQueueFull)       // no more shots until one is written
    ZV_DERIVED    (qreal,    fps,                         Fps)                    // held as an int
    ZV_CUSTOM     (int,      width,                       Width)                  // plain; rescales
    ZV_CUSTOM     (int,      height,                      Height)                 // plain; rescales
    ZV_ON_CHANGE_C(int,      frameWidth,                  FrameWidth)
    ZV_ON_CHANGE_C(int,      frameHeight,                 FrameHeight)
    ZV_PLAIN      (float,    camScale,                    CamScale)
    ZV_PLAIN      (bool,     cameraZoomed,                CameraZoomed)
    ZV_PLAIN      (bool,     focusFrameOn,                FocusFrameOn)
    ZV_READONLY   (bool,     closeWhenDisconnected)
    ZV_ON_CHANGE  (QString,  camboxState,                 CamboxState)
    ZV_DERIVED    (bool,     cameraPanModeOn,             CameraPanModeOn)        // stores, reads true
    ZV_PLAIN      (bool,     cameraToolsOn,               CameraToolsOn)
    ZV_PLAIN      (bool,     applyCameraWB,               ApplyCameraWB)
    ZV_PLAIN      (bool,     preserveHighlights,          PreserveHighlights)
    ZV_PLAIN      (int,      preserveHighlightsValue,     PreserveHighlightsValue)
    ZV_IN_RANGE   (int,      updateRAWImageType,          UpdateRAWImageType, 0, 3)
    ZV_PLAIN      (bool,     cropRAWtoCoordSystem,        CropRAWtoCoordSystem)
    ZV_PLAIN      (QString,  iccPath,                     IccPath)
    ZV_IN_RANGE   (int,      powerFactor,                 PowerFactor, 20, 500)
    ZV_CLAMPED_C  (int,      digitalExposure,             DigitalExposure, 3, 80)
    ZV_PLAIN_C    (bool,     applyDigitalExposure,        ApplyDigitalExposure)
    ZV_CUSTOM     (bool,     grayscale,                   Grayscale)              // on change, +changed; true clears eyedropperOn
    ZV_PLAIN_C    (bool,     rotate,                      Rotate)
    ZV_CUSTOM     (int,      averagePictures,             AveragePictures)        // 1, 2, 4, 8 or 16 (others ignored); on change, +changed
    ZV_ON_CHANGE  (int,      averagingDone,               AveragingDone)          // pictures the averaged shot has taken
    ZV_ON_CHANGE  (int,      averagingTotal,              AveragingTotal)         // pictures it takes; 0: no averaging
    ZV_ON_CHANGE  (int,      focusCheck,                  FocusCheck)             // camera pixels per screen pixel while the focus check is held; 0: off
    ZV_ON_CHANGE_C(int,      stackMode,                   StackMode)
    ZV_CUSTOM_N   (int,      stackDepth,                  StackDepth, stackPastChanged) // 1..4, on change, +changed
    ZV_PLAIN      (bool,     zeitRafferRunning,           ZeitRafferRunning)
    ZV_READONLY   (QString,  frameExt)
    ZV_PLAIN      (QString,  thumbExt,                    ThumbExt)
    ZV_READONLY   (QString,  frameLabel)
    ZV_READONLY   (QString,  thumbLabel)
    ZV_PLAIN      (bool,     useFrameNameMask,            UseFrameNameMask)
    ZV_CUSTOM     (QString,  frameNameMask,               FrameNameMask)          // empty ignored, else plain
    ZV_READONLY   (QVariantMap, frameMeta)

    // ---- Display geometry, crop area and export sizes ----------------------------------------
    ZV_PLAIN      (int,      maxScreenWidth,              MaxScreenWidth)
    ZV_PLAIN      (int,      maxScreenHeight,             MaxScreenHeight)
    ZV_CUSTOM_N   (qreal,    displayScale,                DisplayScale, displayScaleChanged) // > 0 and differs
    ZV_PLAIN      (qreal,    coordSystemScale,            CoordSystemScale)
    ZV_CUSTOM     (qreal,    coordSystemWidth,            CoordSystemWidth)       // > 0, on change; rescales
    ZV_CUSTOM     (qreal,    coordSystemHeight,           CoordSystemHeight)      // > 0, plain; rescales
    ZV_CUSTOM     (bool,     resize,                      Resize)                 // on change, +changed; rescales
    ZV_ON_CHANGE_C(bool,     smoothRender,                SmoothRender)
    ZV_CUSTOM     (qreal,    videoScaleFactor,            VideoScaleFactor)       // ~0 ignored, else 0.1..3
    ZV_CUSTOM     (qreal,    ramScaleFactor,              RamScaleFactor)
    ZV_CUSTOM     (qreal,    camScaleFactor,              CamScaleFactor)
    ZV_CUSTOM     (bool,     crop,                        Crop)                   // true also sets cropAreaOn; +changed
    ZV_PLAIN_C    (bool,     cropAreaOn,                  CropAreaOn)
    ZV_PLAIN      (int,      cropAreaX,                   CropAreaX)
    ZV_PLAIN      (int,      cropAreaY,                   CropAreaY)
    ZV_CUSTOM     (int,      cropAreaW,                   CropAreaW)              // 10..1 200 000, proportion, exports
    ZV_CUSTOM     (int,      cropAreaH,                   CropAreaH)
    ZV_CUSTOM     (qreal,    cropAreaProportion,          CropAreaProportion)
    ZV_PLAIN      (float,    camScaledCropAreaW,          CamScaledCropAreaW)
    ZV_PLAIN      (float,    camScaledCropAreaH,          CamScaledCropAreaH)
    ZV_READONLY_N (qreal,    cropAreaWScale,              cropAreaScaleWChanged)
    ZV_READONLY_N (qreal,    cropAreaHScale,              cropAreaScaleHChanged)
    ZV_CUSTOM_N   (int,      exportSizeW,                 ExportSizeW, exportSizeChanged) // derives the pair
    ZV_CUSTOM_N   (int,      exportSizeH,                 ExportSizeH, exportSizeChanged)
    ZV_CUSTOM_N   (int,      sequenceExportSizeW,         SequenceExportSizeW, sequenceExportSizeChanged)
    ZV_CUSTOM_N   (int,      sequenceExportSizeH,         SequenceExportSizeH, sequenceExportSizeChanged)
    ZV_PLAIN      (int,      videoExportPolicy,           VideoExportPolicy)
    ZV_PLAIN      (QString,  exportPolicyText,            ExportPolicyText)

    // ---- Overlays, eyedropper and mask tool --------------------------------------------------
    ZV_PLAIN_C    (bool,     marginsOn,                   MarginsOn)
    ZV_CUSTOM     (qreal,    marginsOpacity,              MarginsOpacity)         // 0..100, floor to 0.01, +changed
    ZV_ON_CHANGE_C(bool,     crossOn,                     CrossOn)
    ZV_PLAIN      (bool,     wideCross,                   WideCross)
    ZV_ON_CHANGE_C(bool,     gridOn,                      GridOn)
    ZV_ON_CHANGE_C(bool,     guidesOn,                    GuidesOn)
    ZV_PLAIN_C    (qreal,    gridOpacity,                 GridOpacity)
    ZV_ON_CHANGE_C(int,      gridVStep,                   GridVStep)
    ZV_ON_CHANGE_C(int,      gridHStep,                   GridHStep)
    ZV_PLAIN_C    (qreal,    guidesOpacity,               GuidesOpacity)
    ZV_PLAIN_C    (qreal,    sightOpacity,                SightOpacity)
    ZV_PLAIN_C    (qreal,    safeAreaOpacity,             SafeAreaOpacity)
    ZV_PLAIN_C    (qreal,    thirdsGridOpacity,           ThirdsGridOpacity)
    ZV_PLAIN_C    (qreal,    frameBorderOpacity,          FrameBorderOpacity)
    ZV_PLAIN_C    (QColor,   guidesColor,                 GuidesColor)
    ZV_CUSTOM     (bool,     safeAreaOn,                  SafeAreaOn)             // plain; true also sets cropAreaOn
    ZV_PLAIN      (bool,     oldSafeAreaOn,               OldSafeAreaOn)
    ZV_PLAIN_C    (bool,     ruleOfThirdsGridOn,          RuleOfThirdsGridOn)
    ZV_PLAIN      (QColor,   pathColor,                   PathColor)
    ZV_CUSTOM     (bool,     eyedropperOn,                EyedropperOn)           // excludes maskToolOn
    ZV_PLAIN      (bool,     eyedropperVisible,           EyedropperVisible)
    ZV_CUSTOM     (QPoint,   eyedropperPos,               EyedropperPos)          // moves the mask tool too
    ZV_CUSTOM     (QColor,   eyedropperColor,             EyedropperColor)        // fills eyedropperColorValue
    ZV_READONLY_N (QVariantMap, eyedropperColorValue,     eyedropperColorChanged)
    ZV_CUSTOM     (bool,     maskToolOn,                  MaskToolOn)             // excludes eyedropperOn
    ZV_PLAIN      (bool,     maskToolVisible,             MaskToolVisible)
    ZV_CUSTOM     (QPoint,   maskToolPos,                 MaskToolPos)            // on change; sets maskToolVisible
    ZV_ON_CHANGE  (QColor,   maskColor,                   MaskColor)

    // ---- Onion skin, blend, background and flip-flop -----------------------------------------
    ZV_PLAIN      (qreal,    opacityCaptured,             OpacityCaptured)
    ZV_PLAIN      (qreal,    opacityReference,            OpacityReference)
    ZV_PLAIN      (qreal,    opacityLiveView,             OpacityLiveView)
    ZV_CUSTOM     (int,      blend,                       Blend)                  // plain; sets blendName, emits currentBlend
    ZV_READONLY   (QString,  blendName)
    ZV_ON_CHANGE  (bool,     blendWithReference,          BlendWithReference)     // the blend lays the live picture onto the reference, not the shot
    ZV_PLAIN      (bool,     backgroundOn,                BackgroundOn)
    ZV_CUSTOM     (QString,  backgroundImage,             BackgroundImage)        // copied into the project
    ZV_PLAIN      (bool,     backgroundImageIsReference,  BackgroundImageIsReference)
    ZV_CLAMPED_C  (qreal,    backgroundPreviewScale,      BackgroundPreviewScale, 0.1, 3.0)
    ZV_PLAIN_C    (int,      backgroundPreviewWidth,      BackgroundPreviewWidth)
    ZV_PLAIN_C    (int,      backgroundPreviewHeight,     BackgroundPreviewHeight)
    ZV_PLAIN      (bool,     foregroundOn,                ForegroundOn)
    ZV_CLAMPED    (qreal,    foregroundOpacity,           ForegroundOpacity, 0.1, 1.0)
    ZV_CLAMPED_C  (qreal,    referenceImageScale,         ReferenceImageScale, 10.0, 300.0)
    ZV_PLAIN_C    (int,      previewImageShiftX,          PreviewImageShiftX)
    ZV_PLAIN_C    (int,      previewImageShiftY,          PreviewImageShiftY)
    ZV_PLAIN_C    (bool,     previewImageMirror,          PreviewImageMirror)
    ZV_CUSTOM_N   (bool,     previewImageScaled,          PreviewImageScaled, scalePreviewImageChanged) // plain, +changed
    ZV_CUSTOM_N   (int,      flipFlop,                    FlipFlop, flipFlopTypeChanged) // plain; sets flipFlopRunning
    ZV_READONLY   (bool,     flipFlopRunning)
    ZV_CUSTOM     (int,      flipFlopDuration,            FlipFlopDuration)       // out of limits -> minimum, +changed
    ZV_PLAIN      (int,      flipMinDuration,             FlipMinDuration)
    ZV_PLAIN      (int,      flipMaxDuration,             FlipMaxDuration)

    // ---- Post-processing and chroma key ------------------------------------------------------
    ZV_CUSTOM     (int,      postProcessing,              PostProcessing)         // plain; also postProcessSettingsChanged
    ZV_READONLY   (QVariantMap, postProcessSettings)
    Q_PROPERTY(bool hasPostProcessSettings READ hasPostProcessSettings NOTIFY postProcessSettingsChanged)
    ZV_ON_CHANGE  (bool,     chromakeyOn,                 ChromakeyOn)
    ZV_CUSTOM     (QColor,   chromakeyColor,              ChromakeyColor)         // hue snapped to the palette
    ZV_READONLY   (QVariantMap, chromakeyColorValue)
    ZV_CUSTOM     (QString,  videoEffectsString,          VideoEffectsString)     // cleaned, +changed
    ZV_READONLY   (QString,  videoEffectsStringParsed)
    Q_PROPERTY(bool applyPostProcessEffects READ applyPostProcessEffects NOTIFY applyPostProcessEffectsChanged)
    ZV_PLAIN      (QString,  currentFilterHumanReadableName, CurrentFilterHumanReadableName)
    ZV_READONLY   (QVariantMap, webpSettings)
    // What the WebP writer uses for a key webpSettings does not hold; the settings box shows it.
    Q_PROPERTY(QVariantMap webpDefaults READ webpDefaults CONSTANT)

    // ---- RAM preview and cache ---------------------------------------------------------------
    ZV_CUSTOM     (int,      ramPreviewWidth,             RamPreviewWidth)        // > 0, on change
    ZV_CUSTOM     (int,      ramPreviewHeight,            RamPreviewHeight)       // > 0, on change
    ZV_ON_CHANGE  (bool,     ramPaused,                   RamPaused)
    ZV_CUSTOM_N   (bool,     ramPreviewCaching,           RamPreviewCaching, cachingChanged) // plain
    ZV_ON_CHANGE  (int,      ramCacheSize,                RamCacheSize)
    ZV_ON_CHANGE  (int,      ramCacheUsed,                RamCacheUsed)
    ZV_CUSTOM     (qreal,    ramCacheUsedPercent,         RamCacheUsedPercent)    // on change; starts the growth watch
    ZV_PLAIN      (bool,     emptyCache,                  EmptyCache)
    ZV_READONLY   (bool,     cachingRightNow)

    // ---- Rendering and export ----------------------------------------------------------------
    ZV_PLAIN      (QString,  renderFormatNameStr,         RenderFormatNameStr)
    ZV_PLAIN_C    (QString,  renderExt,                   RenderExt)
    ZV_ON_CHANGE_C(QString,  renderFileName,              RenderFileName)
    ZV_ON_CHANGE_C(int,      renderBitrate,               RenderBitrate)
    ZV_PLAIN      (int,      renderQmax,                  RenderQmax)
    ZV_PLAIN_C    (bool,     renderTimecode,              RenderTimecode)
    ZV_PLAIN      (QString,  videoRenderSettsStr,         VideoRenderSettsStr)
    ZV_PLAIN      (QString,  lastRenderedPath,            LastRenderedPath)
    ZV_ON_CHANGE_C(int,      exportPicFormat,             ExportPicFormat)
    ZV_ON_CHANGE_C(bool,     exportFramesInRangeOnly,     ExportFramesInRangeOnly)
    ZV_ON_CHANGE_C(QString,  exportPath,                  ExportPath)
    ZV_ON_CHANGE  (bool,     translitOn,                  TranslitOn)
    ZV_ON_CHANGE  (QString,  lastCreatedPDF,              LastCreatedPDF)

    // ---- Video player and video import -------------------------------------------------------
    ZV_PLAIN      (bool,     playerPlaying,               PlayerPlaying)
    ZV_PLAIN      (bool,     playerPaused,                PlayerPaused)
    ZV_PLAIN      (QString,  playerSource,                PlayerSource)
    ZV_ON_CHANGE_C(int,      playerRangeStart,            PlayerRangeStart)
    ZV_ON_CHANGE_C(int,      playerRangeEnd,              PlayerRangeEnd)
    ZV_ON_CHANGE  (bool,     playerInitialized,           PlayerInitialized)
    ZV_ON_CHANGE  (bool,     startPlayerOnTabEnabled,     StartPlayerOnTabEnabled)
    ZV_PLAIN      (QVariant, videoPlaybackError,          VideoPlaybackError)
    ZV_ON_CHANGE  (bool,     gotVideoPlaybackError,       GotVideoPlaybackError)
    ZV_CUSTOM     (qint64,   importVideoStart,            ImportVideoStart)       // video import range
    ZV_CUSTOM     (qint64,   importVideoEnd,              ImportVideoEnd)
    ZV_READONLY   (qint64,   importVideoFramesAmount)
    // The word "frame" in the form that follows the frame count (kept name: the documents use it).
    ZV_READONLY   (QString,  cadrWord)
    ZV_PLAIN      (int,      videoImportTarget,           VideoImportTarget)
    ZV_PLAIN      (bool,     videoExtractorOn,            VideoExtractorOn)
    ZV_PLAIN      (bool,     videoExtractorAvailale,      VideoExtractorAvailale)
    ZV_CLAMPED    (qreal,    videoImportScale,            VideoImportScale, 0.1, 3.0)
    ZV_DERIVED    (qreal,    timelineFps,                 TimelineFps)            // held as an int

    // ---- Inactivity watch --------------------------------------------------------------------
    ZV_PLAIN      (bool,     inactivityWatchOn,           InactivityWatchOn)
    ZV_CUSTOM     (int,      inactivityMaximum,           InactivityMaximum)      // 5..180; resets elapsed
    ZV_ON_CHANGE  (int,      inactivityElapsed,           InactivityElapsed)
    ZV_READONLY   (bool,     userIsInactive)

    // ---- Exposure-sheet fields ---------------------------------------------------------------
    ZV_ON_CHANGE_C(QString,  authorName,                  AuthorName)
    ZV_ON_CHANGE_C(QString,  authorSurname,               AuthorSurname)
    ZV_ON_CHANGE_C(QString,  authorMiddleName,            AuthorMiddleName)
    ZV_ON_CHANGE_C(QString,  movieTitle,                  MovieTitle)
    ZV_ON_CHANGE_C(QString,  movieDirector,               MovieDirector)
    ZV_ON_CHANGE_C(QString,  movieScene,                  MovieScene)
    ZV_ON_CHANGE  (QString,  movieLayer,                  MovieLayer)

    // ---- Properties with more than one stored value ------------------------------------------
    Q_PROPERTY(int scaledWidth READ scaledWidth NOTIFY scaledSizeChanged)
    Q_PROPERTY(int scaledHeight READ scaledHeight NOTIFY scaledSizeChanged)
    Q_PROPERTY(QSize exportSize READ exportSize WRITE setExportSize NOTIFY exportSizeChanged)
    Q_PROPERTY(QSize sequenceExportSize READ sequenceExportSize WRITE setSequenceExportSize NOTIFY sequenceExportSizeChanged)
    // clang-format on

public:
    enum SizePart { IsWidth = 0, IsHeight = 1 };
    Q_ENUM(SizePart)

    // What a reset keeps: a project reset keeps the session's camera, window and working
    // preferences; a full reset returns every property to its start value.
    enum ResetScope { ProjectReset, FullReset };

    explicit WebcamGlobal(QObject *parent = nullptr);
    ~WebcamGlobal() override;

    // Derived and combined readers.
    bool hasPostProcessSettings() const { return !m_v.postProcessSettings.isEmpty(); }
    bool applyPostProcessEffects() const { return false; }
    int scaledWidth() const;
    int scaledHeight() const;
    QSize exportSize() const { return QSize(m_v.exportSizeW, m_v.exportSizeH); }
    void setExportSize(const QSize &size);
    QSize sequenceExportSize() const
    {
        return QSize(m_v.sequenceExportSizeW, m_v.sequenceExportSizeH);
    }
    void setSequenceExportSize(const QSize &size);

    // The main window's close protocol asks for the connection to end with the program.
    Q_INVOKABLE void setCloseWhenDisconnected(bool v);

    // Puts the properties back to their start values and announces each one that changed.
    // ProjectReset keeps the properties listed in keptOnProjectReset().
    void resetToDefaults(ResetScope scope = ProjectReset);
    static QStringList keptOnProjectReset();

    // ---- Operations for the program's own objects ----
    // The project's captured-pictures folder; presets, frame metadata and vector masks live in
    // its "presets", "meta" and "vector" folders, which this creates. Empty: no project.
    void setPresetBaseDir(const QString &path);
    QString presetBaseDir() const { return m_presetBaseDir; }
    // The project's background folder, where chosen background pictures are copied. Empty: no
    // project, and choosing a background picture is refused with a message.
    void setBackgroundDir(const QString &path);
    QString backgroundDir() const { return m_backgroundDir; }
    // Restores the background picture from a project file: only a bare file name inside the
    // background folder is accepted, and nothing is copied.
    void setBackgroundImageFromProject(const QString &name);
    void setCameraSettings(const QVariantMap &settings);
    QVariantMap cameraSettings() const { return m_v.cameraSettings; }
    // The current effect text with its bounded options scaled into an encoder's ranges, or
    // empty when the current effect is not the filter filterName.
    QString boundEffectValue(const QString &filterName,
                             const QList<VideoEffectText::Bound> &bounds);
    // Whether the RAM-cache growth watch is ticking.
    bool cacheWatchActive() const { return m_cacheTimer.isActive(); }

    // ---- Utility operations for the documents ----
    Q_INVOKABLE QString timeStamp() const;
    Q_INVOKABLE QString millisecondsToHHMMSS(int msec) const;
    Q_INVOKABLE QString stringIconName(int icn) const;
    Q_INVOKABLE QString ensureDirSeparator(const QString &path) const;
    Q_INVOKABLE int roundUp(int numToRound) const;
    Q_INVOKABLE QString getBlendName(int bn) const;
    Q_INVOKABLE QString videoExportPolicyIcon(int vep) const;
    Q_INVOKABLE QColor lighterColor(const QColor &color, qreal factor = 1.0) const;
    Q_INVOKABLE QColor hueShift(const QColor &clr, qreal factor) const;
    Q_INVOKABLE QColor saturationShift(const QColor &clr, qreal factor) const;
    Q_INVOKABLE QVariantMap hsla(const QColor &clr) const;
    Q_INVOKABLE QVariantMap colorToRgb(const QColor &clr) const;
    Q_INVOKABLE QColor yCbCrToRgb(qreal Y, qreal Cb, qreal Cr, qreal a = 255) const;
    Q_INVOKABLE int colorNameToHue(const QString &str) const;
    Q_INVOKABLE void setChromakeyColorKill(int k);
    Q_INVOKABLE void setChromakeyColorFeather(int f);
    Q_INVOKABLE void setChromakeyColorHue(int hue);
    Q_INVOKABLE void setChromakeyColorLuma(int luma);
    Q_INVOKABLE void setChromakeyColorByName(const QString &cname);
    Q_INVOKABLE qreal calcCoordSystemScale(qreal availWidth, qreal availHeight) const;
    Q_INVOKABLE void calculateDisplayAndCoordSystemScale(qreal availWidth, qreal availHeight);
    Q_INVOKABLE void updateCropAreaScale(qreal w, qreal h);
    Q_INVOKABLE void updateExportSizes();
    Q_INVOKABLE void setPostProcessSetting(const QString &key, const QVariant &val);
    Q_INVOKABLE QVariant getPostProcessSetting(const QString &key,
                                               const QVariant &defaultVal) const;
    Q_INVOKABLE void removePostProcessSetting(const QString &key);
    Q_INVOKABLE void setWebpSetting(const QString &key, const QVariant &val);
    QVariantMap webpDefaults() const;
    Q_INVOKABLE void saveCurrentCamPreset();
    Q_INVOKABLE QVariantMap readCameraPreset(const QString &pathToFile);
    Q_INVOKABLE int cleanupCurrentPresetsDir();
    Q_INVOKABLE QVariantMap readFrameMeta(const QString &filename);
    Q_INVOKABLE QString frameMetaProperty(const QString &name) const;
    Q_INVOKABLE QVariantList readVectorPathData(const QString &filename);
    Q_INVOKABLE void writeVectorPathData(const QString &filename, const QVariantList &data);
    Q_INVOKABLE void resetVideoPlayer(bool clearPlayerUrl = false,
                                      bool disableExtractorMode = true);
    Q_INVOKABLE void resetImportVideoFramesAmount();
    Q_INVOKABLE void _setImportVideoFramesAmount(qint64 fc);
    Q_INVOKABLE void checkUserInactivity();
    Q_INVOKABLE void setVideoEffectsStringParsed();
    Q_INVOKABLE QVariantMap parseAndApplySingleVideoEffect(const QVariantMap &obj,
                                                           bool fireUpdateSignal = true,
                                                           bool updateEffectsString = true);
    Q_INVOKABLE QVariantMap parseCurrentVideoEffect(const QVariantList &obj,
                                                    bool fireUpdateEvent = false);
    Q_INVOKABLE QString getFilterName(const QString &str) const;

public slots:
    void updateCoordSystemSize();
    void _calculateDisplayAndCoordSystemScale();
    void __cleanupCurrentPresetsDir();
    void checkCachePercentGrowing();

signals:
    // Notify signals shared by several properties, or named apart from their property
    // (eyedropperColorChanged and postProcessSettingsChanged come with their properties).
    void camIndexChanged();
    void stackPastChanged();
    void displayScaleChanged();
    void scaledSizeChanged();
    void cropAreaScaleWChanged();
    void cropAreaScaleHChanged();
    void exportSizeChanged();
    void sequenceExportSizeChanged();
    void scalePreviewImageChanged();
    void flipFlopTypeChanged();
    void applyPostProcessEffectsChanged();
    void cachingChanged();
    void capturingDeviceObjectChanged();

    // Project and application events.
    void changed();
    void saved();
    void globalSave();
    void globalDismiss();
    void globalConfirm();
    void autosave();
    void saveProject();
    void projectCreateNew();
    void saveAndCleanup();
    void applicationLoaded();
    void dialogClosing();
    void tab();
    void centralize();
    void dialogCurtainClick(int x, int y);
    void contextMenu(int menuX, int menuY);
    void displayRightClick();
    void hidePathsMenu();
    // Relayed from the main window.
    void connectModel();
    void disconnectModel();
    void appendMessage(int msgSender, int msgType, QString msgText);
    // Timeline.
    void timelineDismiss();
    void timelinePrevFrame();
    void timelineNextFrame();
    void timelineSelectFrame();
    void timelineDeleteFrames();
    void timelineGotoStart();
    void timelineGotoEnd();
    void timelineFrameDuplicate();
    void timelineShowAddBox();
    void timelineHideAddBox();
    void searchStaticness();
    void maximizeRange();
    // Capture device.
    void capturingDeviceConnect();
    void capturingDeviceDisconnect();
    void getCapturingDevicesList();
    void capturingDevicesListChanged();
    void reloadCapturingDevice();
    void showCamSettings();
    void showCameraPresets();
    void cameraSettingsJustLoaded();
    void updateWebcamSettings();
    void doCaptureFrame();
    void captureFrame(QString frameExt, QString fullPath, QString tumbPath);
    void setFrameSize(qreal fraWidth, qreal fraHeight);
    void webCameraProperty(int propId, int value);
    void webCameraPropChanged(int propId, qreal value);
    void focusNear1();
    void focusNear2();
    void focusNear3();
    void focusFar1();
    void focusFar2();
    void focusFar3();
    void imageQualityError();
    void cropAreaBlink();
    void reloadReferenceImage();
    // Display.
    void switchDisplayTab();
    void displayTabShowLiveView();
    void displayTabShowCaptiured();
    void displayTabShowReference();
    void currentBlend(int blend);
    void clearCache();
    void showProjectPresets();
    // Video player and import.
    void togglePlayerPlayPause();
    void videoPlayerStepRight();
    void videoPlayerStepLeft();
    void videoPlayerStop();
    void videoScanProjectDir();
    void renderedVideoDirChanged(QString path);
    void openVideoFrameExtractorDialog();
    void launchVideoImport();
    void showVideoExtractorWarningDialog();
    // Help pane.
    void webPaneReload();
    void webPaneGoBack();
    void webPaneExpand();
    // Keys.
    void key_MediaPlay();
    void key_MediaPause();
    void key_MediaTogglePlayPause();
    void key_MediaStop();
    void key_MediaRecord();
    void key_MediaNext();
    void key_MediaPrevious();
    void key_VolumeMute();
    void key_VolumeDown();
    void key_VolumeUp();
    void key_HomePage();
    void key_ZoomIn();
    void key_ZoomOut();
    void key_Camera();
    void key_Video();
    void key_Backspace();
    void key_Control();
    void key_Alt();
    void key_Shift();
    void key_ControlShift();
    void key_KeypadEnter();
    void key_KeypadNumLock();
    void key_KeypadSlash();
    void keysReleased();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void recomputeDisplayScale();
    void rescaleUnlessPaused();
    void setScaleFactor(qreal &target, qreal v, void (WebcamGlobal::*notify)());
    void deriveExportPair(int width);
    void deriveSequenceExportPair(int width);
    void setCropSide(int value, SizePart part);
    void refreshChromakeyValue();
    int paletteXForHue(int hue) const;
    void recomputeImportAmount();
    void updateCadrWord();
    void tickCacheWatch(bool countAndStop);
    void storeVideoEffectsString(const QString &text, bool announce);

    WebcamGlobalValues m_v;
    // The hovered delegate can be destroyed under the pointer (a frame deleted while hovered);
    // the guard lets the property fall back to empty instead of naming a dead item.
    QPointer<QObject> m_hoveredObject;
    QString m_presetBaseDir;
    QString m_backgroundDir;
    PresetManager *m_presets = nullptr;
    int m_distinctPresets = 0;
    qreal m_availWidth = 800;
    qreal m_availHeight = 600;
    bool m_scalePending = false;
    QImage m_huePalette;
    QBasicTimer m_cacheTimer;
    int m_prevCacheFigure = 0;
};
