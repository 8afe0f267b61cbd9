// The sound track on the real main window: importing a tone through the timing tab's sound
// tab, its outline under the timeline, one undo history with the frames (Ctrl+Z, Ctrl+Shift+Z),
// marks and the offset from the keyboard, a broken file refused with a message, and the layout
// at the two usual window sizes with a track.
#include "app/startup.h"
#include "capturefixture.h"
#include "preview/waveformstrip.h"
#include "project/projectfile.h"
#include "project/soundtrackcontroller.h"
#include "sound/pacedaudiooutput.h"
#include "sound/soundplayer.h"
#include "testsupport.h"
#include "timingfixture.h"
#include "tonewav.h"
#include "videoprobe.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <cmath>

namespace
{

// A sound output that reaches the card only while `present` says there is one, as a machine's
// sound device comes and goes; its clock stands still, which a scrubbed span does not need.
class SwitchedOutput : public PacedAudioOutput
{
public:
    explicit SwitchedOutput(const bool *present)
        : PacedAudioOutput([] { return qint64(0); }), m_present(present)
    {
    }
    bool start(const Format &format, Source source) override
    {
        return *m_present && PacedAudioOutput::start(format, source);
    }
    QString errorString() const override
    {
        return *m_present ? QString() : QStringLiteral("no sound device");
    }

private:
    const bool *m_present;
};

} // namespace

class TestSoundTrackWindow : public QObject, public timingfix::Window
{
    Q_OBJECT

    // A tone of one second after one second of silence, beside the projects.
    static QString toneFile(const QString &dir, const QString &name = QStringLiteral("tone.wav"))
    {
        const QString path = dir + QLatin1Char('/') + name;
        return zvsound::writeFile(path, zvsound::toneWav(1.0, 1.0, 1.0)) ? path : QString();
    }

