/*
 * Holds every stored value behind WebcamGlobal's properties as plain members with in-class
 * initialisers, grouped by area of the interface. The ZV_ macros in webcamglobalprops.h read and
 * write these members by property name through the class member m_v, so a member's name must match
 * its property's name exactly. Writers that bound values (kill, feather, hue, luma) rely on the
 * starts here already being inside those bounds. cameraSettings is the map that
 * saveCurrentCamPreset writes whole into each new preset file.
 */
#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The stored state of WebcamGlobal with every start value. This struct is the one table of
// defaults: the constructor starts from it and a project reset goes back to it, so a default
// is written here and nowhere else. Members carry the names of the properties they back;
// derived properties keep their own flags here (beepWhenCaptured, rightPanelExpanded).
struct WebcamGlobalValues {
    // clang-format off
    // Window and interface state
    bool projectChanged = false;
    bool busy = false;
    bool ready = false;
    bool savingFrame = false;
    int currentActiveTab = 0;
    QString mainTabsState = QStringLiteral("captureUIisOn");
    int afterConfirmAction = 0;
    QString openProjectAfterConfirmPath;
    int currWinId = 0;
    bool dialogRemainsVisible = false;
    bool printScreenModeOn = false;
    QString uptime;
    bool showToolTips = true;
    int fontSize = 1;
    bool soundsOn = true;
    bool beepWhenCaptured = false;          // own flag; reads combine it with soundsOn
    bool rightPanelPinned = true;
    bool rightPanelExpanded = true;         // own flag; reads true while pinned
    bool timelineInteractive = true;
    bool flickInteractive = true;           // true keeps the flick areas usable until set
    bool timelineCompact = false;
    int frameWrapper = 0;
    QVariant hoveredItem;
    QVariant hoveredFrame;
    QString lastVisitedWebUrl;
    QString currentWebUrl;
    bool layersSettingsOn = false;
    bool pointsVisible = true;
    bool histogramOn = true;                // also read as ramHistogramOn
    bool techInfoOn = true;
    bool jumpToLastFrame = true;

    // Camera, capture and frame naming
    bool connected = false;
    bool paused = false;
    int camindex = 0;
    int connectedCamIndex = 0;
    int lastWebcamIndex = 0;
    QString cameraName;
    QString realCameraName;
    QString cameraErrorString;
    QString cameraMessageText;
    QString unsavedCapturedTumb;
    QString unsavedCapturedFull;
    // Starts at -1, unlike the other capture counters below, which all start at 0.
    int capturingInprogress = -1;
    int shotsInProgress = 0;
    int shotsAwaitingFrame = 0;
    bool captureQueueFull = false;
    int averagePictures = 1;
    int averagingDone = 0;
    int averagingTotal = 0;
    int focusCheck = 0;
    int fps = 0;
    int width = 0;
    int height = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    // Kept as float, like camScaledCropAreaW and camScaledCropAreaH, while the other scales are
    // qreal; a property declared over it must use the same type.
    float camScale = 1.0f;
    bool cameraZoomed = false;
    bool focusFrameOn = false;
    bool closeWhenDisconnected = false;
    QString camboxState = QStringLiteral("--");
    bool cameraPanModeOn = true;
    bool cameraToolsOn = false;
    bool applyCameraWB = false;
    bool preserveHighlights = false;
    int preserveHighlightsValue = 0;
    int updateRAWImageType = 3;
    bool cropRAWtoCoordSystem = true;
    QString iccPath = QStringLiteral("?");
    int powerFactor = 40;
    int digitalExposure = 10;
    bool applyDigitalExposure = false;
    bool grayscale = false;
    bool rotate = false;
    int stackMode = 0;
    int stackDepth = 4;
    bool zeitRafferRunning = false;
    // Frames are written as png and thumbnails as jpg, and the two labels that follow tell the
    // frame and thumbnail file names apart.
    QString frameExt = QStringLiteral("png");
    QString thumbExt = QStringLiteral("jpg");
    QString frameLabel = QStringLiteral("_norm_");
    QString thumbLabel = QStringLiteral("_mini_");
    bool useFrameNameMask = false;
    QString frameNameMask = QStringLiteral("frame");
    QVariantMap frameMeta;

