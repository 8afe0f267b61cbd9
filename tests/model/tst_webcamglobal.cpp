// WebcamGlobal's property contract: every property's start value and write rule (checked
// through the meta-object, as the documents see it), the properties with rules of their own,
// and the project reset.
#include "core/ov.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// The write rules, by how a setter announces. Plain and PlainC emit the notify signal on every
// write, even of an equal value. OnChange and OnChangeC emit it only when the value differs. The C
// forms also emit changed, but only together with a notify. ReadOnly properties have no WRITE but
// do have a notify signal. Custom rows are left to the dedicated tests below.
enum Rule { Plain, OnChange, PlainC, OnChangeC, ReadOnly, Custom };

// One property's expectations, fed row by row into the data-driven tests.
struct Row {
    const char *name;
    QVariant start;
    Rule rule;
    QVariant other; // a value the writer stores as written; invalid: none
};

// Makes the text cells QString variants built from UTF-8, rather than raw C strings.
QVariant v(const char *s)
{
    return QString::fromUtf8(s);
}

// The empty map used as the start value of the map-valued properties.
const QVariantMap NoMap;

// Start values and write rules of every property. Custom rules are tested one by one below.
const QList<Row> &rows()
{
    // Built on the first call and shared by addRows and everyPropertyIsDescribed. Each row's other
    // value must differ from its start, which projectResetRestoresStartValues checks before
    // relying on it.
    static const QList<Row> table = {
        // Window and interface state
        {"projectChanged", false, Custom, true},
        {"busy", false, Plain, true},
        {"ready", false, Plain, true},
        {"savingFrame", false, Plain, true},
        {"currentActiveTab", 0, OnChange, 1},
        {"mainTabsState", v("captureUIisOn"), Plain, v("timingUIisOn")},
        {"afterConfirmAction", 0, OnChange, 2},
        {"openProjectAfterConfirmPath", QString(), OnChange, v("/p/a.zoxx")},
        {"currWinId", 0, Plain, 3},
        {"dialogRemainsVisible", false, Plain, true},
        {"printScreenModeOn", false, Custom, QVariant()},
        {"uptime", QString(), Plain, v("01:02")},
        {"showToolTips", true, Plain, false},
        {"fontSize", 1, Plain, 2},
        {"soundsOn", true, Custom, false},
        {"beepWhenCaptured", false, Custom, true},
        {"rightPanelPinned", true, Custom, false},
        {"rightPanelExpanded", true, Custom, QVariant()},
        {"timelineInteractive", true, OnChange, false},
        {"flickInteractive", true, Plain, false},
        {"timelineCompact", false, Plain, true},
        {"frameWrapper", 0, OnChange, 1},
        {"montageMode", true, Custom, QVariant()},
        {"hoveredItem", QVariant(), Plain, 5},
        {"hoveredFrame", QVariant(), OnChange, 7},
        {"lastVisitedWebUrl", QString(), OnChange, v("http://a")},
        {"currentWebUrl", QString(), OnChange, v("http://b")},
        {"layersSettingsOn", false, Plain, true},
        {"pointsVisible", true, Plain, false},
        {"histogramOn", true, Custom, false},
        {"ramHistogramOn", true, Custom, false},
        {"techInfoOn", true, OnChangeC, false},
        {"jumpToLastFrame", true, Plain, false},
        // Camera, capture and frame naming
        {"connected", false, Custom, true},
        {"paused", false, Custom, true},
        {"camindex", 0, OnChange, 2},
        {"connectedCamIndex", 0, Plain, 1},
        {"lastWebcamIndex", 0, Plain, 1},
        {"cameraName", QString(), Plain, v("cam")},
        {"realCameraName", QString(), Plain, v("real cam")},
        {"cameraErrorString", QString(), Plain, v("err")},
        {"cameraMessageText", QString(), Plain, v("msg")},
        {"unsavedCapturedTumb", QString(), Plain, v("t.jpg")},
        {"unsavedCapturedFull", QString(), Plain, v("f.png")},
        {"capturingInprogress", -1, OnChange, 1},
        {"shotsInProgress", 0, OnChange, 3},
        {"shotsAwaitingFrame", 0, OnChange, 2},
        {"captureQueueFull", false, OnChange, true},
        {"fps", 0.0, Custom, 25.0},
        {"width", 0, Plain, 640},
        {"height", 0, Plain, 480},
        {"frameWidth", 0, OnChangeC, 1280},
        {"frameHeight", 0, OnChangeC, 720},
        {"camScale", 1.0f, Plain, 2.0f},
        {"cameraZoomed", false, Plain, true},
        {"focusFrameOn", false, Plain, true},
        {"closeWhenDisconnected", false, ReadOnly, QVariant()},
        {"camboxState", v("--"), OnChange, v("open")},
        {"cameraPanModeOn", true, Custom, QVariant()},
        {"cameraToolsOn", false, Plain, true},
        {"applyCameraWB", false, Plain, true},
        {"preserveHighlights", false, Plain, true},
        {"preserveHighlightsValue", 0, Plain, 5},
        {"updateRAWImageType", 3, Plain, 1},
        {"cropRAWtoCoordSystem", true, Plain, false},
        {"iccPath", v("?"), Plain, v("/p/a.icc")},
        {"powerFactor", 40, Plain, 100},
        {"digitalExposure", 10, PlainC, 20},
        {"applyDigitalExposure", false, PlainC, true},
        {"grayscale", false, OnChangeC, true},
        {"rotate", false, PlainC, true},
        {"stackMode", 0, OnChangeC, 1},
        {"stackDepth", 4, OnChangeC, 2},
        {"zeitRafferRunning", false, Plain, true},
        {"frameExt", v("png"), ReadOnly, QVariant()},
        {"thumbExt", v("jpg"), Plain, v("png")},
        {"frameLabel", v("_norm_"), ReadOnly, QVariant()},
        {"thumbLabel", v("_mini_"), ReadOnly, QVariant()},
        {"useFrameNameMask", false, Plain, true},
        {"frameNameMask", v("frame"), Plain, v("shot")},
        {"frameMeta", NoMap, ReadOnly, QVariant()},
        // Display geometry, crop area and export sizes
        {"maxScreenWidth", 711, Plain, 800},
        {"maxScreenHeight", 400, Plain, 500},
        {"displayScale", 1.0, OnChange, 2.0},
        {"coordSystemScale", 1.0, Plain, 0.5},
        {"coordSystemWidth", 100.0, OnChange, 200.0},
        {"coordSystemHeight", 100.0, Plain, 200.0},
        {"resize", true, OnChangeC, false},
        {"smoothRender", false, OnChangeC, true},
        {"videoScaleFactor", 1.0, Plain, 2.0},
        {"ramScaleFactor", 1.0, Plain, 2.0},
        {"camScaleFactor", 1.0, Plain, 2.0},
        {"crop", false, Custom, true},
        {"cropAreaOn", false, PlainC, true},
        {"cropAreaX", 0, Plain, 5},
        {"cropAreaY", 0, Plain, 5},
        {"cropAreaW", 540, Custom, 600},
        {"cropAreaH", 360, Custom, 400},
        {"cropAreaProportion", 0.0, Custom, 1.5},
        {"camScaledCropAreaW", 540.0f, Plain, 100.0f},
        {"camScaledCropAreaH", 360.0f, Plain, 100.0f},
        {"cropAreaWScale", 1.0, ReadOnly, QVariant()},
        {"cropAreaHScale", 1.0, ReadOnly, QVariant()},
        {"exportSizeW", 1920, Custom, 1000},
        {"exportSizeH", 1080, Custom, QVariant()},
        {"exportSize", QSize(1920, 1080), Custom, QVariant()},
        {"sequenceExportSizeW", 1920, Custom, 1000},
        {"sequenceExportSizeH", 1080, Custom, QVariant()},
        {"sequenceExportSize", QSize(1920, 1080), Custom, QVariant()},
        {"videoExportPolicy", 0, Plain, 3},
        {"exportPolicyText", QString(), Plain, v("cropped")},
        {"scaledWidth", 0, ReadOnly, QVariant()},
        {"scaledHeight", 0, ReadOnly, QVariant()},
        // Overlays, eyedropper and mask tool
        {"marginsOn", false, PlainC, true},
        {"marginsOpacity", 0.5, Custom, 0.25},
        {"crossOn", false, OnChangeC, true},
        {"wideCross", false, Plain, true},
        {"gridOn", false, OnChangeC, true},
        {"guidesOn", false, OnChangeC, true},
        {"gridOpacity", 1.0, PlainC, 0.5},
        {"gridVStep", 300, OnChangeC, 200},
        {"gridHStep", 300, OnChangeC, 200},
        {"guidesOpacity", 1.0, PlainC, 0.5},
        {"sightOpacity", 1.0, PlainC, 0.5},
        {"safeAreaOpacity", 1.0, PlainC, 0.5},
        {"thirdsGridOpacity", 1.0, PlainC, 0.5},
        {"frameBorderOpacity", 1.0, PlainC, 0.5},
        {"guidesColor", QColor("#3396FF"), PlainC, QColor(Qt::red)},
        {"safeAreaOn", false, Custom, true},
        {"oldSafeAreaOn", false, Plain, true},
        {"ruleOfThirdsGridOn", false, PlainC, true},
        {"pathColor", QColor("#00AAFF"), Plain, QColor(Qt::red)},
        {"eyedropperOn", false, Custom, true},
        {"eyedropperVisible", false, Plain, true},
        {"eyedropperPos", QPoint(-500, -500), Custom, QPoint(10, 10)},
        {"eyedropperColor", QColor(Qt::black), Custom, QColor(Qt::red)},
        {"eyedropperColorValue", NoMap, ReadOnly, QVariant()},
        {"maskToolOn", false, Custom, true},
        {"maskToolVisible", false, Plain, true},
        {"maskToolPos", QPoint(-500, -500), OnChange, QPoint(5, 5)},
        {"maskColor", QColor("#aa00ff"), OnChange, QColor(Qt::red)},
        // Onion skin, blend, background and flip-flop
        {"opacityCaptured", 100.0, Plain, 50.0},
        {"opacityReference", 100.0, Plain, 50.0},
        {"opacityLiveView", 100.0, Plain, 50.0},
        {"blend", 0, Plain, 3},
        {"blendName", v("No Blend"), ReadOnly, QVariant()},
        {"blendWithReference", false, OnChange, true},
        {"averagePictures", 1, Custom, 4},
        {"averagingDone", 0, OnChange, 3},
        {"averagingTotal", 0, OnChange, 16},
        {"focusCheck", 0, OnChange, 2},
        {"backgroundOn", true, Plain, false},
        {"backgroundImage", QString(), Custom, QVariant()},
        {"backgroundImageIsReference", false, Plain, true},
        {"backgroundPreviewScale", 1.0, PlainC, 2.0},
        {"backgroundPreviewWidth", 600, PlainC, 700},
        {"backgroundPreviewHeight", 300, PlainC, 400},
        {"foregroundOn", true, Plain, false},
        {"foregroundOpacity", 1.0, Plain, 0.5},
        {"referenceImageScale", 100.0, PlainC, 150.0},
        {"previewImageShiftX", 0, PlainC, 4},
        {"previewImageShiftY", 0, PlainC, 4},
        {"previewImageMirror", false, PlainC, true},
        {"previewImageScaled", true, PlainC, false},
        {"flipFlop", 2, Plain, 0},
        {"flipFlopRunning", false, ReadOnly, QVariant()},
        {"flipFlopDuration", 500, PlainC, 1000},
        {"flipMinDuration", 500, Plain, 600},
        {"flipMaxDuration", 5000, Plain, 6000},
        // Post-processing and chroma key
        {"postProcessing", 0, Plain, 1},
        {"postProcessSettings", NoMap, ReadOnly, QVariant()},
        {"hasPostProcessSettings", false, ReadOnly, QVariant()},
        {"chromakeyOn", false, OnChange, true},
        {"chromakeyColor", QColor(0, 255, 0), Custom, QVariant()},
        {"chromakeyColorValue",
         QVariantMap{{"kill", 80},
                     {"feather", 12},
                     {"hue", 120},
                     {"shift", 0},
                     {"saturation", 255},
                     {"lightness", 128}},
         ReadOnly, QVariant()},
        {"videoEffectsString", QString(), PlainC, v("gblur=sigma=2")},
        {"videoEffectsStringParsed", QString(), ReadOnly, QVariant()},
        {"applyPostProcessEffects", false, ReadOnly, QVariant()},
        {"currentFilterHumanReadableName", QString(), Plain, v("Blur")},
        {"webpSettings", NoMap, ReadOnly, QVariant()},
        // A constant: what the WebP writer uses for a key webpSettings does not hold.
        {"webpDefaults",
         QVariantMap{{"lossless", 0},
                     {"quality", 75},
                     {"method", 4},
                     {"snsstrength", 100},
                     {"filtertype", 0},
                     {"filterstrength", 100},
                     {"filtersharpness", 5},
                     {"loopcount", 0}},
         Custom, QVariant()},
        // RAM preview and cache
        {"ramPreviewWidth", 600, OnChange, 700},
        {"ramPreviewHeight", 300, OnChange, 400},
        {"ramPaused", false, OnChange, true},
        {"ramPreviewCaching", false, Plain, true},
        {"ramCacheSize", 0, OnChange, 10},
        {"ramCacheUsed", 0, OnChange, 5},
        {"ramCacheUsedPercent", 0.0, OnChange, 0.5},
        {"emptyCache", false, Plain, true},
        {"cachingRightNow", false, ReadOnly, QVariant()},
        // Rendering and export
        {"renderFormatNameStr", v("avi"), Plain, v("webp")},
        {"renderExt", v("avi"), PlainC, v("webp")},
        {"renderFileName", v("videotest"), OnChangeC, v("movie")},
        {"renderBitrate", 60000000, OnChangeC, 1000},
        {"renderQmax", 3, Plain, 5},
        {"renderTimecode", false, PlainC, true},
        {"videoRenderSettsStr", QString(), Plain, v("x")},
        {"lastRenderedPath", QString(), Plain, v("/p/v.webp")},
        {"exportPicFormat", 0, OnChangeC, 2},
        {"exportFramesInRangeOnly", true, OnChangeC, false},
        {"exportPath", QString(), OnChangeC, v("/p/out/")},
        {"translitOn", false, OnChange, true},
        {"lastCreatedPDF", QString(), OnChange, v("/p/a.pdf")},
        // Video player and video import
        {"playerPlaying", false, Plain, true},
        {"playerPaused", false, Plain, true},
        {"playerSource", QString(), Plain, v("/p/v.mp4")},
        {"playerRangeStart", 0, OnChangeC, 3},
        {"playerRangeEnd", 0, OnChangeC, 9},
        {"playerInitialized", false, OnChange, true},
        {"startPlayerOnTabEnabled", false, OnChange, true},
        {"videoPlaybackError", QVariantMap{{"icon", QString()}, {"text", QString()}}, Plain,
         QVariantMap{{"icon", v("warn")}, {"text", v("oops")}}},
        {"gotVideoPlaybackError", false, OnChange, true},
        {"importVideoStart", qint64(0), Custom, qint64(1000)},
        {"importVideoEnd", qint64(0), Custom, qint64(2000)},
        {"importVideoFramesAmount", qint64(0), ReadOnly, QVariant()},
        {"cadrWord", QString(), ReadOnly, QVariant()},
        {"videoImportTarget", 3, Plain, 0},
        {"videoExtractorOn", false, Plain, true},
        {"videoExtractorAvailale", true, Plain, false},
        {"videoImportScale", 1.0, Plain, 2.0},
        {"timelineFps", 0.0, Custom, 24.0},
        // Inactivity watch
        {"inactivityWatchOn", false, Plain, true},
        {"inactivityMaximum", 90, Plain, 60},
        {"inactivityElapsed", 0, OnChange, 3},
        {"userIsInactive", false, ReadOnly, QVariant()},
        // Exposure-sheet fields
        {"authorName", QString(), OnChangeC, v("Ann")},
        {"authorSurname", QString(), OnChangeC, v("Lee")},
        {"authorMiddleName", QString(), OnChangeC, v("M")},
        {"movieTitle", QString(), OnChangeC, v("Title")},
        {"movieDirector", QString(), OnChangeC, v("Dir")},
        {"movieScene", QString(), OnChangeC, v("1")},
        {"movieLayer", QString(), OnChange, v("A")},
    };
    return table;
}

