// The small units behind the frames model, tested alone: the undo history's bounds, the
// playback clock's stepping and the staticness markers.
#include <QtTest>
#include <atomic>

#include "core/ov.h"
#include "model/playbackclock.h"
#include "model/staticnesssearch.h"
#include "model/undohistory.h"
#include "testsupport.h"

class TestFramesUnits : public QObject
{
    Q_OBJECT
private slots:
    void historyTrimsOldest();
    void historyDropsUndoneTail();
    void historyCloseOnEmpty();
    void clockAdvance_data();
    void clockAdvance();
    void clockPlacement();
    void staticMarkers_data();
    void staticMarkers();
    void searchCancels();
};

// Opening Limit + 5 steps keeps only Limit of them. The five oldest are dropped, so step 0 is the
// one opened with n = 5. step() returns null for any index outside 0 to count - 1.
void TestFramesUnits::historyTrimsOldest()
{
    UndoHistory h;
    for (int i = 0; i < UndoHistory::Limit + 5; ++i)
        h.open({{QStringLiteral("n"), i}});
    QCOMPARE(h.count(), UndoHistory::Limit);
    QCOMPARE(h.current(), UndoHistory::Limit - 1);
    QCOMPARE(h.step(0)->undo.value(QStringLiteral("n")).toInt(), 5);
    QVERIFY(!h.step(UndoHistory::Limit));
    QVERIFY(!h.step(-1));
}

// open returns true only when it discarded undone steps. With three steps and current set to 0,
// opening a fourth drops steps 1 and 2, giving count 2 and current 1. A step has no redo half
// until close gives it one.
void TestFramesUnits::historyDropsUndoneTail()
{
    UndoHistory h;
    QVERIFY(!h.open({{QStringLiteral("n"), 0}}));
    h.open({{QStringLiteral("n"), 1}});
    h.open({{QStringLiteral("n"), 2}});
    h.setCurrent(0);
    QVERIFY(h.open({{QStringLiteral("n"), 3}}));
    QCOMPARE(h.count(), 2);
    QCOMPARE(h.current(), 1);
    h.setCurrent(-1); // everything undone: a new step replaces them all
    QVERIFY(h.open({{QStringLiteral("n"), 4}}));
    QCOMPARE(h.count(), 1);
    QCOMPARE(h.current(), 0);
    QVERIFY(!h.step(0)->hasRedo);
    h.close({{QStringLiteral("r"), 1}});
    QVERIFY(h.step(0)->hasRedo);
}

// close with no step open adds nothing.
void TestFramesUnits::historyCloseOnEmpty()
{
    UndoHistory h;
    h.close({{QStringLiteral("r"), 1}});
    QCOMPARE(h.count(), 0);
}

// Positions index the jump list {0, 2, 3, 5}, and 3 is its last position. Forward at the end with
// no loop returns false and leaves position 4. With loop it wraps to 0; with pendulum it stays and
// turns backward. Backward at 0 stays and turns forward when looping, but returns false at -1
// without loop. With no direction the clock does not move.
void TestFramesUnits::clockAdvance_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("pendulum");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<int>("positionAfter");
    QTest::addColumn<int>("directionAfter");
    const int f = Ov::Forward, b = Ov::Backward, n = Ov::NoDirection;
    QTest::newRow("forward inside") << f << false << false << 1 << true << 2 << f;
    QTest::newRow("forward end, no loop") << f << false << false << 3 << false << 4 << f;
    QTest::newRow("forward end, loop") << f << true << false << 3 << true << 0 << f;
    QTest::newRow("forward end, pendulum") << f << true << true << 3 << true << 3 << b;
    QTest::newRow("backward start, pendulum") << b << true << true << 0 << true << 0 << f;
    QTest::newRow("backward start, loop") << b << true << false << 0 << true << 0 << f;
    QTest::newRow("backward start, no loop") << b << false << true << 0 << false << -1 << b;
    QTest::newRow("no direction stays") << n << true << true << 2 << true << 2 << n;
}

void TestFramesUnits::clockAdvance()
{
    QFETCH(int, direction);
    QFETCH(bool, loop);
    QFETCH(bool, pendulum);
    QFETCH(int, position);
    QFETCH(bool, goOn);
    QFETCH(int, positionAfter);
    QFETCH(int, directionAfter);
    PlaybackClock clock;
    // Jumps are frame indices: position 3 holds frame 5, as indexAtPosition shows below.
    clock.setJumps({0, 2, 3, 5});
    clock.setPosition(position);
    QCOMPARE(clock.advance(&direction, loop, pendulum), goOn);
    QCOMPARE(clock.position(), positionAfter);
    QCOMPARE(direction, directionAfter);
}

// placeAt finds a frame in the jump list. Frame 3 sits at position 2. Frame 4 is not in the list:
// forward places the clock at 0, backward at 3, which is frame 5. With no jumps the clock sits at
// 0 and indexAtPosition returns -1.
void TestFramesUnits::clockPlacement()
{
    PlaybackClock clock;
    clock.setJumps({0, 2, 3, 5});
    clock.placeAt(3, Ov::Forward);
    QCOMPARE(clock.position(), 2);
    clock.placeAt(4, Ov::Forward);
    QCOMPARE(clock.position(), 0);
    clock.placeAt(4, Ov::Backward);
    QCOMPARE(clock.position(), 3);
    QCOMPARE(clock.indexAtPosition(), 5);
    clock.setJumps({});
    clock.placeAt(4, Ov::Backward);
    QCOMPARE(clock.position(), 0);
    QCOMPARE(clock.indexAtPosition(), -1);
}

// Within a run of equal names, 0 marks the first frame, 1 a middle frame and 2 the last; -1 marks
// a frame in no run. "A*" is mirrored, so it does not join "A". Empty names and a lone frame form
// no run.
void TestFramesUnits::staticMarkers_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("runs") << QStringList{"A", "A", "B", "B", "B", "C"}
                          << QList<int>{0, 2, 0, 1, 2, -1};
    QTest::newRow("mirrored") << QStringList{"A", "A*", "B"} << QList<int>{-1, -1, -1};
    QTest::newRow("empty names never match") << QStringList{"", ""} << QList<int>{-1, -1};
    QTest::newRow("single") << QStringList{"A"} << QList<int>{-1};
}

void TestFramesUnits::staticMarkers()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, expected);
    StaticnessSearch::Input input;
    // The name is taken by copy so that a trailing '*' can be stripped; that star sets the frame's
    // mirrored flag.
    for (QString name : names) {
        const bool mirrored = name.endsWith(QLatin1Char('*'));
        name.remove(QLatin1Char('*'));
        input.frames.append({name, QString(), mirrored});
    }
    // hi is the last frame index searched, so here the search covers every frame.
    input.hi = int(names.size()) - 1;
    const std::atomic<bool> cancel{false};
    const StaticnessSearch::Result result = StaticnessSearch::run(input, cancel);
    QCOMPARE(result.staticStates, expected);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.capMiss, QList<signed char>(names.size(), -1)); // no folder: not checked
}

// When the cancel flag is already set before the run, the result is marked cancelled.
void TestFramesUnits::searchCancels()
{
    StaticnessSearch::Input input;
    input.frames.append({QStringLiteral("A"), QString(), false});
    input.hi = 0;
    const std::atomic<bool> cancel{true};
    QVERIFY(StaticnessSearch::run(input, cancel).cancelled);
}

ZV_TEST_MAIN_CORE(TestFramesUnits)
#include "tst_framesunits.moc"
