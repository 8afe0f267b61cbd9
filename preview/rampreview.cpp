/*
 * Shows one named picture, loaded off the GUI thread by a RamPreviewWorker that lives on its own
 * QThread, created on first need. Requests reach the worker as queued calls through toWorker. Only
 * one is in flight at a time: later wishes set m_wanted and are resent when takeResult arrives.
 * With a FramesModel attached and plain captured pictures on show, planReadAhead keeps the worker
 * caching frames in play order, and during playback a new name is shown from that cache instead of
 * being requested. Setters decide between a delayed request, an immediate one, a cache clear or a
 * mere repaint; paint stacks underlay, blended picture, onion skins and mask points.
 */
#include "preview/rampreview.h"

#include "core/ov.h"
#include "model/framerecord.h"
#include "model/framesmodel.h"
#include "preview/previewproxies.h"
#include "preview/rampreviewworker.h"
#include "ui/items/pressroute.h"

#include <QHoverEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcRamPreview)

namespace
{

// A later requestImage call never postpones an earlier, shorter deadline, so bursts of changes
// share the first deadline.
constexpr int kGeometryDelayMs = 1000;
constexpr int kFilterDelayMs = 800;
constexpr int kCachingOffDelayMs = 1000;

// Relative tolerance, so 0.5 and 0.5 plus 1e-16 count as the same scale. When either value is 0
// the bound is 0 and only exact equality matches.
bool sameScale(qreal a, qreal b)
{
    return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}

} // namespace

RamPreview::RamPreview(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Default size until the first picture arrives; showPicture then sizes the item to the
    // picture.
    setSize(QSizeF(540, 360));
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    m_requestTimer.setSingleShot(true);
    m_cachingTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &RamPreview::actuallyRequestImage);
    connect(&m_cachingTimer, &QTimer::timeout, this, &RamPreview::emitCaching);
    connect(this, &QQuickItem::smoothChanged, this, &RamPreview::handleSmoothChanged);
    // Left presses, including those fed in through evokeMousePressEvent with button 1, become mask
    // points.
    connect(this, &RamPreview::mousePressed, this, &RamPreview::addDrawablePoint);
    // Sent as the first request parameter and kept in step by handleSmoothChanged.
    m_smoothParam = smooth() ? 1 : 0;
    m_maskPen.setCapStyle(Qt::RoundCap);
}

RamPreview::~RamPreview()
{
    if (m_worker) {
        // Reader threads may be ending a picture right now: nothing of theirs reaches this item.
        disconnect(m_worker, nullptr, this, nullptr);
        m_worker->cancelReadAhead(0);
        // Readers end before the loader thread quits; the disconnect above keeps their results
        // away from this item.
        m_worker->waitForReaders();
    }
    if (m_thread) {
        // The worker lives on the loader thread, so it is deleted only after that thread has
        // finished.
        m_thread->quit();
        m_thread->wait();
        // The loader thread has stopped: nothing else touches the worker any more.
        delete m_worker;
        m_worker = nullptr;
    }
}

void RamPreview::ensureWorker()
{
    if (m_worker)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("RamPreview loader"));
    m_worker = new RamPreviewWorker;
    // Signals emitted on the loader thread reach this item through queued connections, so every
    // slot below runs on the item's own thread.
    m_worker->moveToThread(m_thread.get());
    connect(m_worker, &RamPreviewWorker::finishedInThread, this, &RamPreview::takeResult);
    connect(m_worker, &RamPreviewWorker::setCaching, this, &RamPreview::setCaching);
    connect(m_worker, &RamPreviewWorker::cacheUsedPercentChanged, this,
            &RamPreview::setCacheUsedPercent);
    connect(m_worker, &RamPreviewWorker::imageSizeChanged, this, &RamPreview::imageSizeChanged);
    connect(m_worker, &RamPreviewWorker::proportionChanged, this, &RamPreview::setProportion);
    connect(m_worker, &RamPreviewWorker::message, this, &RamPreview::message);
    // Explicitly queued, so the slot always runs later from this item's event loop and never
    // inside the emitting call, whatever thread emits.
    connect(m_worker, &RamPreviewWorker::readAheadDone, this, &RamPreview::readAheadDone,
            Qt::QueuedConnection);
    connect(m_worker, &RamPreviewWorker::cacheCleared, this, &RamPreview::planReadAhead,
            Qt::QueuedConnection);
    m_readAhead.setCapacity(m_worker->readerThreads() + 1);
    // The fresh worker learns the current read-ahead generation, the same value later readAhead
    // calls carry.
    m_worker->cancelReadAhead(m_readAhead.generation());
    m_thread->start(QThread::HighPriority);
    // applyPriority only acts on a running thread, so it has to follow start; it immediately
    // replaces HighPriority.
    applyPriority();
    // A new worker starts with the budget this item holds now, not with its own default.
    const int budget = m_cacheMaxInBytes;
    // The value is copied into the call because the call runs on the loader thread.
    toWorker([budget](RamPreviewWorker *w) { w->setCacheMax(budget, false); });
}

