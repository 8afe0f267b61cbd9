/*
 * Implements the painted item for the guide paths. setPath splits the path into subpath polylines
 * and compares them with the previous ones. When at most MaxLiveSubpaths of them changed, those
 * become the live set, and a worker thread draws all the others into an image tagged with the
 * current generation. paint() draws that image plus the live polylines when its transform, device
 * size, pen and smoothing match; otherwise it draws every polyline and posts a request for the
 * image to the GUI thread. A wider change or the single-shot rest timer drops the image by bumping
 * the generation, which also voids results still in flight, and requests made while a worker runs
 * are folded into one pending request.
 */
#include "guides/pathrenderer.h"

#include <QPainter>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace
{
// The subpaths of `after` that differ from those of `before`; nothing when the two have a
// different number of subpaths or more than `limit` differ (then `*many` is set).
QList<int> changedSubpaths(const QList<QPolygonF> &before, const QList<QPolygonF> &after, int limit,
                           bool *many)
{
    // Example: with ten subpaths on each side and a limit of 4, five differing ones set many at
    // the fifth and return nothing, while exactly four are returned. Identical lists return
    // nothing and leave many false.
    QList<int> changed;
    *many = before.size() != after.size();
    if (*many)
        return changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (before.at(i) == after.at(i))
            continue;
        if (changed.size() == limit) {
            *many = true;
            return {};
        }
        changed.append(int(i));
    }
    return changed;
}
} // namespace

PathRenderer::PathRenderer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    setSmooth(false); // as the documents' items start; a document turns it on
    // Handle lines are one pixel on the screen, whatever transform the view applies.
    m_handlePen.setCosmetic(true);
    // setPath restarts the timer on each change, so the image goes RestMs after the last move.
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(RestMs);
    connect(&m_restTimer, &QTimer::timeout, this, &PathRenderer::dropDragImage);
    // The watcher belongs to this object, so dragImageDone runs on the GUI thread, where m_live
    // and m_generation are written.
    connect(&m_dragWatcher, &QFutureWatcher<DragImage>::finished, this,
            &PathRenderer::dragImageDone);
}

void PathRenderer::setPath(const QPainterPath &path)
{
    m_path = path;
    // Curves are flattened here, so the comparison below is between polylines.
    QList<QPolygonF> subpaths = path.toSubpathPolygons();
    bool many = false;
    const QList<int> changed = changedSubpaths(m_subpaths, subpaths, MaxLiveSubpaths, &many);
    m_subpaths = std::move(subpaths);
    // The number of subpaths changed or more than four moved: the image no longer matches, the
    // live set is cleared and paint() draws everything.
    if (many) {
        dropDragImage();
    } else if (!changed.isEmpty()) {
        // The image holds every subpath but the live ones: it stays good while only those move.
        const bool within =
            !m_live.isEmpty() &&
            std::all_of(changed.begin(), changed.end(), [&](int i) { return m_live.contains(i); });
        // Example: with live {2, 3}, a change to {3} keeps the image; a change to {5} means the
        // image holds a stale subpath 5, so it is dropped and {5} becomes live. With no drag yet,
        // m_live is empty and the changed set always starts a new one.
        if (!within) {
            dropDragImage();
            m_live = changed;
        }
        m_restTimer.start();
    }
    emit pathChanged();
    update();
}

void PathRenderer::prepareDrag(qreal x, qreal y)
{
    // A point is a vertex of its subpath's polyline; the tolerance covers rounding of the
    // flattened curve and a marker's size.
    const qreal tolerance = std::max<qreal>(1.0, m_pointSize);
    // Example: pointSize 3 gives a 3-unit tolerance and pointSize 0.5 gives 1; the test is a
    // square box around (x, y), not a circle.
    QList<int> through;
    for (qsizetype i = 0; i < m_subpaths.size(); ++i) {
        const QPolygonF &polyline = m_subpaths.at(i);
        const bool hit = std::any_of(polyline.begin(), polyline.end(), [&](const QPointF &v) {
            return std::abs(v.x() - x) <= tolerance && std::abs(v.y() - y) <= tolerance;
        });
        // The fifth hit returns before anything changes.
        if (hit && through.size() == MaxLiveSubpaths)
            return; // too many strokes meet here: a drag paints everything, as without a press
        if (hit)
            through.append(int(i));
    }
    // The same live set, with its image ready or being drawn, needs nothing new.
    if (through.isEmpty() || (through == m_live && (dragImageReady() || m_renderRequested)))
        return;
    PaintGeometry geometry;
    {
        // paint() writes m_lastPaint on the render thread, so it is read under the lock.
        QMutexLocker lock(&m_geometryLock);
        geometry = m_lastPaint;
    }
    // The image is dropped before the live set is written, because dropDragImage clears m_live and
    // bumps the generation.
    dropDragImage();
    m_live = through;
    m_restTimer.start();
    if (geometry.deviceSize.isEmpty())
        return; // never painted yet: the first paint asks for the image
    requestDragImage(geometry.transform, geometry.deviceSize, geometry.dpr);
    // A running watcher means either this job started or it waits as the pending request; in both
    // cases paint() must not post another.
    m_renderRequested = m_dragWatcher.isRunning();
}

