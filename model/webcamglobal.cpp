/*
 * The state half of WebcamGlobal: the constructor, the project and full resets, and the property
 * writers whose rules go beyond storing a value. Every writer keeps its value in m_v and announces
 * it through the property's notify signal. Many also set or clear related flags, such as the
 * eyedropper and mask tool switching each other off, or the import range recomputing its frame
 * count and word. resetToDefaults() rebuilds m_v from fresh start values and uses the meta-object
 * to announce only the properties whose read value changed. Writing the RAM-cache percentage
 * starts a one-second QBasicTimer whose ticks in timerEvent() report whether the cache is still
 * growing.
 */
#include "model/webcamglobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QMetaProperty>
#include <QPainter>
#include <QSet>
#include <QTimerEvent>
#include <QtNumeric>

#include <atomic>
#include <climits>
#include <cmath>

#include "core/fileutils.h"
#include "core/ov.h"
#include "imaging/pictureaverager.h"
#include "model/presetmanager.h"
#include "model/webcamgloballog.h"
#include "model/webpoptions.h"

// Category for the debug messages below, from frameMetaProperty() and checkUserInactivity().
Q_LOGGING_CATEGORY(lcGlobal, "zv.global")

namespace
{

// Ticks of the RAM-cache growth watch that saw no growth, counted over the whole program run
// and shared by every instance: once the cache has settled, the watch stays quiet.
std::atomic<int> s_cacheIdleTicks{0};

// The watch stops on the tick that takes the shared idle count past 8, which is the ninth idle
// tick counted. After that, any restarted watch stops at its first idle tick.
constexpr int CacheWatchPeriodMs = 1000;
constexpr int CacheWatchIdleLimit = 8;

// Snapshot of every readable property, used to announce what a reset changed.
QHash<int, QVariant> readAll(const QObject *o)
{
    // Keys are property indices in this object's meta-object. Reading through the getters also
    // captures derived values such as rightPanelExpanded.
    QHash<int, QVariant> values;
    const QMetaObject *mo = o->metaObject();
    // Starting past QObject's own properties leaves objectName out of the comparison.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        values.insert(i, mo->property(i).read(o));
    return values;
}

} // namespace

WebcamGlobal::WebcamGlobal(QObject *parent) : QObject(parent)
{
    // Sets the same start value that resetToDefaults() gives a fresh WebcamGlobalValues.
    m_v.blendName = getBlendName(Ov::NoBlend);
    // Parented to this object, so Qt deletes it with it.
    m_presets = new PresetManager(this);

    // The chroma-key hue operations look hues up in row 1 of this palette.
    m_huePalette = QImage(360, 3, QImage::Format_RGB32);
    {
        // The gradient spans x 0..360 over the image's width, so each column is one step along the
        // hue strip. Nine stops at 0.125 apart reach 1.0 at i = 8, and the first and last stops
        // are the same colour.
        QLinearGradient gradient(0, 0, 360, 0);
        const char *stops[] = {"#7b53fe", "#00afff", "#00d87f", "#00ff01", "#7bab00",
                               "#fe4f00", "#fe2280", "#ff00fd", "#7b53fe"};
        for (int i = 0; i < 9; ++i)
            gradient.setColorAt(i * 0.125, QColor(QLatin1String(stops[i])));
        // The painter lives only inside this block, so painting has ended before the constructor
        // goes on.
        QPainter painter(&m_huePalette);
        painter.fillRect(m_huePalette.rect(), gradient);
    }

    // Whenever connectedCamIndex is announced, the coordinate-system size is recomputed.
    connect(this, &WebcamGlobal::connectedCamIndexChanged, this,
            &WebcamGlobal::updateCoordSystemSize);
}

WebcamGlobal::~WebcamGlobal()
{
    m_cacheTimer.stop();
}

// ---- Reset ---------------------------------------------------------------------------------

