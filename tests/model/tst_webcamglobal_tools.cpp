// WebcamGlobal's utilities for the documents: time and text formatting, colours, the chroma-key
// colour against its hue palette, the video import range with its frame word, and the RAM-cache
// growth watch.
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <climits>

// Each test makes its own WebcamGlobal; only the cache-watch tests at the end share state across
// the program and depend on running in the order declared.
class TestWebcamGlobalTools : public QObject
{
    Q_OBJECT

private slots:
    // ---- Time and text ----

    void timeStampShape()
    {
        WebcamGlobal g;
        // The stamp is twelve digits, and its first two are the two-digit year.
        QVERIFY(QRegularExpression("^\\d{12}$").match(g.timeStamp()).hasMatch());
        QCOMPARE(g.timeStamp().left(2), QDate::currentDate().toString("yy"));
    }

    // 3723000 ms is 1 h 2 min 3 s, giving 01.02.03; 59999 ms shows 59 because the part second is
    // dropped; 86401000 ms is one day plus one second, and the day is not shown.
    void millisecondsToHHMMSS_data()
    {
        QTest::addColumn<int>("msec");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << "00.00.00";
        QTest::newRow("h m s") << 3723000 << "01.02.03";
        QTest::newRow("part second dropped") << 59999 << "00.00.59";
        QTest::newRow("day wraps") << 86400000 + 1000 << "00.00.01";
    }
    void millisecondsToHHMMSS()
    {
        QFETCH(int, msec);
        QFETCH(QString, expected);
        WebcamGlobal g;
        QCOMPARE(g.millisecondsToHHMMSS(msec), expected);
    }

    // Levels 0 to 2 give "warn" and 3 gives "info".
    void stringIconName()
    {
        WebcamGlobal g;
        QCOMPARE(g.stringIconName(0), QStringLiteral("warn"));
        QCOMPARE(g.stringIconName(2), QStringLiteral("warn"));
        QCOMPARE(g.stringIconName(3), QStringLiteral("info"));
    }

