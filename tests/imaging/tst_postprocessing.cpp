// The filter chain through its public entry: each settings entry against the OpenCV operation it
// stands for, the chroma key against true colours, the background behind keyed areas, and the
// conversions between pictures and matrices.
#include "imaging/matconvert.h"
#include "imaging/postprocessing.h"
#include "testsupport.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

namespace
{

// A picture with structure everywhere (gradients and a deterministic speckle), so every filter
// changes it and different strengths give different results.
QImage busyPicture(int w = 64, int h = 48)
{
    // Every pixel is set below, so no fill is needed; qRgb gives full alpha, so the picture is
    // opaque.
    QImage img(w, h, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The unsigned multiply-add wraps modulo 2^32, so the speckle is the same on every
            // run.
            seed = seed * 1103515245u + 12345u;
            // Six bits of the seed minus 32 give a speckle from -32 to 31.
            const int n = int((seed >> 16) & 63) - 32;
            // Red climbs with x, green with y and blue sits around 128, each disturbed by the
            // speckle and clamped to 0..255; x = 10, y = 4, n = 5 gives (45, 15, 138).
            img.setPixel(x, y,
                         qRgb(std::clamp(x * 4 + n, 0, 255), std::clamp(y * 5 - n, 0, 255),
                              std::clamp(128 + n * 2, 0, 255)));
        }
    return img;
}

QImage solid(const QColor &c, int w = 8, int h = 8)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// Builds a settings map with a single entry, the form most tests pass to the chain.
QVariantMap one(const char *key, const QVariant &value)
{
    return {{QString::fromLatin1(key), value}};
}

// CLAHE with a given clip limit, done directly with OpenCV.
QImage claheDirect(const QImage &image, double clip)
{
    // Reference result: only the lightness plane of Lab is equalised, on an 8 by 8 tile grid,
    // while the two colour planes pass through untouched.
    cv::Mat lab;
    // qImageToMat yields three channels in blue, green, red order, as matrixConversions checks,
    // hence the BGR conversion codes.
    cv::cvtColor(qImageToMat(image), lab, cv::COLOR_BGR2Lab);
    std::vector<cv::Mat> planes;
    cv::split(lab, planes);
    auto clahe = cv::createCLAHE(clip, cv::Size(8, 8));
    cv::Mat l;
    clahe->apply(planes[0], l);
    planes[0] = l;
    cv::merge(planes, lab);
    cv::Mat out;
    cv::cvtColor(lab, out, cv::COLOR_Lab2BGR);
    // A three-channel matrix comes back as RGB888, so it is turned into ARGB32 to compare equal
    // with the chain's output.
    return matToQImage(out).convertToFormat(QImage::Format_ARGB32);
}

bool near(QRgb a, QColor b, int tolerance = 2)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows of the slot
// with the same name without that suffix.
class TestPostProcessing : public QObject
{
    Q_OBJECT

private slots:
    void emptyInputsComeBackUnchanged()
    {
        ImLightEq eq;
        // Width 1 with height 0 makes an empty picture; the chain must hand back the same size and
        // format rather than fail.
        const QImage flat(1, 0, QImage::Format_ARGB32);
        const QImage out = applyPostProcessing(eq, flat, one("saturation", 0), 1.0);
        QCOMPARE(out.size(), flat.size());
        QCOMPARE(out.format(), flat.format());
        const QImage rgb = solid(Qt::red).convertToFormat(QImage::Format_RGB888);
        // With no settings at all the RGB888 picture comes back unchanged, format included, unlike
        // resultIsArgb32 where a single entry converts it.
        QCOMPARE(applyPostProcessing(eq, rgb, {}, 1.0), rgb);
        // Each filter on its own returns a null picture for a null one.
        QVERIFY(changeContrast(QImage(), 1.0).isNull());
        QVERIFY(adjustSaturation(QImage(), 10).isNull());
        QVERIFY(removeNoise(QImage(), 10, 10).isNull());
        QVERIFY(enhanceDetails(QImage(), 10, 0.1).isNull());
    }

    void resultIsArgb32()
    {
        ImLightEq eq;
        const QImage in = busyPicture().convertToFormat(QImage::Format_RGB888);
        const QImage out = applyPostProcessing(eq, in, one("saturation", 50), 1.0);
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        // Saturation 50 changes no colour, so the result equals a plain format conversion of the
        // input.
        QCOMPARE(out, in.convertToFormat(QImage::Format_ARGB32));
    }