template <typename Call> void RamPreview::toWorker(Call call)
{
    // Without a worker the call is dropped. Settings written earlier survive only as members that
    // ensureWorker or the next request sends.
    if (!m_worker)
        return;
    RamPreviewWorker *worker = m_worker;
    // Only the worker pointer is captured, not this; queued calls to one receiver run in the order
    // they were posted.
    QMetaObject::invokeMethod(
        worker, [worker, call] { call(worker); }, Qt::QueuedConnection);
}

void RamPreview::applyPriority()
{
    if (m_thread && m_thread->isRunning())
        // Not IdlePriority: on Linux that is the idle scheduling class, which starves a hidden
        // preview for as long as anything else wants the processor.
        m_thread->setPriority(m_running ? QThread::NormalPriority : QThread::LowestPriority);
}

// ---- requests ----

void RamPreview::requestImage(int delay)
{
    // A wish made while a request is in flight is remembered once and resent when takeResult
    // arrives. With about 700 ms left on the timer, a call with 800 keeps 700 and a call with 0
    // sends at once.
    if (m_requestPending) {
        m_wanted = true;
        return;
    }
    if (delay <= 0) {
        actuallyRequestImage();
        return;
    }
    if (!m_requestTimer.isActive() || m_requestTimer.remainingTime() > delay)
        m_requestTimer.start(delay);
}

void RamPreview::actuallyRequestImage()
{
    if (m_requestPending) {
        m_wanted = true;
        return;
    }
    // Stops a deferred request from firing again after this direct one.
    m_requestTimer.stop();
    // Nothing is remembered here; setRenderAllowed and the name setters call requestImage again
    // when they change.
    if (!m_renderAllowed || m_imageName.isEmpty())
        return;
    ensureWorker();
    m_requestPending = true;
    m_wanted = false;
    // Built before m_forceReload is cleared below, so a forced reload rides on this one request
    // only.
    const QList<int> params = requestParams();
    // Compared against m_imageName in takeResult to detect a result for a name no longer wanted.
    m_requestedName = m_imageName;
    // Order is picture, optional underlay, then onion skins; showPicture splits the returned
    // layers by m_sentUnderlay on that order.
    QStringList names{m_imageName};
    m_sentUnderlay = !m_underlayName.isEmpty();
    if (m_sentUnderlay)
        names.append(m_underlayName);
    names.append(m_onionSkinNames);
    // Copied so the queued call reads none of the item's members on the loader thread.
    const qreal scale = m_scaleFactor;
    const QVariantMap settings = m_settings;
    toWorker([names, scale, params, settings](RamPreviewWorker *w) {
        w->requestImages(names, scale, params, settings);
    });
    m_forceReload = false;
}

QList<int> RamPreview::requestParams() const
{
    // Backgrounds take precedence when both playing flags are set.
    const int folder = m_playingBackgrounds ? -1 : (m_playingCaptured ? 1 : 0);
    // Each entry's meaning is its position. planReadAhead feeds the same list to
    // PreviewRequest::fromParams for cache keys.
    return {m_smoothParam,
            m_cameraViewWidth,
            m_cameraViewHeight,
            m_mirrored ? 1 : 0,
            m_postProcessing == Ov::NonRealtimeProcessing ? 1 : 0,
            folder,
            m_imageWidth,
            m_imageHeight,
            m_forceReload ? 1 : 0,
            m_scalePolicy,
            m_exportCrop.isEmpty() ? 0 : m_exportCrop.width(),
            m_exportCrop.isEmpty() ? 0 : m_exportCrop.height()};
}

