// A reference video lined up with the frames on the real window: imported through its dialog at
// the timeline's rate, each picture on the frame whose time it shows, taken back by one undo;
// the capture tab's reference layer shows the reference of the frame the next shot fills, and
// steps on with every shot.
#include "capture/webcamcapturewnd.h"
#include "capture/webcamwindow.h"
#include "capturefixture.h"
#include "import/referencevideoimport.h"
#include "model/framerecord.h"
#include "numberedfilm.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QSignalSpy>

class TestReferenceVideo : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_film; // 25 pictures a second, numbers 0 .. 24
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w; // connected, four frames with shots
    static constexpr int Frames = 4;
    static constexpr int Start = 2;

    FramesModel *f() { return m_w->framesModel(); }
    QString refOf(int row) { return f()->frameAt(row) ? f()->frameAt(row)->refFull : QString("<none>"); }
    QString capOf(int row) { return f()->frameAt(row) ? f()->frameAt(row)->capFull : QString("<none>"); }
    int numberOnFrame(int row) { return zvtest::numberOfPicture(QImage(m_w->refFullDirPath() + refOf(row))); }

    // Through the dialog, as the user does it: the film, the first frame, Import.
    bool importThroughDialog(const QString &path, int firstFrame)
    {
        // A dialog of an earlier import is gone first: its properties are not the new one's.
        m_w->setQmlDialogUrl(QString());
        if (!QTest::qWaitFor([&] { return !capfix::find(*m_w, "referenceVideoDialog"); }, 5000))
            return false;
        m_w->setQmlDialogUrl(QStringLiteral("ReferenceVideoDialog.qml"));
        QQuickItem *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = capfix::find(*m_w, "referenceVideoDialog")); }, 5000))
            return false;
        dialog->setProperty("path", path);
        dialog->setProperty("chosenFrame", firstFrame + f()->startIndex());
        QSignalSpy done(m_w->referenceVideo(), &ReferenceVideoImport::finished);
        if (!capfix::click(*m_w, "referenceVideoImport"))
            return false;
        if (!done.wait(60000) || !done.at(0).at(0).toBool())
            return false;
        m_w->setQmlDialogUrl(QString());
        return true;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        m_film = m_dir.path() + QStringLiteral("/numbers.mp4");
        QString error;
        QVERIFY2(zvtest::writeNumberedFilm(m_film, 25, 25, &error), qPrintable(error));
        QVERIFY(capfix::openConnected(m_dir.path(), "lineup", Frames, true, m_w, m_collector));
        f()->setCaptureMode(Ov::CaptureModeAppend);
        f()->setShootMultipleFrames(0);
    }
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    void linesUpAtTheTimelinesRate_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("pictures");
        QTest::newRow("12 fps") << 12.0 << 12;
        QTest::newRow("25 fps") << 25.0 << 25;
    }
    void linesUpAtTheTimelinesRate()
    {
        QFETCH(double, fps);
        QFETCH(int, pictures);
        f()->setTimelineFps(fps);
        QVERIFY(importThroughDialog(m_film, Start));

        // Frames before the first are untouched; the film's picture k is on frame Start + k,
        // showing the film's picture at k / fps; frames it outlasts are added, shot-less.
        QCOMPARE(f()->framesCount(), Start + pictures);
        for (int row = 0; row < Start; ++row)
            QCOMPARE(refOf(row), QString());
        for (int row = 0; row < Frames; ++row)
            QCOMPARE(capOf(row), QStringLiteral("f%1.png").arg(row));
        for (int k = 0; k < pictures; ++k) {
            QCOMPARE(numberOnFrame(Start + k), zvtest::expectedSource(k, fps, 25));
            if (Start + k >= Frames)
                QCOMPARE(capOf(Start + k), QString());
        }
        QVERIFY(f()->doubleDecker());
        QCOMPARE(f()->currentIndex(), Start);

        // One undo takes it all back, one redo brings it all again.
        f()->undo();
        QCOMPARE(f()->framesCount(), Frames);
        for (int row = 0; row < Frames; ++row) {
            QCOMPARE(refOf(row), QString());
            QCOMPARE(capOf(row), QStringLiteral("f%1.png").arg(row));
        }
        f()->redo();
        QCOMPARE(f()->framesCount(), Start + pictures);
        QCOMPARE(numberOnFrame(Start + pictures - 1), zvtest::expectedSource(pictures - 1, fps, 25));
        f()->undo();
        QCOMPARE(f()->framesCount(), Frames);
    }

    void layerShowsTheNextShotsReference()
    {
        f()->setTimelineFps(12);
        QVERIFY(importThroughDialog(m_film, Frames)); // lined up after the shots there are
        QCOMPARE(f()->framesCount(), Frames + 12);
        QQuickItem *layer = capfix::find(*m_w, "referenceLayer");
        QVERIFY(layer);
        // The next shot fills the first frame waiting for one.
        QTRY_COMPARE(f()->nextShotRow(), Frames);
        QTRY_COMPARE(layer->property("imageName").toString(), refOf(Frames));
        QVERIFY(layer->isVisible());

        for (int shot = 0; shot < 3; ++shot) {
            QTRY_VERIFY_WITH_TIMEOUT(m_w->global()->ready(), 10000);
            capfix::keyWithoutWaiting(*m_w, Qt::Key_Return);
            // Marked where it lands, not after the last frame.
            QCOMPARE(m_w->global()->capturingInprogress(), Frames + shot);
            QTRY_VERIFY_WITH_TIMEOUT(!capOf(Frames + shot).isEmpty(), 15000);
            // Filled in place: no frame added, its reference kept.
            QCOMPARE(f()->framesCount(), Frames + 12);
            QCOMPARE(numberOnFrame(Frames + shot), zvtest::expectedSource(shot, 12, 25));
            QTRY_COMPARE(f()->nextShotRow(), Frames + shot + 1);
            QTRY_COMPARE(layer->property("imageName").toString(), refOf(Frames + shot + 1));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_w->global()->shotsInProgress(), 0, 15000);

        // A shot is one undo step: the frame waits for its shot again.
        f()->undo();
        QCOMPARE(capOf(Frames + 2), QString());
        QCOMPARE(f()->framesCount(), Frames + 12);
        QTRY_COMPARE(layer->property("imageName").toString(), refOf(Frames + 2));
    }

    // Blending onto the reference: the live window paints the reference of the frame the next
    // shot fills beneath the live picture ("Difference" shows how far the pose is from it).
    void blendOntoTheReference()
    {
        auto *camera = qobject_cast<WebCamWindow *>(capfix::find(*m_w, "webCamera"));
        QVERIFY(camera);
        QQuickItem *reference = capfix::find(*m_w, "referenceLayer");
        QQuickItem *captured = capfix::find(*m_w, "capturedLayer");
        f()->setCurrentIndex(0); // a frame with a shot, for the blend onto the shot
        QTRY_VERIFY(!reference->property("imageName").toString().isEmpty());
        QVERIFY(capfix::click(*m_w, "cameraTab1"));
        m_w->global()->setBlend(Ov::BlendDifference);
        QVERIFY(capfix::click(*m_w, "blendOntoReference"));
        QVERIFY(m_w->global()->blendWithReference());
        auto *referencePreview = reference->property("preview").value<QQuickItem *>();
        QTRY_COMPARE(camera->captureWindow()->blendUnderlayPlace(), referencePreview);
        QCOMPARE(reference->property("layerOpacity").toReal(), 0.0);
        QVERIFY(captured->property("layerOpacity").toReal() > 0);

        QVERIFY(capfix::click(*m_w, "blendOntoShot"));
        QTRY_COMPARE(camera->captureWindow()->blendUnderlayPlace(),
                     captured->property("preview").value<QQuickItem *>());
        QCOMPARE(captured->property("layerOpacity").toReal(), 0.0);
        QVERIFY(reference->property("layerOpacity").toReal() > 0);
        m_w->global()->setBlend(Ov::NoBlend);
        QVERIFY(!camera->captureWindow()->hasBlendUnderlay());
    }

    // The timing tab plays the reference beside the frames, or over them at half opacity, and
    // keeps the choice.
    void playbackShowsTheReferenceBesideOrOver()
    {
        QVERIFY(capfix::click(*m_w, "tabTiming"));
        QTRY_COMPARE(m_w->global()->currentActiveTab(), int(Ov::TimingTab));
        f()->setCurrentIndex(Frames + 1);
        QQuickItem *frames = capfix::find(*m_w, "ramPreviewItem");
        QQuickItem *reference = capfix::find(*m_w, "ramPreviewReference");
        QVERIFY(frames && reference);
        QVERIFY(!reference->isVisible());

        QVERIFY(capfix::click(*m_w, "referencePlaybackButton")); // beside
        QTRY_COMPARE(m_w->getSetting("referencePlayback", 0).toInt(), 1);
        QTRY_VERIFY(reference->isVisible());
        QCOMPARE(reference->property("imageName").toString(), refOf(Frames + 1));
        QTRY_VERIFY(frames->width() > 0 && reference->width() > 0);
        QTRY_VERIFY(frames->x() + frames->width() <= reference->x() + 1);
        QCOMPARE(reference->opacity(), 1.0);
        // Played along: the reference follows the current frame.
        f()->setCurrentIndex(Frames + 2);
        QCOMPARE(reference->property("imageName").toString(), refOf(Frames + 2));

        QVERIFY(capfix::click(*m_w, "referencePlaybackButton")); // over
        QTRY_COMPARE(m_w->getSetting("referencePlayback", 0).toInt(), 2);
        QTRY_COMPARE(reference->x() + reference->width() / 2, frames->x() + frames->width() / 2);
        QCOMPARE(reference->opacity(), 0.5);
        QVERIFY(reference->z() > frames->z());

        QVERIFY(capfix::click(*m_w, "referencePlaybackButton")); // off
        QTRY_VERIFY(!reference->isVisible());
        QVERIFY(capfix::click(*m_w, "tabCapture"));
        QTRY_COMPARE(m_w->global()->currentActiveTab(), int(Ov::CaptureTab));
        QTRY_VERIFY_WITH_TIMEOUT(m_w->global()->connected() && m_w->global()->ready(), 15000);
    }

    void stopLeavesTheProjectAsItWas()
    {
        f()->setTimelineFps(25);
        const int count = f()->framesCount();
        const int undo = f()->undoCount();
        const QStringList before = QDir(m_w->refFullDirPath()).entryList(QDir::Files);
        ReferenceVideoImport *job = m_w->referenceVideo();
        QSignalSpy done(job, &ReferenceVideoImport::finished);
        // Stopped as soon as the first picture is reported.
        connect(job, &ReferenceVideoImport::progressChanged, this, [job] {
            if (job->progressCurrent() > 0)
                job->stop();
        });
        QVERIFY(m_w->importReferenceVideo(m_film, 0));
        QVERIFY(done.wait(60000));
        job->disconnect(this);
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QCOMPARE(done.at(0).at(2).toString(), QString()); // a stop, not a failure
        QCOMPARE(f()->framesCount(), count);
        QCOMPARE(f()->undoCount(), undo);
        QCOMPARE(QDir(m_w->refFullDirPath()).entryList(QDir::Files), before);
        QCOMPARE(QDir(m_w->extractedDirPath()).entryList(QDir::Files), QStringList());
    }

    void notAFilmIsSaidAndChangesNothing()
    {
        const QString path = m_dir.path() + QStringLiteral("/notes.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("these are notes, not a film");
        file.close();
        const int count = f()->framesCount();
        const int undo = f()->undoCount();
        QSignalSpy done(m_w->referenceVideo(), &ReferenceVideoImport::finished);
        QVERIFY(m_w->importReferenceVideo(path, 0));
        QVERIFY(done.wait(30000));
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QVERIFY(!done.at(0).at(2).toString().isEmpty());
        QCOMPARE(f()->framesCount(), count);
        QCOMPARE(f()->undoCount(), undo);
        QTRY_VERIFY(capfix::messages(*m_w).join(u'\n').contains(QStringLiteral("notes.mp4")));
    }
};

ZV_TEST_MAIN(TestReferenceVideo)
#include "tst_referencevideo.moc"