namespace
{
// Pairs a field's name, which keptOnProjectReset() reports, with a function that copies only that
// member from one value set to another.
struct KeptField {
    const char *name;
    void (*copy)(WebcamGlobalValues &to, const WebcamGlobalValues &from);
};
// Stringizes the field name and builds a capture-less lambda, which converts to the plain function
// pointer KeptField needs.
#define ZV_KEEP(field)                                                                             \
    KeptField                                                                                      \
    {                                                                                              \
#field,                                                                                    \
            [](WebcamGlobalValues & to, const WebcamGlobalValues &from) { to.field = from.field; } \
    }

// The session's camera, window and working preferences outlive a project.
const KeptField kKeptOnProjectReset[] = {
    ZV_KEEP(fontSize),
    ZV_KEEP(connected),
    ZV_KEEP(connectedCamIndex),
    ZV_KEEP(camindex),
    ZV_KEEP(cameraName),
    ZV_KEEP(realCameraName),
    ZV_KEEP(frameWidth),
    ZV_KEEP(frameHeight),
    ZV_KEEP(maxScreenWidth),
    ZV_KEEP(maxScreenHeight),
    ZV_KEEP(ready),
    ZV_KEEP(paused),
    ZV_KEEP(camScale),
    ZV_KEEP(height),
    ZV_KEEP(width),
    ZV_KEEP(currentActiveTab),
    ZV_KEEP(grayscale),
    ZV_KEEP(rotate),
    // montageMode always reads true: nothing to keep
    ZV_KEEP(crossOn),
    ZV_KEEP(wideCross),
    ZV_KEEP(cropAreaOn),
    ZV_KEEP(cropRAWtoCoordSystem),
    ZV_KEEP(marginsOn),
    ZV_KEEP(marginsOpacity),
    ZV_KEEP(gridHStep),
    ZV_KEEP(gridVStep),
    ZV_KEEP(techInfoOn),
    ZV_KEEP(fps),
    ZV_KEEP(coordSystemWidth),
    ZV_KEEP(coordSystemHeight),
    ZV_KEEP(histogramOn),
    ZV_KEEP(mainTabsState),
    ZV_KEEP(powerFactor),
    ZV_KEEP(timelineCompact),
    ZV_KEEP(videoExportPolicy),
    ZV_KEEP(renderFormatNameStr),
    ZV_KEEP(inactivityWatchOn),
    ZV_KEEP(inactivityMaximum),
    ZV_KEEP(flipFlopDuration),
    ZV_KEEP(playerSource),
    ZV_KEEP(playerPlaying),
    ZV_KEEP(playerPaused),
    // Shots in flight belong to the camera, not to the project.
    ZV_KEEP(shotsInProgress),
    ZV_KEEP(shotsAwaitingFrame),
    ZV_KEEP(captureQueueFull),
};
#undef ZV_KEEP
} // namespace

QStringList WebcamGlobal::keptOnProjectReset()
{
    // montageMode has no table entry, so it is added by hand to keep the list of kept names
    // complete.
    QStringList names{QStringLiteral("montageMode")};
    for (const KeptField &k : kKeptOnProjectReset)
        names << QLatin1String(k.name);
    return names;
}

void WebcamGlobal::resetToDefaults(ResetScope scope)
{
    // Taken before m_v is replaced, so the comparison below sees old and new values as read
    // through the getters.
    const QHash<int, QVariant> before = readAll(this);

    // A default-constructed set carries the start values. blendName is filled by hand because its
    // value comes from getBlendName().
    WebcamGlobalValues fresh;
    fresh.blendName = getBlendName(Ov::NoBlend);
    // FullReset skips this copy, so every field except cameraSettings goes back to its start
    // value.
    if (scope == ProjectReset) {
        for (const KeptField &k : kKeptOnProjectReset)
            k.copy(fresh, m_v);
    }
    // The camera settings belong to the connected camera, not to the project.
    fresh.cameraSettings = m_v.cameraSettings;
    m_v = fresh;
    // m_scalePending is dropped along with the values it belonged to.
    m_scalePending = false;

    // Announce each notify signal once, even when several changed properties share it.
    const QHash<int, QVariant> after = readAll(this);
    QSet<int> announced;
    const QMetaObject *mo = metaObject();
    // Properties that share a notify signal fire it once. For example, when exportSizeW and
    // exportSizeH both change, exportSizeChanged is emitted a single time. Properties without a
    // notify signal, such as the constant webpDefaults, are skipped.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        const QMetaMethod notify = mo->property(it.key()).notifySignal();
        if (!notify.isValid() || announced.contains(notify.methodIndex()))
            continue;
        announced.insert(notify.methodIndex());
        // Listeners run synchronously in QHash iteration order, not in declaration order.
        notify.invoke(this, Qt::DirectConnection);
    }
}

