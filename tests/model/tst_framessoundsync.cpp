// The frames model with a sound track above it: sound edits share the one undo history with
// frame edits, and forward playback shows the frame the sound is at (a virtual audio clock
// here), through loops, hidden frames and fractional rates; backward and pendulum play stay on
// the timer, silent.
#include <QtTest>
#include <cmath>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;

namespace
{
// A sound whose clock the test moves: start() places it on a timeline frame, advance() plays
// some seconds of it.
struct VirtualSound {
    bool present = true;
    bool playing = false;
    double startFrame = 0; // where the last start() placed it
    double played = 0;     // seconds since that start
    double fps = 25;
    int starts = 0;
    int stops = 0;

    FramesModel::PlaybackSound hooks()
    {
        FramesModel::PlaybackSound s;
        s.available = [this] { return present; };
        s.start = [this](double frame, qreal rate) {
            startFrame = frame;
            played = 0;
            fps = rate;
            playing = true;
            ++starts;
        };
        s.stop = [this] {
            playing = false;
            ++stops;
        };
        s.frame = [this] { return startFrame + played * fps; };
        return s;
    }
    double frame() const { return startFrame + played * fps; }
};

bool startPlayback(FramesModel &m)
{
    m.play();
    return QTest::qWaitFor([&] { return m.playing(); }, 10000);
}
} // namespace

class TestFramesSoundSync : public QObject
{
    Q_OBJECT
private slots:
    void soundStepsShareTheHistory();
    void pictureFollowsTheSound_data();
    void pictureFollowsTheSound();
    void noLoopStopsAtTheRangeEnd();
    void removedTrackHandsBackToTheTimer();
    void backwardAndPendulumAreSilent_data();
    void backwardAndPendulumAreSilent();
};

void TestFramesSoundSync::soundStepsShareTheHistory()
{
    Fixture f(3);
    QList<QVariantMap> applied;
    f->setForeignStepApplier([&](const QVariantMap &m) { applied << m; });
    const QVariantMap a{{"offset", 0}}, b{{"offset", 5}};

    f->switchMirroredOnSingleFrame(1); // a frame edit
    f->recordForeignStep(a, b);        // then a sound edit
    QCOMPARE(f->undoCount(), 2);
    QVERIFY(f->data(f->index(1), Ov::Mirrored).toBool());
    QCOMPARE(f->historySnapshots().size(), 2); // the frame step's two halves only

    f->undo(); // the latest edit: the sound's
    QCOMPARE(applied, QList<QVariantMap>{a});
    QVERIFY(f->data(f->index(1), Ov::Mirrored).toBool());
    f->undo(); // then the frame's
    QVERIFY(!f->data(f->index(1), Ov::Mirrored).toBool());
    QCOMPARE(applied.size(), 1);

    f->redo();
    QVERIFY(f->data(f->index(1), Ov::Mirrored).toBool());
    f->redo();
    QCOMPARE(applied, (QList<QVariantMap>{a, b}));

    // A new edit after an undo drops the undone sound step, as it does frame steps.
    f->undo();
    f->switchMirroredOnSingleFrame(2);
    QCOMPARE(f->undoCount(), 2);
    f->redo();
    QCOMPARE(applied.size(), 3);
}

