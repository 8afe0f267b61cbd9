// The point record: guids, the edge clamp, kind conversions that keep the anchor, and the
// point's own undo history.
#include "guides/mpathpoint.h"
#include "guidesfixture.h"
#include "testsupport.h"

#include <QSet>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using zvguides::describe;

// QtTest runs the private slots in the order they are declared, and the first slot depends on
// that: guids come from one counter for the whole process, so any point made earlier would shift
// every expected number.
class TestMPathPoint : public QObject
{
    Q_OBJECT
private slots:
    // Must stay the first test: no point has been made in this process before it.
    void firstPointTakesGuidAfterTheBase()
    {
        // Even a default-made point draws a guid. It takes the base 10000000, so the first point
        // made with arguments gets 10000001 and the next gets 10000002.
        const MPathPoint none;
        QCOMPARE(none.guid, 10000000);
        const MPathPoint first(MPathPoint::Line, 0, 0);
        QCOMPARE(first.guid, 10000001);
        const MPathPoint second(MPathPoint::Move, 0, 0);
        QCOMPARE(second.guid, 10000002);
    }

    void defaultPointIsALineAtZero()
    {
        const MPathPoint p;
        // describe writes the kind, a colon and the six values. The default point keeps its zeros,
        // while the constructor with arguments lifts them to 5, as the next test shows.
        QCOMPARE(describe(p), QStringLiteral("1:0,0,0,0,0,0"));
        QCOMPARE(p.anchor(), QPointF(0, 0));
        QVERIFY(p.history.isEmpty());
        QVERIFY(!p.ingroup);
    }

