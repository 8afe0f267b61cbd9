// The video player's film without a window: which numbered picture each step, seek and play
// shows, the rate it reports, its sound following the play, and files that are no film.
#include "numberedfilm.h"
#include "preview/videoplayer.h"
#include "sound/pacedaudiooutput.h"
#include "testsupport.h"
#include "tonewav.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>

namespace
{

// Reads the number painted into the shown picture, so checks compare what is on screen and not
// only an index.
int shownNumber(const VideoPlayer &p)
{
    return zvtest::numberOfPicture(p.picture());
}

// Opens `path` and waits for the answer.
bool openAndWait(VideoPlayer &p, const QString &path)
{
    // A false return from open means the path was refused at once; otherwise the status stays
    // Loading until an answer comes.
    if (!p.open(path))
        return false;
    // qWaitFor returns false after 10 s, so a film still loading then fails the caller.
    return QTest::qWaitFor([&] { return p.status() != VideoPlayer::Loading; }, 10000);
}

// A numbered film in `codec`, with a sound track of a steady tone when `withSound`.
bool writeFilm(const QString &path, int count, double fps, VideoFormat::Codec codec, bool withSound,
               QString *error)
{
    VideoWriter w;
    VideoWriter::Options o;
    o.codec = codec;
    // Films are written at 160×96 pixels; the player tests expect this frame size.
    o.size = QSize(160, 96);
    o.rate = VideoFormat::rateFor(fps);
    o.speed = QStringLiteral("veryfast");
    // A sample rate of 0 is used when withSound is false.
    o.audio.sampleRate = withSound ? 48000 : 0;
    o.audio.channels = 2;
    // Every later step is chained with ok, so after the first failure nothing more is written
    // except the finish attempt being skipped too.
    bool ok = w.open(path, o);
    std::vector<float> tone;
    for (int i = 0; ok && i < count; ++i) {
        QImage picture(o.size, QImage::Format_RGB32);
        // Each picture is one flat grey whose level encodes its index; numberOfPicture reads the
        // index back.
        const int level = zvtest::levelOfNumber(i);
        picture.fill(QColor(level, level, level));
        ok = w.addFrame(picture, 1);
        // The audio wanted for the first i+1 pictures, minus what is already written, so each step
        // writes only the shortfall and earlier rounding is made up.
        const qint64 frames = w.audioFramesFor(i + 1) - w.audioFramesWritten();
        // A negative shortfall becomes zero; the buffer holds frames × channels interleaved
        // samples.
        tone.assign(size_t(std::max<qint64>(0, frames) * w.audioChannels()), 0.5f);
        for (size_t k = 0; k < tone.size(); ++k)
            tone[k] = 0.5f * float(std::sin(double(k / 2) * 0.06));
        // Audio is added only when sound is wanted and the shortfall is positive.
        ok = ok && (!withSound || frames <= 0 || w.addAudio(tone.data(), frames));
    }
    ok = ok && w.finish();
    // The writer's error text is copied even on success, when it may be empty.
    if (error)
        *error = w.errorString();
    return ok;
}

} // namespace

// Plays films written once into a temporary folder by initTestCase, checking shown picture
// numbers, rate text, seeking, playing, sound and refused files.
class TestVideoPlayer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_film12; // 24 pictures at 12 a second
    QString m_film25; // 29 pictures at 25 a second

    // Any rate other than 12 picks the 25-per-second film.
    QString film(double fps) const { return fps == 12 ? m_film12 : m_film25; }

