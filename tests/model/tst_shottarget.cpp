// Which frame the next shot creates or fills, from a table of timelines written as letters:
// 'c' a frame with a shot, 'r' a frame with only a reference, 'b' both, '.' neither.
#include "core/ov.h"
#include "model/shottarget.h"

#include <QtTest>

// The table has one row per case; the lambda turns each letter into a frame state. For 'b', both
// the shot and the reference flags are set.
class TestShotTarget : public QObject
{
    Q_OBJECT

private slots:
    void nextRow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("multiple");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<int>("row");
        // In add mode, "ccrrr" gives 2: the first frame that has only a reference. "crcc" gives 4,
        // because a reference inside the shots is not taken. In replace mode, current 3 with
        // multiple 2 gives 1, and a run longer than the timeline gives 0.
        const int add = Ov::CaptureModeAppend, replace = Ov::CaptureModeReplace;
        QTest::newRow("add, empty") << add << -1 << 0 << "" << 0;
        QTest::newRow("add, shots only") << add << 1 << 0 << "cccc" << 4;
        QTest::newRow("add, references waiting") << add << 0 << 0 << "ccrrr" << 2;
        QTest::newRow("add, all waiting") << add << 2 << 0 << "rrr" << 0;
        QTest::newRow("add, reference inside only") << add << 0 << 0 << "crcc" << 4;
        QTest::newRow("add, both at the end") << add << 0 << 0 << "ccb" << 3;
        QTest::newRow("add, empty frame ends the run") << add << 0 << 0 << "crr." << 4;
        QTest::newRow("replace, current") << replace << 1 << 0 << "cccc" << 1;
        QTest::newRow("replace, run fits") << replace << 3 << 2 << "cccc" << 1;
        QTest::newRow("replace, run longer than all") << replace << 1 << 5 << "cc" << 0;
        QTest::newRow("replace, empty timeline") << replace << -1 << 0 << "" << 0;
        QTest::newRow("replace, empty with waiting") << replace << 3 << 0 << "rrrr" << 3;
        QTest::newRow("no mode") << int(Ov::CaptureModeNone) << 0 << 0 << "cc" << -1;
    }
    void nextRow()
    {
        QFETCH(int, mode);
        QFETCH(int, current);
        QFETCH(int, multiple);
        QFETCH(QString, frames);
        QFETCH(int, row);
        // Reads the letter at row r. The frame count passed in is the string length, so only rows
        // inside the string are asked for.
        const auto at = [&frames](int r) {
            const QChar c = frames.at(r);
            return ShotTarget::FrameState{c == u'c' || c == u'b', c == u'r' || c == u'b'};
        };
        QCOMPARE(ShotTarget::nextRow(mode, current, multiple, int(frames.size()), at), row);
    }
};

QTEST_GUILESS_MAIN(TestShotTarget)
#include "tst_shottarget.moc"