    void saturationFiftyLeavesThePictureIdentical()
    {
        ImLightEq eq;
        const QImage in = busyPicture();
        QCOMPARE(applyPostProcessing(eq, in, one("saturation", 50), 1.0), in);
        // The value is read the same whether it is given as a number or as text.
        QCOMPARE(applyPostProcessing(eq, in, one("saturation", QStringLiteral("50")), 1.0), in);
    }

    void saturationZeroGivesGrey()
    {
        ImLightEq eq;
        const QImage out = applyPostProcessing(eq, busyPicture(), one("saturation", 0), 1.0);
        for (int y = 0; y < out.height(); y += 7)
            for (int x = 0; x < out.width(); x += 5) {
                const QRgb p = out.pixel(x, y);
                QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            }
    }

    void saturationHundredDoublesS_data()
    {
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("expected");
        // S 0.25 becomes 0.5; S 0.75 is held at full saturation. Value (the largest) stays.
        QTest::newRow("red quarter") << QColor(200, 150, 150) << QColor(200, 100, 100);
        // V is 160 and S is 40 / 160 = 0.25; doubled to 0.5, the smaller channels fall to 160 x
        // 0.5 = 80.
        QTest::newRow("blue quarter") << QColor(120, 120, 160) << QColor(80, 80, 160);
        // S is 150 / 200 = 0.75; doubled it would be 1.5, so it is held at 1 and the other
        // channels reach 0.
        QTest::newRow("red three quarters") << QColor(200, 50, 50) << QColor(200, 0, 0);
        QTest::newRow("grey stays grey") << QColor(90, 90, 90) << QColor(90, 90, 90);
    }

    void saturationHundredDoublesS()
    {
        QFETCH(QColor, in);
        QFETCH(QColor, expected);
        ImLightEq eq;
        const QImage out = applyPostProcessing(eq, solid(in), one("saturation", 100), 1.0);
        // The centre of the 8 by 8 picture is checked within 2 levels; on failure the message
        // names the colour actually found.
        QVERIFY2(near(out.pixel(3, 3), expected), qPrintable(QColor(out.pixel(3, 3)).name()));
    }

    // The expected clip limit is the value divided by 10, kept between 0.001 and 4.0: 40 gives
    // 4.0, 400 gives 40 held at 4.0, the text "12" gives 1.2, and 0.005 gives 0.0005 raised to
    // 0.001.
    void contrastIsClaheWithTheClipLimitHeld_data()
    {
        QTest::addColumn<QVariant>("contrast");
        QTest::addColumn<double>("clip");
        QTest::newRow("40 -> 4.0") << QVariant(40) << 4.0;
        QTest::newRow("400 held at 4.0") << QVariant(400) << 4.0;
        QTest::newRow("12 -> 1.2") << QVariant(QStringLiteral("12")) << 1.2;
        QTest::newRow("0.005 raised to 0.001") << QVariant(0.005) << 0.001;
    }

    void contrastIsClaheWithTheClipLimitHeld()
    {
        QFETCH(QVariant, contrast);
        QFETCH(double, clip);
        ImLightEq eq;
        // At 96 by 96 each of the 8 by 8 tiles is 12 pixels square.
        const QImage in = busyPicture(96, 96);
        const QImage out =
            applyPostProcessing(eq, in, {{QStringLiteral("contrast"), contrast}}, 1.0);
        // The chain must match direct OpenCV byte for byte, not merely look similar.
        QCOMPARE(out, claheDirect(in, clip));
        // Comparing with a clearly different clip limit, 1.0 when the expected one is above 2 and
        // 4.0 otherwise, shows the value is really used.
        QVERIFY(out != claheDirect(in, clip > 2 ? 1.0 : 4.0));
    }

    void contrastZeroOrTextIsOff()
    {
        ImLightEq eq;
        const QImage in = busyPicture();
        QCOMPARE(applyPostProcessing(eq, in, one("contrast", 0), 1.0), in);
        // Zero, and text that is no number, both leave contrast off and the picture as it was.
        QCOMPARE(applyPostProcessing(eq, in, one("contrast", QStringLiteral("lots")), 1.0), in);
    }

    void denoiseStrengthFollowsTheScale_data()
    {
        QTest::addColumn<double>("denoise");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("strength");
        // Strength is the value times the scale, kept between 10 and 100: 5 is raised to 10, 30 at
        // scale 2 gives 60, 80 at scale 2 gives 160 held at 100.
        QTest::newRow("5 at 1.0 -> 10") << 5.0 << 1.0 << 10.0;
        QTest::newRow("30 at 1.0 -> 30") << 30.0 << 1.0 << 30.0;
        QTest::newRow("30 at 2.0 -> 60") << 30.0 << 2.0 << 60.0;
        QTest::newRow("80 at 2.0 -> 100") << 80.0 << 2.0 << 100.0;
    }

