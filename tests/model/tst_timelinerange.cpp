// The playback range's arithmetic: the check on a new frame count, and how an automatically
// extended range takes in added frames while a range set by hand keeps its indexes.
#include <QtTest>

#include "model/timelinerange.h"
#include "testsupport.h"

Q_DECLARE_METATYPE(TimelineRange)

namespace QTest
{
template <> char *toString(const TimelineRange &r)
{
    return qstrdup((QByteArray::number(r.start) + ".." + QByteArray::number(r.end)).constData());
}
} // namespace QTest

class TestTimelineRange : public QObject
{
    Q_OBJECT
private slots:
    void clamped_data()
    {
        QTest::addColumn<TimelineRange>("range");
        QTest::addColumn<int>("count");
        QTest::addColumn<TimelineRange>("expected");
        QTest::newRow("inside") << TimelineRange{2, 5} << 10 << TimelineRange{2, 5};
        QTest::newRow("both past the end") << TimelineRange{12, 40} << 10 << TimelineRange{0, 9};
        QTest::newRow("end past the end") << TimelineRange{3, 10} << 10 << TimelineRange{3, 9};
        QTest::newRow("negative ends") << TimelineRange{-1, -4} << 5 << TimelineRange{0, 4};
        QTest::newRow("start after end") << TimelineRange{6, 2} << 10 << TimelineRange{2, 2};
        QTest::newRow("empty list") << TimelineRange{7, 9} << 0 << TimelineRange{7, 9};
    }
    void clamped()
    {
        QFETCH(TimelineRange, range);
        QFETCH(int, count);
        QFETCH(TimelineRange, expected);
        QCOMPARE(range.clamped(count), expected);
    }

    // first and inserted: where the new rows are; count: frames after the insertion.
    void afterInsert_data()
    {
        QTest::addColumn<TimelineRange>("range");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("autoExtend");
        QTest::addColumn<TimelineRange>("expected");
        // Three captured frames, range 0..2, then a duplicate of the last one.
        QTest::newRow("duplicate of the last")
            << TimelineRange{0, 2} << 3 << 1 << 4 << true << TimelineRange{0, 3};
        QTest::newRow("duplicate inside")
            << TimelineRange{0, 2} << 2 << 1 << 4 << true << TimelineRange{0, 3};
        QTest::newRow("paste at the front")
            << TimelineRange{0, 2} << 0 << 1 << 4 << true << TimelineRange{0, 3};
        // The range the check left after a deletion (one short of the old end), and the undo.
        QTest::newRow("undo of a deletion")
            << TimelineRange{0, 33} << 10 << 1 << 35 << true << TimelineRange{0, 34};
        QTest::newRow("import of eight")
            << TimelineRange{0, 9} << 10 << 8 << 18 << true << TimelineRange{0, 17};
        QTest::newRow("first frame")
            << TimelineRange{0, 0} << 0 << 1 << 1 << true << TimelineRange{0, 0};
        QTest::newRow("second frame")
            << TimelineRange{0, 0} << 1 << 1 << 2 << true << TimelineRange{0, 1};
        // A range that starts later opens up to take in a frame added before it.
        QTest::newRow("added before the start")
            << TimelineRange{10, 20} << 4 << 2 << 23 << true << TimelineRange{4, 22};
        QTest::newRow("added after a short range")
            << TimelineRange{10, 12} << 20 << 1 << 22 << true << TimelineRange{10, 21};
        QTest::newRow("stale end")
            << TimelineRange{3, 50} << 5 << 1 << 8 << true << TimelineRange{3, 7};
        QTest::newRow("hand-set range stays")
            << TimelineRange{0, 2} << 3 << 1 << 4 << false << TimelineRange{0, 2};
        QTest::newRow("hand-set inside stays")
            << TimelineRange{4, 6} << 1 << 3 << 13 << false << TimelineRange{4, 6};
        QTest::newRow("nothing inserted")
            << TimelineRange{0, 2} << 3 << 0 << 3 << true << TimelineRange{0, 2};
    }
    void afterInsert()
    {
        QFETCH(TimelineRange, range);
        QFETCH(int, first);
        QFETCH(int, inserted);
        QFETCH(int, count);
        QFETCH(bool, autoExtend);
        QFETCH(TimelineRange, expected);
        const TimelineRange after = range.afterInsert(first, inserted, count, autoExtend);
        QCOMPARE(after, expected);
        if (autoExtend && inserted > 0) {
            // Every added frame plays, and the range never stops short of the last frame.
            QVERIFY(after.start <= first && first + inserted - 1 <= after.end);
            QCOMPARE(after.end, count - 1);
        }
    }
};

ZV_TEST_MAIN_CORE(TestTimelineRange)
#include "tst_timelinerange.moc"