    // Only a final backslash is replaced and the inner ones stay; an empty path stays empty
    // instead of becoming "/".
    void ensureDirSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slash kept") << "/a/b/"
                                    << "/a/b/";
        QTest::newRow("backslash replaced") << "C:\\a\\b\\"
                                            << "C:\\a\\b/";
        QTest::newRow("appended") << "/a/b"
                                  << "/a/b/";
        QTest::newRow("empty") << ""
                               << "";
    }
    void ensureDirSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        WebcamGlobal g;
        QCOMPARE(g.ensureDirSeparator(path), expected);
    }

    // Indices 0 to 13 map to these names in this order, and each name is also used as the row tag.
    void blendNames_data()
    {
        QTest::addColumn<int>("blend");
        QTest::addColumn<QString>("name");
        const char *names[] = {"No Blend",   "Darken",      "Multiply", "Color Burn", "Lighten",
                               "Screen",     "Color Dodge", "Overlay",  "Soft Light", "Hard Light",
                               "Difference", "Exclusion",   "Plus",     "Xor"};
        for (int i = 0; i < 14; ++i)
            QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
    }
    void blendNames()
    {
        QFETCH(int, blend);
        QFETCH(QString, name);
        WebcamGlobal g;
        QCOMPARE(g.getBlendName(blend), name);
    }

    // Policies 0 to 3 each have their own icon; any other value, 9 here, falls back to the
    // by-height icon used for 2.
    void videoExportPolicyIcon_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("icon");
        QTest::newRow("cropped") << 0 << "svgicons/cutframe.svg";
        QTest::newRow("by width") << 1 << "svgicons/width.svg";
        QTest::newRow("by height") << 2 << "svgicons/height.svg";
        QTest::newRow("cut and scale") << 3 << "svgicons/cut-n-scale.svg";
        QTest::newRow("other") << 9 << "svgicons/height.svg";
    }
    void videoExportPolicyIcon()
    {
        QFETCH(int, policy);
        QFETCH(QString, icon);
        WebcamGlobal g;
        QCOMPARE(g.videoExportPolicyIcon(policy), icon);
    }

    // ---- Colours ----

    void lighterColorBoundsLightness()
    {
        // Lightness stays within 5 to 250 even for black and white, alpha is forced to 255, the
        // hue is kept, and a larger factor gives a lighter result.
        WebcamGlobal g;
        QCOMPARE(g.lighterColor(Qt::black).lightness(), 5);
        QCOMPARE(g.lighterColor(Qt::white).lightness(), 250);
        const QColor c = g.lighterColor(QColor(100, 50, 50, 10), 1.0);
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(c.hslHue(), QColor(100, 50, 50).hslHue());
        QVERIFY(g.lighterColor(QColor(100, 50, 50), 1.5).lightness() >
                g.lighterColor(QColor(100, 50, 50), 1.0).lightness());
    }

    void hueAndSaturationShift()
    {
        WebcamGlobal g;
        // A shift of 0.5 turns red (hue 0) into hue 180; a large negative shift from 180 ends at
        // 0.
        QCOMPARE(g.hueShift(Qt::red, 0.5).hslHue(), 180);
        QCOMPARE(g.hueShift(QColor::fromHsl(180, 255, 128), -2).hslHue(), 0);
        const QColor grey(128, 128, 128);
        // Saturation stays within 0 to 255: grey at 0 plus 5 reaches 255, and red at 255 minus 5
        // reaches 0.
        QCOMPARE(g.saturationShift(grey, 5).hslSaturation(), 255);
        QCOMPARE(g.saturationShift(Qt::red, -5).hslSaturation(), 0);
    }

    void colourMaps()
    {
        WebcamGlobal g;
        const QVariantMap hsl = g.hsla(QColor::fromHsl(120, 200, 100));
        QCOMPARE(hsl.value("hue").toInt(), 120);
        QCOMPARE(hsl.value("saturation").toInt(), 200);
        QCOMPARE(hsl.value("lightness").toInt(), 100);
        // The whole map is compared, so colorToRgb has to return exactly the keys r, g and b and
        // no alpha.
        const QVariantMap rgb = g.colorToRgb(QColor(1, 2, 3));
        QCOMPARE(rgb, (QVariantMap{{"r", 1}, {"g", 2}, {"b", 3}}));
    }

    // Results are bounded to 0 to 255; in the "red bounded" row a full Cr pushes red to its
    // ceiling of 255.
    void yCbCrToRgb_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("cb");
        QTest::addColumn<double>("cr");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("grey") << 128.0 << 128.0 << 128.0 << QColor(128, 128, 128);
        QTest::newRow("red bounded") << 128.0 << 128.0 << 255.0 << QColor(255, 37, 128);
        QTest::newRow("black floor") << 0.0 << 255.0 << 0.0 << QColor(0, 47, 225);
    }
    void yCbCrToRgb()
    {
        QFETCH(double, y);
        QFETCH(double, cb);
        QFETCH(double, cr);
        QFETCH(QColor, expected);
        WebcamGlobal g;
        const QColor c = g.yCbCrToRgb(y, cb, cr, 12);
        QCOMPARE(c, expected);
        // The result is opaque whatever the inputs.
        QCOMPARE(c.alpha(), 255);
    }

    // Hex is accepted with or without "0x" or "#", in six or three digits; a colour with no hue,
    // such as #808080 or white, gives its lightness instead, and an unparsable name gives 240.
    void colorNameToHue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hue");
        QTest::newRow("six letters") << "ff0000" << 0;
        QTest::newRow("0x prefix") << "0x00ff00" << 120;
        QTest::newRow("hash seven") << "#0000ff" << 240;
        QTest::newRow("three letters") << "0f0" << 120;
        QTest::newRow("hash four") << "#f0f" << 300;
        QTest::newRow("grey gives lightness") << "#808080" << 128;
        QTest::newRow("grey name gives lightness") << "white" << 255;
        QTest::newRow("unparsable is blue") << "nonsense" << 240;
    }
    void colorNameToHue()
    {
        QFETCH(QString, name);
        QFETCH(int, hue);
        WebcamGlobal g;
        QCOMPARE(g.colorNameToHue(name), hue);
    }

    // ---- Chroma key ----

    void chromakeyHueOutsideThePaletteChangesNothing_data()
    {
        QTest::addColumn<int>("hue");
        QTest::newRow("360") << 360;
        QTest::newRow("-1") << -1;
    }
    // A hue outside 0 to 359 leaves the default pure green in place and emits nothing.
    void chromakeyHueOutsideThePaletteChangesNothing()
    {
        QFETCH(int, hue);
        WebcamGlobal g;
        QSignalSpy color(&g, &WebcamGlobal::chromakeyColorChanged);
        QSignalSpy value(&g, &WebcamGlobal::chromakeyColorValueChanged);
        g.setChromakeyColorHue(hue);
        QCOMPARE(g.chromakeyColor(), QColor(0, 255, 0));
        QCOMPARE(color.count(), 0);
        QCOMPARE(value.count(), 0);
    }

    // The hue picks a place on a gradient palette rather than setting the HSL hue directly;
    // saturation and lightness stay those of the starting green, and each call fires changed once.
    void chromakeyHueFromThePalette()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        // The palette starts and ends with #7b53fe; position 180 is #7bab00 (pixels sample the
        // gradient at their centres, so hues may differ by a degree or two).
        auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
        g.setChromakeyColorHue(0);
        QVERIFY(near(g.chromakeyColor().hslHue(), QColor("#7b53fe").hslHue()));
        QCOMPARE(g.chromakeyColor().hslSaturation(), 255); // kept from pure green
        QCOMPARE(g.chromakeyColor().lightness(), 128);
        QCOMPARE(g.chromakeyColorValue().value("shift").toInt(), 0);
        g.setChromakeyColorHue(180);
        QVERIFY(near(g.chromakeyColor().hslHue(), QColor("#7bab00").hslHue()));
        const QVariantMap value = g.chromakeyColorValue();
        QCOMPARE(value.value("hue").toInt(), g.chromakeyColor().hslHue());
        QVERIFY(value.value("shift").toInt() > 0 && value.value("shift").toInt() <= 180);
        QCOMPARE(changed.count(), 2);
    }

    void chromakeyKillFeatherAndLuma()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        // Four setter calls, each clamped: kill is capped at 1000, feather cannot go below 0, and
        // luma is capped at 255.
        g.setChromakeyColorKill(5000);
        QCOMPARE(g.chromakeyColorValue().value("kill").toInt(), 1000);
        g.setChromakeyColorFeather(-3);
        QCOMPARE(g.chromakeyColorValue().value("feather").toInt(), 0);
        g.setChromakeyColorLuma(300);
        QCOMPARE(g.chromakeyColor().lightness(), 255);
        g.setChromakeyColorLuma(60);
        QCOMPARE(g.chromakeyColor().lightness(), 60);
        QCOMPARE(g.chromakeyColorValue().value("lightness").toInt(), 60);
        QCOMPARE(changed.count(), 4);
    }

    // A parsable name is taken exactly as given, with hue 240 for blue; an unparsable name leaves
    // the colour unchanged.
    void chromakeyByName()
    {
        WebcamGlobal g;
        g.setChromakeyColorByName("#0000ff");
        QCOMPARE(g.chromakeyColor(), QColor(0, 0, 255));
        QCOMPARE(g.chromakeyColorValue().value("hue").toInt(), 240);
        g.setChromakeyColorByName("no such colour");
        QCOMPARE(g.chromakeyColor(), QColor(0, 0, 255));
    }

    // The lightness set beforehand, 100, is kept, the given colour's HSV saturation becomes the
    // HSL saturation, and the stored hue matches the colour's hue.
    void chromakeyColorSnapsToThePalette()
    {
        WebcamGlobal g;
        g.setChromakeyColorLuma(100);
        QSignalSpy color(&g, &WebcamGlobal::chromakeyColorChanged);
        g.setChromakeyColor(QColor(200, 10, 10)); // HSV saturation 242
        QCOMPARE(color.count(), 1);
        QCOMPARE(g.chromakeyColor().lightness(), 100); // the lightness is kept
        QCOMPARE(g.chromakeyColor().hslSaturation(), 242);
        QVERIFY(g.chromakeyColor().hslHue() < 360);
        QCOMPARE(g.chromakeyColorValue().value("hue").toInt(), g.chromakeyColor().hslHue());
    }

    // ---- Video import range ----

    void importRange_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("expectedStart");
        QTest::addColumn<qint64>("expectedEnd");
        QTest::addColumn<qint64>("amount");
        // Rows: a rate of 0 gives no frames; an end before the start is moved up to the start; a
        // negative start becomes 0; the long video needs 10 × 3600 × 1000 × 60 = 2160000000
        // frames, above INT_MAX, so the amount must be held in 64 bits.
        QTest::newRow("whole seconds")
            << 24 << qint64(1500) << qint64(4200) << qint64(1500) << qint64(4200) << qint64(48);
        QTest::newRow("no rate, no amount")
            << 0 << qint64(1500) << qint64(4200) << qint64(1500) << qint64(4200) << qint64(0);
        QTest::newRow("end before start")
            << 10 << qint64(3000) << qint64(1000) << qint64(3000) << qint64(3000) << qint64(0);
        QTest::newRow("negative start")
            << 10 << qint64(-500) << qint64(2000) << qint64(0) << qint64(2000) << qint64(20);
        QTest::newRow("long video")
            << 60 << qint64(0) << qint64(10LL * 3600 * 1000 * 1000) << qint64(0)
            << qint64(10LL * 3600 * 1000 * 1000) << qint64(10LL * 3600 * 1000 * 60);
    }
    void importRange()
    {
        QFETCH(int, fps);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, expectedStart);
        QFETCH(qint64, expectedEnd);
        QFETCH(qint64, amount);
        WebcamGlobal g;
        // The rate is set first so that the amount worked out by the range setters already uses
        // it.
        g.setTimelineFps(fps);
        g.setImportVideoStart(start);
        g.setImportVideoEnd(end);
        QCOMPARE(g.importVideoStart(), expectedStart);
        QCOMPARE(g.importVideoEnd(), expectedEnd);
        QCOMPARE(g.importVideoFramesAmount(), amount);
    }

    // A start moved past the end carries the end with it, emitting importVideoEndChanged once, and
    // the empty range gives 0 frames.
    void startPastEndMovesTheEnd()
    {
        WebcamGlobal g;
        g.setTimelineFps(10);
        g.setImportVideoEnd(2000);
        QSignalSpy end(&g, &WebcamGlobal::importVideoEndChanged);
        g.setImportVideoStart(5000);
        QCOMPARE(g.importVideoEnd(), 5000);
        QCOMPARE(end.count(), 1);
        QCOMPARE(g.importVideoFramesAmount(), 0);
    }

    void cadrWord_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("word");
        // In these rows the word follows the last decimal digit: 1 gives "frame", 2 to 4 give
        // "frames", and any other digit gives "frames " with a trailing space.
        for (int n : {1, 11, 21})
            QTest::addRow("%d", n) << qint64(n) << "frame";
        for (int n : {2, 3, 4, 12, 24})
            QTest::addRow("%d", n) << qint64(n) << "frames";
        for (int n : {0, 5, 10, 19})
            QTest::addRow("%d", n) << qint64(n) << "frames ";
    }
    void cadrWord()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, word);
        WebcamGlobal g;
        QSignalSpy spy(&g, &WebcamGlobal::cadrWordChanged);
        // The underscore setter writes the amount directly, and each call emits cadrWordChanged
        // exactly once.
        g._setImportVideoFramesAmount(amount);
        QCOMPARE(g.importVideoFramesAmount(), amount);
        QCOMPARE(g.cadrWord(), word);
        QCOMPARE(spy.count(), 1);
    }

    void resetVideoPlayer()
    {
        WebcamGlobal g;
        g.setTimelineFps(25);
        g.setPlayerPlaying(true);
        g.setPlayerSource("/v.mp4");
        g.setVideoExtractorOn(true);
        g.setImportVideoStart(1000);
        g.setImportVideoEnd(5000);
        // With both flags false, only the import range, the frame count and the word are reset;
        // the source and the extractor stay.
        g.resetVideoPlayer(false, false);
        QCOMPARE(g.playerSource(), QStringLiteral("/v.mp4"));
        QCOMPARE(g.videoExtractorOn(), true);
        QCOMPARE(g.importVideoStart(), 0);
        QCOMPARE(g.importVideoEnd(), 0);
        QCOMPARE(g.importVideoFramesAmount(), 0);
        QCOMPARE(g.cadrWord(), QStringLiteral("frames "));
        // With both flags true, playback also stops and the source and extractor are cleared.
        g.resetVideoPlayer(true, true);
        QCOMPARE(g.playerPlaying(), false);
        QCOMPARE(g.playerSource(), QString());
        QCOMPARE(g.videoExtractorOn(), false);
    }

    // ---- RAM-cache growth watch ----
    // The count of idle ticks is shared by the whole program and never reset, so these run in
    // order in this one process.

    void emptyCacheIsFlagged()
    {
        WebcamGlobal g;
        // 0.5 is not empty; a drop to 0 marks the cache empty and emits once.
        g.setRamCacheUsedPercent(0.5);
        QCOMPARE(g.emptyCache(), false);
        QSignalSpy empty(&g, &WebcamGlobal::emptyCacheChanged);
        g.setRamCacheUsedPercent(0);
        QCOMPARE(g.emptyCache(), true);
        QCOMPARE(empty.count(), 1);
    }

    void cacheWatchReportsGrowthThenSettles()
    {
        WebcamGlobal g;
        QVERIFY(!g.cacheWatchActive());
        QSignalSpy ticks(&g, &WebcamGlobal::cachingRightNowChanged);
        g.setRamCacheUsedPercent(0.3);
        QVERIFY(g.cacheWatchActive());
        // cachingRightNowChanged fires on every tick, even when the value stays the same, so the
        // spy is counting ticks.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, 5000);
        QCOMPARE(g.cachingRightNow(), true); // 0 -> 300
        g.setRamCacheUsedPercent(0.31);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 2, 5000);
        QCOMPARE(g.cachingRightNow(), true); // 300 -> 310
        // The third tick finds no growth and reports false; it is the first idle tick.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 3, 5000);
        QCOMPARE(g.cachingRightNow(), false);
        // After more than eight idle ticks the watch stops by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!g.cacheWatchActive(), 15000);
        // Two growth ticks plus nine idle ticks (the third through the eleventh) before the watch
        // stops.
        QCOMPARE(ticks.count(), 2 + 9);
        // One explicit comparison reports without restarting anything.
        g.checkCachePercentGrowing();
        QCOMPARE(ticks.count(), 12);
        QVERIFY(!g.cacheWatchActive());
    }

    void settledCacheStopsOtherWatchesSooner()
    {
        // The idle count is past its limit for the whole program now: a new watch stops at its
        // first idle tick.
        WebcamGlobal g;
        QSignalSpy ticks(&g, &WebcamGlobal::cachingRightNowChanged);
        g.setRamCacheUsedPercent(0.2);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, 5000);
        // A tick that sees growth leaves the shared idle count alone, so the watch keeps running
        // after it.
        QVERIFY(g.cacheWatchActive()); // growth does not count
        QTRY_VERIFY_WITH_TIMEOUT(!g.cacheWatchActive(), 5000);
        // One growth tick and then one idle tick, after which the watch stops because the shared
        // count is already past its limit.
        QCOMPARE(ticks.count(), 2);
    }
};

ZV_TEST_MAIN(TestWebcamGlobalTools)
#include "tst_webcamglobal_tools.moc"