// ---- Window and interface state ------------------------------------------------------------

void WebcamGlobal::setProjectChanged(const bool &v)
{
    // Stores and announces even an unchanged value. Writing false also emits saved().
    m_v.projectChanged = v;
    emit projectChangedChanged();
    if (!v)
        emit saved();
}

void WebcamGlobal::setPrintScreenModeOn(const bool &)
{
    m_v.printScreenModeOn = false;
    emit printScreenModeOnChanged();
}

void WebcamGlobal::setHoveredItem(const QVariant &v)
{
    // Drops the previous item's destroyed connection, so its later destruction cannot clear a
    // newer hovered item.
    if (m_hoveredObject)
        disconnect(m_hoveredObject, &QObject::destroyed, this, nullptr);
    // A variant that holds no QObject yields null, and then nothing is watched.
    m_hoveredObject = v.value<QObject *>();
    m_v.hoveredItem = v;
    if (m_hoveredObject) {
        // Using this as the context ends the connection if this object dies first. The QPointer
        // nulls itself, so only the stored variant needs clearing.
        connect(m_hoveredObject, &QObject::destroyed, this, [this] {
            m_v.hoveredItem = QVariant();
            emit hoveredItemChanged();
        });
    }
    emit hoveredItemChanged();
}

void WebcamGlobal::setSoundsOn(const bool &v)
{
    m_v.soundsOn = v;
    emit soundsOnChanged();
    // beepWhenCaptured reads soundsOn, so its notify signal fires as well.
    emit beepWhenCapturedChanged();
}

bool WebcamGlobal::beepWhenCaptured() const
{
    // With soundsOn false this reads false whatever the own flag holds. The flag comes back into
    // effect when sounds are switched on again.
    return m_v.soundsOn && m_v.beepWhenCaptured;
}

void WebcamGlobal::setBeepWhenCaptured(const bool &v)
{
    m_v.beepWhenCaptured = v;
    emit beepWhenCapturedChanged();
}

void WebcamGlobal::setRightPanelPinned(const bool &v)
{
    // Acts only on a change. Pinning sets the own expanded flag to true, and unpinning sets it to
    // false.
    if (m_v.rightPanelPinned == v)
        return;
    m_v.rightPanelPinned = v;
    emit rightPanelPinnedChanged();
    m_v.rightPanelExpanded = v;
    emit rightPanelExpandedChanged();
}

bool WebcamGlobal::rightPanelExpanded() const
{
    return m_v.rightPanelPinned || m_v.rightPanelExpanded;
}

void WebcamGlobal::setRightPanelExpanded(const bool &v)
{
    m_v.rightPanelExpanded = v;
    emit rightPanelExpandedChanged();
}

bool WebcamGlobal::montageMode() const
{
    return true;
}

void WebcamGlobal::setMontageMode(const bool &) {}

bool WebcamGlobal::histogramOn() const
{
    return m_v.histogramOn;
}

void WebcamGlobal::setHistogramOn(const bool &v)
{
    m_v.histogramOn = v;
    emit histogramOnChanged();
}

bool WebcamGlobal::ramHistogramOn() const
{
    return m_v.histogramOn;
}

void WebcamGlobal::setRamHistogramOn(const bool &v)
{
    m_v.histogramOn = v;
    emit ramHistogramOnChanged();
}

// ---- Camera, capture and frame naming ------------------------------------------------------

void WebcamGlobal::setConnected(const bool &v)
{
    m_v.connected = v;
    emit connectedChanged();
    // Losing the connection also switches the focus frame off.
    if (!v) {
        m_v.focusFrameOn = false;
        emit focusFrameOnChanged();
    }
}

