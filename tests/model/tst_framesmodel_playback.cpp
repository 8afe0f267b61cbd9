// The playback range and clock: sizes and timings, rate writes, and the frame sequences that
// ticks produce for loop, no loop, pendulum, backward and hidden frames.
#include <QtTest>
#include <cmath>
#include <limits>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;

namespace
{
// A rate so low that the move timer never fires during a test: ticks are driven by hand.
constexpr qreal kHandDriven = 0.01;

// play() may not start at once, since it first runs an action. This waits up to 10 s for playing()
// and returns false if playback never started.
bool startPlayback(FramesModel &m)
{
    m.play();
    return QTest::qWaitFor([&] { return m.playing(); }, 10000);
}
} // namespace

// Tests of FramesModel playback. Ticks are driven by calling moveIndex directly, except in
// timerDrivesPlayback.
class TestFramesPlayback : public QObject
{
    Q_OBJECT
private slots:
    void rangeTimings_data();
    void rangeTimings();
    void rateWrites_data();
    void rateWrites();
    void rangeCheck();
    void addedFramesJoinAnAutoRange_data();
    void addedFramesJoinAnAutoRange();
    void readFramesKeepTheStoredRange();
    void ticks_data();
    void ticks();
    void stopCancelsPendingStart();
    void allHiddenDoesNotStart();
    void singleFrameCannotPlay();
    void rangeChangeStops();
    void flipFlopStops();
    void measuredRate();
    void playRefusedWhileBusy();
    void rewind();
    void timerDrivesPlayback();
};

// Each row gives the range ends, the rate, the expected range size, the duration in ms and the
// interval in ms.
void TestFramesPlayback::rangeTimings_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<qreal>("fps");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("duration");
    QTest::addColumn<int>("interval");
    // A one-frame range counts as size 0 with a duration of 0.
    QTest::newRow("one frame") << 3 << 3 << 25.0 << 0 << 0.0 << 0;
    // 2 frames at 25 fps: 2 × 40 ms = 80 ms. Reversed ends on the next row give the same result.
    QTest::newRow("two frames") << 3 << 4 << 25.0 << 2 << 80.0 << 40;
    QTest::newRow("reversed ends") << 4 << 3 << 25.0 << 2 << 80.0 << 40;
    // 24 frames at 12 fps last 2000 ms. The interval is 1000/12 ≈ 83.3, compared as 83; at 24 fps,
    // 1000/24 ≈ 41.7 is compared as 41.
    QTest::newRow("12 fps") << 0 << 23 << 12.0 << 24 << 2000.0 << 83;
    QTest::newRow("24 fps") << 0 << 23 << 24.0 << 24 << 1000.0 << 41;
}

void TestFramesPlayback::rangeTimings()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(qreal, fps);
    QFETCH(int, size);
    QFETCH(qreal, duration);
    QFETCH(int, interval);
    Fixture f(30, false);
    f->setTimelineFps(fps);
    f->setTimelineRangeStart(start);
    f->setTimelineRangeEnd(end);
    QCOMPARE(f->timelineRangeSize(), size);
    QCOMPARE(f->duration(), duration);
    if (size > 0) // a one-frame range keeps the interval of the range before it
        QCOMPARE(int(f->interval()), interval);
}

// Each row gives the written rate and what timelineFps must hold afterwards. 25.0 means the write
// was refused and the starting rate stayed.
void TestFramesPlayback::rateWrites_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("stored");
    // Only two decimals are kept, cut off rather than rounded: 23.976 becomes 23.97 and 29.999
    // becomes 29.99.
    QTest::newRow("two decimals kept") << 23.976 << 23.97;
    QTest::newRow("29.999") << 29.999 << 29.99;
    QTest::newRow("1000 fps, 1 ms") << 1000.0 << 1000.0;
    QTest::newRow("zero") << 0.0 << 25.0;
    QTest::newRow("negative") << -5.0 << 25.0;
    QTest::newRow("nan") << std::numeric_limits<qreal>::quiet_NaN() << 25.0;
    QTest::newRow("infinite") << std::numeric_limits<qreal>::infinity() << 25.0;
    // 0.004 cuts down to 0.00 and is refused like zero. 1500 fps would need a period under 1 ms
    // and is refused, while 1000 fps (exactly 1 ms) is kept.
    QTest::newRow("truncates to zero") << 0.004 << 25.0;
    QTest::newRow("period below 1 ms") << 1500.0 << 25.0;
}