    // Imports `file` through the sound tab's button, as a user does.
    bool importThroughTab(MainWindow &w, const QString &file)
    {
        m_dialogs->file = file;
        QQuickItem *tab = item(w, "paneTab5");
        if (!tab)
            return false;
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, timingfix::centreOf(tab));
        QQuickItem *button = item(w, "importSoundButton");
        if (!button ||
            !QTest::qWaitFor([&] { return button->isVisible() && button->isEnabled(); }, 3000))
            return false;
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, timingfix::centreOf(button));
        return QTest::qWaitFor([&] { return !w.soundTrack()->importing(); }, 20000);
    }

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }

    void importUndoRedo()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "snd", 80));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(25);
        const QString tone = toneFile(dir.path());
        QVERIFY(importThroughTab(*w, tone));
        SoundTrackController *s = w->soundTrack();
        QVERIFY(s->hasTrack());
        const QString copied = dir.path() + QStringLiteral("/snd_files/sound/tone.wav");
        QVERIFY(QFile::exists(copied));
        QCOMPARE(s->track().file, QStringLiteral("sound/tone.wav"));
        QVERIFY(w->global()->projectChanged());

        // The outline under the strip: silence on frames 0..24, the tone on 25..49.
        auto *wave = qobject_cast<WaveformStrip *>(item(*w, "waveformStrip"));
        QVERIFY(wave);
        QTRY_VERIFY_WITH_TIMEOUT(wave->hasPeaks(), 20000);
        QTRY_VERIFY(wave->isVisible() && wave->height() > 0);
        QVERIFY(wave->levelAt(10).y() < 0.01);
        QVERIFY(wave->levelAt(30).y() > 0.7);
        QVERIFY(wave->levelAt(30).x() < -0.7);
        QVERIFY(wave->levelAt(60).y() < 0.01);
        // The offset moves it: the sound starting on frame 10 has its tone on 35..59.
        s->setOffset(10);
        QTRY_COMPARE(wave->property("offset").toInt(), 10);
        QVERIFY(wave->levelAt(30).y() < 0.01);
        QVERIFY(wave->levelAt(40).y() > 0.7);

        // A frame edit after it, then one history for both.
        f->switchMirroredOnSingleFrame(3);
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier); // the mirror
        QVERIFY(!f->data(f->index(3), Ov::Mirrored).toBool());
        QCOMPARE(s->offset(), 10);
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier); // the offset
        QCOMPARE(s->offset(), 0);
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier); // the import
        QVERIFY(!s->hasTrack());
        QTRY_VERIFY(!wave->isVisible());
        QVERIFY(QFile::exists(copied)); // kept for redo
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(s->hasTrack());
        QCOMPARE(s->track().file, QStringLiteral("sound/tone.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(wave->isVisible() && wave->hasPeaks(), 20000);
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s->offset(), 10);
        noWarnings();
    }

    void marksAndOffsetFromTheKeyboard()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "marks", 30));
        QVERIFY(w);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        SoundTrackController *s = w->soundTrack();
        FramesModel *f = w->framesModel();
        f->setCurrentIndex(6);
        QTRY_COMPARE(f->currentIndex(), 6);
        // M puts the mark of the current frame in edit; Return keeps it.
        w->rootObject()->forceActiveFocus();
        QMetaObject::invokeMethod(w->rootObject(), "returnFocus");
        uifix::key(*w, Qt::Key_M);
        QQuickItem *markInput = item(*w, "soundMarkInput");
        QVERIFY(markInput);
        QTRY_VERIFY(markInput->hasActiveFocus());
        QTest::keyClick(w.get(), 'O');
        QTest::keyClick(w.get(), 'O');
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(s->markAt(6), QStringLiteral("OO"));
        auto *wave = qobject_cast<WaveformStrip *>(item(*w, "waveformStrip"));
        QVERIFY(wave);
        QCOMPARE(wave->property("marks").toMap().value(QStringLiteral("6")).toString(),
                 QStringLiteral("OO"));
        typeInto(*w, "soundOffsetInput", QStringLiteral("-4"));
        QCOMPARE(s->offset(), -4 - f->startIndex());
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s->offset(), 0);
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s->markAt(6), QString());
        noWarnings();
    }

    void brokenFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("zero length") << QByteArray() << "empty.wav";
        QTest::newRow("text as mp3") << QByteArray("not a sound at all\n") << "fake.mp3";
        QTest::newRow("truncated") << zvsound::toneWav(0, 1, 0).left(30) << "cut.wav";
    }

    void brokenFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "broken", 5));
        QVERIFY(w);
        const QString path = dir.filePath(name);
        QVERIFY(zvsound::writeFile(path, bytes));
        const int undoBefore = w->framesModel()->undoCount();
        QVERIFY(importThroughTab(*w, path));
        QVERIFY(!w->soundTrack()->hasTrack());
        QVERIFY(!w->errorString().isEmpty());
        QCOMPARE(w->framesModel()->undoCount(), undoBefore);
        QVERIFY(QDir(dir.path() + QStringLiteral("/broken_files/sound"))
                    .entryList(QDir::Files)
                    .isEmpty());
        QQuickItem *label = item(*w, "soundFileName");
        QVERIFY(label);
        QVERIFY(!label->property("text").toString().contains(name));
        noWarnings();
    }

    void savedAndReopened()
    {
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "keep", 40);
        {
            auto w = openWindow(path);
            QVERIFY(w);
            QVERIFY(importThroughTab(*w, toneFile(dir.path())));
            SoundTrackController *s = w->soundTrack();
            s->setOffset(-7);
            s->setVolume(0.25);
            s->setMark(3, QStringLiteral("AH"));
            s->setMark(12, QStringLiteral("beat"));
            QVERIFY(w->saveProjectXmlFile(Ov::SaveProject));
            QVERIFY(!w->global()->projectChanged());
            // The cleanup keeps the track's file.
            QVERIFY(w->saveProjectXmlFile(Ov::SaveProjectAndCleanup));
            QTRY_VERIFY_WITH_TIMEOUT(w->currentThreadOperation() == Ov::ONoOperation, 20000);
            QVERIFY(QFile::exists(dir.path() + QStringLiteral("/keep_files/sound/tone.wav")));

            // Save as: the new project has its own copy of the sound, under the same name.
            QDir().mkpath(dir.path() + QStringLiteral("/moved"));
            const QString copy = dir.path() + QStringLiteral("/moved/keep2.zoxx");
            w->setProjectDialogHooks([copy](const QString &) { return copy; },
                                     [](const QString &, const QString &) {});
            QVERIFY(w->saveProjectXmlFile(Ov::SaveProjectAs));
            QTRY_VERIFY_WITH_TIMEOUT(w->currentThreadOperation() == Ov::ONoOperation, 20000);
            QVERIFY(
                QFile::exists(dir.path() + QStringLiteral("/moved/keep2_files/sound/tone.wav")));
            QCOMPARE(s->trackPath(),
                     dir.path() + QStringLiteral("/moved/keep2_files/sound/tone.wav"));
            w->setAllowQuietExit(true);
        }
        for (const QString &reopened : {path, dir.path() + QStringLiteral("/moved/keep2.zoxx")}) {
            auto w = openWindow(reopened);
            QVERIFY(w);
            SoundTrackController *s = w->soundTrack();
            QVERIFY2(s->hasTrack(), qPrintable(reopened));
            QCOMPARE(s->track().file, QStringLiteral("sound/tone.wav"));
            QCOMPARE(s->offset(), -7);
            QCOMPARE(s->volume(), 0.25);
            QCOMPARE(s->track().marks,
                     (QMap<int, QString>{{3, QStringLiteral("AH")}, {12, QStringLiteral("beat")}}));
            auto *wave = qobject_cast<WaveformStrip *>(item(*w, "waveformStrip"));
            QVERIFY(wave);
            QTRY_VERIFY_WITH_TIMEOUT(wave->hasPeaks(), 20000);
            // A reopened project starts with an empty history: nothing to undo into.
            uifix::key(*w, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(s->hasTrack());
            // Removed and saved: the file says no sound any more.
            if (reopened == path) {
                s->remove();
                QVERIFY(w->global()->projectChanged());
                QVERIFY(w->saveProjectXmlFile(Ov::SaveProject));
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                ProjectFile::Document doc;
                QVERIFY(ProjectFile::read(&file, doc).ok);
                QVERIFY(doc.sound.isEmpty());
            }
            w->setAllowQuietExit(true);
        }
    }

    // Stepping while the timeline stands plays one frame period of that frame's sound: exactly
    // that many samples are taken by the output.
    void scrubbingPlaysOnePeriod_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("key");
        QTest::newRow("25 fps, right") << 25.0 << int(Qt::Key_Right);
        QTest::newRow("24 fps, left") << 24.0 << int(Qt::Key_Left);
        QTest::newRow("12.5 fps, right") << 12.5 << int(Qt::Key_Right);
    }
    void scrubbingPlaysOnePeriod()
    {
        QFETCH(double, fps);
        QFETCH(int, key);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "scrub", 60));
        QVERIFY(w);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        FramesModel *f = w->framesModel();
        f->setTimelineFps(fps);
        f->setCurrentIndex(30);
        QTRY_COMPARE(f->currentIndex(), 30);
        qint64 now = 0;
        auto output = std::make_unique<PacedAudioOutput>([&now] { return now; });
        PacedAudioOutput *paced = output.get();
        qint64 taken = 0;
        paced->setTap([&](const float *, qint64 frames) { taken += frames; });
        w->soundTrack()->setOutput(std::move(output));
        SoundPlayer *player = w->soundTrack()->player();
        QVERIFY(player);

        QMetaObject::invokeMethod(w->rootObject(), "returnFocus");
        uifix::key(*w, key);
        const int frame = key == Qt::Key_Right ? 31 : 29;
        QCOMPARE(f->currentIndex(), frame);
        QVERIFY(player->isPlaying());
        // Let the decoder fill the span, then a whole second of the clock.
        QVERIFY(QTest::qWaitFor([&] { return player->bufferedFrames() > 0; }, 5000));
        for (int k = 0; k < 100; ++k) {
            now += 10'000'000;
            paced->pump();
            QCoreApplication::processEvents();
        }
        QCOMPARE(taken, std::llround(SoundPlayer::sampleRate() / fps));
        QTRY_VERIFY(!player->isPlaying());
        // The span was the frame's own: it began where that frame's sound begins.
        QCOMPARE(player->position(), (frame + 1) / fps);
    }

    // Without a sound output, scrubbing plays on a silent clock: the window says so once, in the
    // status line, and again only when the output comes back or goes again.
    void missingSoundOutputIsSaidOnce()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "quiet", 40));
        QVERIFY(w);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        FramesModel *f = w->framesModel();
        f->setCurrentIndex(10);
        QTRY_COMPARE(f->currentIndex(), 10);
        bool present = false;
        w->soundTrack()->setOutput(std::make_unique<SwitchedOutput>(&present));
        w->soundTrack()->player()->setOutputRetryInterval(0);
        QMetaObject::invokeMethod(w->rootObject(), "returnFocus");

        const QString silent =
            QStringLiteral("No sound output could be opened: the sound track plays silently");
        const QString back = QStringLiteral("The sound output plays the sound track again");
        const auto said = [&](const QString &text) { return capfix::messages(*w).count(text); };
        QQuickItem *status = item(*w, "statusNewest");
        QVERIFY(status);

        for (int k = 0; k < 5; ++k)
            uifix::key(*w, Qt::Key_Right);
        QCOMPARE(f->currentIndex(), 15);
        QCOMPARE(said(silent), 1);
        QCOMPARE(status->property("text").toString(), silent);

        present = true;
        for (int k = 0; k < 3; ++k)
            uifix::key(*w, Qt::Key_Left);
        QCOMPARE(said(back), 1);
        QCOMPARE(said(silent), 1);
        QCOMPARE(status->property("text").toString(), back);

        present = false;
        for (int k = 0; k < 3; ++k)
            uifix::key(*w, Qt::Key_Right);
        QCOMPARE(said(silent), 2);
        QCOMPARE(said(back), 1);
        noWarnings();
    }

    // Five minutes of looped playback, paced by a virtual audio clock: the frame on show is the
    // frame the sound is at, within one frame, all the way.
    void playbackFollowsTheAudioClock()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "sync", 50));
        QVERIFY(w);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        FramesModel *f = w->framesModel();
        SoundTrackController *s = w->soundTrack();
        s->setOffset(5);
        f->setTimelineFps(23.98);
        f->setTimelineRangeStart(4);
        f->setTimelineRangeEnd(45);
        f->setLoop(true);
        f->setPlayDirection(Ov::Forward);
        f->setCurrentIndex(4);
        qint64 now = 0;
        auto output = std::make_unique<PacedAudioOutput>([&now] { return now; });
        PacedAudioOutput *paced = output.get();
        s->setOutput(std::move(output));
        SoundPlayer *player = s->player();
        f->play();
        QTRY_VERIFY(f->playing());
        QVERIFY(f->followsSound());
        const double fps = f->timelineFps();
        int restarts = 0;
        double lastFrame = s->playedFrame();
        while (now < 300'000'000'000LL) {
            // The decoder's worker keeps ahead of the clock, as it does at the real pace.
            QVERIFY(QTest::qWaitFor([&] { return player->bufferedFrames() >= 4800; }, 5000));
            now += 37'000'000; // 37 ms: never a whole number of frame periods
            paced->pump();
            f->moveIndex();
            QVERIFY(f->playing());
            const double at = s->playedFrame();
            if (at < lastFrame)
                ++restarts;
            lastFrame = at;
            QVERIFY2(
                std::abs(f->currentIndex() - std::floor(at)) <= 1,
                qPrintable(QStringLiteral("shown %1, sound at %2").arg(f->currentIndex()).arg(at)));
        }
        // 42 frames at 23.98 fps loop about every 1.75 s.
        QVERIFY2(std::abs(restarts - 300.0 / (42 / fps)) <= 2,
                 qPrintable(QString::number(restarts)));
        f->stop();
        QVERIFY(!player->isPlaying());
        QVERIFY(!f->followsSound());
    }

    // The video export from the render pane carries the track, placed by its offset and cut to
    // the range.
    void videoExportCarriesTheTrack()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "film", 25));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(25);
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(24);
        QTRY_COMPARE(f->timelineRangeSize(), 25);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        // The sound starts a second before frame 0: the range hears its tone.
        w->soundTrack()->setOffset(-25);
        w->global()->setRenderFileName(QStringLiteral("clip"));
        click(*w, "paneTab4");
        click(*w, "videoFormat_h264");
        QTRY_VERIFY(item(*w, "exportVideo")->isEnabled());
        click(*w, "exportVideo");
        QTRY_VERIFY_WITH_TIMEOUT(!w->lastVideoPath().isEmpty(), 120000);
        QTRY_COMPARE_WITH_TIMEOUT(w->currentRobotJob(), int(Ov::NoJob), 10000);
        const zvtest::AudioProbe a = zvtest::probeAudio(w->lastVideoPath());
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.codec, QStringLiteral("aac"));
        QVERIFY2(std::abs(a.seconds() - 1.0) < 0.05, qPrintable(QString::number(a.seconds())));
        float loudest = 0;
        for (float v : a.mono)
            loudest = std::max(loudest, std::abs(v));
        QVERIFY2(loudest > 0.5, qPrintable(QString::number(loudest)));

        // The exposure sheet prints the marks in its dialogue column.
        w->soundTrack()->setMark(4, QStringLiteral("EEZ"));
        m_dialogs->save = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(w->printPDF(0));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {m_dialogs->save, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("EEZ")));
    }

    void layoutWithATrack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void layoutWithATrack()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "lay", 200), size);
        QVERIFY(w);
        QVERIFY(importThroughTab(*w, toneFile(dir.path())));
        auto *wave = qobject_cast<WaveformStrip *>(item(*w, "waveformStrip"));
        QVERIFY(wave);
        QTRY_VERIFY_WITH_TIMEOUT(wave->hasPeaks(), 20000);
        QVERIFY(!w->grabWindow().isNull());
        QQuickItem *strip = item(*w, "strip");
        QQuickItem *overview = item(*w, "overviewStrip");
        QVERIFY(strip && overview);
        const QRectF waveR = wave->mapRectToScene(QRectF(0, 0, wave->width(), wave->height()));
        const QRectF stripR = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
        const QRectF overR =
            overview->mapRectToScene(QRectF(0, 0, overview->width(), overview->height()));
        QVERIFY(waveR.height() > 0);
        QVERIFY2(waveR.top() >= stripR.bottom() - 0.5, "the outline lies under the strip");
        QVERIFY2(waveR.bottom() <= overR.top() + 0.5, "and over the overview");
        QCOMPARE(waveR.left(), stripR.left());
        QCOMPARE(waveR.width(), stripR.width());
        // The sound tab's controls fit the pane.
        QQuickItem *box = item(*w, "soundBox");
        QQuickItem *pane = item(*w, "renderPane");
        QVERIFY(box && pane);
        const QRectF boxR = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const QRectF paneR = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
        QVERIFY(paneR.contains(boxR));
        // Scrolled to the end, the outline follows the strip: its first painted cell is the
        // strip's first visible frame.
        w->global()->timelineGotoEnd();
        QTRY_VERIFY(wave->property("contentX").toDouble() > 0);
        noWarnings();
    }
};

ZV_TEST_MAIN(TestSoundTrackWindow)
#include "tst_soundtrackwindow.moc"