    void denoiseStrengthFollowsTheScale()
    {
        QFETCH(double, denoise);
        QFETCH(double, scale);
        QFETCH(double, strength);
        ImLightEq eq;
        const QImage in = busyPicture();
        const QImage out = applyPostProcessing(eq, in, one("denoise", denoise), scale);
        // The first parameter of removeNoise stays 10; only the second follows the entry and the
        // scale.
        QCOMPARE(out, removeNoise(in, 10, strength).convertToFormat(QImage::Format_ARGB32));
        // A second strength, 30 when the expected one is 10 and 10 otherwise, must give a
        // different picture, so the strength is not ignored.
        QVERIFY(
            out !=
            removeNoise(in, 10, strength == 10 ? 30 : 10).convertToFormat(QImage::Format_ARGB32));
    }

    void enhanceScalesBothParameters()
    {
        ImLightEq eq;
        const QImage in = busyPicture();
        const QImage out =
            applyPostProcessing(eq, in, one("enhance", QStringLiteral("10;0.15")), 2.0);
        QCOMPARE(out, enhanceDetails(in, 20, 0.3).convertToFormat(QImage::Format_ARGB32));
        // An entry with only one part does nothing.
        QCOMPARE(applyPostProcessing(eq, in, one("enhance", QStringLiteral("10")), 1.0), in);
    }

    void keyChromaOfTheInitialGreen()
    {
        ImLightEq eq;
        // The default key is pure green and its chroma values are pinned here; chromaKeyGreen
        // expects the same values after the key is set from an entry.
        QCOMPARE(eq.keyColor(), QColor(0, 255, 0));
        QCOMPARE(int(eq.keyCb()), 44);
        QCOMPARE(int(eq.keyCr()), 21);
    }