void TestFramesPlayback::rateWrites()
{
    QFETCH(qreal, value);
    QFETCH(qreal, stored);
    Fixture f(10);
    f->setTimelineRangeEnd(9);
    QSignalSpy changed(f.model.get(), &FramesModel::changed);
    QSignalSpy rate(f.model.get(), &FramesModel::timelineFpsChanged);
    // A refusal is inferred from an expected value of 25.0, so a row that writes exactly 25 would
    // be checked as a refusal.
    const bool refused = stored == 25.0;
    if (refused)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Refused frame rate")));
    f->setTimelineFps(value);
    QCOMPARE(f->timelineFps(), stored);
    // A refused write emits neither signal; an accepted one emits each signal exactly once.
    QCOMPARE(rate.count(), refused ? 0 : 1);
    QCOMPARE(changed.count(), refused ? 0 : 1);
    // The range 0..9 covers 10 frames, so whatever the write did, the duration must stay finite
    // and the interval at least 1 ms.
    QVERIFY(std::isfinite(f->duration()));
    QVERIFY(f->interval() >= 1);
}

// Every way a frame comes into the timeline, with the range as "Auto Extend" leaves it and as
// set by hand. The rows name the way; the model holds frames "0".."4" with range 0..4 before.
void TestFramesPlayback::addedFramesJoinAnAutoRange_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("autoExtend");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QStringList ways{"capture",
                           "capture of three",
                           "duplicate",
                           "duplicate selected",
                           "paste",
                           "import",
                           "undo of a deletion",
                           "undo of a bulk deletion",
                           "redo of an insertion"};
    // The frame count after each way, starting from 5. For example, capture of three adds 3 frames
    // (giving 8) and duplicating two selected frames gives 7. With Auto Extend the range end is
    // expected to be the count minus 1.
    const QList<int> counts{6, 8, 6, 7, 6, 7, 5, 5, 6};
    for (int i = 0; i < ways.size(); ++i) {
        const QByteArray name = ways[i].toLatin1();
        QTest::newRow((name + ", auto").constData())
            << ways[i] << true << counts[i] << 0 << counts[i] - 1;
    }
    // A range set by hand keeps its indexes (0..4, or what the check leaves of it).
    QTest::newRow("duplicate, by hand") << QStringLiteral("duplicate") << false << 6 << 0 << 4;
    QTest::newRow("capture, by hand") << QStringLiteral("capture") << false << 6 << 0 << 4;
}

void TestFramesPlayback::addedFramesJoinAnAutoRange()
{
    QFETCH(QString, way);
    QFETCH(bool, autoExtend);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, end);
    Fixture f(5);
    // The Auto Extend setting is set before the range, so the range is 0..4 whichever way the row
    // goes.
    f->setAutoMaximizeRange(autoExtend);
    f->setTimelineRangeStart(0);
    f->setTimelineRangeEnd(4);
    const QVariantMap shot{{QStringLiteral("capFull"), QStringLiteral("shot")}};
    if (way == QLatin1String("capture")) {
        f->setShootMultipleFrames(0);
        f->appendFrame(shot, true);
    } else if (way == QLatin1String("capture of three")) {
        f->setShootMultipleFrames(2);
        f->appendFrame(shot, true);
    } else if (way == QLatin1String("duplicate")) {
        f->duplicateSingleFrame(4, Ov::CaptureModeAppend, 4, true, 1);
    } else if (way == QLatin1String("duplicate selected")) {
        f->switchSelectionOnSingleFrame(3);
        f->switchSelectionOnSingleFrame(4);
        f->actionOnSelectedFrames(Ov::ActDuplicateFrames);
        QVERIFY(zvframes::waitIdle(*f.model));
    } else if (way == QLatin1String("paste")) {
        f->setCurrentIndex(4);
        f->copyFrame();
        // pasteFrame must return 4, the current row. The duplicate made at that row is what adds
        // the frame.
        const int k = f->pasteFrame();
        QCOMPARE(k, 4);
        f->duplicateSingleFrame(k, Ov::CaptureModeAppend, f->currentIndex(), true, 1);
    } else if (way == QLatin1String("import")) {
        // As pictures are placed: appended one by one, each recorded for undo.
        for (int i = 0; i < 2; ++i)
            f->appendFrame(shot, false, -1, true, false, true);
    } else if (way == QLatin1String("undo of a deletion")) {
        f->removeSingleFrame(4, true, true);
        // Deleting the last frame pulls the range end back to 3. The undo must then stretch it to
        // 4 again.
        QCOMPARE(f->timelineRangeEnd(), 3);
        f->undo();
    } else if (way == QLatin1String("undo of a bulk deletion")) {
        f->switchSelectionOnSingleFrame(1);
        f->switchSelectionOnSingleFrame(4);
        f->actionOnSelectedFrames(Ov::ActDelete);
        QVERIFY(zvframes::waitIdle(*f.model));
        QCOMPARE(f->framesCount(), 3);
        // The two-frame bulk delete takes two undos to bring both frames back, making 5.
        f->undo();
        f->undo();
    } else if (way == QLatin1String("redo of an insertion")) {
        f->appendFrame(shot, false, 4);
        f->undo();
        f->redo();
    } else {
        QFAIL("unknown way");
    }
    QCOMPARE(f->framesCount(), count);
    QCOMPARE(f->timelineRangeStart(), start);
    QCOMPARE(f->timelineRangeEnd(), end);
    // The size is end - start + 1, which holds because every row ends with more than one frame in
    // the range.
    QCOMPARE(f->timelineRangeSize(), end - start + 1);
}