void WebcamGlobal::setPaused(const bool &v)
{
    // Releasing the pause is only honoured on the capture tab, but the interface is told
    // either way so that a toggle bound to the property snaps back.
    if (v != m_v.paused) {
        // For example, setPaused(false) while paused on another tab leaves paused true but still
        // emits pausedChanged.
        if (v || m_v.currentActiveTab == Ov::CaptureTab)
            m_v.paused = v;
        emit pausedChanged();
    }
    // Every call counts as user activity and clears userIsInactive, which checkUserInactivity()
    // relies on after it pauses.
    m_v.userIsInactive = false;
    emit userIsInactiveChanged();
}

void WebcamGlobal::setCamindex(const int &v)
{
    if (m_v.camindex == v)
        return;
    m_v.camindex = v;
    emit camIndexChanged();
}

qreal WebcamGlobal::fps() const
{
    return m_v.fps;
}

void WebcamGlobal::setFps(const qreal &v)
{
    // NaN and infinity are ignored. Truncating and clamping before the cast keeps the int
    // conversion in range. For example, 24.9 is stored as 24, and writing 24.9 again finds 24 held
    // and emits nothing.
    if (!std::isfinite(v))
        return;
    const int held = int(qBound<qreal>(INT_MIN, std::trunc(v), INT_MAX));
    if (held == m_v.fps)
        return;
    m_v.fps = held;
    emit fpsChanged();
}

void WebcamGlobal::setCloseWhenDisconnected(bool v)
{
    m_v.closeWhenDisconnected = v;
    emit closeWhenDisconnectedChanged();
}

bool WebcamGlobal::cameraPanModeOn() const
{
    return true;
}

void WebcamGlobal::setCameraPanModeOn(const bool &v)
{
    m_v.cameraPanModeOn = v;
    emit cameraPanModeOnChanged();
}

void WebcamGlobal::setGrayscale(const bool &v)
{
    if (m_v.grayscale == v)
        return;
    m_v.grayscale = v;
    // Switching grayscale on also switches the eyedropper off. Switching it off leaves the
    // eyedropper as it is.
    if (v) {
        m_v.eyedropperOn = false;
        emit eyedropperOnChanged();
    }
    emit grayscaleChanged();
    emit changed();
}

void WebcamGlobal::setAveragePictures(const int &v)
{
    // Values that PictureAverager::isChoice() rejects are ignored, as are unchanged ones.
    if (!PictureAverager::isChoice(v) || v == m_v.averagePictures)
        return;
    m_v.averagePictures = v;
    emit averagePicturesChanged();
    emit changed();
}

void WebcamGlobal::setStackDepth(const int &v)
{
    // Only 1..4 is accepted. stackPastChanged is the notify signal for stackDepth.
    if (v < 1 || v > 4 || v == m_v.stackDepth)
        return;
    m_v.stackDepth = v;
    emit stackPastChanged();
    emit changed();
}

void WebcamGlobal::setFrameNameMask(const QString &v)
{
    // An empty mask is ignored, so the last non-empty mask stays.
    if (v.isEmpty())
        return;
    m_v.frameNameMask = v;
    emit frameNameMaskChanged();
}

void WebcamGlobal::setCameraSettings(const QVariantMap &settings)
{
    m_v.cameraSettings = settings;
    emit changed();
}

QString WebcamGlobal::frameMetaProperty(const QString &name) const
{
    const auto it = m_v.frameMeta.constFind(name);
    // An empty name and an absent key both return an empty string, after a debug message.
    if (name.isEmpty() || it == m_v.frameMeta.cend()) {
        qCDebug(lcGlobal).nospace() << "Requested property \"" << name << "\"is empty";
        return QString();
    }
    // A value with no string form, such as a nested map, also returns an empty string.
    if (!it->canConvert<QString>()) {
        qCDebug(lcGlobal).nospace() << "Cannot convert \"" << name << "\"to a string";
        return QString();
    }
    return it->toString();
}

// ---- Overlays, eyedropper and mask tool ----------------------------------------------------

