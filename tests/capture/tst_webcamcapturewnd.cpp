// The capture window: copies announced live frames, resizes itself and its parent once per new
// size, paints the idle colour while paused or ended, and picks colours under the pointer.
#include "core/ov.h"
#include "scopes/liveframestore.h"
#include "capture/webcamcapturewnd.h"
#include "capture/webcamevent.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QPointingDevice>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Writes into the shared store under its mutex, converted to ARGB32, the way a producer fills it
// before a LiveFrameReady event is sent.
void putLiveFrame(const QImage &picture)
{
    LiveFrameStore &store = LiveFrameStore::instance();
    QMutexLocker lock(&store.mutex);
    store.picture = picture.convertToFormat(QImage::Format_ARGB32);
}

// Posting and then flushing the posted events for that object makes the window handle the event
// before the next check runs.
void send(QObject *to, int kind)
{
    QCoreApplication::postEvent(to, new WebCamEvent(kind, 0));
    QCoreApplication::sendPostedEvents(to);
}

// Paints the window into an image of its current size over the given background. The default
// transparent background shows only what the window itself paints. The blend checks pass grey 128
// to stand for what lies beneath.
QImage render(WebCamCaptureWnd &w, const QColor &background = Qt::transparent)
{
    QImage out(int(w.width()), int(w.height()), QImage::Format_ARGB32_Premultiplied);
    out.fill(background);
    QPainter p(&out);
    w.paint(&p);
    return out;
}

QImage solid(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The local, scene and global positions are all the same point.
void hover(QQuickItem *item, QEvent::Type type, const QPointF &pos)
{
    QHoverEvent ev(type, pos, pos, pos);
    QCoreApplication::sendEvent(item, &ev);
}

} // namespace

