// The ring: percentage clamp, arc geometry, and what it paints into an image without a window.
#include "preview/cyclobar.h"
#include "testsupport.h"

#include "app/startup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// The engine is declared before the item, so the item is destroyed first and never outlives the
// engine that created it.
struct Ring
{
    QQmlEngine engine;
    std::unique_ptr<CycloBar> item;
};

// The item is created without a parent and owned by the Ring. If the document fails, item stays
// null and the errors go to the log, which is why each test checks item first.
std::unique_ptr<Ring> makeRing(const QByteArray &body = QByteArray())
{
    Startup::registerQmlTypes();
    auto ring = std::make_unique<Ring>();
    QQmlComponent c(&ring->engine);
    c.setData("import QtQuick\nimport CycloBarC 1.0\nCycloBarC {" + body + "}", QUrl());
    ring->item.reset(qobject_cast<CycloBar *>(c.create()));
    if (!ring->item)
        qWarning() << c.errorString();
    return ring;
}

// Painting into a transparent image needs no window. Any pixel with zero alpha is one the ring did
// not touch. The image size is the item's size cut to whole pixels.
QImage paintRing(CycloBar *bar)
{
    QImage image(int(bar->width()), int(bar->height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar->paint(&painter);
    painter.end();
    return image;
}

// A point on the circle through the middle of the ring's stroke, at an angle in degrees
// (0 at three o'clock, counter-clockwise).
QPoint onRing(double degrees, double radius = 57, double centre = 60)
{
    // Image y grows downward, so the sine is subtracted to turn counter-clockwise. The default
    // radius 57 is the middle of a 3-pixel pen on an arc inset 3 from a 120-pixel square centred
    // at 60.
    const double a = degrees * M_PI / 180.0;
    return QPoint(int(std::floor(centre + radius * std::cos(a))),
                  int(std::floor(centre - radius * std::sin(a))));
}

int paintedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

bool isColour(QRgb pixel, QColor colour)
{
    // The pixel must be fully opaque, with each channel within 2 of the colour, which allows for
    // small colour differences in painting.
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - colour.red()) <= 2
           && std::abs(qGreen(pixel) - colour.green()) <= 2
           && std::abs(qBlue(pixel) - colour.blue()) <= 2;
}

} // namespace