void RamPreview::takeResult(const QImage &picture, const QList<QImage> &layers)
{
    // While playing, frames are taken from the cache as the clock names them: a request that
    // ends late must not put an older frame back on show.
    if (playingNow() && m_requestedName != m_imageName) {
        // The cache serves the named frame instead; reading ahead carries on.
        m_requestPending = false;
        planReadAhead();
        return;
    }
    // A short play steps the name faster than loads end: the frame held before the play, or
    // one the play has passed, would flash between the play's frames. Ask for the one named now.
    if (m_framesModel && m_framesModel->shortPlayShowsFrame() && m_requestedName != m_imageName) {
        m_requestPending = false;
        actuallyRequestImage();
        return;
    }
    // If the name changed twice while loading, only the latest is resent, because
    // actuallyRequestImage reads m_imageName when it runs.
    showPicture(picture, layers, m_requestedName);
    m_requestPending = false;
    if (m_wanted)
        actuallyRequestImage();
    planReadAhead();
}

void RamPreview::showPicture(const QImage &picture, const QList<QImage> &layers,
                             const QString &name)
{
    // A name cleared while the picture loaded keeps the area clear.
    m_picture = m_imageName.isEmpty() ? QImage() : picture;
    m_shownName = m_picture.isNull() ? QString() : name;
    // With an underlay and two onion skins, three layers return: the first is the underlay and
    // mid(1) yields the two skins.
    m_underlay = m_sentUnderlay && !layers.isEmpty() ? layers.first() : QImage();
    m_onionSkins = layers.mid(m_sentUnderlay ? 1 : 0);
    m_pendingUpdate = false;
    if (!m_picture.isNull()) {
        m_nameCleared = false;
        // The item is pinned to the origin and follows the picture's size; pictureSizeChanged
        // fires only on a real change.
        setPosition(QPointF(0, 0));
        const QSizeF size(m_picture.size());
        if (QSizeF(width(), height()) != size) {
            setSize(size);
            emit pictureSizeChanged();
        }
        readStoreText(m_picture);
        if (m_histogramOn)
            updateHistograms();
        emit newPicRendered();
    } else if (m_histogramOn && m_forceUpdateHistogram) {
        updateHistograms();
    }
    emit pictureShown(m_picture);
    if (m_renderAllowed)
        update();
}

// ---- reading ahead ----

QObject *RamPreview::framesModel() const
{
    return m_framesModel.data();
}

void RamPreview::setFramesModel(QObject *model)
{
    // Any object that is not a FramesModel casts to null and detaches the current model.
    auto *frames = qobject_cast<FramesModel *>(model);
    if (frames == m_framesModel)
        return;
    if (m_framesModel)
        disconnect(m_framesModel, nullptr, this, nullptr);
    m_framesModel = frames;
    if (frames) {
        connect(frames, &FramesModel::playingChanged, this, &RamPreview::playbackChanged);
        for (auto signal : {&FramesModel::playDirectionChanged, &FramesModel::pendulumChanged,
                            &FramesModel::loopChanged, &FramesModel::timelineRangeStartChanged,
                            &FramesModel::timelineRangeEndChanged})
            connect(frames, signal, this, &RamPreview::playOrderChanged);
        connect(frames, &FramesModel::countChanged, this, &RamPreview::playOrderChanged);
    }
    // Reads planned for the old model are cancelled before planning for the new one.
    cancelReadAhead();
    emit framesModelChanged();
    planReadAhead();
}

bool RamPreview::readAheadActive() const
{
    // Layers (onion skins, an underlay) and filtered pictures are fetched by the loader with
    // the picture on show, as before.
    return m_framesModel && m_renderAllowed && !m_imageName.isEmpty() && m_scaleFactor <= 0 &&
           m_playingCaptured && !m_playingBackgrounds && m_onionSkinNames.isEmpty() &&
           m_underlayName.isEmpty() &&
           !(m_postProcessing == Ov::NonRealtimeProcessing && !m_settings.isEmpty());
}

bool RamPreview::playingNow() const
{
    // False whenever read-ahead is inactive, so playback then falls back to ordinary requests.
    return readAheadActive() && m_framesModel->playing();
}

ReadAhead::Playlist RamPreview::playlist() const
{
    ReadAhead::Playlist p;
    const FramesModel *fm = m_framesModel;
    if (!fm)
        return p;
    p.frames = fm->playing() ? fm->jumpIndexes() : QList<int>();
    if (p.frames.isEmpty()) {
        // Not playing: the range as a play would walk it, hidden frames left out.
        const int last = std::min(fm->timelineRangeEnd(), fm->framesCount() - 1);
        for (int i = std::max(0, fm->timelineRangeStart()); i <= last; ++i) {
            const FrameRecord *f = fm->frameAt(i);
            if (f && !f->hidden)
                p.frames.append(i);
        }
    }
    // A current frame missing from the list (indexOf gives -1) counts as position 0.
    p.position = std::max(0, int(p.frames.indexOf(fm->currentIndex())));
    p.direction = fm->playDirection();
    p.loop = fm->loop();
    p.pendulum = fm->pendulum();
    return p;
}