    // Display geometry, crop area and export sizes
    int maxScreenWidth = 711;
    int maxScreenHeight = 400;
    qreal displayScale = 1.0;
    qreal coordSystemScale = 1.0;
    qreal coordSystemWidth = 100;
    qreal coordSystemHeight = 100;
    bool resize = true;
    bool smoothRender = false;
    qreal videoScaleFactor = 1.0;
    qreal ramScaleFactor = 1.0;
    qreal camScaleFactor = 1.0;
    bool crop = false;
    bool cropAreaOn = false;
    int cropAreaX = 0;
    int cropAreaY = 0;
    // The 540 by 360 start is a 3:2 area, yet cropAreaProportion starts at 0 rather than 540 / 360
    // = 1.5, so the proportion is not derived from these starts here.
    int cropAreaW = 540;
    int cropAreaH = 360;
    qreal cropAreaProportion = 0;
    // Equal to cropAreaW and cropAreaH at start, which agrees with camScaleFactor starting at 1.0.
    float camScaledCropAreaW = 540;
    float camScaledCropAreaH = 360;
    qreal cropAreaWScale = 1.0;
    qreal cropAreaHScale = 1.0;
    // Video and sequence export both start at 1920 by 1080, but they are separate members and can
    // diverge.
    int exportSizeW = 1920;
    int exportSizeH = 1080;
    int sequenceExportSizeW = 1920;
    int sequenceExportSizeH = 1080;
    // Policy 0 is the value for which videoExportPolicyIcon returns the cut-frame icon.
    int videoExportPolicy = 0;
    QString exportPolicyText;

    // Overlays, eyedropper and mask tool
    bool marginsOn = false;
    qreal marginsOpacity = 0.5;
    bool crossOn = false;
    bool wideCross = false;
    bool gridOn = false;
    bool guidesOn = false;
    qreal gridOpacity = 1.0;
    int gridVStep = 300;
    int gridHStep = 300;
    qreal guidesOpacity = 1.0;
    qreal sightOpacity = 1.0;
    qreal safeAreaOpacity = 1.0;
    qreal thirdsGridOpacity = 1.0;
    qreal frameBorderOpacity = 1.0;
    QColor guidesColor = QColor(0x33, 0x96, 0xFF);
    bool safeAreaOn = false;
    bool oldSafeAreaOn = false;
    bool ruleOfThirdsGridOn = false;
    QColor pathColor = QColor(0x00, 0xAA, 0xFF);
    bool eyedropperOn = false;
    bool eyedropperVisible = false;
    // Both tool positions start at (-500, -500), outside any area whose origin is (0, 0), until a
    // real position is written.
    QPoint eyedropperPos = QPoint(-500, -500);
    QColor eyedropperColor = QColor(Qt::black);
    QVariantMap eyedropperColorValue;       // empty until the first colour is picked
    bool maskToolOn = false;
    bool maskToolVisible = false;
    QPoint maskToolPos = QPoint(-500, -500);
    QColor maskColor = QColor(0xaa, 0x00, 0xff);

    // Onion skin, blend, background and flip-flop
    qreal opacityCaptured = 100;
    qreal opacityReference = 100;
    qreal opacityLiveView = 100;
    // Index 0 of getBlendName's table, the entry that yields "No Blend".
    int blend = 0;
    QString blendName;                      // translated "No Blend", set by the constructor
    bool blendWithReference = false;
    bool backgroundOn = true;
    QString backgroundImage;
    bool backgroundImageIsReference = false;
    qreal backgroundPreviewScale = 1.0;
    int backgroundPreviewWidth = 600;
    int backgroundPreviewHeight = 300;
    bool foregroundOn = true;
    qreal foregroundOpacity = 1.0;
    qreal referenceImageScale = 100;
    int previewImageShiftX = 0;
    int previewImageShiftY = 0;
    bool previewImageMirror = false;
    bool previewImageScaled = true;
    int flipFlop = 2;                       // Ov::NoFlipFlop
    bool flipFlopRunning = false;
    // Starts equal to flipMinDuration; flipMaxDuration sets the other end at 5000.
    int flipFlopDuration = 500;
    int flipMinDuration = 500;
    int flipMaxDuration = 5000;

