// The short play's schedule: which frames (the last N not hidden, in order), each for one
// period at the rate, then the live picture; with loop, the live picture as long as the frames
// took and then the frames again; a late look never shifts what follows.
#include "model/shortplaysequencer.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<bool>)

class TestShortPlaySequencer : public QObject
{
    Q_OBJECT

private slots:
    void lastVisible_data()
    {
        QTest::addColumn<QList<bool>>("hidden");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected");
        const QList<bool> none(10, false);
        QTest::newRow("last 6 of 10") << none << 6 << QList<int>{4, 5, 6, 7, 8, 9};
        QTest::newRow("more than there are") << QList<bool>(3, false) << 6 << QList<int>{0, 1, 2};
        QTest::newRow("one") << none << 1 << QList<int>{9};
        QTest::newRow("hidden skipped") << QList<bool>{false, false, true, false, true, true, false}
                                        << 3 << QList<int>{1, 3, 6};
        QTest::newRow("last hidden")
            << QList<bool>{false, false, false, true} << 2 << QList<int>{1, 2};
        QTest::newRow("all hidden") << QList<bool>(4, true) << 3 << QList<int>{};
        QTest::newRow("no frames") << QList<bool>{} << 3 << QList<int>{};
        QTest::newRow("none asked") << none << 0 << QList<int>{};
    }
    void lastVisible()
    {
        QFETCH(QList<bool>, hidden);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        QCOMPARE(ShortPlaySequencer::lastVisible(hidden, count), expected);
    }

    // 25 fps: a period of 40 ms; frames 7, 8, 9.
    void schedule_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("nextChange");
        QTest::newRow("start") << false << 0 << 7 << false << 40;
        QTest::newRow("late in the first") << false << 39 << 7 << false << 40;
        QTest::newRow("second") << false << 40 << 8 << false << 80;
        QTest::newRow("third") << false << 119 << 9 << false << 120;
        QTest::newRow("live after") << false << 120 << -1 << true << -1;
        QTest::newRow("long after") << false << 5000 << -1 << true << -1;
        QTest::newRow("loop start") << true << 0 << 7 << false << 40;
        QTest::newRow("loop live") << true << 120 << -1 << false << 240;
        QTest::newRow("loop live late") << true << 239 << -1 << false << 240;
        QTest::newRow("loop again") << true << 240 << 7 << false << 280;
        QTest::newRow("loop second round third") << true << 330 << 9 << false << 360;
        QTest::newRow("loop tenth round") << true << 2400 + 45 << 8 << false << 2480;
    }
    void schedule()
    {
        QFETCH(bool, loop);
        QFETCH(int, at);
        QFETCH(int, frame);
        QFETCH(bool, finished);
        QFETCH(int, nextChange);
        ShortPlaySequencer s;
        s.start({7, 8, 9}, 25.0, loop);
        const ShortPlaySequencer::Step step = s.at(at);
        QCOMPARE(step.frame, frame);
        QCOMPARE(step.finished, finished);
        QCOMPARE(step.nextChange, qint64(nextChange));
    }

    // At rates that do not divide a second the changes stay on the exact grid: the n-th
    // frame ends at n periods (rounded up), not at the sum of rounded periods.
    void noDrift()
    {
        ShortPlaySequencer s;
        QList<int> frames;
        for (int i = 0; i < 50; ++i)
            frames << i;
        s.start(frames, 24.0, false);
        qint64 t = 0;
        int shown = 0;
        while (true) {
            const ShortPlaySequencer::Step step = s.at(t);
            if (step.finished)
                break;
            QCOMPARE(step.frame, shown);
            ++shown;
            t = step.nextChange;
        }
        QCOMPARE(shown, 50);
        QCOMPARE(t, qint64(std::ceil(50 * 1000.0 / 24.0)));
    }

    void nothingToPlay()
    {
        ShortPlaySequencer s;
        s.start({}, 25.0, true);
        QVERIFY(s.at(0).finished);
        QCOMPARE(s.at(0).frame, -1);
    }

    void badRateCountsAs25()
    {
        ShortPlaySequencer s;
        s.start({1}, 0.0, false);
        QCOMPARE(s.period(), 40.0);
    }
};

QTEST_APPLESS_MAIN(TestShortPlaySequencer)
#include "tst_shortplaysequencer.moc"
