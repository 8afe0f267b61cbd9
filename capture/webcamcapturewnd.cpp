/*
 * Paints the live picture on the interface thread. A LiveFrameReady event copies the store's
 * picture under a bounded lock, resizes this item and its parent to it, and rebuilds m_shown
 * through the effect. Paint only draws m_shown, with the blend underlay beneath and the half-turn
 * applied. Hovering maps the pointer into m_picture for the eyedropper. m_shown must be rebuilt
 * after every change to m_picture or the effect.
 */
#include "capture/webcamcapturewnd.h"

#include "scopes/liveframestore.h"
#include "capture/webcamevent.h"
#include "ui/items/pressroute.h"

#include <QMouseEvent>
#include <QPainter>

namespace
{
// A copy gives up after this wait instead of blocking the interface thread; that frame is simply
// skipped.
constexpr int kLockWaitMs = 100;
}

WebCamCaptureWnd::WebCamCaptureWnd(QQuickItem *parentItem) : QQuickPaintedItem(parentItem)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
    setClip(true);
    setSmooth(false);
    // 360×250 until the first frame sets the real size; the parent is kept the same size.
    setSize(QSizeF(m_width, m_height));
    if (parentItem)
        parentItem->setSize(QSizeF(m_width, m_height));
}

void WebCamCaptureWnd::setEyedropperOn(bool one)
{
    m_eyedropperOn = one;
}

void WebCamCaptureWnd::setBlend(int blend)
{
    m_effect.setBlendType(blend);
    m_effect.setEnabled(blend > 0);
    prepareShown();
    update();
}

void WebCamCaptureWnd::setBlendUnderlay(const QImage &picture, QQuickItem *placedOver)
{
    // Without a place the picture is dropped, so paint never draws an underlay it cannot position.
    m_underlay = placedOver ? picture : QImage();
    m_underlayPlace = placedOver;
    update();
}

void WebCamCaptureWnd::prepareShown()
{
    m_shown = m_effect.prepare(m_picture);
}

void WebCamCaptureWnd::customEvent(QEvent *event)
{
    auto *e = dynamic_cast<WebCamEvent *>(event);
    if (!e) {
        QQuickPaintedItem::customEvent(event);
        return;
    }
    e->accept();
    switch (e->kind()) {
    case WebCamEvent::LiveFrameReady:
        // Returns early: copyLiveFrame() requests its own repaint.
        copyLiveFrame();
        return;
    case WebCamEvent::LiveLoopEnded:
        // Paint shows the idle colour from now on, but m_picture stays, so pick() still reads it.
        m_hasImage = false;
        break;
    case WebCamEvent::PauseOn:
        m_framesEnabled = false;
        break;
    case WebCamEvent::PauseOff:
        m_framesEnabled = true;
        break;
    case WebCamEvent::RotateOn:
        m_rotate = true;
        break;
    case WebCamEvent::RotateOff:
        m_rotate = false;
        break;
    case WebCamEvent::SmoothOn:
        m_smooth = true;
        break;
    case WebCamEvent::SmoothOff:
        m_smooth = false;
        break;
    case WebCamEvent::GrayscaleOn:
        m_effect.setGrayscale(true);
        m_effect.setEnabled(true);
        prepareShown();
        break;
    case WebCamEvent::GrayscaleOff:
        m_effect.setEnabled(false);
        m_effect.setGrayscale(false);
        prepareShown();
        break;
    default:
        return;
    }
    update();
}

void WebCamCaptureWnd::copyLiveFrame()
{
    if (!m_framesEnabled)
        return;
    LiveFrameStore &store = LiveFrameStore::instance();
    // When the lock is not had in time, nothing changes and no repaint happens; the next event
    // brings a newer frame.
    if (!store.mutex.tryLock(kLockWaitMs))
        return;
    store.copyInProgress = true;
    // The camera thread replaces the store's picture and never writes into it, so sharing the
    // buffer is as good as a deep copy and keeps the lock short.
    const QImage copy = store.picture;
    store.mutex.unlock();

    if (!copy.isNull()) {
        m_hasImage = true;
        m_picture = copy;
        store.copyWidth = copy.width();
        store.copyHeight = copy.height();
        QQuickItem *parent = parentItem();
        // The item follows the frame's pixel size. For example, a 640×480 frame makes both this
        // item and its parent 640×480. Without a parent, the size is left alone.
        if (parent && copy.width() != m_width) {
            m_width = copy.width();
            parent->setWidth(m_width);
            setWidth(m_width);
        }
        if (parent && copy.height() != m_height) {
            m_height = copy.height();
            parent->setHeight(m_height);
            setHeight(m_height);
        }
        prepareShown();
    }
    update();
    emit refreshme();
    store.notifier()->notifyAvailable();
    store.copyInProgress = false;
}

void WebCamCaptureWnd::paint(QPainter *painter)
{
    const QRectF area(0, 0, width(), height());
    if (m_shown.isNull() || !m_hasImage || !m_framesEnabled) {
        painter->fillRect(area, idleColour());
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, m_smooth);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The frame stays where its layer is; only the live picture turns.
    if (m_effect.isEnabled() && !m_effect.grayscale() && !m_underlay.isNull() && m_underlayPlace) {
        const QRectF place = mapRectFromItem(
            m_underlayPlace, QRectF(0, 0, m_underlayPlace->width(), m_underlayPlace->height()));
        painter->drawImage(place, m_underlay);
    }
    if (m_rotate)
        QChromaKey::turnHalfAbout(painter, size());
    m_effect.draw(painter, area, m_shown);
}

void WebCamCaptureWnd::pick(const QPointF &itemPos)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // The picture is stretched over the item: map the pointer into picture pixels.
    int x = qRound(itemPos.x() * m_picture.width() / width());
    int y = qRound(itemPos.y() * m_picture.height() / height());
    if (x <= 0 || y <= 0 || x >= m_picture.width() || y >= m_picture.height())
        return;
    if (m_rotate) {
        // Under the half-turn, pixel 200 of 720 is read as 520.
        x = m_picture.width() - x;
        y = m_picture.height() - y;
    }
    emit setEyedropper(mapToScene(itemPos).toPoint(), m_picture.pixelColor(x, y));
}

void WebCamCaptureWnd::hoverMoveEvent(QHoverEvent *event)
{
    if (m_eyedropperOn)
        pick(event->position());
    event->accept();
}

void WebCamCaptureWnd::hoverLeaveEvent(QHoverEvent *event)
{
    // Leaving the item always emits, whether or not the eyedropper is on.
    emit setEyedropper(QPoint(-8000, -8000), QColor(Qt::white));
    event->accept();
}

void WebCamCaptureWnd::mousePressEvent(QMouseEvent *event)
{
    routePress(this, event);
}