    void chromaKeyGreen()
    {
        ImLightEq eq;
        eq.setColor(Qt::blue); // the entry sets the key again
        QImage in = solid(QColor(0, 255, 0), 4, 2);
        in.setPixelColor(1, 0, QColor(255, 0, 0));
        const QImage out =
            applyPostProcessing(eq, in, one("chromakey", QStringLiteral("25;10;#00ff00")), 1.0);
        // The first field of the entry is expected as similarity 0.01 and the second as blend
        // 0.001.
        QCOMPARE(eq.similarity(), 0.01);
        QCOMPARE(eq.blend(), 0.001);
        // The chroma is that of green, not of the blue set before, so the entry's colour won.
        QCOMPARE(int(eq.keyCb()), 44);
        QCOMPARE(int(eq.keyCr()), 21);
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        // The green pixel becomes fully transparent while the red one stays fully opaque.
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(1, 0)), 255);
        // Colours stay as they were, unpremultiplied.
        QCOMPARE(out.pixel(0, 0) & 0xffffffu, 0x00ff00u);
    }

    void keyWorksOnTrueColours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("removed");
        QTest::addColumn<QColor>("kept");
        QTest::newRow("blue key removes blue")
            << "#0000ff" << QColor(0, 0, 255) << QColor(255, 0, 0);
        QTest::newRow("red key removes red") << "#ff0000" << QColor(255, 0, 0) << QColor(0, 0, 255);
        QTest::newRow("green key removes green")
            << "#00ff00" << QColor(0, 255, 0) << QColor(0, 0, 255);
        // Orange against a blue-leaning colour shows that a key need not be a primary colour.
        QTest::newRow("orange key") << "#ff8000" << QColor(255, 128, 0) << QColor(0, 128, 255);
    }

    void keyWorksOnTrueColours()
    {
        QFETCH(QString, key);
        QFETCH(QColor, removed);
        QFETCH(QColor, kept);
        ImLightEq eq;
        // Two pixels: the first in the key's own colour, the second in a far one.
        QImage in = solid(removed, 2, 1);
        in.setPixelColor(1, 0, kept);
        const QImage out =
            applyPostProcessing(eq, in, one("chromakey", QStringLiteral("25;10;") + key), 1.0);
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(1, 0)), 255);
    }

    void softEdgeBetweenSimilarityAndBlend()
    {
        ImLightEq eq;
        eq.setSimilarity(0.0);
        eq.setBlend(1.0);
        // d for pure red against green is about 0.0735: alpha is the integer part of 255 * d.
        const int a = eq.alphaFor(255, 0, 0);
        // 255 x 0.0735 is about 18.7; the range also accepts 19 so a slightly different distance
        // does not fail the test.
        QVERIFY2(a >= 18 && a <= 19, qPrintable(QString::number(a)));
        // With blend 0 there is no soft edge: red is expected fully opaque and the key colour
        // itself fully transparent.
        eq.setBlend(0.0);
        QCOMPARE(eq.alphaFor(255, 0, 0), 255);
        QCOMPARE(eq.alphaFor(0, 255, 0), 0);
    }

    void incompleteKeysDoNothing_data()
    {
        QTest::addColumn<QString>("entry");
        // Each row lacks something the key needs: a similarity, a blend, a third field or a
        // readable colour.
        QTest::newRow("similarity 0") << "0;10;#00ff00";
        QTest::newRow("blend 0") << "25;0;#00ff00";
        QTest::newRow("two parts") << "25;10";
        QTest::newRow("not a colour") << "25;10;nocolour";
    }

    void incompleteKeysDoNothing()
    {
        QFETCH(QString, entry);
        ImLightEq eq;
        // Qt::green is (0, 255, 0), the key colour, so any entry that took effect would clear the
        // pixel.
        const QImage out = applyPostProcessing(eq, solid(Qt::green), one("chromakey", entry), 1.0);
        QCOMPARE(qAlpha(out.pixel(1, 1)), 255);
    }

    void backgroundShowsThroughCentredAtFrameHeight()
    {
        QTemporaryDir dir;
        // A 10 by 10 blue background, saved in the directory the ImLightEq is then given for
        // background files.
        QImage bg(10, 10, QImage::Format_RGB32);
        bg.fill(Qt::blue);
        QVERIFY(bg.save(dir.filePath(QStringLiteral("bg.png"))));
        ImLightEq eq;
        eq.setBackgroundDir(dir.path());
        QImage frame = solid(QColor(0, 255, 0), 40, 20);
        // The red corner is neither the key colour nor under the background, so it must keep its
        // own colour.
        frame.setPixelColor(39, 19, Qt::red);
        QVariantMap s{{QStringLiteral("chromakey"), QStringLiteral("25;10;#00ff00")},
                      {QStringLiteral("background"), QStringLiteral("true;1;bg.png;false")}};
        const QImage out = applyPostProcessing(eq, frame, s, 1.0);
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        // Scaled to 20 x 20 and centred: columns 10 .. 29.
        QVERIFY(near(out.pixel(10, 0), Qt::blue, 0));
        QVERIFY(near(out.pixel(29, 19), Qt::blue, 0));
        QCOMPARE(qAlpha(out.pixel(10, 0)), 255);
        // Columns 9 and 30 lie just outside the 20-wide band, so the keyed green there is fully
        // transparent.
        QCOMPARE(qAlpha(out.pixel(9, 10)), 0);
        QCOMPARE(qAlpha(out.pixel(30, 10)), 0);
        QCOMPARE(out.pixel(39, 19), qRgb(255, 0, 0));

        // Half the scale: 10 x 10 in the middle.
        s[QStringLiteral("background")] = QStringLiteral("TRUE;0.5;bg.png;true");
        const QImage half = applyPostProcessing(eq, frame, s, 1.0);
        // Half of the 20-pixel height gives 10 by 10, centred at x (40 - 10) / 2 = 15 and y (20 -
        // 10) / 2 = 5, so it spans columns 15..24 and rows 5..14; the checks sit just inside and
        // outside two opposite corners, and "TRUE" in capitals still switches it on.
        QCOMPARE(qAlpha(half.pixel(14, 4)), 0);
        QCOMPARE(qAlpha(half.pixel(15, 5)), 255);
        QCOMPARE(qAlpha(half.pixel(24, 14)), 255);
        QCOMPARE(qAlpha(half.pixel(25, 15)), 0);

        // Off, or without a key entry: no background.
        s[QStringLiteral("background")] = QStringLiteral("false;1;bg.png;false");
        // With the first field false the keyed pixel stays transparent.
        QCOMPARE(qAlpha(applyPostProcessing(eq, frame, s, 1.0).pixel(15, 10)), 0);
        const QImage unkeyed = applyPostProcessing(
            eq, frame, one("background", QStringLiteral("true;1;bg.png;false")), 1.0);
        // Without a key entry nothing is keyed, so the green stays opaque green and no background
        // shows.
        QCOMPARE(unkeyed.pixel(15, 10), qRgb(0, 255, 0));
    }

    void backgroundIsReadOnceAndAgainWhenReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bg.png"));
        QImage bg(10, 10, QImage::Format_RGB32);
        bg.fill(Qt::blue);
        QVERIFY(bg.save(path));
        ImLightEq eq;
        // Asked for height 20, the square file comes back 20 by 20.
        const QImage first = eq.background(path, 20);
        QCOMPARE(first.size(), QSize(20, 20));
        // The same cache key shows the second call returned the stored picture instead of reading
        // the file again.
        QCOMPARE(eq.background(path, 20).cacheKey(), first.cacheKey());
        QImage replaced(30, 10, QImage::Format_RGB32);
        replaced.fill(Qt::yellow);
        QVERIFY(replaced.save(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Moves the modification time 10 seconds ahead so it surely differs from the time seen at
        // the first read.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(10),
                              QFileDevice::FileModificationTime));
        f.close();
        const QImage second = eq.background(path, 20);
        // The 30 by 10 replacement keeps its 3:1 shape at height 20, hence 60 by 20.
        QCOMPARE(second.size(), QSize(60, 20));
        QVERIFY(near(second.pixel(5, 5), Qt::yellow, 0));
    }

    void missingBackgroundIsReportedOnce()
    {
        QTemporaryDir dir;
        ImLightEq eq;
        eq.setBackgroundDir(dir.path());
        // Records each message signal; its second argument carries the text.
        QSignalSpy messages(&eq, &ImLightEq::message);
        const QVariantMap s{
            {QStringLiteral("chromakey"), QStringLiteral("25;10;#00ff00")},
            {QStringLiteral("background"), QStringLiteral("true;1;gone.png;false")}};
        const QImage out = applyPostProcessing(eq, solid(Qt::green), s, 1.0);
        QCOMPARE(out.size(), QSize(8, 8));
        // Keying still happens; only the background is left out.
        QCOMPARE(qAlpha(out.pixel(1, 1)), 0);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.at(0).at(1).toString().contains(QStringLiteral("gone.png")));
        applyPostProcessing(eq, solid(Qt::green), s, 1.0);
        // A second run with the same missing file sends no new message.
        QCOMPARE(messages.count(), 1);
    }

    void matrixConversions()
    {
        // Three pixels of 24-bit colour: rows are padded to 12 bytes.
        QImage rgb(3, 2, QImage::Format_RGB888);
        rgb.fill(Qt::black);
        rgb.setPixelColor(2, 1, QColor(10, 20, 30));
        // More than 9 bytes per row means padding, so the conversion must follow the row stride
        // instead of packed rows.
        QVERIFY(rgb.bytesPerLine() > 9);
        const cv::Mat m = qImageToMat(rgb);
        QCOMPARE(m.type(), CV_8UC3);
        QCOMPARE(m.cols, 3);
        QCOMPARE(m.rows, 2);
        // The matrix holds blue, green, red: (10, 20, 30) is stored as (30, 20, 10).
        QCOMPARE(m.at<cv::Vec3b>(1, 2), cv::Vec3b(30, 20, 10));
        QCOMPARE(matToQImage(m).pixel(2, 1), qRgb(10, 20, 30));
        QCOMPARE(matToQImage(m).format(), QImage::Format_RGB888);

        QImage argb(5, 3, QImage::Format_ARGB32);
        argb.fill(qRgba(1, 2, 3, 4));
        // ARGB32 also gives three channels; alpha is dropped.
        QCOMPARE(qImageToMat(argb).at<cv::Vec3b>(2, 4), cv::Vec3b(3, 2, 1));

        cv::Mat four(2, 2, CV_8UC4, cv::Scalar(30, 20, 10, 200));
        const QImage fromFour = matToQImage(four);
        // A four-channel matrix becomes ARGB32 with its alpha of 200 kept as given.
        QCOMPARE(fromFour.format(), QImage::Format_ARGB32);
        QCOMPARE(fromFour.pixel(1, 1), qRgba(10, 20, 30, 200));

        cv::Mat grey(2, 3, CV_8UC1, cv::Scalar(77));
        const QImage fromGrey = matToQImage(grey);
        // One channel becomes an indexed picture with a 256-entry grey table, so byte 77 reads
        // back as grey 77.
        QCOMPARE(fromGrey.format(), QImage::Format_Indexed8);
        QCOMPARE(fromGrey.colorCount(), 256);
        QCOMPARE(fromGrey.pixel(2, 1), qRgb(77, 77, 77));

        // A 16-bit matrix is not converted and gives a null picture.
        QVERIFY(matToQImage(cv::Mat(2, 2, CV_16UC1, cv::Scalar(1))).isNull());
        // A null picture gives an empty matrix.
        QVERIFY(qImageToMat(QImage()).empty());
    }
};

ZV_TEST_MAIN(TestPostProcessing)
#include "tst_postprocessing.moc"