QString RamPreview::nameAt(int frame) const
{
    const FrameRecord *f = m_framesModel ? m_framesModel->frameAt(frame) : nullptr;
    // Missing model or frame gives an empty name, which the ready test treats as done.
    return f ? f->capFull : QString();
}

QString RamPreview::cacheKeyOf(const QString &name) const
{
    // Uses m_keyRequest, which planReadAhead and showWhilePlaying rebuild from the current
    // parameters before any lookup.
    PreviewRequest r = m_keyRequest;
    r.name = name;
    return r.cacheKey();
}

void RamPreview::planReadAhead()
{
    // The timing tab's size: what copies of newly captured frames are made for.
    if (m_framesModel && m_scaleFactor <= 0)
        PreviewProxies::setDisplaySize(QSize(m_imageWidth, m_imageHeight));
    if (!readAheadActive())
        return;
    ensureWorker();
    m_keyRequest =
        PreviewRequest::fromParams(QString(), m_scaleFactor, requestParams(), m_settings);
    // Read-aheads never carry a forced reload, so their keys do not depend on one.
    m_keyRequest.force = false;
    const ReadAhead::Playlist p = playlist();
    if (p.frames.isEmpty())
        return;
    // Before any picture, three bytes per pixel are assumed: 1920 by 1080 gives 6,220,800 bytes.
    const qint64 frameBytes =
        m_picture.isNull() ? qint64(m_imageWidth) * m_imageHeight * 3 : m_picture.sizeInBytes();
    const QList<int> wanted =
        ReadAhead::order(p, ReadAhead::windowFor(m_cacheMaxInBytes, frameBytes));
    // Failed frames count as ready, so they are not retried until cancelReadAhead clears the set.
    auto ready = [this](int frame) {
        if (m_readFailed.contains(frame))
            return true;
        const QString name = nameAt(frame);
        return name.isEmpty() || m_worker->isCached(cacheKeyOf(name));
    };
    // Each read carries the current generation, so results from before a cancel can be told apart.
    for (int frame : m_readAhead.next(wanted, ready)) {
        PreviewRequest r = m_keyRequest;
        r.name = nameAt(frame);
        m_worker->readAhead(r, frame, m_readAhead.generation());
    }
}

void RamPreview::cancelReadAhead()
{
    m_readAhead.cancel();
    // After a cancel, frames that failed get another try.
    m_readFailed.clear();
    if (m_worker)
        m_worker->cancelReadAhead(m_readAhead.generation());
}

void RamPreview::readAheadDone(int frame, quint64 generation, bool ok)
{
    // Results m_readAhead does not accept for the current generation are dropped.
    if (!m_readAhead.finished(frame, generation))
        return;
    if (!ok)
        m_readFailed.insert(frame);
    // The frame on show was late: it is here now, still at its time on the clock.
    if (ok && playingNow() && m_shownName != m_imageName && nameAt(frame) == m_imageName) {
        const QImage picture = m_worker->cachedPicture(cacheKeyOf(m_imageName));
        if (!picture.isNull())
            showPicture(picture, {}, m_imageName);
    }
    // Each completion plans the next reads, so reading goes on until the window is covered.
    planReadAhead();
}

void RamPreview::playbackChanged()
{
    if (m_framesModel && m_framesModel->playing()) {
        // A new play starts its dropped-frame count from zero.
        if (m_droppedFrames != 0) {
            m_droppedFrames = 0;
            emit droppedFramesChanged();
        }
    } else if (m_shownName != m_imageName) {
        // Stopped on a frame that was not ready: show the very frame the clock stopped at.
        requestImage(0);
    }
    // Planning follows the new play state: jump indexes while playing, the visible range
    // otherwise.
    planReadAhead();
}

void RamPreview::playOrderChanged()
{
    // Any change to the order invalidates every planned read.
    cancelReadAhead();
    planReadAhead();
}