// A project's frames come in while the model is not loaded: the range stored with the project
// is the one that counts, "Auto Extend" or not.
void TestFramesPlayback::readFramesKeepTheStoredRange()
{
    // An empty fixture created with false. It has Auto Extend on from the start, as the next line
    // requires.
    Fixture f(0, false);
    QVERIFY(f->autoMaximizeRange());
    f->setTimelineRangeStart(2);
    f->setTimelineRangeEnd(5);
    // The 10 frames arrive before the model is loaded, and the range 2..5 is still 2..5 after
    // loading.
    f.fill(10);
    f->setLoaded(true);
    QCOMPARE(f->timelineRangeStart(), 2);
    QCOMPARE(f->timelineRangeEnd(), 5);
    // The frames of another project imported afterwards do join it.
    f->setLoaded(false);
    f.fill(3);
    f->setLoaded(true);
    // Covering the new rows 10..12 moves only the end, to 12; the start stays 2.
    f->coverAddedFrames(10, 12);
    QCOMPARE(f->timelineRangeStart(), 2);
    QCOMPARE(f->timelineRangeEnd(), 12);
}

void TestFramesPlayback::rangeCheck()
{
    // A stored range of 12..40 does not fit 10 frames and is clamped to 0..9 when the model is
    // loaded.
    Fixture f(10, false);
    f->setTimelineRangeStart(12);
    f->setTimelineRangeEnd(40);
    f->setLoaded(true);
    QCOMPARE(f->timelineRangeStart(), 0);
    QCOMPARE(f->timelineRangeEnd(), 9);
    // With the reversed range 8..5 in place, removing row 0 leaves 9 frames, and both ends are
    // expected at 5.
    f->setTimelineRangeStart(8);
    f->setTimelineRangeEnd(5);
    f->removeSingleFrame(0, false);
    QCOMPARE(f->timelineRangeStart(), 5);
    QCOMPARE(f->timelineRangeEnd(), 5);
    f->setTimelineRangeEnd(8);
    f->setCurrentIndex(8);
    // Removing row 8, the current row and the last of 9 frames, moves both the current index and
    // the range end to 7.
    f->removeSingleFrame(8, false);
    QCOMPARE(f->currentIndex(), 7);
    QCOMPARE(f->timelineRangeEnd(), 7);
}

