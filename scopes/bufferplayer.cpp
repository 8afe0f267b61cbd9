#include "scopes/bufferplayer.h"

#include "scopes/liveframestore.h"
#include "scopes/scopefeed.h"
#include "core/ov.h"
#include "scopes/scopeservice.h"

#include <QMutexLocker>
#include <QPainter>

#include <algorithm>

BufferPlayer::BufferPlayer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    setSize(QSizeF(kDefaultWidth, kDefaultHeight));
    setImplicitSize(kDefaultWidth, kDefaultHeight);
    m_effect.setEnabled(false);
    m_idleTimer.setInterval(1000);
    connect(&m_idleTimer, &QTimer::timeout, this, &BufferPlayer::idleTick);
    m_idleTimer.start();
    // Mode 0 at start: listen to the live store.
    m_notification = connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail, this,
                             &BufferPlayer::getFrame);
}

BufferPlayer::~BufferPlayer()
{
    disconnect(m_notification);
    ScopeService::instance().unwatch(m_mode);
}

void BufferPlayer::setMode(int mode)
{
    if (mode == m_mode)
        return;
    ScopeService &service = ScopeService::instance();
    service.unwatch(m_mode);
    m_mode = mode;
    service.watch(m_mode);

    // Exactly one notifier at a time: a refill announced once is taken once.
    disconnect(m_notification);
    m_notification = {};
    if (mode == Ov::FullScaleImage)
        m_notification = connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail,
                                 this, &BufferPlayer::getFrame);
    else if (mode == Ov::WaveformImage || mode == Ov::VectorscopeImage ||
             mode == Ov::HistogramImage)
        m_notification = connect(ScopeFeed::instance().notifier(), &Notifyer::bufferAvail, this,
                                 &BufferPlayer::getPreview);

    // What is on show belongs to the previous mode.
    m_picture = QImage();
    m_shown = QImage();
    setConnected(false);
    emit modeChanged();
    repaint();
}

void BufferPlayer::getFrame(int indx)
{
    Q_UNUSED(indx)
    // A notification queued before a mode change may still arrive: it is not for us.
    if (m_mode != Ov::FullScaleImage)
        return;
    LiveFrameStore &store = LiveFrameStore::instance();
    QImage picture;
    {
        // The camera thread replaces the store's picture and never writes into it, so sharing
        // the buffer costs no copy; the lock is only held for that.
        QMutexLocker lock(&store.mutex);
        picture = store.picture;
    }
    const ScopeFeed &feed = ScopeFeed::instance();
    setCoordSystemWidth(feed.nativeWidth);
    setCoordSystemHeight(feed.nativeHeight);
    if (picture.isNull()) {
        setConnected(false);
        return;
    }
    if (QSizeF(picture.size()) != size())
        setSize(QSizeF(picture.size()));
    show(picture);
}

void BufferPlayer::getPreview(int indx)
{
    Q_UNUSED(indx)
    if (m_mode != Ov::WaveformImage && m_mode != Ov::VectorscopeImage &&
        m_mode != Ov::HistogramImage)
        return;
    const int w = int(width());
    const int h = int(height());
    QImage taken;
    QVariantMap literas;
    ScopeSettings before;
    ScopeSettings after;
    if (m_mode == Ov::HistogramImage) {
        ScopeFeed::instance().locked([&](ScopeFeed::State &state) {
            before = state.settings;
            if (state.freshHistogram) {
                taken.swap(state.histogram);
                state.freshHistogram = false;
            }
            state.settings.width = w;
            state.settings.height = h;
            after = state.settings;
        });
    } else if (m_mode == Ov::WaveformImage) {
        bool isInt = false;
        int intencity = m_settings.value(QStringLiteral("intencity")).toInt(&isInt);
        if (!isInt)
            intencity = 20;
        const bool composite = m_settings.value(QStringLiteral("composite")).toBool();
        const bool luminance = m_settings.value(QStringLiteral("luminance")).toBool();
        ScopeFeed::instance().locked([&](ScopeFeed::State &state) {
            before = state.settings;
            if (state.freshWaveform) {
                taken.swap(state.waveform);
                state.freshWaveform = false;
            }
            state.settings.width = w;
            state.settings.height = h;
            state.settings.intencity = intencity;
            state.settings.composite = composite;
            state.settings.luminance = luminance;
            after = state.settings;
        });
    } else {
        const double gain = std::max(1.0, h / 255.0 * 0.6);
        ScopeFeed::instance().locked([&](ScopeFeed::State &state) {
            before = state.settings;
            // Until a player has announced its size the pictures are placeholders: the first
            // notification only announces it.
            if (state.settings.announced() && state.freshVectorscope) {
                taken.swap(state.vectorscope);
                literas = state.literas;
                state.freshVectorscope = false;
            }
            state.settings.width = w;
            state.settings.height = h;
            state.settings.gain = gain;
            after = state.settings;
        });
        // The targets move with the gain: publish them whenever they differ from the ones shown.
        if (!taken.isNull() && literas != m_literas) {
            m_literas = literas;
            emit literasChanged();
        }
    }
    if (!taken.isNull())
        show(taken);
    // A source that does not run on its own (a still timeline frame) draws again for the new
    // size or settings.
    if (after != before)
        ScopeService::instance().demandChanged();
}