void RamPreview::showWhilePlaying()
{
    ensureWorker();
    m_keyRequest =
        PreviewRequest::fromParams(QString(), m_scaleFactor, requestParams(), m_settings);
    m_keyRequest.force = false;
    // No request is sent while playing: a hit is shown at once, and a miss is shown later by
    // readAheadDone if its frame arrives in time.
    const QImage hit = m_worker->cachedPicture(cacheKeyOf(m_imageName));
    if (!hit.isNull()) {
        showPicture(hit, {}, m_imageName);
    } else {
        const ReadAhead::Playlist p = playlist();
        const int near = ReadAhead::nearestReady(p, [this](int frame) {
            const QString name = nameAt(frame);
            return !name.isEmpty() && m_worker->isCached(cacheKeyOf(name));
        });
        const QString name = near >= 0 ? nameAt(near) : QString();
        const QImage stand = name.isEmpty() ? QImage() : m_worker->cachedPicture(cacheKeyOf(name));
        if (!stand.isNull() && name != m_shownName)
            showPicture(stand, {}, name);
        ++m_droppedFrames;
        emit droppedFramesChanged();
    }
    emit playbackFrame(m_imageName, m_shownName);
    planReadAhead();
}

void RamPreview::readStoreText(const QImage &picture)
{
    // Expects six ';'-separated fields, of which the first four are used. "0.5;0.8;1920;1080;a;b"
    // gives scale 0.5, coefficient 0.8 and a 1920 by 1080 source.
    const QStringList parts = picture.text(QStringLiteral("store")).split(QLatin1Char(';'));
    if (parts.size() != 6)
        return;
    auto number = [&parts](int i, double fallback) {
        bool ok = false;
        const double v = parts.at(i).toDouble(&ok);
        // Unparsable or near-zero fields take the fallback: 1 for scale and coefficient, 100 for
        // the sizes.
        return ok && std::abs(v) > 1e-12 ? v : fallback;
    };
    const double scale = number(0, 1.0);
    const double coef = number(1, 1.0);
    const int fullW = std::max(1, int(number(2, 100)));
    const int fullH = std::max(1, int(number(3, 100)));
    // A scale of -1 is never stored.
    if (scale != m_imageScale && scale != -1) {
        m_imageScale = scale;
        emit imageScaleChanged();
    }
    // Coefficients outside (0, 1] are ignored.
    if (coef > 0 && coef <= 1 && coef != m_croppedCoefX) {
        m_croppedCoefX = coef;
        emit currentCroppedCoefXChanged();
    }
    // Source dimensions are stored and announced on every picture, changed or not.
    m_sourceImageWidth = fullW;
    m_sourceImageHeight = fullH;
    emit sourceImageInfoChanged();
}

void RamPreview::updateHistograms()
{
    if (m_picture.isNull())
        return;
    // Histogram data is announced only when the calculation reports success.
    if (m_histoCalc.calcHistograms(m_picture, m_histY, m_histR, m_histG, m_histB))
        emit histogramDataChanged();
}

void RamPreview::scheduleGeometryUpdate()
{
    // Reads planned for the old geometry stop at once; the new picture follows after the geometry
    // delay.
    cancelReadAhead();
    m_pendingUpdate = true;
    requestImage(kGeometryDelayMs);
}

void RamPreview::reload()
{
    requestImage(0);
}

void RamPreview::forceUpdateCurrentImage()
{
    // The flag stays set until the next request actually goes out.
    m_forceReload = true;
    requestImage(kGeometryDelayMs);
}

void RamPreview::clearCurrentInCache()
{
    if (m_imageName.isEmpty())
        return;
    // setDiskCacheEnabled is called on the class, not on this item's worker.
    RamPreviewWorker::setDiskCacheEnabled(false);
    qCDebug(lcRamPreview) << "Clear cache on clearCurrentInCache";
    clearCache(m_imageName);
}

void RamPreview::clearCache(const QString &remkeys)
{
    // Queued behind any request in flight, so the clearing happens after it ends; reading ahead
    // starts over once it is done.
    cancelReadAhead();
    toWorker([remkeys](RamPreviewWorker *w) { w->clearCache(remkeys); });
}

// ---- worker reports ----

void RamPreview::setCaching(bool cshng)
{
    m_caching = cshng;
    // Caching on is shown at once; caching off is announced only after a quiet second, so short
    // gaps do not flicker.
    if (cshng) {
        m_cachingTimer.stop();
        emit cachingChanged();
    } else {
        m_cachingTimer.start(kCachingOffDelayMs);
    }
}

void RamPreview::setProportion(qreal p)
{
    if (p == m_proportion)
        return;
    m_proportion = p;
    emit proportionChanged();
}

