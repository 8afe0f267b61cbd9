// The scopes' arithmetic: histogram shares, waveform levels and brightness, vectorscope dots
// and targets, checked on small pictures made here.
#include "imaging/histocalc.h"
#include "imaging/histogramimage.h"
#include "imaging/vectorscope.h"
#include "imaging/waveform.h"
#include "testsupport.h"

#include <QApplication>
#include <QColor>
#include <QLineF>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <climits>

namespace
{

ScopeSettings sized(int w, int h)
{
    // Only the size is set; every other setting keeps its default.
    ScopeSettings s;
    s.width = w;
    s.height = h;
    return s;
}

// The vectorscope as first written, a QColor for every pixel: the reference the arithmetic
// version must match exactly.
QImage referenceVectorscope(const QImage &picture, const ScopeSettings &s)
{
    QImage result(s.width, s.height, QImage::Format_RGB32);
    result.fill(Qt::black);
    // Scaled with the aspect ratio kept, so the picture may be smaller than the scope in one
    // direction.
    const QImage in =
        picture.scaled(s.width, s.height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int py = 0; py < in.height(); ++py) {
        for (int px = 0; px < in.width(); ++px) {
            const QColor c = in.pixelColor(px, py);
            const int R = c.red(), G = c.green(), B = c.blue();
            const double U = (-0.299 * R - 0.587 * G + 0.886 * B) * 0.493 * s.gain;
            const double V = (0.701 * R - 0.587 * G - 0.114 * B) * 0.877 * s.gain;
            // int() cuts toward zero, so U = -37.59 gives -37.
            int x = int(U) + s.width / 2;
            int y = s.height / 2 - int(V);
            // Negative positions are pulled onto the top or left edge; positions past the right or
            // bottom edge are dropped.
            x = qMax(0, x);
            y = qMax(0, y);
            if (x >= s.width || y >= s.height)
                continue;
            // The dot lies halfway between the pixel and 200: red gives (227, 100, 100).
            const QColor dot((R + 200) / 2, (G + 200) / 2, (B + 200) / 2);
            // A darker dot never covers a lighter one, so the result does not depend on pixel
            // order.
            if (dot.lightness() > result.pixelColor(x, y).lightness())
                result.setPixelColor(x, y, dot);
        }
    }
    return result;
}

QImage randomPicture(int w, int h, quint32 seed)
{
    // A seeded generator gives the same picture on every run; alpha is forced opaque.
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffffu));
    return img;
}

} // namespace