void WebcamGlobal::setMarginsOpacity(const qreal &v)
{
    // Written as a negation so that NaN, which fails both comparisons, is rejected too. The
    // equality test uses the raw value, but the stored value is floored to hundredths, so 42.678
    // is stored as 42.67.
    if (!(v >= 0 && v <= 100) || v == m_v.marginsOpacity)
        return;
    m_v.marginsOpacity = std::floor(v * 100) / 100;
    emit marginsOpacityChanged();
    emit changed();
}

void WebcamGlobal::setSafeAreaOn(const bool &v)
{
    m_v.safeAreaOn = v;
    emit safeAreaOnChanged();
    // Switching the safe area on also turns the crop area on and emits changed(). Switching it off
    // touches neither.
    if (v) {
        m_v.cropAreaOn = true;
        emit cropAreaOnChanged();
        emit changed();
    }
}

void WebcamGlobal::setEyedropperOn(const bool &v)
{
    m_v.eyedropperOn = v;
    // The eyedropper and the mask tool exclude each other. Switching one on turns the other off,
    // while switching one off leaves the other alone.
    if (v) {
        m_v.maskToolOn = false;
        emit maskToolOnChanged();
    }
    emit eyedropperOnChanged();
}

void WebcamGlobal::setMaskToolOn(const bool &v)
{
    m_v.maskToolOn = v;
    if (v) {
        m_v.eyedropperOn = false;
        emit eyedropperOnChanged();
    }
    emit maskToolOnChanged();
}

void WebcamGlobal::setEyedropperPos(const QPoint &p)
{
    if (p == m_v.eyedropperPos)
        return;
    m_v.eyedropperPos = p;
    emit eyedropperPosChanged();
    // The tools count as on the picture only when both coordinates are at least 1, so (0, 5) or
    // any negative point hides them.
    const bool onPicture = p.x() >= 1 && p.y() >= 1;
    // The mask tool follows the eyedropper only when its position differs. The eyedropper's
    // visibility is announced on every accepted move.
    if (m_v.maskToolPos != p) {
        m_v.maskToolPos = p;
        emit maskToolPosChanged();
        m_v.maskToolVisible = onPicture;
        emit maskToolVisibleChanged();
    }
    m_v.eyedropperVisible = onPicture;
    emit eyedropperVisibleChanged();
}

void WebcamGlobal::setMaskToolPos(const QPoint &p)
{
    if (p == m_v.maskToolPos)
        return;
    m_v.maskToolPos = p;
    emit maskToolPosChanged();
    m_v.maskToolVisible = p.x() >= 1 && p.y() >= 1;
    emit maskToolVisibleChanged();
}

void WebcamGlobal::setEyedropperColor(const QColor &c)
{
    m_v.eyedropperColor = c;
    // For example, QColor(255, 128, 0) gives name "#FF8000", r 255, g 128 and b 0.
    m_v.eyedropperColorValue = {{QStringLiteral("name"), c.name(QColor::HexRgb).toUpper()},
                                {QStringLiteral("r"), c.red()},
                                {QStringLiteral("g"), c.green()},
                                {QStringLiteral("b"), c.blue()}};
    emit eyedropperColorChanged();
}

// ---- Onion skin, blend, background and flip-flop -------------------------------------------

void WebcamGlobal::setBlend(const int &v)
{
    m_v.blend = v;
    emit blendChanged();
    // The name is derived from the new value, and currentBlend() passes that value to its
    // listeners.
    m_v.blendName = getBlendName(v);
    emit blendNameChanged();
    emit currentBlend(v);
}

namespace
{
// The background picture's name is one of four ";"-separated parts of a stored setting.
QString settingSafeName(const QString &fileName)
{
    QString name = fileName;
    // For example, "a;b.png" becomes "a_b.png".
    name.replace(QLatin1Char(';'), QLatin1Char('_'));
    return name;
}
} // namespace