void RamPreview::imageSizeChanged(int we, int he)
{
    // Reported by the worker when the size follows scaleFactor: stored without a new request.
    if (we != m_imageWidth) {
        m_imageWidth = we;
        // Item scale returns to 1 whenever the worker reports a new picture size.
        setScale(1.0);
        emit imageWidthChanged();
    }
    if (he != m_imageHeight) {
        m_imageHeight = he;
        setScale(1.0);
        emit imageHeightChanged();
    }
}

void RamPreview::setCacheUsedPercent(qreal p)
{
    if (p == m_cacheUsedPercent)
        return;
    m_cacheUsedPercent = p;
    emit cacheUsedPercentChanged();
}

void RamPreview::repaint()
{
    if (m_renderAllowed)
        update();
}

void RamPreview::setCacheMaxInBytes(int cmax)
{
    // Stored even without a worker; ensureWorker hands the budget to the worker it creates.
    m_cacheMaxInBytes = cmax;
    emit cacheMaxInBytesChanged();
    toWorker([cmax](RamPreviewWorker *w) { w->setCacheMax(cmax, false); });
}

// ---- properties ----

void RamPreview::setPathNodes(const QVariantList &v)
{
    m_pathNodes = v;
    emit pathNodesChanged();
}

void RamPreview::setHistogramOn(bool v)
{
    if (v == m_histogramOn)
        return;
    m_histogramOn = v;
    emit histogramOnChanged();
}

void RamPreview::setSourceConnected(bool v)
{
    if (v == m_sourceConnected)
        return;
    m_sourceConnected = v;
    emit sourceConnectedChanged();
    update();
}

void RamPreview::setMirrored(bool v)
{
    if (v == m_mirrored)
        return;
    m_mirrored = v;
    emit mirroredChanged();
    update();
}

void RamPreview::setImageWidth(int v)
{
    if (v == m_imageWidth)
        return;
    m_imageWidth = v;
    emit imageWidthChanged();
    // When a positive scale factor drives the size, the worker reports width and height, so
    // writing them here requests nothing.
    if (m_scaleFactor <= 0)
        scheduleGeometryUpdate();
}

void RamPreview::setImageHeight(int v)
{
    if (v == m_imageHeight)
        return;
    m_imageHeight = v;
    emit imageHeightChanged();
    if (m_scaleFactor <= 0)
        scheduleGeometryUpdate();
}

void RamPreview::setScaleFactor(qreal v)
{
    if (v == m_scaleFactor)
        return;
    // Moving from 0.5 to 0, back to the size-driven mode, or to a nearly equal factor stores the
    // value without clearing or reloading.
    const bool changed = v > 0 && !sameScale(v, m_scaleFactor);
    m_scaleFactor = v;
    emit scaleFactorChanged();
    if (changed) {
        clearCache();
        scheduleGeometryUpdate();
    }
}

void RamPreview::setImageName(const QString &v)
{
    if (v == m_imageName)
        return;
    m_imageName = v;
    emit imageNameChanged();
    // m_nameCleared keeps paint from drawing the waiting frame while no name is set.
    if (v.isEmpty()) {
        m_picture = QImage();
        m_underlay = QImage();
        m_onionSkins.clear();
        m_nameCleared = true;
        m_shownName.clear();
        emit pictureShown(m_picture);
        update();
        return;
    }
    // During playback the cache serves the frame; no request is sent.
    if (playingNow()) {
        showWhilePlaying();
        return;
    }
    requestImage(0);
    planReadAhead();
}

void RamPreview::setRenderAllowed(bool v)
{
    const bool changed = v != m_renderAllowed;
    m_renderAllowed = v;
    if (changed)
        emit renderAllowedChanged();
    // Requested even when unchanged; actuallyRequestImage returns early while rendering is not
    // allowed.
    requestImage(0);
    update();
}

void RamPreview::setPlayingCaptured(bool v)
{
    if (v == m_playingCaptured)
        return;
    m_playingCaptured = v;
    emit playingCapturedChanged();
    requestImage(0);
}

void RamPreview::setPlayingBackgrounds(bool v)
{
    if (v == m_playingBackgrounds)
        return;
    m_playingBackgrounds = v;
    emit playingBackgroundsChanged();
    requestImage(0);
}

void RamPreview::setCameraViewWidth(int v)
{
    // Widths below 10 are ignored.
    if (v < 10 || v == m_cameraViewWidth)
        return;
    m_cameraViewWidth = v;
    emit cameraViewWidthChanged();
    cancelReadAhead();
    clearCache();
    scheduleGeometryUpdate();
}