void PathRenderer::dropDragImage()
{
    // The bump makes a running or finished image stale, so neither dragImageReady nor
    // dragImageDone accepts it.
    ++m_generation;
    m_live.clear();
    m_dragImage = DragImage();
    // The flag stays set only when a pending request waits behind a running worker, because
    // dragImageDone will start that one; otherwise the next paint() asks again.
    m_renderRequested = m_dragWatcher.isRunning() && m_pendingRequest.has_value();
    m_restTimer.stop();
}

bool PathRenderer::dragImageReady() const
{
    return !m_live.isEmpty() && !m_dragImage.image.isNull() &&
           m_dragImage.generation == m_generation;
}

bool PathRenderer::dragImageFits(QPainter *painter) const
{
    const QPaintDevice *device = painter->device();
    // Beyond being current, the image must have been drawn for this zoom and pan, this device
    // size, this pen colour and width, and this smoothing; any difference makes paint() draw
    // everything.
    return dragImageReady() && m_dragImage.transform == painter->deviceTransform() &&
           m_dragImage.deviceSize == QSize(device->width(), device->height()) &&
           m_dragImage.pen == m_pathPen && m_dragImage.smooth == smooth();
}

void PathRenderer::requestDragImage(const QTransform &transform, QSize deviceSize, qreal dpr)
{
    // Called on the GUI thread (paint() may run on the render thread and posts it here).
    if (m_live.isEmpty() || deviceSize.isEmpty())
        return;
    // Only the last geometry asked for is kept, so a burst of requests ends in one further
    // drawing.
    if (m_dragWatcher.isRunning()) {
        // One drawing at a time: the pointer crossing many points asks for many; only the last
        // one asked is drawn after the running one.
        m_pendingRequest = PaintGeometry{transform, deviceSize, dpr};
        return;
    }
    // This request is the one that runs, so no pending one is left to repeat it.
    m_pendingRequest.reset();
    DragImage job;
    // The generation goes with the job so that dragImageDone can tell whether the subpaths changed
    // while it ran.
    job.generation = m_generation;
    job.transform = transform;
    job.deviceSize = deviceSize;
    job.dpr = dpr;
    job.pen = m_pathPen;
    job.smooth = smooth();
    // Copies: the worker reads only what it was given.
    QList<QPolygonF> resting = m_subpaths;
    QList<int> live = m_live;
    m_dragWatcher.setFuture(QtConcurrent::run([job, resting, live]() mutable {
        // The image is in device pixels and starts transparent, so paint() can draw it under the
        // live subpaths.
        QImage image(job.deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        if (job.smooth) {
            p.setRenderHint(QPainter::Antialiasing, true);
            // The same hints as paint(), so the image looks like a direct drawing.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
        // The device transform maps item coordinates to device pixels, which is why paint() draws
        // the image with its transform reset.
        p.setTransform(job.transform);
        p.setBrush(Qt::NoBrush);
        p.setPen(job.pen);
        for (qsizetype i = 0; i < resting.size(); ++i)
            if (!live.contains(int(i)))
                p.drawPolyline(resting.at(i));
        p.end();
        image.setDevicePixelRatio(job.dpr);
        job.image = std::move(image);
        return job;
    }));
}

void PathRenderer::dragImageDone()
{
    const DragImage done = m_dragWatcher.result();
    m_renderRequested = false;
    // When the finished image is stale, the waiting request starts at once. When it is current,
    // the waiting request is discarded and the image kept; if its geometry no longer fits, the
    // next paint() asks again, since the flag was cleared above.
    if (m_pendingRequest) {
        const PaintGeometry next = *m_pendingRequest;
        m_pendingRequest.reset();
        if (done.generation != m_generation) {
            requestDragImage(next.transform, next.deviceSize, next.dpr);
            m_renderRequested = m_dragWatcher.isRunning();
            return;
        }
    }
    // A stale result, or one finished after the drag ended, is thrown away.
    if (done.generation != m_generation || m_live.isEmpty())
        return; // the resting subpaths changed meanwhile; a later paint asks again
    m_dragImage = done;
}

void PathRenderer::setHandlers(const QPainterPath &handlers)
{
    m_handlers = handlers;
    emit handlersChanged();
    update();
}

void PathRenderer::setDots(const QPolygonF &dots)
{
    m_dots = dots;
    emit dotsChanged();
    update();
}

void PathRenderer::setPathColor(const QColor &color)
{
    m_pathColor = color;
    // The path and the dots share the colour; a new pen also stops dragImageFits from using an
    // image drawn with the old one.
    m_pathPen.setColor(color);
    m_dotPen.setColor(color);
    emit pathColorChanged();
    update();
}

void PathRenderer::setCurrentPathColor(const QColor &color)
{
    m_currentPathColor = color;
    m_handlePen.setColor(color);
    emit currentPathColorChanged();
    update();
}

void PathRenderer::applyWidth()
{
    // Example: written 2 at scale 4 gives 0.5, and at scale 0.1 gives 20, limited to 8. Zero, a
    // negative value and NaN all fail s > MinWidth and become 0.1. The written width is kept, so
    // repeated zooming never compounds.
    qreal s = m_writtenWidth / m_scaleFactor;
    if (s > MaxWidth)
        s = MaxWidth;
    else if (!(s > MinWidth))
        s = MinWidth;
    m_effectiveWidth = s;
    m_pathPen.setWidthF(s);
    emit pathSizeChanged();
    update();
}

void PathRenderer::setPathSize(qreal size)
{
    if (std::isnan(size))
        return;
    m_writtenWidth = size;
    applyWidth();
}

void PathRenderer::setScaleFactor(qreal factor)
{
    // A zero factor would divide the width by zero; an unchanged factor would only repaint.
    if (factor == 0 || std::isnan(factor) || factor == m_scaleFactor)
        return;
    m_scaleFactor = factor;
    emit scaleFactorChanged();
    applyWidth();
}

void PathRenderer::setPointSize(qreal size)
{
    if (std::isnan(size))
        return;
    // The point size is also the tolerance prepareDrag uses.
    m_pointSize = size;
    m_dotPen.setWidthF(size);
    // Round caps make a wide dot a disc instead of a square.
    m_dotPen.setCapStyle(Qt::RoundCap);
    emit pointSizeChanged();
    update();
}

void PathRenderer::setPointsVisible(bool on)
{
    if (m_pointsVisible == on)
        return;
    m_pointsVisible = on;
    emit pointsVisibleChanged();
    update();
}

void PathRenderer::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    emit activeChanged();
    update();
}

void PathRenderer::setMarker(qreal value)
{
    // The value is only stored and announced: paint() does not read it, so no repaint is
    // scheduled.
    m_marker = value / 100.0;
    emit markerChanged();
}

void PathRenderer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void PathRenderer::paint(QPainter *painter)
{
    // Inactive: Source composition replaces what the item showed with transparency instead of
    // blending over it, then the default mode comes back.
    if (!m_active) {
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(QRect(0, 0, int(width()), int(height())), Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    if (smooth()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(m_pathPen);
    {
        const QPaintDevice *device = painter->device();
        // The geometry is recorded so that prepareDrag can ask for the image before the next
        // paint.
        QMutexLocker lock(&m_geometryLock);
        m_lastPaint = {painter->deviceTransform(), QSize(device->width(), device->height()),
                       device->devicePixelRatioF()};
    }
    if (dragImageFits(painter)) {
        // The image is drawn in device pixels with the transform reset; restore brings the item
        // transform back for the live polylines.
        painter->save();
        painter->resetTransform();
        painter->drawImage(QPointF(0, 0), m_dragImage.image);
        painter->restore();
        for (int i : std::as_const(m_live))
            painter->drawPolyline(m_subpaths.at(i));
    } else {
        for (const QPolygonF &subpath : std::as_const(m_subpaths))
            painter->drawPolyline(subpath);
        // The flag is set here so that paints before the queued call runs do not post more
        // requests.
        if (!m_live.isEmpty() && !m_renderRequested) {
            // A drag is on: have the resting subpaths drawn once, off this thread.
            m_renderRequested = true;
            const QPaintDevice *device = painter->device();
            // Queued to the GUI thread, where the watcher and the live set are handled; the
            // geometry is captured by value because the painter is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, transform = painter->deviceTransform(),
                 size = QSize(device->width(), device->height()),
                 dpr = device->devicePixelRatioF()] {
                    m_renderRequested = false;
                    requestDragImage(transform, size, dpr);
                    m_renderRequested = m_dragWatcher.isRunning();
                },
                Qt::QueuedConnection);
        }
    }
    // Dots and handle lines go last, over the path, and are never part of the image.
    if (m_pointsVisible) {
        painter->setPen(m_dotPen);
        painter->drawPoints(m_dots);
    }
    painter->setPen(m_handlePen);
    painter->drawPath(m_handlers);
}