void WebcamGlobal::setBackgroundImage(const QString &v)
{
    if (v.isEmpty()) {
        m_v.backgroundImage.clear();
        emit backgroundImageChanged();
        emit changed();
        return;
    }
    // Pictures chosen in a dialog may arrive as file URLs.
    const QFileInfo source(FileUtils::localPath(v));
    const QString name = settingSafeName(source.fileName());
    // A path ending in a separator yields an empty file name. That case, ".", and ".." are refused
    // without a message.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    // A relative value is taken as a name already in the project, so nothing is copied.
    if (source.isAbsolute()) {
        if (m_backgroundDir.isEmpty()) {
            emit appendMessage(Ov::FileMessage, Ov::Warning,
                               tr("Open or create a project before choosing a background "
                                  "picture"));
            return;
        }
        const QString target = QDir(m_backgroundDir).filePath(name);
        // An existing file of the same name in the background folder is reused, not overwritten.
        // When the copy fails, the warning is posted but the name is still stored.
        if (!QFileInfo::exists(target) && !FileUtils::copyFile(source.absoluteFilePath(), target)) {
            emit appendMessage(Ov::FileMessage, Ov::Warning,
                               tr("Cannot copy the background picture '%1' into the project")
                                   .arg(source.fileName()));
        }
    }
    m_v.backgroundImage = name;
    emit backgroundImageChanged();
    emit changed();
}

void WebcamGlobal::setBackgroundImageFromProject(const QString &name)
{
    // A project file names a picture that is already in its background folder; anything else
    // (a folder part, "..") is reduced to the bare name so nothing outside is ever touched.
    const QString bare = settingSafeName(QFileInfo(name).fileName());
    // For example, "../x.png" is reduced to "x.png", and a bare ".." stores an empty name.
    m_v.backgroundImage =
        (bare == QLatin1String("..") || bare == QLatin1String(".")) ? QString() : bare;
    emit backgroundImageChanged();
    emit changed();
}

void WebcamGlobal::setBackgroundDir(const QString &path)
{
    // Only stored; no signal is emitted.
    m_backgroundDir = path;
}

void WebcamGlobal::setPreviewImageScaled(const bool &v)
{
    m_v.previewImageScaled = v;
    emit scalePreviewImageChanged();
    emit changed();
}

void WebcamGlobal::setFlipFlop(const int &v)
{
    m_v.flipFlop = v;
    emit flipFlopTypeChanged();
    // Any type other than Ov::NoFlipFlop counts as running.
    m_v.flipFlopRunning = v != Ov::NoFlipFlop;
    emit flipFlopRunningChanged();
}

void WebcamGlobal::setFlipFlopDuration(const int &v)
{
    // Out of the limits falls back to the shortest duration, the safe choice for a flicker.
    m_v.flipFlopDuration =
        (v < m_v.flipMinDuration || v > m_v.flipMaxDuration) ? m_v.flipMinDuration : v;
    emit flipFlopDurationChanged();
    emit changed();
}

// ---- Post-processing and WebP settings -----------------------------------------------------

void WebcamGlobal::setPostProcessing(const int &v)
{
    m_v.postProcessing = v;
    emit postProcessSettingsChanged();
    emit postProcessingChanged();
}

void WebcamGlobal::setPostProcessSetting(const QString &key, const QVariant &val)
{
    m_v.postProcessSettings.insert(key, val);
    emit postProcessSettingsChanged();
}

QVariant WebcamGlobal::getPostProcessSetting(const QString &key, const QVariant &defaultVal) const
{
    return m_v.postProcessSettings.value(key, defaultVal);
}

void WebcamGlobal::removePostProcessSetting(const QString &key)
{
    m_v.postProcessSettings.remove(key);
    emit postProcessSettingsChanged();
}

QVariantMap WebcamGlobal::webpDefaults() const
{
    return WebpOptions::defaults();
}

void WebcamGlobal::setWebpSetting(const QString &key, const QVariant &val)
{
    m_v.webpSettings.insert(key, val);
    // The stored map is whatever WebpOptions::normalize() returns for the whole map once the new
    // key is in it.
    m_v.webpSettings = WebpOptions::normalize(m_v.webpSettings);
    emit webpSettingsChanged();
}

// ---- RAM preview and cache -----------------------------------------------------------------

