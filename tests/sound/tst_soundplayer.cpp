// SoundPlayer on the paced output with a virtual clock: the audio clock follows the output over
// minutes, silence plays before and after the sound, scrubbing takes exactly one frame period of
// samples and stops; the paced output itself; the sound card's output without a sound server.
#include "sound/audiooutput.h"
#include "sound/audiopulldevice.h"
#include "sound/pacedaudiooutput.h"
#include "sound/soundplayer.h"
#include "soundfixtures.h"
#include "testsupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace soundtest;

namespace
{

constexpr qint64 Rate = 48000;
constexpr qint64 BlockFrames = 1024; // what the paced output takes from its source at a time
constexpr double ToneSeconds = 2.0;

// A virtual clock for the paced output.
struct VirtualClock {
    qint64 ns = 0;
    PacedAudioOutput::Clock clock()
    {
        return [this] { return ns; };
    }
};

// An output that cannot start, as a machine without a sound server.
class DeadOutput : public AudioOutput
{
public:
    bool start(const Format &, Source) override { return false; }
    void stop() override {}
    void setVolume(double) override {}
    qint64 playedFrames() const override { return 0; }
    QString errorString() const override { return QStringLiteral("no card"); }
};

// Waits (without a time limit that could fail a slow machine's run) until the worker has made
// `frames` ahead; a hang is caught by the test's own time-out.
bool waitForBuffer(const SoundPlayer &player, qint64 frames)
{
    while (player.bufferedFrames() < frames) {
        if (!player.isPlaying())
            return false;
        QThread::usleep(200);
    }
    return true;
}

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tone;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = m_dir.filePath("tone.wav");
        QVERIFY(writeToneWav(m_tone, int(Rate), 2, ToneSeconds));
    }

    void clockFollowsTheOutput_data()
    {
        QTest::addColumn<double>("from");
        QTest::newRow("from a second before the sound") << -1.0;
        QTest::newRow("from inside the sound") << 0.75;
    }
    // Five simulated minutes: the position stays with the clock, the samples are the tone where
    // the sound is and silence before and after it.
    void clockFollowsTheOutput()
    {
        QFETCH(double, from);
        VirtualClock clock;
        auto output = std::make_unique<PacedAudioOutput>(clock.clock());
        PacedAudioOutput *paced = output.get();
        qint64 taken = 0, wrongSamples = 0;
        paced->setTap([&](const float *s, qint64 frames) {
            for (qint64 i = 0; i < frames; ++i, ++taken) {
                const double t = from + double(taken) / Rate;
                const double want = t >= 0 && t < ToneSeconds ? tone(t) : 0.0;
                if (qAbs(s[2 * i] - want) > 1e-3 || s[2 * i + 1] != s[2 * i])
                    ++wrongSamples;
            }
        });
        SoundPlayer player(std::move(output));
        QVERIFY(player.setFile(m_tone));
        QSignalSpy playing(&player, &SoundPlayer::playingChanged);
        player.play(from);
        QVERIFY(player.isPlaying());
        QCOMPARE(playing.count(), 1);

        const qint64 stepNs = 20'000'000;       // 20 ms a step
        const qint64 totalNs = 300'000'000'000; // five minutes
        const qint64 stepFrames = stepNs * Rate / 1'000'000'000;
        double worst = 0;
        while (clock.ns < totalNs) {
            QVERIFY(waitForBuffer(player, stepFrames));
            clock.ns += stepNs;
            paced->pump();
            const double expected = from + clock.ns / 1e9;
            worst = std::max(worst, qAbs(player.position() - expected));
        }
        QVERIFY2(worst <= double(BlockFrames) / Rate, qPrintable(QString::number(worst)));
        QCOMPARE(taken, totalNs * Rate / 1'000'000'000);
        QCOMPARE(wrongSamples, qint64(0));

        player.stop();
        QVERIFY(!player.isPlaying());
        QCOMPARE(playing.count(), 2);
        QVERIFY(qAbs(player.position() - (from + 300.0)) <= double(BlockFrames) / Rate);
    }

    void scrubTakesOneFramePeriod_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("from");
        QTest::newRow("24 fps") << 24.0 << 0.5;
        QTest::newRow("25 fps") << 25.0 << 1.0;
        QTest::newRow("29.97 fps") << 30000.0 / 1001.0 << 0.25;
        QTest::newRow("12 fps before the sound") << 12.0 << -0.02;
        QTest::newRow("60 fps after the end") << 60.0 << 3.0;
    }
    void scrubTakesOneFramePeriod()
    {
        QFETCH(double, fps);
        QFETCH(double, from);
        VirtualClock clock;
        auto output = std::make_unique<PacedAudioOutput>(clock.clock());
        PacedAudioOutput *paced = output.get();
        qint64 taken = 0;
        paced->setTap([&](const float *, qint64 frames) { taken += frames; });
        SoundPlayer player(std::move(output));
        QVERIFY(player.setFile(m_tone));
        QSignalSpy playing(&player, &SoundPlayer::playingChanged);

        const qint64 span = std::llround(Rate / fps);
        player.playSpan(from, 1.0 / fps);
        QVERIFY(player.isPlaying());
        QVERIFY(waitForBuffer(player, span));
        for (int i = 0; i < 10; ++i) {
            clock.ns += 100'000'000;
            paced->pump();
        }
        QTRY_VERIFY(!player.isPlaying());
        QCOMPARE(playing.count(), 2);
        QCOMPARE(taken, span);
        QVERIFY(qAbs(player.position() - (from + double(span) / Rate)) < 1e-9);
    }

    void refusesABrokenFileAndKeepsTheLastOne()
    {
        QFile text(m_dir.filePath("notes.wav"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("not a sound\n").repeated(100));
        text.close();
        SoundPlayer player(std::make_unique<PacedAudioOutput>());
        QVERIFY(player.setFile(m_tone));
        QVERIFY(!player.setFile(text.fileName()));
        QVERIFY(player.errorString().contains("notes.wav"));
        QCOMPARE(player.file(), m_tone);
        QVERIFY(player.setFile(QString()));
        QVERIFY(player.file().isEmpty());
    }

    // Without a card the player plays on its stand-in, so the clock still runs.
    void fallsBackWhenTheCardCannotStart()
    {
        SoundPlayer player(std::make_unique<DeadOutput>());
        QVERIFY(player.setFile(m_tone));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot start"));
        player.play(0.0);
        QVERIFY(player.isPlaying());
        QTRY_VERIFY(player.position() > 0.02);
        player.setVolume(0.5);
        player.setMuted(true);
        // Destroyed while playing: the worker is joined cleanly.
    }

    void pacedOutputHoldsToWhatItWasGiven_data()
    {
        QTest::addColumn<qint64>("given");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qint64>("played");
        QTest::newRow("clock behind the source") << qint64(100000) << qint64(1000) << qint64(48000);
        QTest::newRow("source runs dry") << qint64(30000) << qint64(1000) << qint64(30000);
        QTest::newRow("nothing given") << qint64(0) << qint64(500) << qint64(0);
    }
    void pacedOutputHoldsToWhatItWasGiven()
    {
        QFETCH(qint64, given);
        QFETCH(qint64, elapsedMs);
        QFETCH(qint64, played);
        VirtualClock clock;
        PacedAudioOutput output(clock.clock());
        qint64 left = given;
        QVERIFY(output.start({48000, 2}, [&](float *out, qint64 frames) {
            const qint64 n = std::min(frames, left);
            std::fill(out, out + 2 * n, 0.25f);
            left -= n;
            return n;
        }));
        for (qint64 ms = 0; ms < elapsedMs; ms += 10) {
            clock.ns += 10'000'000;
            output.pump();
        }
        QCOMPARE(output.playedFrames(), played);
        // Once dry, time passing adds nothing.
        clock.ns += 1'000'000'000;
        output.pump();
        QVERIFY(output.playedFrames() <= given);
        output.stop();
        QVERIFY(output.playedFrames() <= given);
        QVERIFY(!output.isRunning());
    }

    // What the card's output hands the sink: silence where the source runs short, and the clock
    // told which frames were the source's.
    void pullDeviceFillsGapsWithUncountedSilence()
    {
        qint64 budget = 600;
        AudioPullDevice device(2, [&](float *out, qint64 frames) {
            const qint64 n = std::min(frames, budget);
            std::fill(out, out + 2 * n, 0.5f);
            budget -= n;
            return n;
        });
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        std::vector<float> got(2 * 1000, -1.0f);
        QCOMPARE(device.read(reinterpret_cast<char *>(got.data()), 8 * 1000), qint64(8 * 1000));
        QCOMPARE(got[2 * 599 + 1], 0.5f);
        QCOMPARE(got[2 * 600], 0.0f);
        QCOMPARE(got[2 * 999 + 1], 0.0f);
        QCOMPARE(device.givenFrames(), qint64(600));
        budget = 1000;
        QCOMPARE(device.read(reinterpret_cast<char *>(got.data()), 8 * 500), qint64(8 * 500));
        QCOMPARE(got[2 * 499], 0.5f);
        // Only whole frames are handed out.
        QCOMPARE(device.read(reinterpret_cast<char *>(got.data()), 13), qint64(8));
        QCOMPARE(device.givenFrames(), qint64(1101));
        const std::pair<qint64, qint64> within[] = {{300, 300},  {600, 600},  {800, 600},
                                                    {1000, 600}, {1200, 800}, {1501, 1101}};
        for (const auto &[handed, source] : within)
            QCOMPARE(device.sourceFramesWithin(handed), source);
    }

    void cardOutputFailsCleanlyWithoutASoundServer()
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("this machine has a sound output");
        QtAudioOutput output;
        bool asked = false;
        QVERIFY(!output.start({48000, 2}, [&](float *, qint64) {
            asked = true;
            return qint64(0);
        }));
        QVERIFY(!output.errorString().isEmpty());
        QCOMPARE(output.playedFrames(), qint64(0));
        output.stop();
        QVERIFY(!asked);
    }
};

ZV_TEST_MAIN_CORE(TestSoundPlayer)
#include "tst_soundplayer.moc"