void TestFramesSoundSync::pictureFollowsTheSound_data()
{
    QTest::addColumn<qreal>("fps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("rangeStart");
    QTest::addColumn<int>("rangeEnd");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<double>("tick"); // seconds between ticks, never a whole period
    QTest::newRow("25 fps, whole timeline") << 25.0 << 100 << 0 << 99 << QList<int>{} << 0.0137;
    QTest::newRow("23.976 fps, a range") << 23.976 << 200 << 40 << 139 << QList<int>{} << 0.0091;
    QTest::newRow("12.5 fps, hidden frames")
        << 12.5 << 60 << 0 << 59 << QList<int>{0, 7, 8, 30} << 0.0213;
    QTest::newRow("60 fps, long ticks") << 60.0 << 500 << 10 << 409 << QList<int>{409} << 0.0407;
}

void TestFramesSoundSync::pictureFollowsTheSound()
{
    QFETCH(qreal, fps);
    QFETCH(int, frames);
    QFETCH(int, rangeStart);
    QFETCH(int, rangeEnd);
    QFETCH(QList<int>, hidden);
    QFETCH(double, tick);
    Fixture f(frames);
    for (int row : hidden)
        f->setData(f->index(row), true, Ov::Hidden);
    VirtualSound sound;
    f->setPlaybackSound(sound.hooks());
    f->setTimelineFps(fps);
    f->setTimelineRangeStart(rangeStart);
    f->setTimelineRangeEnd(rangeEnd);
    f->setCurrentIndex(rangeStart);
    f->setPlayDirection(Ov::Forward);
    f->setLoop(true);
    fps = f->timelineFps(); // as the model keeps it (two decimals)
    QVERIFY(startPlayback(*f.model));
    QVERIFY(f->followsSound());
    QCOMPARE(sound.starts, 1);
    // From the first visible frame of the range.
    int firstVisible = rangeStart;
    while (hidden.contains(firstVisible))
        ++firstVisible;
    QCOMPARE(sound.startFrame, double(firstVisible));

    // Five minutes of looped play, ticked by hand at a pace that never matches the rate: every
    // shown frame is the frame the sound is at (a hidden one: the last visible before it).
    const double span = (rangeEnd + 1 - rangeStart) / fps;
    const int ticks = int(300.0 / tick);
    double elapsed = 0;
    for (int k = 0; k < ticks; ++k) {
        sound.played += tick;
        elapsed += tick;
        f->moveIndex();
        QVERIFY(f->playing());
        const double at = sound.frame();
        QVERIFY2(at >= rangeStart && at < rangeEnd + 1, qPrintable(QString::number(at)));
        int expected = int(std::floor(at));
        while (hidden.contains(expected) && expected > rangeStart)
            --expected;
        if (hidden.contains(expected)) // nothing visible before it: the first visible frame
            while (hidden.contains(expected))
                ++expected;
        QCOMPARE(f->currentIndex(), expected);
    }
    // The loops kept their exact length: the sound is where five minutes of it would be.
    const double lead = (firstVisible - rangeStart) / fps;
    const double wanted = rangeStart + std::fmod(elapsed + lead, span) * fps;
    QVERIFY2(std::abs(sound.frame() - wanted) < 1e-6 * fps * 300,
             qPrintable(QStringLiteral("%1 vs %2").arg(sound.frame()).arg(wanted)));
    QCOMPARE(sound.starts, 1 + int((elapsed + lead) / span));

    f->stop();
    QVERIFY(!sound.playing);
    QVERIFY(!f->followsSound());
}

void TestFramesSoundSync::noLoopStopsAtTheRangeEnd()
{
    Fixture f(20);
    VirtualSound sound;
    f->setPlaybackSound(sound.hooks());
    f->setTimelineFps(10);
    f->setTimelineRangeEnd(19);
    f->setCurrentIndex(0);
    f->setPlayDirection(Ov::Forward);
    f->setLoop(false);
    QVERIFY(startPlayback(*f.model));
    sound.played = 1.95;
    f->moveIndex();
    QCOMPARE(f->currentIndex(), 19);
    QVERIFY(f->playing());
    sound.played = 2.0;
    f->moveIndex();
    QVERIFY(!f->playing());
    QVERIFY(!sound.playing);
    QCOMPARE(f->currentIndex(), 19);
}

void TestFramesSoundSync::removedTrackHandsBackToTheTimer()
{
    Fixture f(20);
    VirtualSound sound;
    f->setPlaybackSound(sound.hooks());
    f->setTimelineFps(10);
    f->setTimelineRangeEnd(19);
    f->setCurrentIndex(0);
    f->setPlayDirection(Ov::Forward);
    QVERIFY(startPlayback(*f.model));
    sound.played = 0.5;
    f->moveIndex();
    QCOMPARE(f->currentIndex(), 5);
    sound.present = false; // the track is removed (or undone) while playing
    f->moveIndex();
    QVERIFY(!f->followsSound());
    QCOMPARE(sound.stops, 1);
    f->moveIndex();
    QCOMPARE(f->currentIndex(), 6); // the timer counts on from where the sound was
    QVERIFY(f->playing());
    f->stop();
}

void TestFramesSoundSync::backwardAndPendulumAreSilent_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("pendulum");
    QTest::addColumn<bool>("present");
    QTest::newRow("backward") << int(Ov::Backward) << false << true;
    QTest::newRow("pendulum") << int(Ov::Forward) << true << true;
    QTest::newRow("no sound") << int(Ov::Forward) << false << false;
}

void TestFramesSoundSync::backwardAndPendulumAreSilent()
{
    QFETCH(int, direction);
    QFETCH(bool, pendulum);
    QFETCH(bool, present);
    Fixture f(6);
    VirtualSound sound;
    sound.present = present;
    f->setPlaybackSound(sound.hooks());
    f->setTimelineFps(0.01); // the timer never fires: ticks by hand
    f->setTimelineRangeEnd(5);
    f->setCurrentIndex(direction == Ov::Backward ? 5 : 0);
    f->setPlayDirection(direction);
    f->setLoop(true);
    f->setPendulum(pendulum);
    QVERIFY(startPlayback(*f.model));
    QVERIFY(!f->followsSound());
    QList<int> got;
    for (int k = 0; k < 4; ++k) {
        f->moveIndex();
        got << f->currentIndex();
    }
    QCOMPARE(got, direction == Ov::Backward ? (QList<int>{5, 4, 3, 2}) : (QList<int>{0, 1, 2, 3}));
    QCOMPARE(sound.starts, 0);
    f->stop();
}

ZV_TEST_MAIN_CORE(TestFramesSoundSync)
#include "tst_framessoundsync.moc"