void WebcamGlobal::setRamPreviewWidth(const int &v)
{
    // Zero, negative and unchanged widths are ignored.
    if (v <= 0 || v == m_v.ramPreviewWidth)
        return;
    m_v.ramPreviewWidth = v;
    emit ramPreviewWidthChanged();
}

void WebcamGlobal::setRamPreviewHeight(const int &v)
{
    // A preview without height cannot be laid out; like the width, it is refused.
    if (v <= 0 || v == m_v.ramPreviewHeight)
        return;
    m_v.ramPreviewHeight = v;
    emit ramPreviewHeightChanged();
}

void WebcamGlobal::setRamPreviewCaching(const bool &v)
{
    m_v.ramPreviewCaching = v;
    emit cachingChanged();
}

void WebcamGlobal::setRamCacheUsedPercent(const qreal &v)
{
    if (v == m_v.ramCacheUsedPercent)
        return;
    m_v.ramCacheUsedPercent = v;
    // A value within 1e-12 of zero sets emptyCache. Nothing here sets it back to false.
    if (std::abs(v) <= 1e-12) {
        m_v.emptyCache = true;
        emit emptyCacheChanged();
    }
    emit ramCacheUsedPercentChanged();
    // Any change restarts a stopped watch, but the shared idle count is never reset.
    if (!m_cacheTimer.isActive())
        m_cacheTimer.start(CacheWatchPeriodMs, this);
}

void WebcamGlobal::tickCacheWatch(bool countAndStop)
{
    // The percentage is scaled to thousandths and rounded up, so 12.3456 gives 12346. NaN gives 0,
    // and the figure is clamped to the int range.
    const double scaled = std::ceil(m_v.ramCacheUsedPercent * 1000);
    const int figure = int(qBound<double>(INT_MIN, std::isfinite(scaled) ? scaled : 0, INT_MAX));
    // The cache counts as growing only when the figure is strictly larger than on the previous
    // tick.
    const bool growing = m_prevCacheFigure < figure;
    m_v.cachingRightNow = growing;
    m_prevCacheFigure = figure;
    emit cachingRightNowChanged();
    // A manual check (countAndStop false) updates cachingRightNow without counting idle ticks or
    // stopping the timer.
    if (countAndStop && !growing && ++s_cacheIdleTicks > CacheWatchIdleLimit)
        m_cacheTimer.stop();
}

void WebcamGlobal::checkCachePercentGrowing()
{
    tickCacheWatch(false);
}

void WebcamGlobal::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_cacheTimer.timerId()) {
        tickCacheWatch(true);
        return;
    }
    // Timers other than the cache watch go to the base class.
    QObject::timerEvent(event);
}

// ---- Video player and video import ---------------------------------------------------------

void WebcamGlobal::setImportVideoStart(const qint64 &s)
{
    // The start is never negative. When it passes the end, the end is pulled up to it.
    m_v.importVideoStart = qMax<qint64>(0, s);
    emit importVideoStartChanged();
    if (m_v.importVideoStart > m_v.importVideoEnd) {
        m_v.importVideoEnd = m_v.importVideoStart;
        emit importVideoEndChanged();
        recomputeImportAmount();
    }
    if (m_v.importVideoEnd != 0)
        recomputeImportAmount();
}

void WebcamGlobal::setImportVideoEnd(const qint64 &e)
{
    // The end is never before the start and never negative.
    qint64 end = qMax(e, m_v.importVideoStart);
    m_v.importVideoEnd = qMax<qint64>(0, end);
    emit importVideoEndChanged();
    if (m_v.importVideoEnd != 0)
        recomputeImportAmount();
}

void WebcamGlobal::recomputeImportAmount()
{
    // With a timeline rate of 0, the previous frame count and word stay as they are.
    if (m_v.timelineFps == 0)
        return;
    // Only whole seconds count. For example, 2500 ms at 25 fps gives 2 s × 25 = 50 frames. On
    // overflow the product saturates to the limit with the rate's sign.
    const qint64 seconds = qAbs(m_v.importVideoEnd - m_v.importVideoStart) / 1000;
    qint64 amount = 0;
    if (qMulOverflow(seconds, qint64(m_v.timelineFps), &amount))
        amount = m_v.timelineFps > 0 ? LLONG_MAX : LLONG_MIN;
    m_v.importVideoFramesAmount = amount;
    emit importVideoFramesAmountChanged();
    updateCadrWord();
}