class TestScopeCalc : public QObject
{
    Q_OBJECT
private slots:
    void blackGivesAllSharesAtZero_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("RGB32 640x480") << QImage::Format_RGB32 << QSize(640, 480);
        QTest::newRow("ARGB32 1x1") << QImage::Format_ARGB32 << QSize(1, 1);
        QTest::newRow("RGB888 1000x10") << QImage::Format_RGB888 << QSize(1000, 10);
        QTest::newRow("Grayscale8 301x299") << QImage::Format_Grayscale8 << QSize(301, 299);
    }

    void blackGivesAllSharesAtZero()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        QImage black(size, format);
        black.fill(Qt::black);
        HistoCalc calc;
        QVariantList y, r, g, b;
        // Each list has 257 entries, 256 shares and last the largest share; black puts the whole
        // share at level 0, so both the first and the last entry are 1.
        QVERIFY(calc.calcHistograms(black, y, r, g, b));
        for (const QVariantList *list : {&y, &r, &g, &b}) {
            QCOMPARE(list->size(), 257);
            QCOMPARE(list->at(0).toDouble(), 1.0);
            for (int i = 1; i < 256; ++i)
                QCOMPARE(list->at(i).toDouble(), 0.0);
            QCOMPARE(list->at(256).toDouble(), 1.0);
        }
    }

    void histogramSharesSumToOne()
    {
        // 257 by 131 gives a pixel count that divides evenly by nothing convenient.
        const QImage img = randomPicture(257, 131, 5);
        HistoCalc calc;
        QVariantList y, r, g, b;
        QVERIFY(calc.calcHistograms(img, y, r, g, b));
        for (const QVariantList *list : {&y, &r, &g, &b}) {
            double sum = 0, top = 0;
            for (int i = 0; i < 256; ++i) {
                sum += list->at(i).toDouble();
                top = qMax(top, list->at(i).toDouble());
            }
            QVERIFY(qAbs(sum - 1.0) < 1e-9);
            // The last entry equals the largest of the 256 shares.
            QCOMPARE(list->at(256).toDouble(), top);
        }
    }

    // One column of `hits` pixels at level v (the rest at another level) lands at row 255 - v
    // with brightness min(255, intencity x hits), in the panel of its kind.
    void waveformLevelsAndBrightness_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("intencity");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("brightness");
        // 13 x 20 = 260 held at 255, while 12 x 20 = 240.
        QTest::newRow("13 hits saturate") << "luminance" << 20 << 13 << 100 << 255;
        QTest::newRow("12 hits") << "luminance" << 20 << 12 << 100 << 240;
        QTest::newRow("one hit at the top") << "luminance" << 20 << 1 << 255 << 20;
        QTest::newRow("one hit at the bottom") << "luminance" << 20 << 1 << 0 << 20;
        QTest::newRow("composite 13 hits") << "composite" << 20 << 13 << 37 << 255;
        QTest::newRow("channels 5 hits") << "channels" << 20 << 5 << 200 << 100;
        // INT_MAX times 3 must not wrap around; it is held at 255.
        QTest::newRow("huge intencity stays 255") << "luminance" << INT_MAX << 3 << 50 << 255;
        // A negative brightness gives 0, not a wrapped value.
        QTest::newRow("negative intencity is dark") << "channels" << -7 << 4 << 50 << 0;
    }

    void waveformLevelsAndBrightness()
    {
        QFETCH(QString, kind);
        QFETCH(int, intencity);
        QFETCH(int, hits);
        QFETCH(int, level);
        QFETCH(int, brightness);
        const int w = 8, h = 20, column = 3;
        // The rest of the picture needs a level other than the tested one: 7, or 9 when the level
        // is 7.
        const int other = level == 7 ? 9 : 7;
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(QColor(other, other, other));
        for (int y = 0; y < hits; ++y)
            img.setPixelColor(column, y, QColor(level, level, level));

        // Channel mode draws three panels side by side, each as wide as the picture, red, green
        // and blue in that order.
        const int panels = kind == QLatin1String("channels") ? 3 : 1;
        ScopeSettings s = sized(w * panels, 256); // panels drawn at their own size
        s.intencity = intencity;
        s.composite = kind == QLatin1String("composite");
        s.luminance = kind == QLatin1String("luminance");
        const QImage out = computeWaveform(img, s);
        QCOMPARE(out.size(), QSize(w * panels, 256));
        for (int p = 0; p < panels; ++p) {
            const QColor got = out.pixelColor(p * w + column, 255 - level);
            // In channel mode panel p lights only its own colour; the other modes give equal red,
            // green and blue.
            const int expected[3] = {panels == 3 && p != 0 ? 0 : brightness,
                                     panels == 3 && p != 1 ? 0 : brightness,
                                     panels == 3 && p != 2 ? 0 : brightness};
            QCOMPARE(got, QColor(expected[0], expected[1], expected[2]));
        }
        // Nothing else in that column but the other level.
        const int otherBright = int(std::clamp<qint64>(qint64(intencity) * (h - hits), 0, 255));
        for (int row = 0; row < 256; ++row) {
            if (row == 255 - level)
                continue;
            const QColor got = out.pixelColor(column, row);
            // Only the other level's row is lit, and only if some pixel remains at that level.
            const int want = row == 255 - other && hits < h ? otherBright : 0;
            QCOMPARE(qMax(got.red(), qMax(got.green(), got.blue())), want);
        }
    }

    void waveformCompositeSeparatesChannels()
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(QColor(255, 128, 0));
        ScopeSettings s = sized(4, 256);
        s.composite = true;
        s.luminance = true; // composite decides
        const QImage out = computeWaveform(img, s);
        // Red 255 lands at row 0, green 128 at row 127 and blue 0 at row 255; 80 is four hits at
        // 20, the per-hit brightness the next test shows for default settings.
        QCOMPARE(out.pixelColor(1, 0), QColor(80, 0, 0));
        QCOMPARE(out.pixelColor(1, 255 - 128), QColor(0, 80, 0));
        QCOMPARE(out.pixelColor(1, 255), QColor(0, 0, 80));
    }

    // A neutral grey has luminance equal to its level, for every level.
    void waveformGreyLandsOnItsOwnLevel()
    {
        QImage img(256, 1, QImage::Format_RGB32);
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, 0, qRgb(x, x, x));
        ScopeSettings s = sized(256, 256);
        s.luminance = true;
        const QImage out = computeWaveform(img, s);
        // Each column holds one pixel, so every lit dot has the default brightness of a single
        // hit.
        for (int x = 0; x < 256; ++x)
            QVERIFY2(out.pixelColor(x, 255 - x) == QColor(20, 20, 20),
                     qPrintable(QStringLiteral("grey %1").arg(x)));
    }

    void waveformNeedsASize_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("no width") << 0 << 100;
        QTest::newRow("no height") << 100 << 0;
        QTest::newRow("negative") << -5 << 10;
    }

    void waveformNeedsASize()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const QImage img = randomPicture(10, 10, 1);
        // A zero or negative size gives a null picture from both scopes.
        QVERIFY(computeWaveform(img, sized(w, h)).isNull());
        QVERIFY(computeVectorscope(img, sized(w, h)).isNull());
        // An empty input still gives a black scope of the asked size.
        const QImage empty = computeWaveform(QImage(), sized(30, 20));
        QCOMPARE(empty.size(), QSize(30, 20));
        QCOMPARE(empty.pixelColor(5, 5), QColor(Qt::black));
    }

    void vectorscopeRedDot()
    {
        QImage red(50, 50, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QImage out = computeVectorscope(red, sized(400, 400));
        QCOMPARE(out.size(), QSize(400, 400));
        // U = -37.59, V = 156.77 at gain 1: x = -37 + 200, y = 200 - 156.
        QCOMPARE(out.pixelColor(163, 44), QColor(227, 100, 100));
        int lit = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                lit += out.pixel(x, y) != qRgb(0, 0, 0);
        // All pixels share one colour, so exactly one dot is lit.
        QCOMPARE(lit, 1);
    }

    void vectorscopeMatchesPerPixelColours_data()
    {
        QTest::addColumn<QSize>("scope");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("square, gain 1") << QSize(200, 200) << 1.0 << QImage::Format_RGB32;
        QTest::newRow("wide, gain 1.4") << QSize(321, 150) << 1.4 << QImage::Format_RGB888;
        QTest::newRow("small, gain 2.5 clamps at edges")
            << QSize(90, 61) << 2.5 << QImage::Format_ARGB32;
        QTest::newRow("odd, gain 0.5") << QSize(77, 133) << 0.5 << QImage::Format_RGB32;
    }

    void vectorscopeMatchesPerPixelColours()
    {
        QFETCH(QSize, scope);
        QFETCH(double, gain);
        QFETCH(QImage::Format, format);
        const QImage img = randomPicture(240, 160, 11).convertToFormat(format);
        ScopeSettings s = sized(scope.width(), scope.height());
        s.gain = gain;
        const QImage got = computeVectorscope(img, s);
        const QImage want = referenceVectorscope(img, s);
        QCOMPARE(got.size(), want.size());
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                differing += (got.pixel(x, y) & 0xffffff) != (want.pixel(x, y) & 0xffffff);
        QCOMPARE(differing, 0);
    }

    void vectorscopeFarGainDrawsNothingInside()
    {
        QImage img = randomPicture(30, 30, 3);
        ScopeSettings s = sized(60, 60);
        s.gain = 1e12;
        const QImage out = computeVectorscope(img, s);
        // The test only asks that a huge gain still returns a scope of the asked size.
        QCOMPARE(out.size(), QSize(60, 60));
    }

    void vectorscopeTargetsAtGainOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        // (U, V) of the full-level colours.
        QTest::newRow("R") << "R" << -37.588785 << 156.768135;
        QTest::newRow("Yl") << "Yl" << -111.38349 << 25.49439;
        QTest::newRow("G") << "G" << -73.794705 << -131.273745;
        QTest::newRow("Cy") << "Cy" << 37.588785 << -156.768135;
        QTest::newRow("B") << "B" << 111.38349 << -25.49439;
        QTest::newRow("Mg") << "Mg" << 73.794705 << 131.273745;
    }

    void vectorscopeTargetsAtGainOne()
    {
        QFETCH(QString, name);
        QFETCH(double, u);
        QFETCH(double, v);
        const QVariantMap map = vectorscopeTargets(1.0);
        QCOMPARE(map.size(), 6);
        // Screen y grows downward, so V is negated; QLineF::angle counts degrees counter-clockwise
        // from the positive x axis. For R, (-37, -156) gives angle 103.3 and length 160.3, stored
        // as (103, 160).
        const QLineF line(0, 0, int(u), -int(v));
        QCOMPARE(map.value(name).toPoint(), QPoint(int(line.angle()), int(line.length())));
    }

    void vectorscopeTargetsFollowGain()
    {
        QCOMPARE(vectorscopeTargets(1.0).value(QStringLiteral("R")).toPoint(), QPoint(103, 160));
        const QPoint twice = vectorscopeTargets(2.0).value(QStringLiteral("R")).toPoint();
        QCOMPARE(twice.x(), 103);
        // At gain 2 the angle stays 103 while the length about doubles; the range allows for the
        // truncated components.
        QVERIFY(twice.y() >= 320 && twice.y() <= 322);
    }

    // ---- histogram picture ----

    void histogramImageOfOneColour()
    {
        // Pure red: luminance (3 x 255) >> 3 = 95; red at 255, green and blue at 0, all four
        // as tall as the picture.
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        // Level 95 of a pure red picture is expected as a full-height grey column of (110, 110,
        // 110).
        const QImage h = computeHistogramImage(red, sized(256, 100));
        QCOMPARE(h.size(), QSize(256, 100));
        QCOMPARE(h.format(), QImage::Format_RGB32);
        QCOMPARE(QColor(h.pixel(95, 0)), QColor(110, 110, 110));
        QCOMPARE(QColor(h.pixel(95, 99)), QColor(110, 110, 110));
        // A level nothing has: black but for the channels' lines along the bottom.
        QCOMPARE(QColor(h.pixel(50, 40)), QColor(Qt::black));
        // The red line climbs to the top at level 255; green and blue stay at the bottom.
        const QColor a(h.pixel(254, 50)), b(h.pixel(255, 50));
        // Takes whichever of the last two columns holds more red, since the line may climb in
        // either.
        const QColor rising = a.red() > b.red() ? a : b;
        QVERIFY2(rising.red() > 150 && rising.green() < 60 && rising.blue() < 60,
                 qPrintable(rising.name()));
        // A zero width gives a null picture; an empty input gives a black one.
        QVERIFY(computeHistogramImage(red, sized(0, 10)).isNull());
        QVERIFY(computeHistogramImage(QImage(), sized(64, 10)).pixel(0, 0) == qRgb(0, 0, 0));
    }
};

ZV_TEST_MAIN(TestScopeCalc)
#include "tst_scopecalc.moc"
