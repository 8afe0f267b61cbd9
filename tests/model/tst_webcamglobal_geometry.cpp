// WebcamGlobal's display scale (with its coalescing timer), crop area, export sizes and the
// range guards around them.
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>

// Each test builds a fresh WebcamGlobal, so its expected numbers rest on the object's starting
// values: a 540 by 360 crop area and a 100 by 100 coordinate system.
class TestWebcamGlobalGeometry : public QObject
{
    Q_OBJECT

private slots:
    // ---- Display scale ----

    void scaleCandidate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<double>("availW");
        QTest::addColumn<double>("availH");
        QTest::addColumn<double>("expected");
        // The candidate is the smaller of the two ratios: 400/800 = 0.5 against 600/600 = 1 gives
        // 0.5.
        QTest::newRow("shrink by width") << 800 << 600 << true << 400.0 << 600.0 << 0.5;
        QTest::newRow("shrink by height") << 800 << 600 << true << 800.0 << 150.0 << 0.25;
        QTest::newRow("enlarge when resizing") << 400 << 300 << true << 800.0 << 900.0 << 2.0;
        // With resize off, the candidate is capped at 1 even though both ratios, 2 and 3, would
        // allow enlarging.
        QTest::newRow("never enlarge without resize")
            << 400 << 300 << false << 800.0 << 900.0 << 1.0;
        // A zero picture size yields 1 rather than a division by zero.
        QTest::newRow("no picture yet") << 0 << 0 << true << 800.0 << 600.0 << 1.0;
    }
    void scaleCandidate()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, resize);
        QFETCH(double, availW);
        QFETCH(double, availH);
        QFETCH(double, expected);
        WebcamGlobal g;
        g.setWidth(width);
        g.setHeight(height);
        g.setResize(resize);
        const double before = g.displayScale();
        QCOMPARE(g.calcCoordSystemScale(availW, availH), expected);
        QCOMPARE(g.displayScale(), before); // nothing stored
    }

    void burstOfResizesGivesOneRecompute()
    {
        WebcamGlobal g;
        g.setWidth(800);
        g.setHeight(600);
        QSignalSpy recomputed(&g, &WebcamGlobal::coordSystemScaleChanged);
        // Five calls in a row, 100 to 500 wide against a 1000 high area, must coalesce into a
        // single recompute.
        for (int i = 1; i <= 5; ++i)
            g.calculateDisplayAndCoordSystemScale(100.0 * i, 1000);
        // Nothing is emitted synchronously; the recompute waits for the timer.
        QCOMPARE(recomputed.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(recomputed.count(), 1, 5000);
        // Only the last call counts: 500/800 = 0.625 is below 1000/600, so the width decides.
        QCOMPARE(g.displayScale(), 500.0 / 800); // the last sizes
        // Waiting well past the first emission shows the timer fires once rather than repeating.
        QTest::qWait(1300);
        QCOMPARE(recomputed.count(), 1);
        g.calculateDisplayAndCoordSystemScale(800, 600); // a later resize schedules again
        QTRY_COMPARE_WITH_TIMEOUT(recomputed.count(), 2, 5000);
        QCOMPARE(g.displayScale(), 1.0);
    }

    void pausedViewIsNotRescaled()
    {
        WebcamGlobal g;
        g.setWidth(800);
        g.setHeight(600);
        // Pausing blocks both the scheduled recompute and any that the width change could cause,
        // so the scale keeps its starting value 1.
        g.setPaused(true);
        QSignalSpy recomputed(&g, &WebcamGlobal::coordSystemScaleChanged);
        g.calculateDisplayAndCoordSystemScale(400, 300);
        g.setWidth(1600);
        QTest::qWait(1300);
        QCOMPARE(recomputed.count(), 0);
        QCOMPARE(g.displayScale(), 1.0);
    }

    void coordSystemScaleFollowsTheCoordinateSystem()
    {
        WebcamGlobal g;
        g.setConnected(true);
        g.setWidth(800);
        g.setHeight(600);
        // Half of the 800 by 600 picture fits, so the display scale becomes 0.5 once the timer
        // fires.
        g.calculateDisplayAndCoordSystemScale(400, 300);
        QTRY_COMPARE_WITH_TIMEOUT(g.displayScale(), 0.5, 5000);
        QCOMPARE(g.coordSystemScale(), 0.5); // 800 / 100 is not below 1
        QSignalSpy scaled(&g, &WebcamGlobal::scaledSizeChanged);
        g.setCoordSystemWidth(2400);            // r = 1/3
        QCOMPARE(g.coordSystemScale(), 0.1667); // four decimals
        // The scaled size follows the display scale alone, not the coordinate scale: 800 * 0.5 =
        // 400 and 600 * 0.5 = 300.
        QCOMPARE(g.scaledWidth(), 400);
        QCOMPARE(g.scaledHeight(), 300);
        g.setWidth(801); // announced for the width, then for the new display scale
        QCOMPARE(scaled.count(), 2);
        QCOMPARE(g.scaledWidth(), 400); // truncated
    }

    void disconnectedCameraResetsCoordinateSystem()
    {
        WebcamGlobal g;
        // While not connected, choosing a camera index resets the coordinate system to 100 by 100
        // and discards 640 by 480.
        g.setCoordSystemWidth(640);
        g.setCoordSystemHeight(480);
        g.setConnectedCamIndex(2);
        QCOMPARE(g.coordSystemWidth(), 100.0);
        QCOMPARE(g.coordSystemHeight(), 100.0);
        // Once connected, a new camera index keeps the coordinate width written before it.
        g.setConnected(true);
        g.setCoordSystemWidth(640);
        g.setConnectedCamIndex(3);
        QCOMPARE(g.coordSystemWidth(), 640.0);
    }

    // ---- Crop area ----

    void cropSide_data()
    {
        QTest::addColumn<bool>("isWidth");
        QTest::addColumn<double>("proportion");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("expectedW");
        QTest::addColumn<int>("expectedH");
        QTest::addColumn<double>("expectedProportion");
        // Crop sides are bounded to 10..1200000, and writing one side without a proportion leaves
        // the other at its starting value.
        QTest::newRow("width 5") << true << 0.0 << 5 << 10 << 360 << 0.0;
        QTest::newRow("width 2000000") << true << 0.0 << 2000000 << 1200000 << 360 << 0.0;
        // With proportion 1.5 and the height preset to 360, writing width 600 derives height
        // 600/1.5 = 400.
        QTest::newRow("width keeps proportion") << true << 1.5 << 600 << 600 << 400 << 1.5;
        // The bounded width drives the height, which is bounded too.
        QTest::newRow("width 5 with proportion") << true << 1.5 << 5 << 10 << 10 << 0.0;
        // A negative width takes the same lower bound; the derived height 10/1.5 ≈ 6.7 is raised
        // to 10, and because 10 by 10 no longer meets 1.5, the proportion is cleared to 0.
        QTest::newRow("negative width with proportion") << true << 1.5 << -50 << 10 << 10 << 0.0;
        QTest::newRow("height keeps proportion") << false << 1.5 << 400 << 600 << 400 << 1.5;
        // Height 3 is raised to 10, and the width stays at 540.
        QTest::newRow("height 3") << false << 0.0 << 3 << 540 << 10 << 0.0;
        // With proportion 2, the INT_MAX height is bounded to 1200000 and the derived width
        // 2400000 is bounded too, so the proportion is cleared.
        QTest::newRow("huge height with proportion")
            << false << 2.0 << INT_MAX << 1200000 << 1200000 << 0.0;
    }
    void cropSide()
    {
        QFETCH(bool, isWidth);
        QFETCH(double, proportion);
        QFETCH(int, written);
        QFETCH(int, expectedW);
        QFETCH(int, expectedH);
        QFETCH(double, expectedProportion);
        WebcamGlobal g;
        // The other side is preset so that the proportion has a base: 360 when the width is
        // written, 540 when the height is.
        if (proportion != 0) {
            g.setCropAreaProportion(proportion);
            isWidth ? g.setCropAreaH(360) : g.setCropAreaW(540);
        }
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        QSignalSpy exportSize(&g, &WebcamGlobal::exportSizeChanged);
        QSignalSpy sequence(&g, &WebcamGlobal::sequenceExportSizeChanged);
        // Each crop write, bounded or not, emits each export size signal once and changed three
        // times.
        isWidth ? g.setCropAreaW(written) : g.setCropAreaH(written);
        QCOMPARE(g.cropAreaW(), expectedW);
        QCOMPARE(g.cropAreaH(), expectedH);
        QCOMPARE(g.cropAreaProportion(), expectedProportion);
        QCOMPARE(exportSize.count(), 1);
        QCOMPARE(sequence.count(), 1);
        QCOMPARE(changed.count(), 3); // both export pairs, then the crop side
    }

    void proportionDerivesTheHeight_data()
    {
        QTest::addColumn<double>("proportion");
        QTest::addColumn<int>("expectedH");
        QTest::addColumn<double>("stored");
        // The height is the width over the proportion: 540/1.5 = 360.
        QTest::newRow("3:2") << 1.5 << 360 << 1.5;
        // 540/(16/9) = 303.75 is truncated to 303.
        QTest::newRow("16:9") << 16.0 / 9 << 303 << 16.0 / 9;
        // A negative proportion is stored as 0, meaning free, and the height stays 360.
        QTest::newRow("negative means free") << -1.5 << 360 << 0.0;
        // 540/0.00001 = 54,000,000 is bounded to 1200000, while the tiny proportion itself is
        // kept.
        QTest::newRow("tiny is bounded") << 0.00001 << 1200000 << 0.00001;
        // 540/1e9 is raised to the lower bound 10.
        QTest::newRow("huge is bounded") << 1e9 << 10 << 1e9;
    }
    void proportionDerivesTheHeight()
    {
        QFETCH(double, proportion);
        QFETCH(int, expectedH);
        QFETCH(double, stored);
        WebcamGlobal g;
        QSignalSpy exportSize(&g, &WebcamGlobal::exportSizeChanged);
        g.setCropAreaProportion(proportion);
        QCOMPARE(g.cropAreaProportion(), stored);
        QCOMPARE(g.cropAreaW(), 540);
        QCOMPARE(g.cropAreaH(), expectedH);
        QCOMPARE(exportSize.count(), 0); // the proportion alone leaves the export sizes
    }

    void cropAreaScale()
    {
        WebcamGlobal g;
        QSignalSpy w(&g, &WebcamGlobal::cropAreaScaleWChanged);
        QSignalSpy h(&g, &WebcamGlobal::cropAreaScaleHChanged);
        // Each scale is the crop side over the given side: 540/1080 and 360/720, both 0.5.
        g.updateCropAreaScale(1080, 720);
        QCOMPARE(g.cropAreaWScale(), 0.5);
        QCOMPARE(g.cropAreaHScale(), 0.5);
        QCOMPARE(w.count(), 1);
        QCOMPARE(h.count(), 1);
        g.updateCropAreaScale(0, -1); // not laid out yet: no division by zero
        QCOMPARE(g.cropAreaWScale(), 0.5);
        QCOMPARE(g.cropAreaHScale(), 0.5);
        QCOMPARE(w.count(), 1);
    }

    // ---- Export sizes ----

    void exportPair_data()
    {
        QTest::addColumn<int>("cropW");
        QTest::addColumn<int>("cropH");
        QTest::addColumn<int>("written");
        QTest::addColumn<QSize>("expected");
        // The export height follows the crop aspect and is rounded up to a multiple of 8:
        // 1000*360/540 ≈ 666.7 becomes 672.
        QTest::newRow("1000") << 540 << 360 << 1000 << QSize(1000, 672);
        // Widths below 320 are raised to 320, whose derived height 213.3 rounds up to 216.
        QTest::newRow("100") << 540 << 360 << 100 << QSize(320, 216);
        // The width is rounded too: 1001 becomes 1008, then 1008*360/540 = 672.
        QTest::newRow("rounded up") << 540 << 360 << 1001 << QSize(1008, 672);
        // The width is bounded to 1200000, giving height 1200000*360/540 = 800000.
        QTest::newRow("too wide") << 540 << 360 << INT_MAX << QSize(1200000, 800000);
        QTest::newRow("negative") << 540 << 360 << -5 << QSize(320, 216);
        // The height keeps within the limits whatever the crop area's aspect is.
        QTest::newRow("tall crop") << 10 << 1200000 << 1200000 << QSize(1200000, 1200000);
        // 320*10/1200000 is far below 1, yet the height comes out as 8.
        QTest::newRow("flat crop") << 1200000 << 10 << 320 << QSize(320, 8);
    }
    void exportPair()
    {
        QFETCH(int, cropW);
        QFETCH(int, cropH);
        QFETCH(int, written);
        QFETCH(QSize, expected);
        WebcamGlobal g;
        g.setCropAreaW(cropW);
        g.setCropAreaH(cropH);
        QSignalSpy exportSize(&g, &WebcamGlobal::exportSizeChanged);
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.setExportSizeW(written);
        QCOMPARE(g.exportSize(), expected);
        QCOMPARE(exportSize.count(), 1);
        QCOMPARE(changed.count(), 1);
        g.setSequenceExportSizeW(written);
        QCOMPARE(g.sequenceExportSize(), expected);
        // The height inside a written QSize is ignored and derived from the width, just as with
        // setExportSizeW.
        g.setExportSize(QSize(written, 5));
        QCOMPARE(g.exportSize(), expected);
        g.setSequenceExportSize(QSize(written, 5));
        QCOMPARE(g.sequenceExportSize(), expected);
    }

    void writtenHeightNeverShows()
    {
        WebcamGlobal g;
        g.setExportSizeW(1000);
        // A written height is replaced by the one derived from the width and the crop aspect: 1000
        // over 540 by 360 gives 672, as in exportPair.
        g.setExportSizeH(5000);
        QCOMPARE(g.exportSizeH(), 672);
        g.setSequenceExportSizeW(1000);
        g.setSequenceExportSizeH(1);
        QCOMPARE(g.sequenceExportSizeH(), 672);
    }

    void updateExportSizesFollowsTheCropArea()
    {
        WebcamGlobal g;
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        // Both pairs become 1920 wide here, with height 1920*360/540 = 1280, and changed is
        // emitted once per pair.
        g.updateExportSizes();
        QCOMPARE(g.exportSize(), QSize(1920, 1280));
        QCOMPARE(g.sequenceExportSize(), QSize(1920, 1280));
        QCOMPARE(changed.count(), 2);
    }

    void roundUp_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // Values round up to the next multiple of 8, so 16 stays and 17 becomes 24.
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("17") << 17 << 24;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 8;
        // Negatives round towards positive infinity: -5 gives 0 and -9 gives -8.
        QTest::newRow("-5") << -5 << 0;
        QTest::newRow("-9") << -9 << -8;
        // Rounding INT_MAX up would leave the int range, so the result steps down to INT_MAX - 7 =
        // 2147483640, the largest multiple of 8 that fits.
        QTest::newRow("int max stays an int") << INT_MAX << INT_MAX - 7;
        // INT_MIN is already a multiple of 8, so it is returned unchanged.
        QTest::newRow("int min") << INT_MIN << INT_MIN;
    }
    void roundUp()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        WebcamGlobal g;
        QCOMPARE(g.roundUp(value), expected);
    }
};

ZV_TEST_MAIN(TestWebcamGlobalGeometry)
#include "tst_webcamglobal_geometry.moc"
