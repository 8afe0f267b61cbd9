// What the window shows is what the export writes, through the real window. The timing tab:
// the export policy chosen in its dialog, the preview waited for, the export started from the
// pane, and the exported frame, scaled to the preview's size, compared with the preview's
// picture as the window draws it. The capture tab: the part of the live picture the export
// keeps is marked where the export cuts the picture.
#include "app/startup.h"
#include "capturefixture.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <QtTest>

// Each slot drives a real window through openWindow, click, item, setUpWindowTests,
// tearDownWindowTests and noWarnings, which this class does not define and so takes from
// timingfix::Window.
class TestExportPreview : public QObject, public timingfix::Window
{
    Q_OBJECT

    // The size the preview shows the part `kept` of a picture at: fitted into its box.
    static QSize fitted(QSize kept, const WebcamGlobal &g)
    {
        // Qt's KeepAspectRatio scales to the largest size that fits inside the box without
        // changing the shape. If the box were 400 x 300, a kept 1280 x 720 would come out 400 x
        // 225, and a kept 960 x 720 would come out 400 x 300.
        return kept.scaled(QSize(g.ramPreviewWidth(), g.ramPreviewHeight()), Qt::KeepAspectRatio);
    }

private slots:
    // The QML types have to be registered before any window loads its QML, and once is enough for
    // every test in this class.
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }

    void exportedFrameMatchesThePreview_data()
    {
        // The policy is stored as an int so that it can be appended to "policy" to make the object
        // name of the dialog's button.
        QTest::addColumn<int>("policy"); // the button in the policy dialog: its Ov::ExportPolicy
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("cropArea");
        QTest::addColumn<QSize>("kept");
        // The crop area is smaller than the picture on both sides, so the export cuts 1920 x 1080
        // down to 1280 x 720, and the preview should show only that part.
        QTest::newRow("1080p cut to 720p") << int(Ov::ExportPolicyCropped) << QSize(1920, 1080)
                                           << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("crop and scale")
            << int(Ov::ExportPolicyCroppedAndResized) << QSize(1920, 1080) << QSize(1280, 720)
            << QSize(1280, 720);
        // Fitting by width keeps all 1920 x 1080, so the preview is sized from the picture and not
        // from the smaller crop area.
        QTest::newRow("fit by width keeps the whole picture")
            << int(Ov::ExportPolicyFitByWidth) << QSize(1920, 1080) << QSize(1280, 720)
            << QSize(1920, 1080);
        // The crop area is taller than the 540-row picture, so the kept part is the full 960 x 720
        // area. The rows outside the picture are padding, and shownPreview reports their colour in
        // `around`.
        QTest::newRow("a taller crop area pads") << int(Ov::ExportPolicyCropped) << QSize(960, 540)
                                                 << QSize(960, 720) << QSize(960, 720);
    }

    void exportedFrameMatchesThePreview()
    {
        QFETCH(int, policy);
        QFETCH(QSize, picture);
        QFETCH(QSize, cropArea);
        QFETCH(QSize, kept);
        QTemporaryDir dir;
        // The project holds two frames painted at the picture size, made by exporttest::ramps for
        // each frame index. The crop area is written into the document's settings before the
        // window reads it.
        const QString project = exporttest::makePaintedProject(
            dir.path(), "film", 2, picture,
            [&](ProjectFile::Document &d) {
                d.settings.frameWidth = cropArea.width();
                d.settings.frameHeight = cropArea.height();
            },
            [](int w, int h, int i) { return exporttest::ramps(w, h, i); });
        auto w = openWindow(project);
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        // This checks that the window took the crop area from the project file. The kept sizes in
        // the rows depend on it.
        QCOMPARE(QSize(g->cropAreaW(), g->cropAreaH()), cropArea);

        // The policy as a user picks it, in the sequence export's dialog.
        click(*w, "paneTab1");
        // The policy dialog is reached through the pane's second tab, in the same way a user
        // reaches it.
        click(*w, "sequenceExportBoxPolicy");
        // The dialog loads asynchronously, so the test waits for its close button before it clicks
        // anything inside it.
        QTRY_VERIFY(item(*w, "policyClose"));
        click(*w, QByteArray("policy" + QByteArray::number(policy)).constData());
        // Clicking the policy's button sets the export policy straight away; closing the dialog is
        // not needed for that.
        QCOMPARE(g->videoExportPolicy(), policy);
        click(*w, "policyClose");
        QCOMPARE(w->qmlDialogUrl(), QString());

        QQuickItem *preview = item(*w, "ramPreviewItem");
        QVERIFY(preview);
        // The exported file for this frame is named after this index, so it is read before the
        // export starts.
        const int current = w->framesModel()->currentIndex();
        QVERIFY(current >= 0);
        // The preview counts as settled only when three things hold: the source picture has its
        // full width, the item has the fitted size, and caching has finished. Capturing earlier
        // could compare a picture that is still being drawn.
        QTRY_COMPARE(preview->property("sourceImageWidth").toInt(), picture.width());
        QTRY_COMPARE(QSizeF(preview->width(), preview->height()).toSize(), fitted(kept, *g));
        QTRY_VERIFY(!preview->property("caching").toBool());
        QColor around;
        const QImage shown = timingfix::shownPreview(*w, &around);
        QCOMPARE(shown.size(), fitted(kept, *g));

        const QString out = dir.path() + "/out";
        QVERIFY(QDir().mkpath(out));
        g->setExportPath(out);
        click(*w, "formatPNG");
        QCOMPARE(g->exportPicFormat(), int(Ov::ExportPNG));
        click(*w, "startExport");
        // The project has two frames, so a complete sequence is two files. The export may take up
        // to 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(out).entryList(QDir::Files).size(), 2, 30000);
        // Waiting for the job to end as well keeps the test from reading a file that is still
        // being written.
        QTRY_COMPARE(w->currentRobotJob(), int(Ov::NoJob));
        // The index is zero-padded to six digits, so frame 0 becomes film_000000.png.
        const QImage exported(
            QStringLiteral("%1/film_%2.png").arg(out).arg(current, 6, 10, QLatin1Char('0')));
        QVERIFY(!exported.isNull());
        const double difference = timingfix::differenceFromPreview(exported, shown, around);
        // The frames may differ from the preview by a mean of at most 2 levels. A negative result
        // fails the check too.
        QVERIFY2(difference >= 0 && difference <= 2.0,
                 qPrintable(QStringLiteral("mean difference %1 levels").arg(difference)));
        noWarnings();
    }

    void liveViewMarksWhatTheExportCuts_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("cropArea");
        // The marks are in camera pixels and are later scaled to the scene by the width at which
        // the picture is shown.
        QTest::addColumn<QRect>("mark"); // in the 320 x 240 camera's pixels; empty: no mark
        // A 160 x 120 cut centred in 320 x 240 starts at ((320 - 160) / 2, (240 - 120) / 2), which
        // is (80, 60).
        QTest::newRow("cut to the centre")
            << int(Ov::ExportPolicyCropped) << QSize(160, 120) << QRect(80, 60, 160, 120);
        // The crop area is as tall as the camera, so only x moves: (320 - 160) / 2 = 80, and y
        // stays 0.
        QTest::newRow("cut at the sides only")
            << int(Ov::ExportPolicyCropped) << QSize(160, 240) << QRect(80, 0, 160, 240);
        // (320 - 240) / 2 = 40 and (240 - 180) / 2 = 30. Cropping and scaling marks the same part
        // as plain cropping.
        QTest::newRow("crop and scale")
            << int(Ov::ExportPolicyCroppedAndResized) << QSize(240, 180) << QRect(40, 30, 240, 180);
        // The crop area is larger than the camera on both sides, so nothing is cut and the overlay
        // must stay hidden.
        QTest::newRow("a larger crop area cuts nothing")
            << int(Ov::ExportPolicyCropped) << QSize(640, 480) << QRect();
        QTest::newRow("fitting keeps the whole picture")
            << int(Ov::ExportPolicyFitByHeight) << QSize(160, 120) << QRect();
    }

    void liveViewMarksWhatTheExportCuts()
    {
        QFETCH(int, policy);
        QFETCH(QSize, cropArea);
        QFETCH(QRect, mark);
        QTemporaryDir dir;
        // The camera reads its pictures from files in the temporary folder, and this has to be set
        // up before the window opens and connects to it.
        capfix::useFileCamera(dir.path() + "/camera");
        auto live = capfix::openWindow(uifix::makeProject(dir.path(), "live", 2));
        QVERIFY(live);
        // This window comes from capfix::openWindow rather than from this class's openWindow, so
        // its engine is handed to the collector here.
        m_collector->watch(live->engine());
        QVERIFY(capfix::connectCamera(*live));
        // The guard disconnects the camera on every way out of the test, including an early return
        // from a failed check.
        auto disconnect = qScopeGuard([&] { capfix::disconnectCamera(*live); });
        WebcamGlobal *g = live->global();
        // The marks in the rows assume a 320 x 240 camera, so any other size would make every row
        // compare the wrong rectangle.
        QCOMPARE(QSize(g->width(), g->height()), QSize(320, 240));
        g->setVideoExportPolicy(policy);
        g->setCropAreaW(cropArea.width());
        g->setCropAreaH(cropArea.height());
        QQuickItem *overlay = capfix::find(*live, "cropAreaOverlay");
        QQuickItem *frame = capfix::find(*live, "cropAreaFrame");
        QQuickItem *picture = capfix::find(*live, "webCamera");
        QVERIFY(overlay && frame && picture);
        // The overlay is shown exactly when the export cuts something. With a non-empty crop area
        // but no cut, it must stay hidden.
        QTRY_COMPARE(overlay->isVisible(), !mark.isEmpty());
        if (!mark.isEmpty()) {
            const QRectF shown =
                picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
            // s turns camera pixels into scene pixels. If the picture were shown 640 wide, s would
            // be 2, and a mark at x 80 would be drawn 160 pixels right of the picture's left edge.
            const qreal s = shown.width() / 320.0;
            const QRectF expected(shown.x() + mark.x() * s, shown.y() + mark.y() * s,
                                  mark.width() * s, mark.height() * s);
            const QRectF drawn =
                frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
            // A tolerance of 1.5 scene pixels on every edge allows for rounding in the scaling and
            // layout.
            QVERIFY2(qAbs(drawn.x() - expected.x()) < 1.5 && qAbs(drawn.y() - expected.y()) < 1.5 &&
                         qAbs(drawn.width() - expected.width()) < 1.5 &&
                         qAbs(drawn.height() - expected.height()) < 1.5,
                     qPrintable(QStringLiteral("drawn %1,%2 %3x%4, expected %5,%6 %7x%8")
                                    .arg(drawn.x())
                                    .arg(drawn.y())
                                    .arg(drawn.width())
                                    .arg(drawn.height())
                                    .arg(expected.x())
                                    .arg(expected.y())
                                    .arg(expected.width())
                                    .arg(expected.height())));
        }
        noWarnings();
    }
};

ZV_TEST_MAIN(TestExportPreview)
#include "tst_exportpreview.moc"