    // Post-processing and chroma key
    int postProcessing = 0;
    QVariantMap postProcessSettings;
    bool chromakeyOn = false;
    QColor chromakeyColor = QColor(0, 255, 0);
    // kill 80 and feather 12 sit inside the 0 to 1000 and 0 to 100 bounds that
    // setChromakeyColorKill and setChromakeyColorFeather apply. The hue, saturation and lightness
    // entries fit the green chromakeyColor, and refreshChromakeyValue rewrites them and shift from
    // the colour and the hue palette.
    QVariantMap chromakeyColorValue = {
        {QStringLiteral("kill"), 80}, {QStringLiteral("feather"), 12},
        {QStringLiteral("hue"), 120}, {QStringLiteral("shift"), 0},
        {QStringLiteral("saturation"), 255}, {QStringLiteral("lightness"), 128}};
    QString videoEffectsString;
    QString videoEffectsStringParsed;
    QString currentFilterHumanReadableName;
    QVariantMap webpSettings;

    // RAM preview and cache
    int ramPreviewWidth = 600;
    int ramPreviewHeight = 300;
    bool ramPaused = false;
    bool ramPreviewCaching = false;
    int ramCacheSize = 0;
    int ramCacheUsed = 0;
    qreal ramCacheUsedPercent = 0;
    bool emptyCache = false;
    bool cachingRightNow = false;

    // Rendering and export
    QString renderFormatNameStr = QStringLiteral("avi");
    QString renderExt = QStringLiteral("avi");
    QString renderFileName = QStringLiteral("videotest");
    int renderBitrate = 60000000;
    int renderQmax = 3;
    bool renderTimecode = false;
    QString videoRenderSettsStr;
    QString lastRenderedPath;
    int exportPicFormat = 0;
    bool exportFramesInRangeOnly = true;
    QString exportPath;
    bool translitOn = false;
    QString lastCreatedPDF;

    // Video player and video import
    bool playerPlaying = false;
    bool playerPaused = false;
    QString playerSource;
    int playerRangeStart = 0;
    int playerRangeEnd = 0;
    bool playerInitialized = false;
    bool startPlayerOnTabEnabled = false;
    // A QVariant holding a map with an empty icon and an empty text, so a reader finds both keys
    // even before any error; gotVideoPlaybackError starts false alongside it.
    QVariant videoPlaybackError = QVariantMap{{QStringLiteral("icon"), QString()},
                                              {QStringLiteral("text"), QString()}};
    bool gotVideoPlaybackError = false;
    qint64 importVideoStart = 0;
    qint64 importVideoEnd = 0;
    qint64 importVideoFramesAmount = 0;
    QString cadrWord;
    int videoImportTarget = 3;              // Ov::NoTarget
    bool videoExtractorOn = false;
    bool videoExtractorAvailale = true;
    qreal videoImportScale = 1.0;
    int timelineFps = 0;

    // Inactivity watch
    bool inactivityWatchOn = false;
    // The counter below starts at 0 against this limit of 90.
    int inactivityMaximum = 90;
    int inactivityElapsed = 0;
    bool userIsInactive = false;

    // Exposure-sheet fields
    QString authorName;
    QString authorSurname;
    QString authorMiddleName;
    QString movieTitle;
    QString movieDirector;
    QString movieScene;
    QString movieLayer;

    // Not properties: camera settings written into presets
    QVariantMap cameraSettings;
    // clang-format on
};