// The properties that outlive a project (a project reset keeps their values).
const QStringList KeptOnProjectReset = {"fontSize",
                                        "connected",
                                        "connectedCamIndex",
                                        "camindex",
                                        "cameraName",
                                        "realCameraName",
                                        "frameWidth",
                                        "frameHeight",
                                        "maxScreenWidth",
                                        "maxScreenHeight",
                                        "ready",
                                        "paused",
                                        "camScale",
                                        "height",
                                        "width",
                                        "currentActiveTab",
                                        "grayscale",
                                        "rotate",
                                        "montageMode",
                                        "crossOn",
                                        "wideCross",
                                        "cropAreaOn",
                                        "cropRAWtoCoordSystem",
                                        "marginsOn",
                                        "marginsOpacity",
                                        "gridHStep",
                                        "gridVStep",
                                        "techInfoOn",
                                        "fps",
                                        "coordSystemWidth",
                                        "coordSystemHeight",
                                        "histogramOn",
                                        "mainTabsState",
                                        "powerFactor",
                                        "timelineCompact",
                                        "videoExportPolicy",
                                        "renderFormatNameStr",
                                        "inactivityWatchOn",
                                        "inactivityMaximum",
                                        "flipFlopDuration",
                                        "playerSource",
                                        "playerPlaying",
                                        "playerPaused",
                                        "shotsInProgress",
                                        "shotsAwaitingFrame",
                                        "captureQueueFull"};

