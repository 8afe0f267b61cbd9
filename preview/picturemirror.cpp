#include "preview/picturemirror.h"

#include <QDateTime>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

PictureMirror::PictureMirror(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
}

PictureMirror::~PictureMirror()
{
    QObject::disconnect(m_frameConnection);
}

void PictureMirror::setScene(QObject *scene)
{
    auto *window = qobject_cast<QQuickWindow *>(scene);
    if (window == m_scene)
        return;
    m_scene = window;
    watchScene();
    emit sceneChanged();
}

void PictureMirror::setAreaName(const QString &name)
{
    if (name == m_areaName)
        return;
    m_areaName = name;
    emit areaNameChanged();
    frameDrawn();
}

void PictureMirror::setPictureNames(const QStringList &names)
{
    if (names == m_pictureNames)
        return;
    m_pictureNames = names;
    emit pictureNamesChanged();
    frameDrawn();
}

void PictureMirror::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    watchScene();
    emit runningChanged();
    if (on)
        frameDrawn();
}

void PictureMirror::setMaxRate(int rate)
{
    rate = std::clamp(rate, 1, 120);
    if (rate == m_maxRate)
        return;
    m_maxRate = rate;
    emit maxRateChanged();
}

void PictureMirror::watchScene()
{
    QObject::disconnect(m_frameConnection);
    m_frameConnection = {};
    if (!m_scene || !m_running)
        return;
    // frameSwapped comes on the interface thread (queued from a render thread when there is
    // one): the main window has drawn a new picture, so the area may have changed.
    m_frameConnection = connect(
        m_scene.data(), &QQuickWindow::frameSwapped, this,
        [this] {
            // A rendering asked here makes the window draw a frame of its own, which shows
            // nothing new: taken as a change, it would keep the copying going forever.
            if (m_ownFrames > 0) {
                --m_ownFrames;
                return;
            }
            frameDrawn();
        },
        Qt::QueuedConnection);
    frameDrawn();
}

QQuickItem *PictureMirror::findItem(const QString &name) const
{
    if (!m_scene || name.isEmpty())
        return nullptr;
    QQuickItem *root = m_scene->contentItem();
    if (!root)
        return nullptr;
    // Items made by loaders and repeaters hang in the item tree, not always among the children
    // of the object that made them: the item tree is searched.
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == name)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

void PictureMirror::frameDrawn()
{
    m_drawnSinceGrab = true;
    if (!m_running || m_grabPending)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 period = 1000 / m_maxRate;
    if (m_lastGrab >= 0 && now - m_lastGrab < period) {
        // Too soon: the next frame the main window draws, or this timer, brings it.
        m_grabPending = true;
        QTimer::singleShot(int(period - (now - m_lastGrab)), this, [this] {
            m_grabPending = false;
            if (m_drawnSinceGrab)
                grab();
        });
        return;
    }
    grab();
}

QRectF PictureMirror::copiedPart(const QSizeF &areaSize, const QList<QRectF> &parts)
{
    const QRectF area(QPointF(0, 0), areaSize);
    QRectF united;
    for (const QRectF &r : parts)
        united = united.united(r.intersected(area));
    if (united.width() < 1 || united.height() < 1)
        return area;
    return united;
}

QRect PictureMirror::drawnPart(const QImage &picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture.rect();
    const QImage argb = picture.format() == QImage::Format_ARGB32_Premultiplied ||
                                picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = argb.width(), h = argb.height();
    const auto line = [&argb](int y) { return reinterpret_cast<const QRgb *>(argb.constScanLine(y)); };
    const auto drawnRow = [&](int y) {
        const QRgb *l = line(y);
        for (int x = 0; x < w; ++x)
            if (qAlpha(l[x]) != 0)
                return true;
        return false;
    };
    // Runs on the interface thread after every copy: each scan stops at the first drawn pixel
    // it meets, so a picture that fills the copy costs a pixel or two a row, not all of them.
    int top = 0;
    while (top < h && !drawnRow(top))
        ++top;
    if (top == h)
        return picture.rect();
    int bottom = h - 1;
    while (bottom > top && !drawnRow(bottom))
        --bottom;
    int left = w - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
        const QRgb *l = line(y);
        for (int x = 0; x < left; ++x)
            if (qAlpha(l[x]) != 0) {
                left = x;
                break;
            }
        for (int x = w - 1; x > right; --x)
            if (qAlpha(l[x]) != 0) {
                right = x;
                break;
            }
    }
    // The bounds start at the far ends, so a pixel lying on one is never missed: it is the
    // bound already.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRectF PictureMirror::fitted(const QSizeF &picture, const QRectF &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - size.width()) / 2,
            box.y() + (box.height() - size.height()) / 2, size.width(), size.height()};
}

void PictureMirror::grab()
{
    QQuickItem *area = findItem(m_areaName);
    // Nothing to copy from a main window that is not shown (still coming up, minimised): its
    // next drawn frame brings the copy.
    if (!area || !area->isVisible() || area->width() < 1 || area->height() < 1 ||
        !m_scene->isVisible() || !m_scene->isExposed() || !isVisible() || !window() ||
        !window()->isExposed())
        return;
    QList<QRectF> parts;
    for (const QString &name : std::as_const(m_pictureNames)) {
        QQuickItem *item = findItem(name);
        if (item && item->isVisible() && item->width() > 0 && item->height() > 0)
            parts << item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
    }
    const QRectF part = copiedPart(area->size(), parts);
    m_result = area->grabToImage();
    if (!m_result)
        return;
    m_lastGrab = QDateTime::currentMSecsSinceEpoch();
    m_drawnSinceGrab = false;
    m_ownFrames = 1;
    m_grabPending = true;
    const QSizeF areaSize = area->size();
    const QRectF partInScene = area->mapRectToScene(part);
    connect(m_result.data(), &QQuickItemGrabResult::ready, this, [this, part, areaSize, partInScene] {
        m_grabPending = false;
        if (!m_result)
            return;
        const QImage whole = m_result->image();
        m_result.reset();
        if (whole.isNull())
            return;
        // The rendering may be at the screen's pixel ratio: the part is scaled with it.
        const double sx = whole.width() / areaSize.width();
        const double sy = whole.height() / areaSize.height();
        const QRect copy = QRectF(part.x() * sx, part.y() * sy, part.width() * sx,
                                  part.height() * sy)
                               .toAlignedRect()
                               .intersected(whole.rect());
        const QImage copied = whole.copy(copy);
        const QRect drawn = drawnPart(copied);
        m_picture = drawn == copied.rect() ? copied : copied.copy(drawn);
        m_sourceRect = QRectF(partInScene.x() + drawn.x() / sx, partInScene.y() + drawn.y() / sy,
                              drawn.width() / sx, drawn.height() / sy);
        emit pictureChanged();
        update();
        if (m_drawnSinceGrab)
            frameDrawn();
    });
}

QRectF PictureMirror::shownRect() const
{
    return fitted(QSizeF(m_picture.size()), QRectF(0, 0, width(), height()));
}

void PictureMirror::paint(QPainter *painter)
{
    if (m_picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(shownRect(), m_picture);
}
