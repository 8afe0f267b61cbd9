// Which frames the onion skin shows: the pure choice of indices as a table, and the names the
// strip publishes following a real frames model.
#include "core/ov.h"
#include "framesfixture.h"
#include "model/onionskinstrip.h"

#include <QSignalSpy>
#include <QtTest>

class TestOnionSkinStrip : public QObject
{
    Q_OBJECT
private slots:
    // Past mode gives up to depth indices before current, in ascending order. Future mode gives
    // those after it, farthest first. Both are clipped to 0 to count - 1. Off mode, a current
    // outside the model, or an empty model each give no indices.
    void indices_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected");
        const int past = Ov::StackPast;
        const int future = Ov::StackFuture;
        QTest::newRow("past depth 2 at 0: empty") << past << 2 << 0 << 10 << QList<int>{};
        QTest::newRow("past depth 2 at 5") << past << 2 << 5 << 10 << QList<int>{3, 4};
        QTest::newRow("past depth 4 at 2: clipped at 0") << past << 4 << 2 << 10 << QList<int>{0, 1};
        QTest::newRow("future depth 4 at last but one") << future << 4 << 8 << 10 << QList<int>{9};
        QTest::newRow("future depth 3 at 2: farthest first") << future << 3 << 2 << 10 << QList<int>{5, 4, 3};
        QTest::newRow("future at last: empty") << future << 4 << 9 << 10 << QList<int>{};
        QTest::newRow("off") << int(Ov::NoStack) << 4 << 5 << 10 << QList<int>{};
        QTest::newRow("no current frame") << past << 2 << -1 << 10 << QList<int>{};
        QTest::newRow("current past the end") << past << 2 << 12 << 10 << QList<int>{};
        QTest::newRow("empty model") << past << 2 << 0 << 0 << QList<int>{};
    }
    void indices()
    {
        QFETCH(int, mode);
        QFETCH(int, depth);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        QCOMPARE(OnionSkinStrip::indices(mode, depth, current, count), expected);
    }

    // Captions in this fixture equal the row numbers, as the first check shows. With the current
    // frame at 5, depth 2 shows rows 3 and 4.
    void namesFollowTheModel()
    {
        zvframes::Fixture f(10);
        OnionSkinStrip strip;
        QSignalSpy spy(&strip, &OnionSkinStrip::namesChanged);
        strip.setModel(f.model.get());
        strip.setMode(Ov::StackPast);
        strip.setDepth(2);
        strip.setCurrent(5);
        QCOMPARE(strip.names(), (QStringList{"3", "4"}));
        // A frame without a captured picture leaves a gap instead of an empty name.
        f->setValue(3, Ov::CapFull, QString());
        QCOMPARE(strip.names(), (QStringList{"4"}));
        // Removing frames before the current one changes which pictures are its neighbours.
        f->removeSingleFrame(0, false);
        QCOMPARE(strip.names(), (QStringList{"4", "5"}));
        strip.setEnabled(false);
        QVERIFY(strip.names().isEmpty());
        // The count is a lower bound: each setter may or may not announce a change.
        QVERIFY(spy.count() >= 4);
    }

    // namesChanged is emitted only when the list differs. At frame 8 of 10, depth 4 and depth 3
    // both give {"9"}.
    void unchangedNamesAreNotAnnounced()
    {
        zvframes::Fixture f(10);
        OnionSkinStrip strip;
        strip.setModel(f.model.get());
        strip.setMode(Ov::StackFuture);
        strip.setDepth(4);
        strip.setCurrent(8);
        QCOMPARE(strip.names(), QStringList{"9"});
        QSignalSpy spy(&strip, &OnionSkinStrip::namesChanged);
        // Depth 4 and 3 show the same single frame at the last but one.
        strip.setDepth(3);
        QCOMPARE(spy.count(), 0);
    }

    // The strip outlives the fixture. Once the model is gone, setCurrent must yield no names
    // instead of reading the destroyed model. The depth is left at its default here, which gives
    // one name at frame 2.
    void modelGoneLeavesNoNames()
    {
        OnionSkinStrip strip;
        {
            zvframes::Fixture f(4);
            strip.setModel(f.model.get());
            strip.setMode(Ov::StackPast);
            strip.setCurrent(2);
            QCOMPARE(strip.names().size(), 1);
        }
        strip.setCurrent(3);
        QVERIFY(strip.names().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOnionSkinStrip)
#include "tst_onionskinstrip.moc"