void RamPreview::setCameraViewHeight(int v)
{
    if (v < 10 || v == m_cameraViewHeight)
        return;
    m_cameraViewHeight = v;
    emit cameraViewHeightChanged();
    cancelReadAhead();
    clearCache();
    scheduleGeometryUpdate();
}

void RamPreview::setPostProcessing(int v)
{
    // Only values 0, 1 and 2 are accepted.
    if (v < 0 || v >= 3 || v == m_postProcessing)
        return;
    m_postProcessing = v;
    emit postProcessingChanged();
    cancelReadAhead();
    m_pendingUpdate = true;
    requestImage(kFilterDelayMs);
}

void RamPreview::setForceUpdateHisogram(bool v)
{
    if (v == m_forceUpdateHistogram)
        return;
    m_forceUpdateHistogram = v;
    emit forceUpdateHisogramChanged();
}

void RamPreview::setSettings(const QVariantMap &v)
{
    // Stored whatever the state: a document may bind the settings before it says which
    // pictures this item shows, and a map written while a picture loads must not be lost.
    if (v == m_settings)
        return;
    // Processed pictures of the old settings are stale; the clearing is queued behind any
    // request in flight, and the new request follows it.
    clearCache(QStringLiteral("filter_"));
    cancelReadAhead();
    m_settings = v;
    m_pendingUpdate = true;
    requestImage(kFilterDelayMs);
    emit settingsChanged();
}

void RamPreview::setRunning(bool v)
{
    if (v == m_running)
        return;
    m_running = v;
    applyPriority();
    emit runningChanged();
}

void RamPreview::setColor(const QColor &v)
{
    if (v == m_color)
        return;
    m_color = v;
    emit colorChanged();
    update();
}

void RamPreview::setMaskColor(const QColor &v)
{
    QColor c = v;
    // Alpha is forced to 100 before the comparison, so colours differing only in alpha count as
    // the same.
    c.setAlpha(100);
    if (c == m_maskColor)
        return;
    m_maskColor = c;
    // -1 matches no width, so the next mask point rebuilds the pen.
    m_maskPenWidthFor = -1;
    emit maskColorChanged();
    update();
}

void RamPreview::setBlend(int v)
{
    if (v == m_blend)
        return;
    m_blend = v;
    m_effect.setBlendType(v);
    m_effect.setEnabled(v != Ov::NoBlend);
    emit blendChanged();
    update();
}

void RamPreview::setEyedropperOn(bool v)
{
    if (v == m_eyedropperOn)
        return;
    m_eyedropperOn = v;
    emit eyedropperOnChanged();
    if (v)
        setMaskingOn(false);
}

void RamPreview::setMaskingOn(bool v)
{
    if (v == m_maskingOn)
        return;
    m_maskingOn = v;
    emit maskingOnChanged();
    if (v)
        setEyedropperOn(false);
    update();
}

void RamPreview::setDrawablePointSize(int v)
{
    if (v == m_drawablePointSize)
        return;
    m_drawablePointSize = v;
    m_maskPenWidthFor = -1;
    emit drawablePointSizeChanged();
}

void RamPreview::setPaintedScale(qreal v)
{
    if (v == m_paintedScale)
        return;
    m_paintedScale = v;
    emit paintedScaleChanged();
    repaint();
}

void RamPreview::setScalePolicy(int v)
{
    if (v == m_scalePolicy)
        return;
    m_scalePolicy = v;
    emit scalePolicyChanged();
    scheduleGeometryUpdate();
}

void RamPreview::setOnionSkinNames(const QStringList &v)
{
    if (v == m_onionSkinNames)
        return;
    m_onionSkinNames = v;
    emit onionSkinNamesChanged();
    requestImage(0);
}

void RamPreview::setOnionSkinOpacity(qreal v)
{
    v = qBound(0.0, v, 1.0);
    if (v == m_onionSkinOpacity)
        return;
    m_onionSkinOpacity = v;
    emit onionSkinOpacityChanged();
    update();
}

void RamPreview::setUnderlayName(const QString &v)
{
    if (v == m_underlayName)
        return;
    m_underlayName = v;
    emit underlayNameChanged();
    requestImage(0);
}

void RamPreview::setExportCrop(const QSize &v)
{
    // Sizes with a zero or negative side become a null size, so all of them compare equal.
    const QSize crop = v.isEmpty() ? QSize() : v;
    if (crop == m_exportCrop)
        return;
    m_exportCrop = crop;
    emit exportCropChanged();
    cancelReadAhead();
    // Pictures of each crop are cached under their own keys: nothing to clear, and the new
    // framing is asked for at once so a changed export policy shows without delay.
    m_pendingUpdate = true;
    requestImage(0);
}

