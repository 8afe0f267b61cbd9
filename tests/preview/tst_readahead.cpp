// What the preview decodes ahead of playback and what it shows when a frame is late: the order
// of the frames walked as playback walks them (direction, loop, pendulum), the stand-in for a
// frame not ready, the window the cache budget allows, and the bookkeeping of frames in flight
// with their cancellation.
#include "core/ov.h"
#include "preview/readahead.h"

#include <QtTest>

using ReadAhead::Playlist;

Q_DECLARE_METATYPE(QList<int>)

namespace
{
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}
} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT
private slots:
    void orderWalksAsPlaybackWalks_data()
    {
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("pendulum");
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<int>>("expected");
        const int fw = Ov::Forward, bw = Ov::Backward;
        QTest::newRow("forward") << range(0, 9) << 2 << fw << true << false << 4
                                 << QList<int>{2, 3, 4, 5};
        QTest::newRow("forward wraps with loop")
            << range(0, 5) << 4 << fw << true << false << 5 << QList<int>{4, 5, 0, 1, 2};
        QTest::newRow("forward stops without loop")
            << range(0, 5) << 4 << fw << false << false << 5 << QList<int>{4, 5};
        QTest::newRow("backward") << range(0, 9) << 6 << bw << false << false << 4
                                  << QList<int>{6, 5, 4, 3};
        // The clock starts a backward loop over from the first frame, going forward.
        QTest::newRow("backward loop goes on from the start")
            << range(0, 5) << 1 << bw << true << false << 5 << QList<int>{1, 0, 2, 3, 4};
        QTest::newRow("hidden frames left out")
            << QList<int>{0, 2, 3, 7, 9} << 1 << fw << true << false << 3 << QList<int>{2, 3, 7};
        // The clock turns at either end without telling: both ways, nearest first.
        QTest::newRow("pendulum both ways")
            << range(0, 9) << 5 << fw << true << true << 5 << QList<int>{5, 6, 4, 7, 3};
        QTest::newRow("pendulum at the end turns")
            << range(0, 4) << 4 << fw << true << true << 5 << QList<int>{4, 3, 2, 1, 0};
        QTest::newRow("window larger than the list")
            << range(0, 2) << 0 << fw << true << false << 100 << QList<int>{0, 1, 2};
        QTest::newRow("no window") << range(0, 2) << 0 << fw << true << false << 0 << QList<int>{};
        QTest::newRow("position outside")
            << range(0, 2) << 3 << fw << true << false << 2 << QList<int>{};
        QTest::newRow("empty list")
            << QList<int>{} << 0 << fw << true << false << 4 << QList<int>{};
    }

    void orderWalksAsPlaybackWalks()
    {
        QFETCH(QList<int>, frames);
        QFETCH(int, position);
        QFETCH(int, direction);
        QFETCH(bool, loop);
        QFETCH(bool, pendulum);
        QFETCH(int, window);
        QFETCH(QList<int>, expected);
        const Playlist p{frames, position, direction, loop, pendulum};
        QCOMPARE(ReadAhead::order(p, window), expected);
    }

    void nearestReadyStandsIn_data()
    {
        QTest::addColumn<QList<int>>("ready");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expected");
        const int fw = Ov::Forward, bw = Ov::Backward;
        QTest::newRow("the frame itself") << QList<int>{3, 4} << 4 << fw << 4;
        QTest::newRow("the one just played") << QList<int>{3, 5} << 4 << fw << 3;
        QTest::newRow("just played going backward") << QList<int>{3, 5} << 4 << bw << 5;
        QTest::newRow("only ahead") << QList<int>{6} << 4 << fw << 6;
        QTest::newRow("nearest wins over behind") << QList<int>{0, 5} << 4 << fw << 5;
        QTest::newRow("none") << QList<int>{} << 4 << fw << -1;
    }

    void nearestReadyStandsIn()
    {
        QFETCH(QList<int>, ready);
        QFETCH(int, position);
        QFETCH(int, direction);
        QFETCH(int, expected);
        // Frame numbers differ from positions, to keep the two apart.
        QList<int> frames;
        for (int i = 0; i < 8; ++i)
            frames.append(100 + i);
        const Playlist p{frames, position, direction, true, false};
        const int got =
            ReadAhead::nearestReady(p, [&](int frame) { return ready.contains(frame - 100); });
        QCOMPARE(got, expected < 0 ? -1 : 100 + expected);
    }

    void windowFollowsTheBudget_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<int>("expected");
        const qint64 frame = 960 * 540 * 3;
        QTest::newRow("timing tab") << qint64(870912000) << frame << 560 - 560 / 6;
        QTest::newRow("a few frames") << frame * 7 << frame << 6;
        QTest::newRow("less than a frame") << frame / 2 << frame << 1;
        QTest::newRow("unknown frame size") << qint64(1000) << qint64(0) << 1;
    }

    void windowFollowsTheBudget()
    {
        QFETCH(qint64, budget);
        QFETCH(qint64, frame);
        QFETCH(int, expected);
        QCOMPARE(ReadAhead::windowFor(budget, frame), expected);
    }

    void loaderThreadsLeaveTheInterfaceACore_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("eight") << 8 << 7;
        QTest::newRow("unknown") << -1 << 1;
    }

    void loaderThreadsLeaveTheInterfaceACore()
    {
        QFETCH(int, cores);
        QFETCH(int, expected);
        QCOMPARE(ReadAhead::loaderThreads(cores), expected);
    }

    // Steps on one queue of capacity 2: each row is one call and what it must give.
    void queueStartsFinishesAndCancels()
    {
        ReadAheadQueue q(2);
        QSet<int> ready{1};
        auto isReady = [&](int f) { return ready.contains(f); };
        const QList<int> wanted{0, 1, 2, 3, 4};

        // Ready frames are skipped; no more than the capacity goes out.
        QCOMPARE(q.next(wanted, isReady), (QList<int>{0, 2}));
        QCOMPARE(q.inFlight(), 2);
        QCOMPARE(q.next(wanted, isReady), QList<int>{});

        // One comes back: one more goes out, the next in order.
        const quint64 first = q.generation();
        QVERIFY(q.finished(0, first));
        ready.insert(0);
        QCOMPARE(q.next(wanted, isReady), QList<int>{3});

        // Direction, range or size changed: everything in flight is forgotten, and what comes
        // back of the old order is refused.
        q.cancel();
        QVERIFY(q.generation() != first);
        QCOMPARE(q.inFlight(), 0);
        QVERIFY(!q.finished(2, first));
        QCOMPARE(q.next(QList<int>{4, 3, 2}, isReady), (QList<int>{4, 3}));
        QVERIFY(q.finished(4, q.generation()));
        // A frame that was not asked for in this generation is not counted out.
        QVERIFY(!q.finished(9, q.generation()));
        QCOMPARE(q.inFlight(), 1);
        QVERIFY(q.isInFlight(3));
    }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
