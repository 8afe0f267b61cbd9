// From the shutter to the timeline: a shot asked for through the webcam item becomes a frame of
// the frames model (appended, with the copies of a multi-frame capture, or written over the
// current frame) as soon as it is shown, requests made meanwhile queue up to the bound, and
// every request ends with the in-progress mark cleared once its picture is written.
#include "core/commandline.h"
#include "core/ov.h"
#include "capture/capturedframerecorder.h"
#include "capture/webcamwindow.h"
#include "capturefixtures.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace capturetest;

class TestCapturedFrameRecorder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sequence;
    std::unique_ptr<WebcamGlobal> m_global;
    std::unique_ptr<FramesModel> m_frames;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<WebCamWindow> m_item;
    std::unique_ptr<CapturedFrameRecorder> m_recorder;
    int m_shot = 0;
    std::unique_ptr<QTemporaryDir> m_shotDir; // each test's own: names never meet earlier files

    QString shotPath(const QString &name) const { return m_shotDir->filePath(name); }

    QString field(int row, const char *name) const
    {
        const int role = m_frames->roleNames().key(QByteArray(name), -1);
        return m_frames->data(m_frames->index(row), role).toString();
    }

    // The names the root document would build, stored where it stores them.
    bool shoot(const QString &suffix = QStringLiteral("jpg"))
    {
        ++m_shot;
        const QString full = QStringLiteral("frame_%1.%2").arg(m_shot).arg(suffix);
        const QString tumb = QStringLiteral("thumb_%1.jpg").arg(m_shot);
        const bool accepted = m_recorder->requestShot(suffix, shotPath(full), shotPath(tumb));
        if (accepted) {
            m_global->setUnsavedCapturedTumb(tumb);
            m_global->setUnsavedCapturedFull(full);
        }
        return accepted;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sequence = writeSequence(m_dir.filePath("seq"), 400, 320, 240);
        CommandLine::setActiveCameraSource(m_sequence);
    }

    void init()
    {
        m_global = std::make_unique<WebcamGlobal>();
        m_frames = std::make_unique<FramesModel>();
        m_shot = 0;
        m_shotDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_shotDir->isValid());
        m_frames->setLoaded(true); // shots are taken into an open project
        m_frames->setShootMultipleFrames(0);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_frames.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        m_item = std::make_unique<WebCamWindow>();
        m_item->setGlobal(m_global.get());
        m_global->setCamindex(CommandLine::FileSourceDeviceIndex);
        m_recorder = std::make_unique<CapturedFrameRecorder>(m_global.get(), m_frames.get());
        m_recorder->attach(m_item.get());
        m_item->connects();
        QTRY_VERIFY_WITH_TIMEOUT(m_item->isConnected(), 10000);
    }

    void cleanup()
    {
        if (m_item) { // a failed test may have left none
            m_item->disconnects();
            QTRY_VERIFY_WITH_TIMEOUT(!m_item->threadIsRunning(), 10000);
        }
        m_recorder.reset();
        m_item.reset();
        m_tester.reset();
        m_frames.reset();
        m_global.reset();
    }

    void appendAddsTheFrameAndItsCopies_data()
    {
        QTest::addColumn<int>("multiple");
        QTest::newRow("single") << 0;
        QTest::newRow("three copies") << 2;
    }

    void appendAddsTheFrameAndItsCopies()
    {
        QFETCH(int, multiple);
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        m_frames->setShootMultipleFrames(multiple);
        QSignalSpy added(m_frames.get(), &FramesModel::addedJustCapturedFrame);
        QSignalSpy written(m_recorder.get(), &CapturedFrameRecorder::pictureWritten);
        QVERIFY(shoot());
        QCOMPARE(m_global->capturingInprogress(), 0); // the frame's future index
        QCOMPARE(m_global->shotsInProgress(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 1 + multiple, 10000);
        // The frame is shown before its picture is on disk; the mark ends when it is.
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        QCOMPARE(m_global->shotsInProgress(), 0);
        QCOMPARE(written.count(), 1);
        QVERIFY(m_recorder->unwrittenPictures().isEmpty());
        QCOMPARE(added.count(), 1);
        for (int i = 0; i <= multiple; ++i) {
            QCOMPARE(field(i, "capFull"), QStringLiteral("frame_%1.jpg").arg(m_shot));
            QCOMPARE(field(i, "capTumb"), QStringLiteral("thumb_%1.jpg").arg(m_shot));
        }
        QVERIFY(QFileInfo::exists(shotPath(QStringLiteral("frame_%1.jpg").arg(m_shot))));
    }

    void replaceWritesOverTheCurrentFrame()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(shoot());
            QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), i + 1, 10000);
        }
        m_frames->setCaptureMode(Ov::CaptureModeReplace);
        m_frames->setCurrentIndex(1);
        QSignalSpy timeline(m_frames.get(), &FramesModel::timelineChanged);
        QVERIFY(shoot());
        QCOMPARE(m_global->capturingInprogress(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        QCOMPARE(m_frames->framesCount(), 3);
        QCOMPARE(field(1, "capFull"), QStringLiteral("frame_%1.jpg").arg(m_shot));
        QCOMPARE(field(0, "capFull"), QStringLiteral("frame_1.jpg"));
        QCOMPARE(field(2, "capFull"), QStringLiteral("frame_3.jpg"));
        QVERIFY(!timeline.isEmpty());
        QCOMPARE(timeline.last().at(0).toInt(), int(Ov::ActInsert));
    }

    void replaceAtTheEndStepsBackForItsCopies()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(shoot());
            QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), i + 1, 10000);
        }
        m_frames->setCaptureMode(Ov::CaptureModeReplace);
        m_frames->setShootMultipleFrames(1);
        m_frames->setCurrentIndex(2);
        QVERIFY(shoot());
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        QCOMPARE(m_frames->framesCount(), 3);
        QCOMPARE(m_frames->currentIndex(), 1);
        QCOMPARE(field(0, "capFull"), QStringLiteral("frame_1.jpg"));
        QCOMPARE(field(1, "capFull"), QStringLiteral("frame_4.jpg"));
        QCOMPARE(field(2, "capFull"), QStringLiteral("frame_4.jpg"));
    }

    void replaceWithoutFramesAppends()
    {
        m_frames->setCaptureMode(Ov::CaptureModeReplace);
        QVERIFY(shoot());
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 1, 10000);
        // Shown at once; the mark ends when its picture is on disk.
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        QVERIFY(QFileInfo::exists(shotPath(field(0, "capFull"))));
    }

    void failedSaveEndsTheRequest()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        QSignalSpy failed(m_item.get(), &WebCamWindow::frameSaveError);
        QVERIFY(shoot(QStringLiteral("bmp")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(m_global->capturingInprogress(), -1);
        QCOMPARE(m_frames->framesCount(), 0);
        // And the next shot goes through.
        QVERIFY(shoot());
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 1, 10000);
    }

    // A press while a shot is still pending is not refused: each becomes its own frame, in the
    // order asked for, and paths asked for twice are made unique.
    void requestsWhilePendingQueue()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        QSignalSpy messages(m_global.get(), &WebcamGlobal::appendMessage);
        QVERIFY(shoot());
        QVERIFY(shoot());
        QVERIFY(m_recorder->requestShot("jpg", shotPath("same.jpg"), shotPath("same_t.jpg")));
        QVERIFY(m_recorder->requestShot("jpg", shotPath("same.jpg"), shotPath("same_t.jpg")));
        QCOMPARE(m_global->shotsInProgress(), 4);
        QCOMPARE(m_global->capturingInprogress(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(field(0, "capFull"), QStringLiteral("frame_1.jpg"));
        QCOMPARE(field(1, "capFull"), QStringLiteral("frame_2.jpg"));
        QCOMPARE(field(2, "capFull"), QStringLiteral("same.jpg"));
        QCOMPARE(field(3, "capFull"), QStringLiteral("same_2.jpg"));
        QCOMPARE(field(3, "capTumb"), QStringLiteral("same_t_2.jpg"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(QFileInfo::exists(shotPath(field(i, "capFull"))));
    }

    // Past the bound a request is refused with a warning and the queue reads full until a
    // picture is written; the shots in the queue all become frames.
    void fullQueueRefuses()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        QSignalSpy messages(m_global.get(), &WebcamGlobal::appendMessage);
        // No event is handled in between: none of these shots can have ended.
        for (int i = 0; i < CapturedFrameRecorder::kMaxShots; ++i)
            QVERIFY(shoot());
        QVERIFY(m_global->captureQueueFull());
        QVERIFY(!shoot());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toInt(), int(Ov::CameraMessage));
        QCOMPARE(messages.at(0).at(1).toInt(), int(Ov::Warning));
        QCOMPARE(messages.at(0).at(2).toString(),
                 QString("Shot refused: 16 pictures are still being written. Capture again in a "
                         "moment"));
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), CapturedFrameRecorder::kMaxShots, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_global->captureQueueFull() && m_global->shotsInProgress() == 0,
                                 20000);
        QVERIFY(shoot());
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), CapturedFrameRecorder::kMaxShots + 1,
                                  10000);
    }

    void pausedCameraEndsTheRequest()
    {
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        m_item->setPaused(true);
        QVERIFY(!shoot()); // refused at once: no frame is read while paused
        QTRY_COMPARE(m_global->capturingInprogress(), -1);
        QCOMPARE(m_frames->framesCount(), 0);
        m_item->setPaused(false);
    }

    // The item goes (destroyed, or replaced by another) while a shown frame's picture is being
    // written: the picture lands and the frame is settled, not left missing or in progress.
    void goneItemSettlesItsShots_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("item destroyed") << true;
        QTest::newRow("another item attached") << false;
    }
    void goneItemSettlesItsShots()
    {
        QFETCH(bool, destroy);
        m_frames->setCaptureMode(Ov::CaptureModeAppend);
        QSignalSpy messages(m_global.get(), &WebcamGlobal::appendMessage);
        QVERIFY(shoot());
        QCOMPARE(m_global->capturingInprogress(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 1, 10000);
        const QString first = field(0, "capFull");
        auto next = std::make_unique<WebCamWindow>();
        next->setGlobal(m_global.get());
        if (destroy)
            m_item.reset(); // during the shot
        m_recorder->attach(next.get());
        QCOMPARE(m_global->capturingInprogress(), -1);
        QCOMPARE(m_global->shotsInProgress(), 0);
        QVERIFY(m_recorder->unwrittenPictures().isEmpty());
        QVERIFY(QFileInfo::exists(shotPath(first)));
        QCOMPARE(field(0, "capfullmiss"), QStringLiteral("false"));
        m_item = std::move(next); // the fixture's cleanup disconnects it
        m_item->connects();
        QTRY_VERIFY_WITH_TIMEOUT(m_item->isConnected(), 10000);
        QVERIFY(shoot());
        QTRY_COMPARE_WITH_TIMEOUT(m_frames->framesCount(), 2, 10000);
        QCOMPARE(field(0, "capFull"), first);
        QCOMPARE(field(1, "capFull"), QStringLiteral("frame_%1.jpg").arg(m_shot));
        QTRY_COMPARE_WITH_TIMEOUT(m_global->capturingInprogress(), -1, 10000);
        for (const QList<QVariant> &m : std::as_const(messages))
            QVERIFY2(m.at(1).toInt() != Ov::Error && m.at(1).toInt() != Ov::Warning,
                     qPrintable(m.at(2).toString()));
    }

    void recordShape()
    {
        const QVariantMap r = CapturedFrameRecorder::frameRecord("t.jpg", "f.jpg");
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.value("capTumb").toString(), QString("t.jpg"));
        QCOMPARE(r.value("capFull").toString(), QString("f.jpg"));
        QCOMPARE(r.value("static").toInt(), -1);
    }
};

ZV_TEST_MAIN(TestCapturedFrameRecorder)
#include "tst_capturedframerecorder.moc"