void RamPreview::setUnderlayPicture(const QImage &picture)
{
    m_externalUnderlay = picture;
    update();
}

void RamPreview::handleSmoothChanged(bool smooth)
{
    m_smoothParam = smooth ? 1 : 0;
}

// ---- painting ----

void RamPreview::paint(QPainter *painter)
{
    if (!painter || !painter->isActive())
        return;
    const QRectF area(0, 0, width(), height());
    // Source mode clears any earlier content to transparent; SourceOver then stacks the layers.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(area, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_picture.isNull() || !m_renderAllowed || m_imageName.isEmpty()) {
        // With no picture, a frame inset by 12 pixels shows a connected source, unless the colour
        // is white or the name was cleared.
        if (!m_nameCleared && m_color != QColor(Qt::white) && m_sourceConnected) {
            QPen pen(m_color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(12, 12, width() - 24, height() - 24));
        }
        return;
    }
    const bool smoothPaint = smooth();
    painter->setRenderHint(QPainter::Antialiasing, smoothPaint);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothPaint);
    if (m_mirrored) {
        // The flip about the vertical centre applies to every later drawing, mask points included.
        painter->translate(width(), 0);
        painter->scale(-1, 1);
    }
    // The loaded underlay is used when an underlay name is set; otherwise the externally given
    // picture is drawn.
    const QImage &underlay = m_underlayName.isEmpty() ? m_externalUnderlay : m_underlay;
    if (!underlay.isNull())
        painter->drawImage(area, underlay);
    m_effect.draw(painter, area, m_picture);
    if (!m_onionSkins.isEmpty() && m_onionSkinOpacity > 0) {
        painter->setOpacity(m_onionSkinOpacity);
        for (const QImage &frame : m_onionSkins) {
            if (!frame.isNull())
                painter->drawImage(area, frame);
        }
        painter->setOpacity(1.0);
    }
    if (m_maskPending && m_maskingOn && !m_maskPoints.isEmpty()) {
        painter->setPen(m_maskPen);
        for (const QPoint &p : m_maskPoints)
            painter->drawPoint(p);
    }
}

// ---- mouse ----

bool RamPreview::pickColour(QPointF itemPos, QColor *colour) const
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return false;
    // Maps item to picture pixels: an item 540 wide over a picture 1080 wide doubles x. Mirroring
    // then reflects x across the picture.
    qreal x = itemPos.x() * m_picture.width() / width();
    const qreal y = itemPos.y() * m_picture.height() / height();
    if (m_mirrored)
        x = m_picture.width() - 1 - x;
    const QPoint px(int(std::floor(x)), int(std::floor(y)));
    // Points mapping outside the picture report no colour.
    if (!m_picture.rect().contains(px))
        return false;
    *colour = m_picture.pixelColor(px);
    return true;
}

void RamPreview::hoverMoveEvent(QHoverEvent *event)
{
    if (m_eyedropperOn || m_maskingOn) {
        QColor colour;
        if (pickColour(event->position(), &colour))
            emit setEyedropper(event->position().toPoint(), colour);
    }
    event->accept();
}

void RamPreview::hoverLeaveEvent(QHoverEvent *event)
{
    // Leaving the item sends (-1, -1) with black.
    emit setEyedropper(QPoint(-1, -1), QColor(Qt::black));
    event->accept();
}

void RamPreview::mousePressEvent(QMouseEvent *event)
{
    routePress(this, event);
}

void RamPreview::evokeMousePressEvent(int button, int x, int y)
{
    // Only buttons 1 and 2 are acted on; any other number is ignored.
    if (button == 1)
        emit mousePressed(QPoint(x, y));
    else if (button == 2)
        emit rightClick(QPoint(x, y));
}

void RamPreview::addDrawablePoint(QPoint point)
{
    if (!m_maskingOn)
        return;
    // The pen is rebuilt when the item's width differs from the one it was built for, or after a
    // colour or size change reset that width.
    if (m_maskPenWidthFor != width()) {
        m_maskPenWidthFor = width();
        m_maskPen.setWidth(m_drawablePointSize);
        m_maskPen.setBrush(QBrush(m_maskColor));
    }
    m_maskPoints.append(point);
    // Points are drawn only while masking stays on and this flag is set.
    m_maskPending = true;
    repaint();
}