    void madePointKeepsAwayFromTheEdges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QPointF>("anchor");
        // Each coordinate is lifted to 5 on its own, including the slots a kind does not use. A
        // line's anchor is v[0],v[1], so zeros give the anchor (5, 5).
        QTest::newRow("line of zeros") << 1 << QList<double>{0, 0, 0, 0, 0, 0}
                                       << "1:5,5,5,5,5,5" << QPointF(5, 5);
        // Per value: -3, 4.9, -100 and 0 each become 5, while 7 and 12 stay. A cubic's anchor is
        // v[4],v[5], which gives (12, 5).
        QTest::newRow("negative cubic") << 2 << QList<double>{-3, 4.9, 7, -100, 12, 0}
                                        << "2:5,5,7,5,12,5" << QPointF(12, 5);
        // A quadratic's anchor is v[2],v[3], here (30, 40). Its two unused trailing zeros are
        // still lifted to 5.
        QTest::newRow("quadratic kept") << 3 << QList<double>{10, 20, 30, 40, 0, 0}
                                        << "3:10,20,30,40,5,5" << QPointF(30, 40);
        // Exactly 5 is not moved, so the clamp is a lower bound of 5 inclusive. A move's anchor is
        // v[0],v[1].
        QTest::newRow("move on the margin") << 0 << QList<double>{5, 5, 6, 6, 6, 6}
                                            << "0:5,5,6,6,6,6" << QPointF(5, 5);
    }
    void madePointKeepsAwayFromTheEdges()
    {
        QFETCH(int, kind);
        QFETCH(QList<double>, values);
        QFETCH(QString, expected);
        QFETCH(QPointF, anchor);
        // The kind is passed as a plain int, so the data rows can hold 0 to 3 (move, line, cubic,
        // quadratic) as numbers.
        const MPathPoint p(kind, values[0], values[1], values[2], values[3], values[4], values[5]);
        QCOMPARE(describe(p), expected);
        QCOMPARE(p.anchor(), anchor);
        // Values read back from storage are taken as they are.
        const MPathPoint stored = MPathPoint::unclamped(kind, {values[0], values[1], values[2],
                                                               values[3], values[4], values[5]});
        // unclamped keeps the first value as written, so -3 stays -3, where the constructor above
        // gave 5.
        QCOMPARE(stored.v[0], values[0]);
    }

    void conversionKeepsTheAnchor_data()
    {
        // From the rows, the anchor sits in v[0],v[1] for move and line, v[2],v[3] for quadratic
        // and v[4],v[5] for cubic. Each conversion copies the anchor into the target kind's slot
        // and leaves the other slots as they were.
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        // A line at (100, 50) becoming a cubic: control 1 stays, control 2 beside the anchor.
        QTest::newRow("line to cubic") << 1 << QList<double>{100, 50, 7, 7, 7, 7} << 2
                                       << "2:100,50,120,70,100,50";
        // Line to quadratic: the anchor (100, 50) is copied into v[2],v[3]. The control in
        // v[0],v[1] already equals it, and the old v[4],v[5] (7, 7) is left alone.
        QTest::newRow("line to quadratic") << 1 << QList<double>{100, 50, 7, 7, 7, 7} << 3
                                           << "3:100,50,100,50,7,7";
        // Cubic to quadratic keeps control 1 (10, 20) and copies the anchor (50, 60) into
        // v[2],v[3], so slots 4 and 5 still hold the old anchor.
        QTest::newRow("cubic to quadratic") << 2 << QList<double>{10, 20, 30, 40, 50, 60} << 3
                                            << "3:10,20,50,60,50,60";
        // Cubic to line copies the anchor (50, 60) into v[0],v[1]. The control values 30,40 stay
        // in their slots, unused.
        QTest::newRow("cubic to line") << 2 << QList<double>{10, 20, 30, 40, 50, 60} << 1
                                       << "1:50,60,30,40,50,60";
        // Quadratic to cubic moves the anchor (30, 40) into v[4],v[5]. v[2],v[3] keep the same
        // values, so control 2 lands on the anchor.
        QTest::newRow("quadratic to cubic") << 3 << QList<double>{10, 20, 30, 40, 50, 60} << 2
                                            << "2:10,20,30,40,30,40";
        QTest::newRow("quadratic to line") << 3 << QList<double>{10, 20, 30, 40, 50, 60} << 1
                                           << "1:30,40,30,40,50,60";
        // Becoming a move point carries the anchor: the subpath starts where the curve ended.
        QTest::newRow("cubic to move") << 2 << QList<double>{10, 20, 30, 40, 50, 60} << 0
                                       << "0:50,60,30,40,50,60";
        // A quadratic's anchor (30, 40) is copied into v[0],v[1], the slots a move point reads.
        QTest::newRow("quadratic to move") << 3 << QList<double>{10, 20, 30, 40, 50, 60} << 0
                                           << "0:30,40,30,40,50,60";
        QTest::newRow("line to move") << 1 << QList<double>{10, 20, 30, 40, 50, 60} << 0
                                      << "0:10,20,30,40,50,60";
        QTest::newRow("same kind") << 2 << QList<double>{10, 20, 30, 40, 50, 60} << 2
                                   << "2:10,20,30,40,50,60";
        // A target outside 0 to 3 leaves the kind and every value unchanged.
        QTest::newRow("unknown kind") << 2 << QList<double>{10, 20, 30, 40, 50, 60} << 7
                                      << "2:10,20,30,40,50,60";
    }
    void conversionKeepsTheAnchor()
    {
        QFETCH(int, from);
        QFETCH(QList<double>, values);
        QFETCH(int, to);
        QFETCH(QString, expected);
        MPathPoint p(from, values[0], values[1], values[2], values[3], values[4], values[5]);
        const QPointF before = p.anchor();
        p.convertTo(to);
        QCOMPARE(describe(p), expected);
        // Every row, including the unchanged ones, is checked to keep the same anchor position.
        QCOMPARE(p.anchor(), before);
    }

    void historyKeepsTheNewestFifty()
    {
        MPathPoint p(MPathPoint::Line, 10, 10);
        // Sixty stores of x = 100..159 against a cap of 50 push out the entries for 100..109.
        // Entry i then holds x = 110 + i, and historyPos points at the last index, 49.
        for (int i = 0; i < 60; ++i) {
            p.setAnchorX(100 + i);
            p.store();
        }
        QCOMPARE(p.history.size(), MPathPoint::HistoryCap);
        QCOMPARE(p.history.first().x, 110.0); // the ten oldest are gone
        QCOMPARE(p.historyPos, 49);
        // This change is never stored, so the first step back overwrites it with the newest entry,
        // 159.
        p.setAnchorX(999);
        QVERIFY(p.stepHistory(-1));
        QCOMPARE(p.x, 159.0);
        QCOMPARE(p.historyPos, 48);
        QVERIFY(p.stepHistory(-1));
        QCOMPARE(p.x, 158.0);
        // Each step, as these values show, restores the entry at historyPos and then moves the
        // position. Two steps back leave it at 47, so +1 restores entry 47, x = 157, and not 159.
        QVERIFY(p.stepHistory(+1));
        QCOMPARE(p.x, 157.0);
        // A point with no stored history cannot step, and the call reports false.
        MPathPoint empty;
        QVERIFY(!empty.stepHistory(-1));
    }

    void snapshotRestoresTheRecordButNotTheSelection()
    {
        MPathPoint p(MPathPoint::Cubic, 10, 20, 30, 40, 50, 60);
        // The snapshot holds the kind and six values as a cubic. The later convertTo and
        // setAnchorX are both undone by restore.
        const MPathPoint::Snapshot s = p.snapshot();
        p.convertTo(MPathPoint::Line);
        p.setAnchorX(1);
        // ingroup is changed after the snapshot and stays true after restore, so a snapshot does
        // not carry group membership.
        p.ingroup = true;
        p.restore(s);
        QCOMPARE(describe(p), QStringLiteral("2:10,20,30,40,50,60"));
        QCOMPARE(p.anchor(), QPointF(50, 60));
        QVERIFY(p.ingroup);
    }

    // Smoothing makes points on pool threads while the interface makes them on its own.
    void guidsStayUniqueAcrossThreads()
    {
        // Four threads each make 5000 points at the same time, so any guid handed out twice would
        // shrink the set below 20000.
        constexpr int perThread = 5000;
        std::vector<std::vector<int>> taken(4);
        std::vector<std::unique_ptr<QThread>> threads;
        for (auto &list : taken) {
            // Each thread pushes only into its own inner vector. The outer vector is sized before
            // the threads start and never resized, so the captured references stay valid.
            threads.emplace_back(QThread::create([&list] {
                for (int i = 0; i < perThread; ++i)
                    list.push_back(MPathPoint(MPathPoint::Line, 1, 1).guid);
            }));
            threads.back()->start();
        }
        // Each thread gets up to 60 seconds to finish before the test fails.
        for (auto &t : threads)
            QVERIFY(t->wait(60000));
        QSet<int> all;
        for (const auto &list : taken)
            for (int g : list)
                all.insert(g);
        // The set drops duplicates, so a size of exactly 4 × 5000 means every guid was distinct.
        QCOMPARE(all.size(), 4 * perThread);
    }

    void coordinatesStayInRange()
    {
        double big = 1e300, nan = std::nan(""), inf = -INFINITY, fine = 12.5;
        // limitCoordinate edits its argument in place. 1e300 is pulled down to CoordinateLimit,
        // and minus infinity up to its negative, and both calls report true.
        QVERIFY(MPathPoint::limitCoordinate(big));
        QCOMPARE(big, MPathPoint::CoordinateLimit);
        QVERIFY(MPathPoint::limitCoordinate(inf));
        QCOMPARE(inf, -MPathPoint::CoordinateLimit);
        // NaN makes the call report false. A finite value within range, such as 12.5, reports true
        // and is left as it is.
        QVERIFY(!MPathPoint::limitCoordinate(nan));
        QVERIFY(MPathPoint::limitCoordinate(fine));
        QCOMPARE(fine, 12.5);
    }
};

ZV_TEST_MAIN_CORE(TestMPathPoint)
#include "tst_mpathpoint.moc"