void WebcamGlobal::updateCadrWord()
{
    // The last digit picks the form. 1 and 21 take "frame", as does 11; 2 to 4 and 23 take
    // "frames"; others take "frames ". The three distinct source strings let a translation give
    // each form its own word.
    const int lastDigit = int(qAbs(m_v.importVideoFramesAmount % 10));
    if (lastDigit == 1)
        m_v.cadrWord = tr("frame");
    else if (lastDigit >= 2 && lastDigit <= 4)
        m_v.cadrWord = tr("frames");
    else
        m_v.cadrWord = tr("frames ");
    emit cadrWordChanged();
}

void WebcamGlobal::resetImportVideoFramesAmount()
{
    _setImportVideoFramesAmount(0);
}

void WebcamGlobal::_setImportVideoFramesAmount(qint64 fc)
{
    m_v.importVideoFramesAmount = fc;
    emit importVideoFramesAmountChanged();
    updateCadrWord();
}

void WebcamGlobal::resetVideoPlayer(bool clearPlayerUrl, bool disableExtractorMode)
{
    if (clearPlayerUrl) {
        // Playing is stopped before the source is cleared.
        setPlayerPlaying(false);
        setPlayerSource(QString());
    }
    // The start goes first, while the old end still stands, and then the end. Finally the count is
    // forced to 0, whatever the recomputation left.
    setImportVideoStart(0);
    setImportVideoEnd(0);
    if (disableExtractorMode)
        setVideoExtractorOn(false);
    _setImportVideoFramesAmount(0);
}

qreal WebcamGlobal::timelineFps() const
{
    return m_v.timelineFps;
}

void WebcamGlobal::setTimelineFps(const qreal &v)
{
    if (!std::isfinite(v))
        return;
    // Two decimals are compared against the held integer, so 12.5 is re-announced on each
    // write while 12.0 settles.
    const qreal twoDecimals = std::trunc(v * 100) / 100;
    if (twoDecimals == qreal(m_v.timelineFps))
        return;
    m_v.timelineFps = int(qBound<qreal>(INT_MIN, std::trunc(twoDecimals), INT_MAX));
    emit timelineFpsChanged();
}

// ---- Inactivity watch ----------------------------------------------------------------------

void WebcamGlobal::setInactivityMaximum(const int &v)
{
    // Values outside 5..180 are ignored. A valid write restarts the elapsed count.
    if (v < 5 || v > 180)
        return;
    m_v.inactivityMaximum = v;
    emit inactivityMaximumChanged();
    if (m_v.inactivityElapsed != 0) {
        m_v.inactivityElapsed = 0;
        emit inactivityElapsedChanged();
    }
}

void WebcamGlobal::checkUserInactivity()
{
    // Each call below the maximum counts one step and marks the user active. For example, with a
    // maximum of 5, calls one to five raise elapsed from 0 to 5, and the sixth call marks the user
    // inactive. Elapsed is not reset here.
    const bool liveOnCaptureTab = m_v.currentActiveTab == Ov::CaptureTab && m_v.connected;
    if (m_v.inactivityElapsed < m_v.inactivityMaximum) {
        m_v.userIsInactive = false;
        ++m_v.inactivityElapsed;
        emit userIsInactiveChanged();
        // A paused live view on the capture tab is resumed while the user counts as active.
        if (liveOnCaptureTab && m_v.paused) {
            qCDebug(lcGlobal) << "...and camera is OFF. UNpause";
            setPaused(false);
        }
        return;
    }
    m_v.userIsInactive = true;
    emit userIsInactiveChanged();
    qCDebug(lcGlobal) << "User is sleeping...";
    if (liveOnCaptureTab && !m_v.paused) {
        qCDebug(lcGlobal) << "...and camera is ON. Pause";
        setPaused(true); // also returns userIsInactive to false
    }
}