class TestCycloBar : public QObject
{
    Q_OBJECT
private slots:
    // Values outside 0..100 are stored as 0. The span is in sixteenths of a degree, where 5760 is
    // a full turn, so each percent is -57.6 rounded to the nearest whole, and negative means
    // clockwise. The start is 30 sixteenths before the span.
    void percentOutsideTheScaleIsZero_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("span");
        QTest::newRow("-5") << -5 << 0 << 0;
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 1 << -58; // 57.6
        QTest::newRow("25") << 25 << 25 << -1440;
        QTest::newRow("37") << 37 << 37 << -2131; // 2131.2
        QTest::newRow("100") << 100 << 100 << -5760;
        QTest::newRow("101") << 101 << 0 << 0;
        QTest::newRow("150") << 150 << 0 << 0;
    }
    void percentOutsideTheScaleIsZero()
    {
        QFETCH(int, write);
        QFETCH(int, stored);
        QFETCH(int, span);
        QCOMPARE(CycloGeometry::clampPercent(write), stored);
        QCOMPARE(CycloGeometry::spanFor(stored), span);
        QCOMPARE(CycloGeometry::startFor(span), span - 30);

        auto ring = makeRing();
        QVERIFY(ring->item);
        ring->item->setValue(50);
        QSignalSpy values(ring->item.get(), &CycloBar::valueChanged);
        ring->item->setValue(write);
        ring->item->setValue(write); // every write is announced
        QCOMPARE(ring->item->value(), stored);
        QCOMPARE(values.count(), 2);
    }

    void arcRectangleIsInsetFromTheWholePixelSize()
    {
        // The inset is taken from each side after the size is cut to whole pixels: 120.9 by 80.5
        // becomes 120 by 80, less 2 * 5, giving 110 by 70.
        QCOMPARE(CycloGeometry::arcRect(120, 120, 3), QRect(3, 3, 114, 114));
        QCOMPARE(CycloGeometry::arcRect(120.9, 80.5, 5), QRect(5, 5, 110, 70));
        QCOMPARE(CycloGeometry::arcRect(20, 20, 0), QRect(0, 0, 20, 20));
    }

    // These are the values a bare document element gets. Each setter then announces a real change
    // once.
    void defaultsOfADocumentItem()
    {
        auto ring = makeRing();
        QVERIFY(ring->item);
        CycloBar *bar = ring->item.get();
        QCOMPARE(bar->width(), 120.0);
        QCOMPARE(bar->height(), 120.0);
        QCOMPARE(bar->color(), QColor(254, 99, 158, 255));
        QCOMPARE(bar->size(), 3);
        QCOMPARE(bar->value(), 0);
        QVERIFY(bar->flags() & QQuickItem::ItemHasContents);
        QVERIFY(bar->smooth());

        QSignalSpy sizes(bar, &CycloBar::sizeChanged);
        QSignalSpy colours(bar, &CycloBar::colorChanged);
        bar->setSize(5);
        bar->setColor(Qt::blue);
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(colours.count(), 1);
    }

    // Both 0 and a value clamped to 0 give an empty span, so nothing is painted.
    void emptyArcAtZero()
    {
        auto ring = makeRing("value: 0");
        QVERIFY(ring->item);
        QCOMPARE(paintedPixels(paintRing(ring->item.get())), 0);
        ring->item->setValue(150);
        QCOMPARE(paintedPixels(paintRing(ring->item.get())), 0);
    }

    // Every probe lies on the stroke's middle circle. The probe at radius 50 lies inside the
    // ring's inner edge at 55.5.
    void fullRingAtHundred()
    {
        auto ring = makeRing("value: 100");
        QVERIFY(ring->item);
        const QImage image = paintRing(ring->item.get());
        const QColor pink(254, 99, 158);
        for (double deg : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0})
            QVERIFY2(isColour(image.pixel(onRing(deg)), pink), qPrintable(QString::number(deg)));
        // Pen three pixels wide around the rectangle's edge at y = 3: rows 2..4 painted.
        QVERIFY(isColour(image.pixel(60, 3), pink));
        QVERIFY(qAlpha(image.pixel(60, 2)) > 0);
        QCOMPARE(qAlpha(image.pixel(60, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(60, 6)), 0);
        // Nothing inside the ring.
        QCOMPARE(qAlpha(image.pixel(60, 60)), 0);
        QCOMPARE(qAlpha(image.pixel(onRing(45, 50))), 0);
    }

    // Value 25 gives span -1440 and start -1470, so the arc runs from -91.875 to -181.875 degrees.
    void quarterRunsClockwiseFromPastSixToPastNine()
    {
        auto ring = makeRing("value: 25");
        QVERIFY(ring->item);
        const QImage image = paintRing(ring->item.get());
        const QColor pink(254, 99, 158);
        // Between a little past six o'clock (-91.875 degrees) and a little past nine (-181.875).
        for (double deg : {-100.0, -135.0, -170.0, -180.0})
            QVERIFY2(isColour(image.pixel(onRing(deg)), pink), qPrintable(QString::number(deg)));
        // -80 is just short of where the arc starts. The remaining angles lie on the unpainted
        // three quarters.
        for (double deg : {-45.0, 0.0, 45.0, 90.0, 135.0, -80.0})
            QVERIFY2(qAlpha(image.pixel(onRing(deg))) == 0, qPrintable(QString::number(deg)));
    }

    // A size of 10 insets the arc to (10, 10, 100, 100), so its top is at y 10, its radius is 50,
    // and the old 3-pixel edge stays empty.
    void newColourAndInsetShowAtTheNextPaint()
    {
        auto ring = makeRing("value: 100; size: 10; color: \"#0000ff\"");
        QVERIFY(ring->item);
        const QImage image = paintRing(ring->item.get());
        QVERIFY(isColour(image.pixel(60, 10), QColor(0, 0, 255)));
        QVERIFY(isColour(image.pixel(onRing(180, 50)), QColor(0, 0, 255)));
        QCOMPARE(qAlpha(image.pixel(60, 3)), 0);
    }

    // Width 60.7 is cut to 60, so with inset 2 the arc's centre is (30, 20).
    void resizedRingPaintsInItsNewRectangle()
    {
        auto ring = makeRing("value: 100");
        QVERIFY(ring->item);
        ring->item->setSize(2);
        ring->item->setWidth(60.7);
        ring->item->setHeight(40);
        const QImage image = paintRing(ring->item.get());
        const QColor pink(254, 99, 158);
        // Rectangle (2, 2, 56, 36): the ellipse meets its edges at the middles.
        QVERIFY(isColour(image.pixel(30, 2), pink));
        QVERIFY(isColour(image.pixel(30, 38), pink));
        QVERIFY(isColour(image.pixel(2, 20), pink));
        QVERIFY(isColour(image.pixel(58, 20), pink));
        QCOMPARE(qAlpha(image.pixel(30, 20)), 0);
    }
};

ZV_TEST_MAIN(TestCycloBar)
#include "tst_cyclobar.moc"
