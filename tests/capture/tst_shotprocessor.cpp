// The shot's picture work without a camera: crop rectangle, grey through linear light, the
// formats a shot may be written in, and the histograms the live view reports.
#include "capture/shotprocessor.h"
#include "capture/webcamevent.h"
#include "imaging/histocalc.h"
#include "imaging/jpegwriter.h"
#include "testsupport.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TestShotProcessor : public QObject
{
    Q_OBJECT

private slots:
    void cropRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QRect>("expected");
        // Centred crop: margins are (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180.
        QTest::newRow("1280x720 of 1080p")
            << QSize(1920, 1080) << 1280 << 720 << QRect(320, 180, 1280, 720);
        // A requested size of zero keeps the whole picture.
        QTest::newRow("0x0 is whole") << QSize(1920, 1080) << 0 << 0 << QRect(0, 0, 1920, 1080);
        // A request larger than the picture also gives the whole picture, not a rectangle reaching
        // outside it.
        QTest::newRow("too large is whole")
            << QSize(640, 480) << 800 << 600 << QRect(0, 0, 640, 480);
        // Margins of (641 - 640) / 2 = 0 by integer division, so the odd column and row are
        // dropped on the right and bottom.
        QTest::newRow("odd margin truncates")
            << QSize(641, 481) << 640 << 480 << QRect(0, 0, 640, 480);
        // A non-positive height keeps the full 500 rows, while the width is still cropped to 500,
        // centred at (1000 - 500) / 2 = 250.
        QTest::newRow("one side") << QSize(1000, 500) << 500 << -3 << QRect(250, 0, 500, 500);
    }

    void cropRect()
    {
        QFETCH(QSize, picture);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QRect, expected);
        QCOMPARE(ShotProcessor::cropRect(picture, w, h), expected);
    }

    void greyTablesMatchTheCurves()
    {
        // Every grey level and every single-channel value, then a random sample of colours.
        QImage img(256, 4, QImage::Format_RGB888);
        // Row 0 holds every grey, and rows 1 to 3 hold every value of one channel alone, so each
        // input level of each channel is tried.
        for (int v = 0; v < 256; ++v) {
            img.setPixelColor(v, 0, QColor(v, v, v));
            img.setPixelColor(v, 1, QColor(v, 0, 0));
            img.setPixelColor(v, 2, QColor(0, v, 0));
            img.setPixelColor(v, 3, QColor(0, 0, v));
        }
        QImage sample(500, 400, QImage::Format_RGB888);
        // A fixed seed gives the same 200,000 colours on every run, so a failure can be repeated.
        QRandomGenerator rng(8);
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x)
                sample.setPixelColor(x, y,
                                     QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
        for (const QImage &in : {img, sample}) {
            const QImage out = ShotProcessor::toLinearGrey(in);
            for (int y = 0; y < in.height(); ++y) {
                for (int x = 0; x < in.width(); ++x) {
                    const QColor c = in.pixelColor(x, y);
                    // The table-driven conversion must match linearGreyReference exactly in all
                    // three channels, with no tolerance.
                    const int expected =
                        ShotProcessor::linearGreyReference(c.red(), c.green(), c.blue());
                    const QColor o = out.pixelColor(x, y);
                    if (o.red() != expected || o.green() != expected || o.blue() != expected)
                        QFAIL(qPrintable(QStringLiteral("(%1,%2,%3) -> %4, expected %5")
                                             .arg(c.red())
                                             .arg(c.green())
                                             .arg(c.blue())
                                             .arg(o.red())
                                             .arg(expected)));
                }
            }
        }
        // The end points are fixed: white stays 255 and black stays 0.
        QCOMPARE(ShotProcessor::linearGreyReference(255, 255, 255), 255);
        QCOMPARE(ShotProcessor::linearGreyReference(0, 0, 0), 0);
    }

    void emptyPictureEndsTheRequest()
    {
        QList<int> kinds;
        // An empty picture with a default request. The callback only collects the kinds of event
        // reported.
        const bool ok = ShotProcessor::process(QImage(), ShotRequest{}, 1.0,
                                               [&](int kind, const QVariant &) { kinds << kind; });
        QVERIFY(!ok);
        // The failure is reported once, and nothing is claimed as saved.
        QCOMPARE(kinds.count(WebCamEvent::ShotFailed), 1);
        QCOMPARE(kinds.count(WebCamEvent::ShotSaved), 0);
    }

    void savedShotCarriesItsRequest()
    {
        // Whoever receives the report knows the shot from it alone.
        QTemporaryDir dir;
        // Frame size 32x24 and all three flags set, so each field can be told apart in the
        // ShotSaved payload.
        const ShotRequest r{dir.filePath("b.png"), dir.filePath("b_t.jpg"), 32, 24, true, true, true};
        QImage picture(64, 48, QImage::Format_RGB888);
        picture.fill(Qt::blue);
        QVariantMap saved;
        // Only the ShotSaved payload is kept, read as a map keyed by the request's field names.
        QVERIFY(ShotProcessor::process(picture, r, 1.0, [&](int kind, const QVariant &payload) {
            if (kind == WebCamEvent::ShotSaved)
                saved = payload.toMap();
        }));
        QCOMPARE(saved.value("fullPath").toString(), r.fullPath);
        QCOMPARE(saved.value("tumbPath").toString(), r.tumbPath);
        QCOMPARE(saved.value("frameWidth").toInt(), 32);
        QCOMPARE(saved.value("frameHeight").toInt(), 24);
        QCOMPARE(saved.value("crop").toBool(), true);
        QCOMPARE(saved.value("grayscale").toBool(), true);
        QCOMPARE(saved.value("rotate").toBool(), true);
    }

    void thumbnailFollowsTheInterfaceScale()
    {
        QTemporaryDir dir;
        ShotRequest r;
        r.fullPath = dir.filePath("a.jpg");
        r.tumbPath = dir.filePath("a_t.jpg");
        QImage picture(400, 400, QImage::Format_RGB888);
        picture.fill(Qt::darkCyan);
        QVERIFY(ShotProcessor::process(picture, r, 2.0, [](int, const QVariant &) {}));
        // At interface scale 2.0 the 400x400 shot gets a 120x120 thumbnail, and a square picture
        // keeps a square thumbnail.
        QCOMPARE(QImageReader(r.tumbPath).size(), QSize(120, 120));
    }

    void unwritableTargetFails()
    {
        QList<int> kinds;
        ShotRequest r;
        // The folder does not exist, so writing must fail.
        r.fullPath = QStringLiteral("/nonexistent-folder/x.jpg");
        r.tumbPath = QStringLiteral("/nonexistent-folder/x_t.jpg");
        QImage picture(64, 64, QImage::Format_RGB888);
        picture.fill(Qt::red);
        // process returns false and reports exactly one ShotFailed.
        QVERIFY(!ShotProcessor::process(picture, r, 1.0,
                                        [&](int kind, const QVariant &) { kinds << kind; }));
        QCOMPARE(kinds.count(WebCamEvent::ShotFailed), 1);
    }

    void jpegWriterKeepsColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("rgb888") << int(QImage::Format_RGB888);
        QTest::newRow("argb32") << int(QImage::Format_ARGB32);
        QTest::newRow("rgb32") << int(QImage::Format_RGB32);
        QTest::newRow("grey") << int(QImage::Format_Grayscale8);
        // RGB16 cannot hold (200, 40, 90) exactly. The expected colour is read after the
        // conversion, so the quantised colour is the one compared.
        QTest::newRow("rgb16 converted") << int(QImage::Format_RGB16);
    }

    void jpegWriterKeepsColours()
    {
        QFETCH(int, format);
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 90));
        img = img.convertToFormat(QImage::Format(format));
        const QColor expected = img.pixelColor(10, 10);
        // Quality 100 keeps the JPEG error within the 3-per-channel tolerance checked below.
        const QByteArray jpeg = JpegWriter::encode(img, 100);
        QVERIFY(!jpeg.isEmpty());
        const QImage back = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(back.size(), img.size());
        const QColor got = back.pixelColor(10, 10);
        QVERIFY2(qAbs(got.red() - expected.red()) <= 3 &&
                     qAbs(got.green() - expected.green()) <= 3 &&
                     qAbs(got.blue() - expected.blue()) <= 3,
                 qPrintable(got.name() + " vs " + expected.name()));
    }

    void histogramOfBlack()
    {
        QImage black(640, 480, QImage::Format_RGB32);
        black.fill(Qt::black);
        HistoCalc calc;
        QVariantList y, r, g, b;
        QVERIFY(calc.calcHistograms(black, y, r, g, b));
        for (const QVariantList *list : {&y, &r, &g, &b}) {
            // Each list has 257 entries and holds shares of the pixels, not counts. An all-black
            // picture puts 1.0 at level 0 and nothing at levels 1 or 255.
            QCOMPARE(list->size(), 257);
            QCOMPARE(list->at(0).toDouble(), 1.0);
            QCOMPARE(list->at(1).toDouble(), 0.0);
            QCOMPARE(list->at(255).toDouble(), 0.0);
            QCOMPARE(list->at(256).toDouble(), 1.0);
        }
    }

    void histogramShares()
    {
        // Left half pure red, right half pure blue: luminance (3R + 4G + B) >> 3.
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (int yy = 0; yy < 100; ++yy)
            for (int x = 0; x < 100; ++x)
                img.setPixel(x, yy, qRgb(255, 0, 0));
        HistoCalc calc;
        QVariantList y, r, g, b;
        QVERIFY(calc.calcHistograms(img, y, r, g, b));
        // 100 of the 200 columns have red 255 and the rest have red 0, so each level holds half.
        QCOMPARE(r.at(255).toDouble(), 0.5);
        QCOMPARE(r.at(0).toDouble(), 0.5);
        // No pixel has any green, so all of it is at level 0.
        QCOMPARE(g.at(0).toDouble(), 1.0);
        // Red pixels give (3 * 255) >> 3 = 765 >> 3 = 95, and blue pixels give 255 >> 3 = 31, each
        // for half the picture.
        QCOMPARE(y.at((3 * 255) >> 3).toDouble(), 0.5);
        QCOMPARE(y.at(255 >> 3).toDouble(), 0.5);
        QVariantList untouched{1, 2};
        // An empty picture returns false and leaves the output lists as they were, here still two
        // entries.
        QVERIFY(!calc.calcHistograms(QImage(), untouched, r, g, b));
        QCOMPARE(untouched.size(), 2);
    }
};

ZV_TEST_MAIN_CORE(TestShotProcessor)
#include "tst_shotprocessor.moc"