// An unknown name gives index -1 and so an invalid QMetaProperty. Reading it returns an invalid
// QVariant and writing it fails, so a misspelled row fails in whichever test uses it.
QMetaProperty prop(const QObject &o, const QByteArray &name)
{
    return o.metaObject()->property(o.metaObject()->indexOfProperty(name.constData()));
}

// Values of the same type, or where either is invalid, compare with ==, so an invalid start
// matches only an invalid read. Otherwise QVariant::compare matches across numeric types, for
// example a 540.0f row against a double 540.0, or 120 against 120.0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() == b.metaType() || !a.isValid() || !b.isValid())
        return a == b;
    // Floats and doubles of the tables compare as numbers.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

// With onlyWithOther true, rows with an invalid other are skipped, because the reset test needs a
// value to write. The rule goes in as an int to fit the int column.
void addRows(bool onlyWithOther)
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("other");
    for (const Row &r : rows()) {
        if (onlyWithOther && !r.other.isValid())
            continue;
        QTest::newRow(r.name) << QByteArray(r.name) << r.start << int(r.rule) << r.other;
    }
}

} // namespace

class TestWebcamGlobal : public QObject
{
    Q_OBJECT

private slots:
    // Checks both directions: each property WebcamGlobal declares beyond QObject's own has a row,
    // and each row names a declared property. A rename therefore fails here rather than passing
    // silently.
    void everyPropertyIsDescribed()
    {
        // A property added without a row here would have an untested write rule.
        WebcamGlobal g;
        QStringList described;
        for (const Row &r : rows())
            described << QLatin1String(r.name);
        const QMetaObject *mo = g.metaObject();
        // Starting at QObject's property count skips objectName and any other property inherited
        // from QObject.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
            QVERIFY2(described.contains(QLatin1String(mo->property(i).name())),
                     mo->property(i).name());
        for (const QString &name : described)
            QVERIFY2(mo->indexOfProperty(name.toLatin1().constData()) >= 0, qPrintable(name));
    }