void TestFramesPlayback::ticks_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("pendulum");
    QTest::addColumn<QList<int>>("shown"); // current index after each tick
    QTest::addColumn<bool>("playingAfter");
    QTest::addColumn<int>("directionAfter");
    const int fwd = Ov::Forward, back = Ov::Backward;
    // With rows 2 and 4 hidden, the walk shows 0, 1, 3, 5 and then wraps to 0. The first tick
    // shows the current frame itself.
    QTest::newRow("hidden frames skipped, loop")
        << 6 << QList<int>{2, 4} << 0 << 5 << 0 << fwd << true << false
        << QList<int>{0, 1, 3, 5, 0, 1} << true << fwd;
    // A pendulum shows each end twice at the turn (3, 3 and 0, 0), and playDirection still reads
    // forward after the turn.
    QTest::newRow("pendulum") << 4 << QList<int>{} << 0 << 3 << 0 << fwd << true << true
                              << QList<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 1} << true << fwd;
    QTest::newRow("no loop stops at the end") << 6 << QList<int>{} << 1 << 4 << 1 << fwd << false
                                              << false << QList<int>{1, 2, 3, 4} << false << fwd;
    // The current row 5 lies outside 0..3, so playback begins at the range end 3. After 0 it runs
    // forward, and after 3 it wraps to 0.
    QTest::newRow("backward, loop without pendulum turns forward")
        << 6 << QList<int>{} << 0 << 3 << 5 << back << true << false
        << QList<int>{3, 2, 1, 0, 0, 1, 2, 3, 0} << true << fwd;
    QTest::newRow("backward, no loop") << 6 << QList<int>{} << 0 << 3 << 3 << back << false << false
                                       << QList<int>{3, 2, 1, 0} << false << back;
    QTest::newRow("starts from a frame inside the range")
        << 8 << QList<int>{} << 1 << 6 << 3 << fwd << true << false << QList<int>{3, 4, 5, 6, 1}
        << true << fwd;
    // A backward pendulum with row 0 hidden turns at 1 and at 3, and ends still reading backward.
    QTest::newRow("backward pendulum with hidden end")
        << 6 << QList<int>{0} << 0 << 3 << 3 << back << true << true
        << QList<int>{3, 2, 1, 1, 2, 3, 3} << true << back;
}

void TestFramesPlayback::ticks()
{
    QFETCH(int, frames);
    QFETCH(QList<int>, hidden);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, current);
    QFETCH(int, direction);
    QFETCH(bool, loop);
    QFETCH(bool, pendulum);
    QFETCH(QList<int>, shown);
    QFETCH(bool, playingAfter);
    QFETCH(int, directionAfter);
    Fixture f(frames);
    // Frames are hidden through the model's setData before any playback setting is made.
    for (int row : hidden)
        f->setData(f->index(row), true, Ov::Hidden);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeStart(start);
    f->setTimelineRangeEnd(end);
    f->setCurrentIndex(current);
    f->setPlayDirection(direction);
    f->setLoop(loop);
    f->setPendulum(pendulum);
    QSignalSpy directionSignal(f.model.get(), &FramesModel::playDirectionChanged);
    // Playback must really be running before the ticks, since a refused start would leave got
    // empty.
    QVERIFY(startPlayback(*f.model));
    QList<int> got;
    // One moveIndex call is one tick, and its resulting index is recorded. The loop stops once
    // playback ends, so rows without looping list only the ticks up to the stop.
    for (int k = 0; k < shown.size(); ++k) {
        if (!f->playing())
            break;
        f->moveIndex();
        got << f->currentIndex();
    }
    QCOMPARE(got, shown);
    QCOMPARE(f->playing(), playingAfter);
    QCOMPARE(f->playDirection(), directionAfter);
    // No playDirectionChanged is emitted during ticks, even in the row where playDirection ends at
    // a different value than it started with.
    QCOMPARE(directionSignal.count(), 0);
    f->stop();
    QVERIFY(f->paused());
    // After the stop, pointedGuid must be the GUID of the last frame shown.
    QCOMPARE(f->pointedGuid(), f->data(f->index(f->currentIndex()), Ov::GUID).toInt());
}

void TestFramesPlayback::stopCancelsPendingStart()
{
    Fixture f(10);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(9);
    bool everPlayed = false;
    connect(f.model.get(), &FramesModel::playingChanged, this, [&] { everPlayed |= f->playing(); });
    f->play();
    // Right after play() the model is still running its hidden-frame search, and playback has not
    // started yet.
    QCOMPARE(f->currentAction(), int(Ov::ActSearchHiddenFrames));
    f->stop();
    // The short wait lets anything queued by the cancelled start arrive. playingChanged must never
    // report playing.
    QTest::qWait(50);
    QVERIFY(!f->playing());
    QVERIFY(f->paused());
    QCOMPARE(f->currentAction(), 0);
    QVERIFY(!everPlayed);
    // The model is ready again: a bulk action starts.
    f->switchSelectionOnSingleFrame(1);
    f->actionOnSelectedFrames(Ov::ActDelete);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(f->framesCount(), 9);
}

void TestFramesPlayback::allHiddenDoesNotStart()
{
    // With every frame hidden, play is refused with a debug message and the model ends paused.
    Fixture f(4);
    for (int row = 0; row < 4; ++row)
        f->setData(f->index(row), true, Ov::Hidden);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(3);
    QTest::ignoreMessage(QtDebugMsg, "jump indexes list is empty");
    f->play();
    QVERIFY(zvframes::waitIdle(*f.model));
    QVERIFY(!f->playing());
    QVERIFY(f->paused());
    // Nothing is left half-started: a later play with a visible frame works.
    f->setData(f->index(2), false, Ov::Hidden);
    QVERIFY(startPlayback(*f.model));
    f->moveIndex();
    QCOMPARE(f->currentIndex(), 2);
}