void BufferPlayer::show(const QImage &picture)
{
    m_picture = picture;
    prepareShown();
    m_idleTicks = 0;
    setConnected(true);
    repaint();
}

void BufferPlayer::idleTick()
{
    if (m_idleTicks < kIdleTicks) {
        ++m_idleTicks;
        return;
    }
    if (m_connected) {
        setConnected(false);
        repaint();
    }
}

void BufferPlayer::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    emit connectedChanged();
}

void BufferPlayer::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged();
    // Paused shows nothing, so the change itself must reach the screen.
    update();
}

void BufferPlayer::setCoordSystemWidth(int width)
{
    if (m_coordSystemWidth == width)
        return;
    m_coordSystemWidth = width;
    emit coordSystemWidthChanged();
}

void BufferPlayer::setCoordSystemHeight(int height)
{
    if (m_coordSystemHeight == height)
        return;
    m_coordSystemHeight = height;
    emit coordSystemHeightChanged();
}

void BufferPlayer::setGrayscale(bool on)
{
    if (m_grayscale == on)
        return;
    m_grayscale = on;
    if (on) {
        m_effect.setGrayscale(true);
        m_effect.setBlendType(Ov::NoBlend);
        m_effect.setEnabled(true);
    } else {
        m_effect.setGrayscale(false);
        // Grey had taken the blend's place; a blend still asked for comes back.
        m_effect.setBlendType(m_blend);
        m_effect.setEnabled(m_blend > 0);
    }
    prepareShown();
    emit grayscaleChanged();
    repaint();
}

void BufferPlayer::setBlend(int blend)
{
    if (m_blend == blend)
        return;
    m_blend = blend;
    if (blend > 0) {
        m_effect.setBlendType(blend);
        m_effect.setGrayscale(false);
        m_effect.setEnabled(true);
    } else {
        // The blend had taken grey's place; grey still asked for comes back.
        m_effect.setBlendType(Ov::NoBlend);
        m_effect.setGrayscale(m_grayscale);
        m_effect.setEnabled(m_grayscale);
    }
    prepareShown();
    emit blendChanged();
    repaint();
}

void BufferPlayer::setSettings(const QVariantMap &settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

void BufferPlayer::setRotate(bool rotate)
{
    if (m_rotate == rotate)
        return;
    m_rotate = rotate;
    emit rotateChanged();
    repaint();
}

void BufferPlayer::updateScreen()
{
    repaint();
}

void BufferPlayer::repaint()
{
    if (!m_paused)
        update();
}

void BufferPlayer::prepareShown()
{
    m_shown = m_effect.prepare(m_picture);
}

void BufferPlayer::paint(QPainter *painter)
{
    if (!m_connected || m_paused || m_shown.isNull())
        return; // the item's surface starts transparent
    if (smooth()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    const QRectF area(0, 0, width(), height());
    if (m_rotate)
        QChromaKey::turnHalfAbout(painter, size());
    m_effect.draw(painter, area, m_shown);
}