private slots:
    // Runs once before the tests; both numbered films come from the shared helper, and tests only
    // read them afterwards.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        m_film12 = m_dir.filePath(QStringLiteral("twelve.mp4"));
        m_film25 = m_dir.filePath(QStringLiteral("twentyfive.mp4"));
        QVERIFY2(zvtest::writeNumberedFilm(m_film12, 24, 12, &error), qPrintable(error));
        QVERIFY2(zvtest::writeNumberedFilm(m_film25, 29, 25, &error), qPrintable(error));
    }

    void rateText_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("text");
        QTest::newRow("12") << 12.0 << "12 fps";
        QTest::newRow("25") << 25.0 << "25 fps";
        // 30000/1001 is about 29.97002 and is shown with two decimals; 24000/1001 is about 23.976
        // and keeps three.
        QTest::newRow("NTSC") << 30000.0 / 1001 << "29.97 fps";
        QTest::newRow("film NTSC") << 24000.0 / 1001 << "23.976 fps";
        QTest::newRow("unknown") << 0.0 << "rate unknown";
    }
    void rateText()
    {
        QFETCH(double, fps);
        QFETCH(QString, text);
        // A default-constructed QLocale is the current default, saved here so it can be put back
        // for the later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(VideoPlayer::rateTextFor(fps), text);
        // In a language that writes a decimal comma, so does the rate.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The German locale writes the same text with a decimal comma, for example "29,97 fps".
        QCOMPARE(VideoPlayer::rateTextFor(fps), QString(text).replace(u'.', u','));
        QLocale::setDefault(before);
    }

    void stepsThroughTheFramesInOrder_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("count");
        QTest::newRow("12 fps") << 12.0 << 24;
        QTest::newRow("25 fps") << 25.0 << 29;
    }
    void stepsThroughTheFramesInOrder()
    {
        QFETCH(double, fps);
        QFETCH(int, count);
        VideoPlayer p;
        QVERIFY(openAndWait(p, film(fps)));
        QCOMPARE(p.status(), VideoPlayer::Ready);
        QVERIFY(p.errorString().isEmpty());
        // The rate must match the written one exactly, and arg(12.0) gives "12", so whole rates
        // show no decimals.
        QCOMPARE(p.frameRate(), fps);
        QCOMPARE(p.rateText(), QStringLiteral("%1 fps").arg(fps));
        QCOMPARE(p.frameSize(), QSize(160, 96));
        QCOMPARE(p.frameCount(), count);
        // The numbered films carry no sound track.
        QVERIFY(!p.hasSound());
        // The first picture arrives later than the Ready status, so this waits for it.
        QTRY_COMPARE(p.shownFrame(), 0);
        QCOMPARE(shownNumber(p), 0);

        for (int i = 1; i < count; ++i) {
            // position changes at once; the shown frame follows when decoded, so the two are
            // checked in that order.
            p.stepForward();
            QCOMPARE(p.position(), i);
            QTRY_COMPARE(p.shownFrame(), i);
            QCOMPARE(shownNumber(p), i);
        }
        // The last frame stays when stepped past.
        p.stepForward();
        // count - 1 is the last index; stepping forward from there leaves the position there.
        QCOMPARE(p.position(), count - 1);
        // Back to the start, a frame at a time (each step back seeks).
        for (int i = count - 2; i >= 0; --i) {
            p.stepBack();
            QTRY_COMPARE(p.shownFrame(), i);
            QCOMPARE(shownNumber(p), i);
        }
        p.stepBack();
        // Stepping back from frame 0 leaves the position at 0.
        QCOMPARE(p.position(), 0);
    }

    void seeksAnywhere()
    {
        VideoPlayer p;
        QVERIFY(openAndWait(p, m_film25));
        for (int target : {20, 3, 28, 27, 0, 14, 99, -5}) {
            // 29 pictures give indexes 0 to 28: 99 becomes 28 and -5 becomes 0.
            const int expected = std::clamp(target, 0, 28);
            p.seek(target);
            QCOMPARE(p.position(), expected);
            QTRY_COMPARE(p.shownFrame(), expected);
            QCOMPARE(shownNumber(p), expected);
        }
        p.seek(5);
        // toStart goes back to frame 0 from wherever the last seek left the player.
        p.toStart();
        QTRY_COMPARE(p.shownFrame(), 0);
        QCOMPARE(shownNumber(p), 0);
    }

    // Seeks asked faster than the film decodes end on the last one asked.
    void aBurstOfSeeksEndsOnTheLast()
    {
        VideoPlayer p;
        QVERIFY(openAndWait(p, m_film25));
        QTRY_COMPARE(p.shownFrame(), 0);
        // 28 seeks are asked without waiting, from 28 down to 1.
        for (int i = 28; i >= 1; --i)
            p.seek(i);
        QTRY_COMPARE(p.shownFrame(), 1);
        // The extra 100 ms lets any late answer to an earlier seek arrive; the frame must still be
        // 1.
        QTest::qWait(100);
        QCOMPARE(p.shownFrame(), 1);
        QCOMPARE(shownNumber(p), 1);
    }

    // Played, the pictures go by in order at the film's rate and the play stops on the last.
    void playsAtTheFilmsRate()
    {
        VideoPlayer p;
        QVERIFY(openAndWait(p, m_film12));
        QTRY_COMPARE(p.shownFrame(), 0);
        QList<int> seen;
        // Records the number read from each shown picture while the film plays.
        connect(&p, &VideoPlayer::shownFrameChanged, &p,
                [&] { seen.append(zvtest::numberOfPicture(p.picture())); });
        QElapsedTimer clock;
        clock.start();
        p.play();
        QVERIFY(p.playing());
        // Play ends by itself on the last frame; the timeout covers the two seconds of the film.
        QTRY_VERIFY_WITH_TIMEOUT(!p.playing(), 10000);
        const qint64 ms = clock.elapsed();
        // 24 pictures end on index 23.
        QCOMPARE(p.shownFrame(), 23);
        QCOMPARE(shownNumber(p), 23);
        // 24 pictures at 12 a second: two seconds, not as fast as the decoder goes.
        QVERIFY2(ms >= 1800, qPrintable(QString::number(ms)));
        QVERIFY(!seen.isEmpty());
        // Numbers must only rise: pictures may be skipped, but never shown out of order.
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] > seen[i - 1]);
        QCOMPARE(seen.last(), 23);
        // Played again from the end: from the start.
        p.play();
        QTRY_COMPARE(p.shownFrame(), 0);
        // stop ends the play at once, as playing() confirms.
        p.stop();
        QVERIFY(!p.playing());
    }

    // The film's sound plays while the pictures play and stops on a step.
    void soundFollowsThePlay()
    {
        const QString path = m_dir.filePath(QStringLiteral("sound.mp4"));
        QString error;
        // H264 is used where an encoder exists, otherwise VP9.
        const VideoFormat::Codec codec =
            VideoWriter::encoderAvailable(VideoFormat::H264) ? VideoFormat::H264 : VideoFormat::VP9;
        // 25 pictures at 25 a second with a tone track: one second of sound.
        QVERIFY2(writeFilm(path, 25, 25, codec, true, &error), qPrintable(error));
        VideoPlayer p;
        auto output = std::make_unique<PacedAudioOutput>();
        // A plain pointer is kept for the checks after ownership passes to the player.
        PacedAudioOutput *out = output.get();
        // The counters are atomic so the tap can add to them from whatever thread calls it while
        // the test reads them.
        std::atomic<qint64> taken{0};
        std::atomic<qint64> loud{0};
        out->setTap([&](const float *samples, qint64 frames) {
            taken += frames;
            // frames * 2 covers both interleaved channels; a call counts as loud if any sample
            // exceeds 0.1 in size.
            for (qint64 i = 0; i < frames * 2; ++i)
                if (std::abs(samples[i]) > 0.1f) {
                    ++loud;
                    // Each tap call adds at most one to loud.
                    break;
                }
        });
        p.setAudioOutput(std::move(output));
        QVERIFY(openAndWait(p, path));
        QCOMPARE(p.status(), VideoPlayer::Ready);
        QVERIFY(p.hasSound());
        p.play();
        // Waiting until frame 5 gives the output time to start and take samples.
        QTRY_VERIFY(p.shownFrame() >= 5);
        QVERIFY(out->isRunning());
        QVERIFY(taken.load() > 0);
        QTRY_VERIFY(loud.load() > 0);
        // The pictures follow the sound's clock: the frame shown is where the sound is.
        const int at = p.shownFrame();
        // A step ends the play and stops the sound output.
        p.stepForward();
        QVERIFY(!p.playing());
        QVERIFY(!out->isRunning());
        QTRY_COMPARE(p.shownFrame(), p.position());
        // The step moves on from where play had got to, so the position is at least one past the
        // frame noted.
        QVERIFY(p.position() >= at + 1);
        QCOMPARE(shownNumber(p), p.position());
    }

    // Without a sound output the film still plays, on a clock, and says it is silent.
    void playsSilentlyWithoutASoundOutput()
    {
        // An output whose start always fails, as on a machine with no sound card.
        class NoCard : public AudioOutput
        {
        public:
            bool start(const Format &, Source) override { return false; }
            void stop() override {}
            void setVolume(double) override {}
            qint64 playedFrames() const override { return 0; }
            QString errorString() const override { return QStringLiteral("no card"); }
        };
        const QString path = m_dir.filePath(QStringLiteral("silent.mp4"));
        QString error;
        const VideoFormat::Codec codec =
            VideoWriter::encoderAvailable(VideoFormat::H264) ? VideoFormat::H264 : VideoFormat::VP9;
        QVERIFY2(writeFilm(path, 12, 12, codec, true, &error), qPrintable(error));
        VideoPlayer p;
        p.setAudioOutput(std::make_unique<NoCard>());
        QVERIFY(openAndWait(p, path));
        QVERIFY(p.hasSound());
        // Silence is reported only once play has tried to start the output.
        QVERIFY(!p.soundSilent());
        p.play();
        QVERIFY(p.soundSilent());
        // Play still runs on its own clock to the last of the 12 pictures.
        QTRY_VERIFY_WITH_TIMEOUT(!p.playing(), 10000);
        QCOMPARE(p.shownFrame(), 11);
        QCOMPARE(shownNumber(p), 11);
    }

    void refusesWhatIsNoFilm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("text") << "text";
        QTest::newRow("empty") << "empty";
        QTest::newRow("sound only") << "sound";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("folder") << "folder";
    }
    void refusesWhatIsNoFilm()
    {
        QFETCH(QString, kind);
        // Each kind is named with .mp4 whatever it holds; "missing" creates nothing at the path.
        const QString path = m_dir.filePath(kind + QStringLiteral(".mp4"));
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("This is a note about the shot, not a film.\n");
        } else if (kind == QLatin1String("empty")) {
            QFile f(path);
            // The file is opened and closed with no bytes written.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("sound")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sound only: WAV bytes under a film's name.
            f.write(zvsound::toneWav(0.1, 0.5, 0.1));
        } else if (kind == QLatin1String("damaged")) {
            QFile in(m_film25);
            QVERIFY(in.open(QIODevice::ReadOnly));
            // Every third byte of a good film is flipped by a fixed mask.
            QByteArray bytes = in.readAll();
            // The container's header says where the pictures are; garbled, nothing is found.
            for (int i = 0; i < bytes.size(); i += 3)
                bytes[i] = char(bytes[i] ^ 0x5a);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else if (kind == QLatin1String("folder")) {
            // A folder stands at the path where a file is expected.
            QVERIFY(QDir().mkpath(path));
        }
        VideoPlayer p;
        QSignalSpy status(&p, &VideoPlayer::statusChanged);
        // open accepts the path and the failure comes later as a status, so the wait itself
        // succeeds.
        QVERIFY(openAndWait(p, path));
        QCOMPARE(p.status(), VideoPlayer::Failed);
        // The error message names the file that was refused.
        QVERIFY2(p.errorString().contains(kind + QStringLiteral(".mp4")),
                 qPrintable(p.errorString()));
        // After the failure there is no picture, shown frame is -1, the player is not loaded and
        // there is no rate text.
        QVERIFY(p.picture().isNull());
        QCOMPARE(p.shownFrame(), -1);
        QVERIFY(!p.loaded());
        QVERIFY(p.rateText().isEmpty());
        // Nothing to play or step.
        p.play();
        p.stepForward();
        QVERIFY(!p.playing());
        // Play and step leave the position at 0.
        QCOMPARE(p.position(), 0);

        // A good film after the bad one plays, and the message goes.
        QVERIFY(openAndWait(p, m_film12));
        QCOMPARE(p.status(), VideoPlayer::Ready);
        // A successful open clears the earlier message.
        QVERIFY(p.errorString().isEmpty());
        QTRY_COMPARE(shownNumber(p), 0);
    }

    // openUrl refuses a remote URL at once, failing with the host in its message, and accepts a
    // local file URL.
    void refusesAFilmAwayFromThisComputer()
    {
        VideoPlayer p;
        QVERIFY(!p.openUrl(QUrl(QStringLiteral("https://example.com/film.mp4"))));
        QCOMPARE(p.status(), VideoPlayer::Failed);
        QVERIFY(p.errorString().contains(QStringLiteral("example.com")));
        QVERIFY(p.openUrl(QUrl::fromLocalFile(m_film12)));
        QTRY_COMPARE(p.status(), VideoPlayer::Ready);
    }

    // A film whose container promises more pictures than it holds ends where its pictures do.
    void aFilmCutShortEndsWhereItBreaks()
    {
        // WebM says its length in its header but counts no pictures: cut after part of them.
        if (!VideoWriter::encoderAvailable(VideoFormat::VP9))
            QSKIP("this system's libraries have no VP9 encoder");
        const QString whole = m_dir.filePath(QStringLiteral("long.webm"));
        QString error;
        // 29 pictures at 25 a second, without sound, as VP9 WebM.
        QVERIFY2(writeFilm(whole, 29, 25, VideoFormat::VP9, false, &error), qPrintable(error));
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString cut = m_dir.filePath(QStringLiteral("cut.webm"));
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Only the first two thirds of the bytes are kept, so the later pictures are gone.
        out.write(bytes.left(bytes.size() * 2 / 3));
        out.close();

        VideoPlayer p;
        QVERIFY(openAndWait(p, cut));
        QCOMPARE(p.status(), VideoPlayer::Ready);
        const int promised = p.frameCount();
        // At first the count comes from the header, which still says 29.
        QCOMPARE(promised, 29);
        // Asking for the last promised picture makes the player decode toward the break.
        p.seek(promised - 1);
        // The frame count shrinks once decoding finds where the pictures end.
        QTRY_VERIFY(p.frameCount() < promised);
        // The shown picture is the last one that really exists, and its painted number agrees.
        QTRY_COMPARE(p.shownFrame(), p.frameCount() - 1);
        QCOMPARE(shownNumber(p), p.frameCount() - 1);
        // The cut keeps more than one picture.
        QVERIFY(p.frameCount() > 1);
    }
};

ZV_TEST_MAIN(TestVideoPlayer)
#include "tst_videoplayer.moc"