    void startValues_data() { addRows(false); }
    // A fresh object is read through its meta-object, as a document binding would read it. On
    // failure the message shows the value actually read.
    void startValues()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, start);
        WebcamGlobal g;
        const QVariant actual = prop(g, name).read(&g);
        QVERIFY2(sameValue(actual, start),
                 qPrintable(QStringLiteral("%1 is %2").arg(name, actual.toString())));
    }

    void writeRules_data() { addRows(false); }
    // Three writes follow: start, then other, then other again. For busy (Plain, false → true) the
    // notify counts are 1, then 1 after clearing, then 2. For techInfoOn (OnChangeC, true → false)
    // they are 0, 1, then still 1, and changed fires only on the real change.
    void writeRules()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, start);
        QFETCH(int, rule);
        QFETCH(QVariant, other);
        WebcamGlobal g;
        const QMetaProperty p = prop(g, name);
        if (rule == ReadOnly) {
            // The notify signal is still required, since documents bind to read-only values too.
            QVERIFY(!p.isWritable());
            QVERIFY(p.hasNotifySignal());
            return;
        }
        if (rule == Custom)
            QSKIP("rule of its own, tested separately");
        QVERIFY(p.isWritable());
        QSignalSpy notify(&g, p.notifySignal());
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        const bool announcesEqual = rule == Plain || rule == PlainC;
        const bool marksProject = rule == PlainC || rule == OnChangeC;

        QVERIFY(p.write(&g, start)); // equal to the current value
        QCOMPARE(notify.count(), announcesEqual ? 1 : 0);
        // An equal write under OnChangeC marks nothing, because changed comes only together with a
        // notify.
        QCOMPARE(changed.count(), marksProject && announcesEqual ? 1 : 0);

        notify.clear();
        changed.clear();
        QVERIFY(p.write(&g, other));
        // Confirms the setter stores other exactly as written. Setters that round, clamp or refuse
        // belong under Custom instead.
        QVERIFY(sameValue(p.read(&g), other));
        QCOMPARE(notify.count(), 1);
        QCOMPARE(changed.count(), marksProject ? 1 : 0);

        QVERIFY(p.write(&g, other)); // again, now equal
        // changed is not re-checked after this equal write; only the notify count separates the
        // rule kinds here.
        QCOMPARE(notify.count(), announcesEqual ? 2 : 1);
    }

    // ---- Rules of their own ----

    // A delegate deleted under the pointer (its frame removed) must not stay published.
    void hoveredItemForgetsADestroyedItem()
    {
        // Holding a QObject pointer makes the property watch that object. The object's destruction
        // clears the value and announces it once.
        WebcamGlobal g;
        auto *item = new QObject;
        g.setHoveredItem(QVariant::fromValue(item));
        QCOMPARE(g.hoveredItem().value<QObject *>(), item);
        QSignalSpy changed(&g, &WebcamGlobal::hoveredItemChanged);
        delete item;
        QCOMPARE(changed.count(), 1);
        QVERIFY(!g.hoveredItem().isValid());
        // A plain value is kept as before.
        g.setHoveredItem(5);
        QCOMPARE(g.hoveredItem().toInt(), 5);
        // Replacing a watched item stops watching the old one.
        auto *a = new QObject;
        auto *b = new QObject;
        g.setHoveredItem(QVariant::fromValue(a));
        g.setHoveredItem(QVariant::fromValue(b));
        // Deleting the replaced object must not clear the value now holding b, so the watch on a
        // ends when b is written.
        delete a;
        QCOMPARE(g.hoveredItem().value<QObject *>(), b);
        delete b;
        QVERIFY(!g.hoveredItem().isValid());
    }

    // Each of the two false writes emits saved, the second even though the value was already
    // false, while the true write does not. The notify signal fires on all three writes.
    void projectChangedFalseEmitsSaved()
    {
        WebcamGlobal g;
        QSignalSpy saved(&g, &WebcamGlobal::saved);
        QSignalSpy notify(&g, &WebcamGlobal::projectChangedChanged);
        g.setProjectChanged(true);
        QCOMPARE(saved.count(), 0);
        g.setProjectChanged(false);
        g.setProjectChanged(false);
        QCOMPARE(saved.count(), 2);
        QCOMPARE(notify.count(), 3);
    }

    // The stored value stays false whatever is written, yet the write is still announced.
    void printScreenModeAlwaysStoresFalse()
    {
        WebcamGlobal g;
        QSignalSpy notify(&g, &WebcamGlobal::printScreenModeOnChanged);
        g.setPrintScreenModeOn(true);
        QCOMPARE(g.printScreenModeOn(), false);
        QCOMPARE(notify.count(), 1);
    }

    // montageMode reads true and its setter stays silent. cameraPanModeOn also reads true, but its
    // setter still announces. applyPostProcessEffects stays false after a plain
    // setVideoEffectsString.
    void constantReads()
    {
        WebcamGlobal g;
        QSignalSpy montage(&g, &WebcamGlobal::montageModeChanged);
        g.setMontageMode(false);
        QCOMPARE(g.montageMode(), true);
        QCOMPARE(montage.count(), 0);
        QSignalSpy pan(&g, &WebcamGlobal::cameraPanModeOnChanged);
        g.setCameraPanModeOn(false);
        QCOMPARE(g.cameraPanModeOn(), true);
        QCOMPARE(pan.count(), 1);
        g.setVideoEffectsString("gblur=sigma=1");
        QCOMPARE(g.applyPostProcessEffects(), false);
    }

    // Turning sounds off announces beepWhenCaptured (1), because its read is now false. Writing
    // true to it announces (2) but still reads false. Turning sounds back on reads the stored true
    // and announces again (3).
    void beepFollowsSounds()
    {
        WebcamGlobal g;
        QSignalSpy beep(&g, &WebcamGlobal::beepWhenCapturedChanged);
        g.setSoundsOn(false);
        QCOMPARE(beep.count(), 1);
        g.setBeepWhenCaptured(true);
        QCOMPARE(g.beepWhenCaptured(), false);
        g.setSoundsOn(true);
        QCOMPARE(g.beepWhenCaptured(), true);
        QCOMPARE(beep.count(), 3);
    }

    // While pinned, expanded reads true whatever is written. Unpinning exposes the stored false
    // and announces it. The final equal unpin is OnChange and silent. The three expanded signals
    // come from the false write, the first unpin and the true write.
    void rightPanelExpandedWhilePinned()
    {
        WebcamGlobal g;
        QSignalSpy expanded(&g, &WebcamGlobal::rightPanelExpandedChanged);
        g.setRightPanelExpanded(false);
        QCOMPARE(g.rightPanelExpanded(), true); // pinned
        g.setRightPanelPinned(false);
        QCOMPARE(g.rightPanelExpanded(), false); // own flag follows the pin
        g.setRightPanelExpanded(true);
        QCOMPARE(g.rightPanelExpanded(), true);
        QSignalSpy pinned(&g, &WebcamGlobal::rightPanelPinnedChanged);
        g.setRightPanelPinned(false);
        QCOMPARE(pinned.count(), 0); // on change
        QCOMPARE(expanded.count(), 3);
    }

    // Both names read one flag, but each setter announces only its own signal. A write through
    // ramHistogramOn leaves histogramOnChanged silent although histogramOn now reads false.
    void histogramNamesShareOneFlag()
    {
        WebcamGlobal g;
        QSignalSpy hist(&g, &WebcamGlobal::histogramOnChanged);
        QSignalSpy ram(&g, &WebcamGlobal::ramHistogramOnChanged);
        g.setRamHistogramOn(false);
        QCOMPARE(g.histogramOn(), false);
        QCOMPARE(g.ramHistogramOn(), false);
        QCOMPARE(hist.count(), 0);
        QCOMPARE(ram.count(), 1);
        g.setHistogramOn(true);
        QCOMPARE(g.ramHistogramOn(), true);
        QCOMPARE(hist.count(), 1);
        QCOMPARE(ram.count(), 1);
    }

    // Disconnecting turns the focus frame off and announces it once. Connecting leaves it on.
    void disconnectingClearsFocusFrame()
    {
        WebcamGlobal g;
        g.setFocusFrameOn(true);
        g.setConnected(true);
        QCOMPARE(g.focusFrameOn(), true);
        QSignalSpy focus(&g, &WebcamGlobal::focusFrameOnChanged);
        g.setConnected(false);
        QCOMPARE(g.focusFrameOn(), false);
        QCOMPARE(focus.count(), 1);
    }

    // Pausing is honoured on both tabs. Releasing is honoured only on the capture tab; elsewhere
    // it is refused, the value stays true, and pausedChanged still fires. Writing the value
    // already held fires nothing.
    void pauseRule_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("startPaused");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("pausedSignals");
        QTest::newRow("pause on capture tab") << int(Ov::CaptureTab) << false << true << true << 1;
        QTest::newRow("pause elsewhere") << int(Ov::TimingTab) << false << true << true << 1;
        QTest::newRow("release on capture tab")
            << int(Ov::CaptureTab) << true << false << false << 1;
        QTest::newRow("release elsewhere refused, still announced")
            << int(Ov::TimingTab) << true << false << true << 1;
        QTest::newRow("equal value") << int(Ov::CaptureTab) << true << true << true << 0;
    }
    void pauseRule()
    {
        QFETCH(int, tab);
        QFETCH(bool, startPaused);
        QFETCH(bool, written);
        QFETCH(bool, expected);
        QFETCH(int, pausedSignals);
        WebcamGlobal g;
        g.setPaused(startPaused);
        g.setCurrentActiveTab(tab);
        QSignalSpy paused(&g, &WebcamGlobal::pausedChanged);
        QSignalSpy inactive(&g, &WebcamGlobal::userIsInactiveChanged);
        g.setPaused(written);
        QCOMPARE(g.paused(), expected);
        QCOMPARE(paused.count(), pausedSignals);
        // Every write, honoured or refused, announces userIsInactive once and leaves it false.
        QCOMPARE(inactive.count(), 1);
        QCOMPARE(g.userIsInactive(), false);
    }

    // 25.9 is held as 25, so the fraction is dropped rather than rounded. Writing 25.2 also gives
    // 25, changes nothing and is not announced.
    void fpsHeldAsInt()
    {
        WebcamGlobal g;
        QSignalSpy fps(&g, &WebcamGlobal::fpsChanged);
        g.setFps(25.9);
        QCOMPARE(g.fps(), 25.0);
        g.setFps(25.2);
        QCOMPARE(fps.count(), 1);
    }

    // Writes are compared at two decimals against the held whole number. 12.5 differs from 12, so
    // it is announced though 12 is kept. 12.001 rounds to 12.00 and is not announced.
    void timelineFpsHeldAsInt()
    {
        WebcamGlobal g;
        QSignalSpy fps(&g, &WebcamGlobal::timelineFpsChanged);
        g.setTimelineFps(12.0);
        g.setTimelineFps(12.0);
        QCOMPARE(fps.count(), 1);
        g.setTimelineFps(12.5); // held as 12 and announced on each such write
        g.setTimelineFps(12.5);
        QCOMPARE(g.timelineFps(), 12.0);
        QCOMPARE(fps.count(), 3);
        g.setTimelineFps(12.001); // two decimals: equal to the held 12
        QCOMPARE(fps.count(), 3);
    }

    // The rows fall into two kinds. Out-of-range writes are ignored and leave the start value:
    // powerFactor 19 stays 40, and stackDepth 0 or 5 stays 4. Others are clamped to the nearest
    // bound: digitalExposure 1 → 3 and 100 → 80, camScaleFactor 7 → 3. A tiny videoScaleFactor of
    // 1e-13 is ignored while 0.01 is raised to 0.1, and ramScaleFactor -1 is raised to 0.1 as
    // well.
    void valueRules_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("digitalExposure low")
            << QByteArray("digitalExposure") << QVariant(1) << QVariant(3);
        QTest::newRow("digitalExposure high")
            << QByteArray("digitalExposure") << QVariant(100) << QVariant(80);
        QTest::newRow("powerFactor out ignored")
            << QByteArray("powerFactor") << QVariant(19) << QVariant(40);
        QTest::newRow("powerFactor top")
            << QByteArray("powerFactor") << QVariant(500) << QVariant(500);
        QTest::newRow("updateRAWImageType out")
            << QByteArray("updateRAWImageType") << QVariant(4) << QVariant(3);
        QTest::newRow("updateRAWImageType 0")
            << QByteArray("updateRAWImageType") << QVariant(0) << QVariant(0);
        QTest::newRow("stackDepth 0 ignored")
            << QByteArray("stackDepth") << QVariant(0) << QVariant(4);
        QTest::newRow("stackDepth 5 ignored")
            << QByteArray("stackDepth") << QVariant(5) << QVariant(4);
        QTest::newRow("frameNameMask empty ignored")
            << QByteArray("frameNameMask") << QVariant(QString()) << QVariant("frame");
        QTest::newRow("displayScale 0 ignored")
            << QByteArray("displayScale") << QVariant(0.0) << QVariant(1.0);
        QTest::newRow("displayScale negative ignored")
            << QByteArray("displayScale") << QVariant(-2.0) << QVariant(1.0);
        QTest::newRow("coordSystemWidth 0 ignored")
            << QByteArray("coordSystemWidth") << QVariant(0.0) << QVariant(100.0);
        QTest::newRow("coordSystemHeight negative ignored")
            << QByteArray("coordSystemHeight") << QVariant(-1.0) << QVariant(100.0);
        QTest::newRow("videoScaleFactor tiny ignored")
            << QByteArray("videoScaleFactor") << QVariant(1e-13) << QVariant(1.0);
        QTest::newRow("videoScaleFactor low")
            << QByteArray("videoScaleFactor") << QVariant(0.01) << QVariant(0.1);
        QTest::newRow("ramScaleFactor negative")
            << QByteArray("ramScaleFactor") << QVariant(-1.0) << QVariant(0.1);
        QTest::newRow("camScaleFactor high")
            << QByteArray("camScaleFactor") << QVariant(7.0) << QVariant(3.0);
        // marginsOpacity is floored to two decimals (0.456 → 0.45, not rounded up), but values
        // outside 0..1, such as 120 or -0.1, are refused and leave 0.5.
        QTest::newRow("marginsOpacity floor")
            << QByteArray("marginsOpacity") << QVariant(0.456) << QVariant(0.45);
        QTest::newRow("marginsOpacity 120 ignored")
            << QByteArray("marginsOpacity") << QVariant(120.0) << QVariant(0.5);
        QTest::newRow("marginsOpacity negative ignored")
            << QByteArray("marginsOpacity") << QVariant(-0.1) << QVariant(0.5);
        QTest::newRow("backgroundPreviewScale low")
            << QByteArray("backgroundPreviewScale") << QVariant(0.0) << QVariant(0.1);
        QTest::newRow("backgroundPreviewScale high")
            << QByteArray("backgroundPreviewScale") << QVariant(9.0) << QVariant(3.0);
        QTest::newRow("foregroundOpacity low")
            << QByteArray("foregroundOpacity") << QVariant(0.05) << QVariant(0.1);
        QTest::newRow("foregroundOpacity high")
            << QByteArray("foregroundOpacity") << QVariant(2.0) << QVariant(1.0);
        QTest::newRow("referenceImageScale low")
            << QByteArray("referenceImageScale") << QVariant(1.0) << QVariant(10.0);
        QTest::newRow("referenceImageScale high")
            << QByteArray("referenceImageScale") << QVariant(1000.0) << QVariant(300.0);
        QTest::newRow("videoImportScale low")
            << QByteArray("videoImportScale") << QVariant(-3.0) << QVariant(0.1);
        // flipFlopDuration refuses rather than clamps: 6000 and 400 both leave 500, while 5000 is
        // taken.
        QTest::newRow("flipFlopDuration 6000")
            << QByteArray("flipFlopDuration") << QVariant(6000) << QVariant(500);
        QTest::newRow("flipFlopDuration 400")
            << QByteArray("flipFlopDuration") << QVariant(400) << QVariant(500);
        QTest::newRow("flipFlopDuration 5000")
            << QByteArray("flipFlopDuration") << QVariant(5000) << QVariant(5000);
        QTest::newRow("ramPreviewWidth 0 ignored")
            << QByteArray("ramPreviewWidth") << QVariant(0) << QVariant(600);
        QTest::newRow("ramPreviewHeight 0 ignored")
            << QByteArray("ramPreviewHeight") << QVariant(0) << QVariant(300);
        QTest::newRow("ramPreviewHeight negative ignored")
            << QByteArray("ramPreviewHeight") << QVariant(-5) << QVariant(300);
        // 4 and 181 are refused and 180 is taken; a refused write also leaves inactivityElapsed
        // untouched, as the next test shows.
        QTest::newRow("inactivityMaximum 4 ignored")
            << QByteArray("inactivityMaximum") << QVariant(4) << QVariant(90);
        QTest::newRow("inactivityMaximum 181 ignored")
            << QByteArray("inactivityMaximum") << QVariant(181) << QVariant(90);
        QTest::newRow("inactivityMaximum 180")
            << QByteArray("inactivityMaximum") << QVariant(180) << QVariant(180);
        // Script numbers are doubles; an integral double writes an int property.
        QTest::newRow("int from integral double")
            << QByteArray("gridVStep") << QVariant(120.0) << QVariant(120);
    }
    void valueRules()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, written);
        QFETCH(QVariant, expected);
        WebcamGlobal g;
        // write returns true once the converted value reaches the setter, even if the setter
        // ignores it, so the read-back decides the row.
        QVERIFY(prop(g, name).write(&g, written));
        QVERIFY2(sameValue(prop(g, name).read(&g), expected),
                 qPrintable(prop(g, name).read(&g).toString()));
    }

    // An equal write of 90 is still stored and announced, and it resets elapsed from 7 to 0 with
    // one signal. The refused 3 leaves elapsed alone.
    void inactivityMaximumResetsElapsed()
    {
        WebcamGlobal g;
        g.setInactivityElapsed(7);
        QSignalSpy elapsed(&g, &WebcamGlobal::inactivityElapsedChanged);
        QSignalSpy maximum(&g, &WebcamGlobal::inactivityMaximumChanged);
        g.setInactivityMaximum(90); // equal, still stored and announced
        QCOMPARE(maximum.count(), 1);
        QCOMPARE(g.inactivityElapsed(), 0);
        QCOMPARE(elapsed.count(), 1);
        g.setInactivityMaximum(3);
        QCOMPARE(elapsed.count(), 1);
    }

    // With a camera connected and a maximum of 5, five checks count elapsed up to 5 without
    // pausing. The sixth check meets the maximum, pauses the live view and leaves userIsInactive
    // false. Resetting elapsed to 0 and checking once resumes it and counts 1.
    void inactivityWatchPausesAndResumes()
    {
        WebcamGlobal g;
        g.setConnected(true);
        g.setInactivityMaximum(5);
        QSignalSpy inactive(&g, &WebcamGlobal::userIsInactiveChanged);
        for (int minute = 0; minute < 5; ++minute)
            g.checkUserInactivity();
        QCOMPARE(g.inactivityElapsed(), 5);
        QCOMPARE(g.paused(), false);
        g.checkUserInactivity(); // the maximum is reached: the live view pauses
        QCOMPARE(g.paused(), true);
        QCOMPARE(g.userIsInactive(), false);
        g.setInactivityElapsed(0); // activity
        g.checkUserInactivity();
        QCOMPARE(g.paused(), false);
        QCOMPARE(g.inactivityElapsed(), 1);
        // Eight calls follow the spy (seven checks and one elapsed write), so at least one
        // announcement per call is required.
        QVERIFY(inactive.count() >= 8);
    }

    // Without a connected camera, reaching the maximum only sets userIsInactive; the live view is
    // not paused.
    void inactivityWithoutCameraOnlyMarks()
    {
        WebcamGlobal g;
        g.setInactivityMaximum(5);
        g.setInactivityElapsed(5);
        g.checkUserInactivity();
        QCOMPARE(g.userIsInactive(), true);
        QCOMPARE(g.paused(), false);
    }

    // Turning either tool on turns the other off. A grayscale write then turns the eyedropper off
    // with one signal, and changed fires once for that single grayscale write.
    void toolsExcludeEachOther()
    {
        WebcamGlobal g;
        g.setEyedropperOn(true);
        g.setMaskToolOn(true);
        QCOMPARE(g.eyedropperOn(), false);
        g.setEyedropperOn(true);
        QCOMPARE(g.maskToolOn(), false);
        QSignalSpy eye(&g, &WebcamGlobal::eyedropperOnChanged);
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.setGrayscale(true);
        QCOMPARE(g.eyedropperOn(), false);
        QCOMPARE(eye.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // Moving the eyedropper copies the point to the mask tool and makes both visible. Repeating
    // the same point announces visibility no more. A point with x 0 hides both. maskToolPos is
    // announced twice, once for each distinct point. Moving the mask tool itself shows it again.
    void eyedropperPositionMovesMaskTool()
    {
        WebcamGlobal g;
        QSignalSpy eyeVisible(&g, &WebcamGlobal::eyedropperVisibleChanged);
        QSignalSpy maskPos(&g, &WebcamGlobal::maskToolPosChanged);
        g.setEyedropperPos(QPoint(10, 20));
        QCOMPARE(g.maskToolPos(), QPoint(10, 20));
        QCOMPARE(g.maskToolVisible(), true);
        QCOMPARE(g.eyedropperVisible(), true);
        g.setEyedropperPos(QPoint(10, 20));
        QCOMPARE(eyeVisible.count(), 1);
        g.setEyedropperPos(QPoint(0, 20));
        QCOMPARE(g.eyedropperVisible(), false);
        QCOMPARE(g.maskToolVisible(), false);
        QCOMPARE(maskPos.count(), 2);
        g.setMaskToolPos(QPoint(3, 3));
        QCOMPARE(g.maskToolVisible(), true);
    }

    // The value map is empty until a colour is written. After that, name holds the upper-case
    // #RRGGBB form beside the r, g and b components, and the colour is announced once.
    void eyedropperColorValueIsUpperCase()
    {
        WebcamGlobal g;
        QVERIFY(g.eyedropperColorValue().isEmpty());
        QSignalSpy color(&g, &WebcamGlobal::eyedropperColorChanged);
        g.setEyedropperColor(QColor(0xab, 0xcd, 0xef));
        const QVariantMap value = g.eyedropperColorValue();
        QCOMPARE(value.value("name").toString(), QStringLiteral("#ABCDEF"));
        QCOMPARE(value.value("r").toInt(), 0xab);
        QCOMPARE(value.value("g").toInt(), 0xcd);
        QCOMPARE(value.value("b").toInt(), 0xef);
        QCOMPARE(color.count(), 1);
    }

    // The equal safe-area write marks nothing, while turning it on turns the crop area on and
    // marks the project once. setCrop announces cropChanged on each of its two writes. The equal
    // false write marks the project once, and the true write adds two more while turning the crop
    // area on.
    void safeAreaAndCropTurnTheCropAreaOn()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.setSafeAreaOn(false);
        QCOMPARE(changed.count(), 0);
        g.setSafeAreaOn(true);
        QCOMPARE(g.cropAreaOn(), true);
        QCOMPARE(changed.count(), 1);
        WebcamGlobal h;
        QSignalSpy hChanged(&h, &WebcamGlobal::changed);
        QSignalSpy crop(&h, &WebcamGlobal::cropChanged);
        h.setCrop(false);
        QCOMPARE(hChanged.count(), 1);
        h.setCrop(true);
        QCOMPARE(h.cropAreaOn(), true);
        QCOMPARE(hChanged.count(), 3);
        QCOMPARE(crop.count(), 2);
    }

    // Each setBlend, the equal second one included, emits blendChanged and currentBlend carrying
    // the blend's int. blendName follows the value.
    void blendSetsItsName()
    {
        WebcamGlobal g;
        QSignalSpy current(&g, &WebcamGlobal::currentBlend);
        QSignalSpy blend(&g, &WebcamGlobal::blendChanged);
        g.setBlend(Ov::BlendOverlay);
        g.setBlend(Ov::BlendOverlay);
        QCOMPARE(g.blendName(), QStringLiteral("Overlay"));
        QCOMPARE(blend.count(), 2);
        QCOMPARE(current.count(), 2);
        QCOMPARE(current.at(0).at(0).toInt(), int(Ov::BlendOverlay));
    }

    // Any flip-flop type but none starts it running, and each type write announces
    // flipFlopTypeChanged.
    void flipFlopRunsUnlessNone()
    {
        WebcamGlobal g;
        QSignalSpy type(&g, &WebcamGlobal::flipFlopTypeChanged);
        g.setFlipFlop(Ov::FadeFlipFlop);
        QCOMPARE(g.flipFlopRunning(), true);
        g.setFlipFlop(Ov::NoFlipFlop);
        QCOMPARE(g.flipFlopRunning(), false);
        QCOMPARE(type.count(), 2);
    }

    // set and remove each announce the settings map once, and a setPostProcessing write announces
    // it too, bringing the count to 3. getPostProcessSetting returns its second argument for a
    // missing key.
    void postProcessSettingsMap()
    {
        WebcamGlobal g;
        QSignalSpy settings(&g, &WebcamGlobal::postProcessSettingsChanged);
        g.setPostProcessSetting("gamma", 1.5);
        QCOMPARE(g.hasPostProcessSettings(), true);
        QCOMPARE(g.getPostProcessSetting("gamma", 0).toDouble(), 1.5);
        QCOMPARE(g.getPostProcessSetting("missing", 7).toInt(), 7);
        g.removePostProcessSetting("gamma");
        QCOMPARE(g.hasPostProcessSettings(), false);
        QCOMPARE(settings.count(), 2);
        g.setPostProcessing(1);
        QCOMPARE(settings.count(), 3);
    }

    // Known keys are coerced to int: 80.0 → 80, "12" → 12. They are clamped (method 9 → 6,
    // lossless -1 → 0), and unparsable text drops the key entirely, so the read gives an invalid
    // QVariant. A key outside that set is kept as written. Each write announces once.
    void webpSettingsAreNormalised_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("script double") << "quality" << QVariant(80.0) << QVariant(80);
        QTest::newRow("clamped") << "method" << QVariant(9) << QVariant(6);
        QTest::newRow("text") << "loopcount" << QVariant("12") << QVariant(12);
        QTest::newRow("negative") << "lossless" << QVariant(-1) << QVariant(0);
        QTest::newRow("not a number dropped") << "quality" << QVariant("abc") << QVariant();
        QTest::newRow("unknown key kept") << "comment" << QVariant("x") << QVariant("x");
    }
    void webpSettingsAreNormalised()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, written);
        QFETCH(QVariant, stored);
        WebcamGlobal g;
        QSignalSpy spy(&g, &WebcamGlobal::webpSettingsChanged);
        g.setWebpSetting(key, written);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(g.webpSettings().value(key), stored);
    }

    // Writing the camera settings map stores it and marks the project once.
    void cameraSettingsMarkTheProject()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.setCameraSettings({{"ISO", "400"}});
        QCOMPARE(g.cameraSettings().value("ISO").toString(), QStringLiteral("400"));
        QCOMPARE(changed.count(), 1);
    }

    // Only the averaging choices the capture pane offers are taken, and a change marks the
    // project (the choice is stored with it).
    void averagePicturesTakesTheChoicesOnly()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        // Each accepted value differs from the one before (1 → 2 → 4 → 8 → 16 → 1), so all five
        // writes mark the project.
        for (int n : {2, 4, 8, 16, 1}) {
            g.setAveragePictures(n);
            QCOMPARE(g.averagePictures(), n);
        }
        QCOMPARE(changed.count(), 5);
        // Refused values leave 1 in place and mark nothing, so the count stays at 5.
        for (int n : {0, 3, 32, -4}) {
            g.setAveragePictures(n);
            QCOMPARE(g.averagePictures(), 1);
        }
        QCOMPARE(changed.count(), 5);
    }

    // With no frame metadata, any key, even an empty one, gives an empty string.
    void frameMetaPropertyOfEmptyMeta()
    {
        WebcamGlobal g;
        QCOMPARE(g.frameMetaProperty(QString()), QString());
        QCOMPARE(g.frameMetaProperty("ISO"), QString());
    }

    // ---- Reset ----

    void keptListIsTheSessionState()
    {
        // Sorting both sides makes the comparison ignore order. The static list must name exactly
        // the properties listed in KeptOnProjectReset, no more and no fewer.
        QStringList kept = WebcamGlobal::keptOnProjectReset();
        QStringList expected = KeptOnProjectReset;
        kept.sort();
        expected.sort();
        QCOMPARE(kept, expected);
    }

    void projectResetRestoresStartValues_data() { addRows(true); }
    // For each row with an other value, a ProjectReset restores the start value and announces it,
    // unless the property is kept; a kept property holds the written value and announces nothing.
    // A FullReset then restores the start value for every row.
    void projectResetRestoresStartValues()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, start);
        QFETCH(QVariant, other);
        WebcamGlobal g;
        const QMetaProperty p = prop(g, name);
        QVERIFY(p.write(&g, other));
        const QVariant written = p.read(&g);
        // Guards the premise: a row whose other equals its start could not show a reset.
        QVERIFY(!sameValue(written, start));
        QSignalSpy notify(&g, p.notifySignal());
        g.resetToDefaults(WebcamGlobal::ProjectReset);
        // ramHistogramOn reads the flag that histogramOn keeps.
        const bool kept =
            KeptOnProjectReset.contains(QString::fromLatin1(name)) || name == "ramHistogramOn";
        QVERIFY(sameValue(p.read(&g), kept ? written : start));
        QCOMPARE(notify.count() > 0, !kept);

        g.resetToDefaults(WebcamGlobal::FullReset);
        QVERIFY(sameValue(p.read(&g), start));
    }

    // A default reset puts exportSizeW back to 1920 and announces exportSizeChanged once.
    // Untouched busy gets no signal, and blendName is back to "No Blend".
    void resetAnnouncesSharedSignalsOnce()
    {
        WebcamGlobal g;
        g.setExportSizeW(1000);
        QSignalSpy exportSize(&g, &WebcamGlobal::exportSizeChanged);
        QSignalSpy other(&g, &WebcamGlobal::busyChanged);
        g.resetToDefaults();
        QCOMPARE(exportSize.count(), 1);
        QCOMPARE(other.count(), 0);
        QCOMPARE(g.exportSize(), QSize(1920, 1080));
        QCOMPARE(g.blendName(), QStringLiteral("No Blend"));
    }

    // Camera settings survive even a FullReset.
    void resetKeepsCameraSettings()
    {
        WebcamGlobal g;
        g.setCameraSettings({{"ISO", "400"}});
        g.resetToDefaults(WebcamGlobal::FullReset);
        QCOMPARE(g.cameraSettings().value("ISO").toString(), QStringLiteral("400"));
    }

    void eventSignalsExist()
    {
        // The documents connect to these by name.
        const char *names[] = {"globalDismiss()",
                               "globalConfirm()",
                               "autosave()",
                               "saveProject()",
                               "dialogCurtainClick(int,int)",
                               "contextMenu(int,int)",
                               "timelineGotoEnd()",
                               "captureFrame(QString,QString,QString)",
                               "setFrameSize(qreal,qreal)",
                               "webCameraProperty(int,int)",
                               "webCameraPropChanged(int,qreal)",
                               "displayTabShowCaptiured()",
                               "currentBlend(int)",
                               "renderedVideoDirChanged(QString)",
                               "showVideoExtractorWarningDialog()",
                               "webPaneExpand()",
                               "key_KeypadSlash()",
                               "keysReleased()",
                               "appendMessage(int,int,QString)",
                               "doCaptureFrame()",
                               "maximizeRange()",
                               "searchStaticness()",
                               "focusFar3()"};
        // indexOfSignal returns -1 unless the signature matches a declared signal, parameter types
        // included.
        for (const char *n : names)
            QVERIFY2(WebcamGlobal::staticMetaObject.indexOfSignal(n) >= 0, n);
    }
};

ZV_TEST_MAIN(TestWebcamGlobal)
#include "tst_webcamglobal.moc"
