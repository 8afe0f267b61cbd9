// The focus check's geometry: the zoom that stops the live picture being shrunk, and the scroll
// that keeps the picture point under the anchor in place at one or two camera pixels a pixel.
#include "ui/items/focusview.h"

#include <QtTest>

class TestFocusView : public QObject
{
    Q_OBJECT
private slots:
    void nativeZoom_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<double>("zoom");
        QTest::newRow("wider picture") << QSizeF(800, 600) << QSizeF(1920, 1080) << 1920.5 / 800;
        QTest::newRow("taller picture") << QSizeF(1000, 300) << QSizeF(1200, 900) << 900.5 / 300;
        QTest::newRow("picture smaller than the view") << QSizeF(1000, 800) << QSizeF(640, 360) << 1.0;
        QTest::newRow("no picture yet") << QSizeF(800, 600) << QSizeF(0, 0) << 1.0;
        QTest::newRow("no view") << QSizeF(0, 600) << QSizeF(640, 480) << 1.0;
    }
    void nativeZoom()
    {
        QFETCH(QSizeF, view);
        QFETCH(QSizeF, picture);
        QFETCH(double, zoom);
        const double z = FocusView::nativeZoom(view, picture);
        QCOMPARE(z, zoom);
        // The zoomed area, cut to whole pixels as the camera thread takes it, holds the picture.
        if (picture.width() > 0 && view.width() > 0) {
            QVERIFY(int(view.width() * z) >= picture.width() || z == 1.0);
            QVERIFY(int(view.height() * z) >= picture.height() || z == 1.0);
        }
    }

    void contentOrigin_data()
    {
        QTest::addColumn<QRectF>("fit");        // the picture in the 800x600 view before
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<double>("magnification");
        QTest::addColumn<QPointF>("origin");
        // A 1600x1200 picture fitted to 800x600 (half size); zoomed, the content is a fraction
        // of a pixel larger than the picture, which lies at its start once rounded.
        const QRectF half(0, 0, 800, 600);
        QTest::newRow("middle, 100 %") << half << QPointF(400, 300) << 1.0 << QPointF(400, 300);
        QTest::newRow("middle, 200 %") << half << QPointF(400, 300) << 2.0 << QPointF(1200, 900);
        QTest::newRow("a quarter in, 100 %") << half << QPointF(200, 150) << 1.0 << QPointF(200, 150);
        QTest::newRow("top left corner stays in view") << half << QPointF(0, 0) << 1.0 << QPointF(0, 0);
        QTest::newRow("bottom right stays within the content") << half << QPointF(800, 600) << 2.0
                                                               << QPointF(2400, 1800);
        QTest::newRow("anchor off the picture takes its edge")
            << QRectF(100, 0, 600, 450) << QPointF(20, 500) << 1.0 << QPointF(0, 600);
    }
    void contentOrigin()
    {
        QFETCH(QRectF, fit);
        QFETCH(QPointF, anchor);
        QFETCH(double, magnification);
        QFETCH(QPointF, origin);
        const QSizeF view(800, 600), picture(1600, 1200);
        const double z = FocusView::nativeZoom(view, picture);
        const QSizeF content(view.width() * z * magnification, view.height() * z * magnification);
        QCOMPARE(FocusView::contentOrigin(view, fit, anchor, content, picture, magnification),
                 origin);
    }

    void shiftDoubles()
    {
        QCOMPARE(FocusView::magnificationFor(Qt::NoModifier), 1);
        QCOMPARE(FocusView::magnificationFor(Qt::ShiftModifier), 2);
        QCOMPARE(FocusView::magnificationFor(Qt::ShiftModifier | Qt::KeypadModifier), 2);
        QCOMPARE(FocusView::magnificationFor(Qt::ControlModifier), 1);
    }
};

QTEST_MAIN(TestFocusView)
#include "tst_focusview.moc"