class TestWebCamCaptureWnd : public QObject
{
    Q_OBJECT

private slots:
    // With no frame yet, the window is 360x250, sets its parent to the same size, and paints the
    // idle colour.
    void startsIdleAt360x250()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QCOMPARE(w.size(), QSizeF(360, 250));
        QCOMPARE(parent.size(), QSizeF(360, 250));
        QCOMPARE(render(w).pixelColor(10, 10), WebCamCaptureWnd::idleColour());
    }

    // Two frames of the same size arrive. The first resizes the window and its parent, and the
    // second causes no further width or height signals. refreshme and bufferAvail each fire once
    // per frame, and their first arguments sum to 1. Afterwards no copy is in progress, the copy
    // width is 1280, and the centre shows the second frame's colour.
    void frameResizesItemAndParentOnce()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QSignalSpy parentWidth(&parent, &QQuickItem::widthChanged);
        QSignalSpy parentHeight(&parent, &QQuickItem::heightChanged);
        QSignalSpy refreshed(&w, &WebCamCaptureWnd::refreshme);
        QSignalSpy copied(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail);
        putLiveFrame(solid(1280, 720, QColor(10, 120, 230)));
        send(&w, WebCamEvent::LiveFrameReady);
        QCOMPARE(w.size(), QSizeF(1280, 720));
        QCOMPARE(parent.size(), QSizeF(1280, 720));
        putLiveFrame(solid(1280, 720, QColor(200, 120, 30)));
        send(&w, WebCamEvent::LiveFrameReady);
        QCOMPARE(parentWidth.count(), 1);
        QCOMPARE(parentHeight.count(), 1);
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(copied.count(), 2);
        QCOMPARE(copied.at(0).at(0).toInt() + copied.at(1).at(0).toInt(), 1);
        QVERIFY(!LiveFrameStore::instance().copyInProgress);
        QCOMPARE(LiveFrameStore::instance().copyWidth.load(), 1280);
        QVERIFY(w.hasImage());
        QCOMPARE(render(w).pixelColor(640, 360), QColor(200, 120, 30));
    }

    // While paused, the window paints the idle colour. A new frame is neither copied nor applied,
    // so the size stays 320x240. After PauseOff the old yellow frame shows until the next
    // LiveFrameReady copies the 640x480 blue one. Once the live loop ends, the window has no image
    // and paints idle, yet still reports the last picture's size.
    void pausedOrEndedPaintsIdle()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        putLiveFrame(solid(320, 240, Qt::yellow));
        send(&w, WebCamEvent::LiveFrameReady);
        QCOMPARE(render(w).pixelColor(5, 5), QColor(Qt::yellow));

        send(&w, WebCamEvent::PauseOn);
        QCOMPARE(render(w).pixelColor(5, 5), WebCamCaptureWnd::idleColour());
        // While paused, frames are neither copied nor do they resize anything.
        putLiveFrame(solid(640, 480, Qt::blue));
        send(&w, WebCamEvent::LiveFrameReady);
        QCOMPARE(w.size(), QSizeF(320, 240));
        send(&w, WebCamEvent::PauseOff);
        QCOMPARE(render(w).pixelColor(5, 5), QColor(Qt::yellow));
        send(&w, WebCamEvent::LiveFrameReady);
        QCOMPARE(w.size(), QSizeF(640, 480));

        send(&w, WebCamEvent::LiveLoopEnded);
        QVERIFY(!w.hasImage());
        QCOMPARE(render(w).pixelColor(5, 5), WebCamCaptureWnd::idleColour());
        QCOMPARE(w.pictureSize(), QSize(640, 480)); // kept in memory
    }

    // The red pixel at (0,0) of the 100x50 picture is painted at (99,49), so the picture is turned
    // half a turn within the same area.
    void rotatePaintsTurned()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QImage pic = solid(100, 50, Qt::black);
        pic.setPixelColor(0, 0, Qt::red);
        putLiveFrame(pic);
        send(&w, WebCamEvent::LiveFrameReady);
        send(&w, WebCamEvent::RotateOn);
        const QImage out = render(w);
        QCOMPARE(out.pixelColor(99, 49), QColor(Qt::red));
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::black));
    }

    // Pure red is painted as grey 39. Multiply over a grey 128 background gives about 128*128/255
    // = 64. The effect is enabled only while a blend is set, and NoBlend shows the live grey 128
    // unchanged.
    void greyAndBlendEvents()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        putLiveFrame(solid(20, 20, QColor(255, 0, 0)));
        send(&w, WebCamEvent::LiveFrameReady);
        send(&w, WebCamEvent::GrayscaleOn);
        QCOMPARE(render(w).pixelColor(3, 3), QColor(39, 39, 39));
        send(&w, WebCamEvent::GrayscaleOff);
        QCOMPARE(render(w).pixelColor(3, 3), QColor(255, 0, 0));

        putLiveFrame(solid(20, 20, QColor(128, 128, 128)));
        send(&w, WebCamEvent::LiveFrameReady);
        w.setBlend(Ov::BlendMultiply);
        QVERIFY(w.effect().isEnabled());
        QCOMPARE(render(w, QColor(128, 128, 128)).pixelColor(3, 3), QColor(64, 64, 64));
        w.setBlend(Ov::NoBlend);
        QVERIFY(!w.effect().isEnabled());
        QCOMPARE(render(w, QColor(128, 128, 128)).pixelColor(3, 3), QColor(128, 128, 128));
    }

    // The live picture blends onto the frame layer's picture where that layer lies; with no
    // blend, in grey, or once cleared, the frame is not painted at all.
    void blendsOntoTheFrameLayer()
    {
        // The layer is a sibling of the window at x=0, sized 10x20 to cover the left half.
        // Difference against an identical underlay gives black where the layer lies and the live
        // colour elsewhere.
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QQuickItem layer(&parent);
        layer.setSize(QSizeF(10, 20)); // the left half of the live picture
        const QColor live(200, 100, 50);
        putLiveFrame(solid(20, 20, live));
        send(&w, WebCamEvent::LiveFrameReady);
        w.setBlendUnderlay(solid(10, 20, live), &layer);
        w.setBlend(Ov::BlendDifference);
        QImage out = render(w);
        QCOMPARE(out.pixelColor(4, 10), QColor(0, 0, 0));
        QCOMPARE(out.pixelColor(15, 10), live);

        // Moving the layer to x=10 moves the black half to the right.
        layer.setX(10); // follows its layer
        out = render(w);
        QCOMPARE(out.pixelColor(4, 10), live);
        QCOMPARE(out.pixelColor(15, 10), QColor(0, 0, 0));

        // With no blend, the underlay is not painted and the live colour shows.
        w.setBlend(Ov::NoBlend);
        QCOMPARE(render(w).pixelColor(15, 10), live);
        w.setBlend(Ov::BlendDifference);
        send(&w, WebCamEvent::GrayscaleOn);
        out = render(w); // grey ignores the blend: one even grey, no frame beneath
        QCOMPARE(out.pixelColor(4, 10), out.pixelColor(15, 10));
        QVERIFY(out.pixelColor(15, 10) != QColor(0, 0, 0));
        send(&w, WebCamEvent::GrayscaleOff);
        // The blend is set again after grey is turned off. Giving a null layer then clears the
        // underlay, so the live colour shows.
        w.setBlend(Ov::BlendDifference);
        w.setBlendUnderlay(solid(10, 20, live), nullptr);
        QVERIFY(!w.hasBlendUnderlay());
        QCOMPARE(render(w).pixelColor(15, 10), live);
    }

    // When rotated, the pointer at (10,20) picks pixel (630,460), which is (640-1-10, 480-1-20),
    // because the picture is turned half a turn.
    void eyedropper_data()
    {
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("plain") << false << QPoint(10, 20) << QPoint(10, 20);
        QTest::newRow("rotated") << true << QPoint(10, 20) << QPoint(630, 460);
    }

    // The setEyedropper signal carries the pointer position and the picked colour. Moves are
    // ignored while the eyedropper is off and at x or y equal to 0. Leaving the item sends
    // (-8000,-8000) with white.
    void eyedropper()
    {
        QFETCH(bool, rotate);
        QFETCH(QPoint, at);
        QFETCH(QPoint, pixel);
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QImage pic = solid(640, 480, Qt::black);
        pic.setPixelColor(pixel, QColor(1, 2, 3));
        putLiveFrame(pic);
        send(&w, WebCamEvent::LiveFrameReady);
        send(&w, rotate ? WebCamEvent::RotateOn : WebCamEvent::RotateOff);
        QSignalSpy picked(&w, &WebCamCaptureWnd::setEyedropper);

        hover(&w, QEvent::HoverMove, at); // eyedropper off: nothing
        QCOMPARE(picked.count(), 0);
        w.setEyedropperOn(true);
        hover(&w, QEvent::HoverMove, at);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toPoint(), at);
        QCOMPARE(picked.at(0).at(1).value<QColor>(), QColor(1, 2, 3));

        // The first row and column are never picked.
        hover(&w, QEvent::HoverMove, QPointF(0, 20));
        hover(&w, QEvent::HoverMove, QPointF(10, 0));
        QCOMPARE(picked.count(), 1);

        hover(&w, QEvent::HoverLeave, QPointF(-1, -1));
        QCOMPARE(picked.count(), 2);
        QCOMPARE(picked.at(1).at(0).toPoint(), QPoint(-8000, -8000));
        QCOMPARE(picked.at(1).at(1).value<QColor>(), QColor(Qt::white));
    }

    // A right press emits only rightClick, with its point rounded from (12.4,7.6) to (12,8). A
    // left press emits mousePressed once with (3,4), so each signal fires exactly once.
    void mouseButtons()
    {
        QQuickItem parent;
        WebCamCaptureWnd w(&parent);
        QSignalSpy left(&w, &WebCamCaptureWnd::mousePressed);
        QSignalSpy right(&w, &WebCamCaptureWnd::rightClick);
        QMouseEvent r(QEvent::MouseButtonPress, QPointF(12.4, 7.6), QPointF(12.4, 7.6),
                      QPointF(12.4, 7.6), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &r);
        QMouseEvent l(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), QPointF(3, 4),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &l);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), QPoint(12, 8));
        QCOMPARE(left.count(), 1);
        QCOMPARE(left.at(0).at(0).toPoint(), QPoint(3, 4));
    }
};

ZV_TEST_MAIN(TestWebCamCaptureWnd)
#include "tst_webcamcapturewnd.moc"