void TestFramesPlayback::singleFrameCannotPlay()
{
    // A single frame gives size 0 and interval 0. play() returns without playing and without
    // starting any action.
    Fixture f(1);
    QCOMPARE(f->timelineRangeSize(), 0);
    QCOMPARE(int(f->interval()), 0);
    f->play();
    QVERIFY(!f->playing());
    QVERIFY(f->paused());
    QCOMPARE(f->currentAction(), 0);
}

void TestFramesPlayback::rangeChangeStops()
{
    Fixture f(8);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(7);
    QVERIFY(startPlayback(*f.model));
    f->moveIndex();
    // Shrinking the range while playing makes the next tick stop playback.
    f->setTimelineRangeEnd(4);
    f->moveIndex();
    QVERIFY(!f->playing());
}

void TestFramesPlayback::flipFlopStops()
{
    Fixture f(8);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(7);
    QVERIFY(startPlayback(*f.model));
    // Setting flip-flop running makes the next tick stop playback.
    f->setFlipFlopRunning(true);
    f->moveIndex();
    QVERIFY(!f->playing());
}

void TestFramesPlayback::measuredRate()
{
    Fixture f(8);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(7);
    QVERIFY(startPlayback(*f.model));
    for (int k = 0; k < 5; ++k)
        f->moveIndex();
    QSignalSpy actual(f.model.get(), &FramesModel::actualFpsChanged);
    // Five ticks since playback started make the measured rate 5, and the signal is emitted once.
    f->setActualFps();
    QCOMPARE(f->actualFps(), 5);
    QCOMPARE(actual.count(), 1);
    f->setActualFps(); // nothing shown since: keeps the last figure
    QCOMPARE(f->actualFps(), 5);
    QCOMPARE(actual.count(), 1);
}

void TestFramesPlayback::playRefusedWhileBusy()
{
    // A running duplicate action makes play refuse. The second fixture, created with false, is
    // refused with the same message.
    Fixture f(6);
    f->setTimelineFps(kHandDriven);
    f->setTimelineRangeEnd(5);
    f->switchSelectionOnSingleFrame(1);
    f->actionOnSelectedFrames(Ov::ActDuplicateFrames);
    QTest::ignoreMessage(QtDebugMsg, "FramesModel::begin - Not ready to start Timer");
    f->play();
    QVERIFY(zvframes::waitIdle(*f.model));
    QVERIFY(!f->playing());
    Fixture unloaded(6, false);
    unloaded->setTimelineRangeEnd(5);
    QTest::ignoreMessage(QtDebugMsg, "FramesModel::begin - Not ready to start Timer");
    unloaded->play();
    QVERIFY(!unloaded->playing());
}

void TestFramesPlayback::rewind()
{
    // rewind jumps to the range start when playing forward and to the range end when playing
    // backward.
    Fixture f(8);
    f->setTimelineRangeStart(2);
    f->setTimelineRangeEnd(6);
    f->setCurrentIndex(4);
    f->rewind();
    QCOMPARE(f->currentIndex(), 2);
    f->setPlayDirection(Ov::Backward);
    f->rewind();
    QCOMPARE(f->currentIndex(), 6);
    // With no direction set, rewind leaves the current index at 4.
    f->setPlayDirection(Ov::NoDirection);
    f->setCurrentIndex(4);
    f->rewind();
    QCOMPARE(f->currentIndex(), 4);
}

void TestFramesPlayback::timerDrivesPlayback()
{
    // 100 fps means a 10 ms interval over five frames, so six index changes can only happen if
    // playback wraps. QTRY_VERIFY keeps polling until its timeout.
    Fixture f(5);
    f->setTimelineFps(100);
    f->setTimelineRangeEnd(4);
    QSignalSpy current(f.model.get(), &FramesModel::currentIndexChanged);
    QVERIFY(startPlayback(*f.model));
    QTRY_VERIFY(current.count() >= 6); // it wrapped around at least once
    f->stop();
    QVERIFY(!f->playing());
}

ZV_TEST_MAIN_CORE(TestFramesPlayback)
#include "tst_framesmodel_playback.moc"
