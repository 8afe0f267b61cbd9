// The render pane's video section on the real main window: the format, quality and size chosen
// by mouse, the export run through the worker, and the written file offered to show and open.
#include "app/startup.h"
#include "testsupport.h"
#include "timingfixture.h"
#include "videoprobe.h"

#include <QApplication>
#include <QtTest>

class TestVideoExportPane : public QObject, public timingfix::Window
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }

    // The timeline range 0 to 3 is inclusive, so it holds 4 frames of the 4-frame project; the
    // probe later expects exactly 4 decoded frames.
    void exportsTheChosenFormatAndSize()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "film", 4));
        QVERIFY(w);
        // The render file name "clip" together with the gif format must give video/clip.gif under
        // the project's content folder, which is checked after the export.
        w->global()->setRenderFileName(QStringLiteral("clip"));
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(3);
        QTRY_COMPARE(f->timelineRangeSize(), 4);
        click(*w, "paneTab4");
        QTRY_VERIFY(item(*w, "videoTab")->isVisible());
        // Before any export there is no written file, so both buttons that act on it start
        // disabled.
        QVERIFY(!item(*w, "showVideoInFolder")->isEnabled());
        QVERIFY(!item(*w, "openVideo")->isEnabled());

        click(*w, "videoFormat_gif");
        QCOMPARE(w->getSetting("videocodec", -1).toInt(), 3);
        QCOMPARE(item(*w, "videoQuality")->property("text").toString(), QStringLiteral("256"));
        // The gif quality shows 256 by default; one click down lowers it to 255 and stores it
        // under the gif-specific key.
        click(*w, "videoQualityDown");
        QCOMPARE(w->getSetting("videoquality_gif", -1).toInt(), 255);
        QCOMPARE(item(*w, "videoQuality")->property("text").toString(), QStringLiteral("255"));
        click(*w, "videoSize4");
        QCOMPARE(w->getSetting("videosize", QString()).toString(), QStringLiteral("640x360"));

        QTRY_VERIFY(item(*w, "exportVideo")->isEnabled());
        click(*w, "exportVideo");
        // The export runs on the worker: first wait for the written path, then for the worker to
        // go back to NoJob, so the file is finished before it is probed.
        QTRY_VERIFY_WITH_TIMEOUT(!w->lastVideoPath().isEmpty(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(w->currentRobotJob(), int(Ov::NoJob), 10000);
        const QString written = w->lastVideoPath();
        QCOMPARE(written, w->projContntDirPath() + QStringLiteral("video/clip.gif"));
        const zvtest::VideoProbe p = zvtest::probeVideo(written);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.codec, QStringLiteral("gif"));
        QCOMPARE(QSize(p.width, p.height), QSize(640, 360));
        QCOMPARE(p.decodedFrames, 4);
        QCOMPARE(item(*w, "lastVideoText")->property("text").toString(), written);
        QVERIFY(item(*w, "showVideoInFolder")->isEnabled());
        QVERIFY(item(*w, "openVideo")->isEnabled());
        noWarnings();
    }
};

ZV_TEST_MAIN(TestVideoExportPane)
#include "tst_videoexportpane.moc"
