// The time-lapse clock: rates per unit, the unit rule, stored settings read back safely, the
// interval text, and the first shot at start.
#include "ui/items/timelapseclock.h"

#include <QSignalSpy>
#include <QtTest>

class TestTimeLapseClock : public QObject
{
    Q_OBJECT
private slots:
    // Units 0, 1 and 2 are minute, hour and day; the interval is the unit's length in ms divided
    // by the count with integer division, for example 60000 / 7 = 8571.
    void intervalPerUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("text");
        // The text drops the milliseconds: 8571 ms shows as "00.00.08", and 86400000 / 7 =
        // 12342857 ms shows as "03.25.42".
        QTest::newRow("7 per minute") << 0 << 7 << 60000 / 7 << "00.00.08";
        QTest::newRow("30 per minute") << 0 << 30 << 2000 << "00.00.02";
        QTest::newRow("1 per hour") << 1 << 1 << 3600000 << "01.00.00";
        QTest::newRow("120 per hour") << 1 << 120 << 30000 << "00.00.30";
        // A whole day is written as 24 hours rather than wrapping round to "00".
        QTest::newRow("1 per day") << 2 << 1 << 86400000 << "24.00.00";
        QTest::newRow("720 per day") << 2 << 720 << 120000 << "00.02.00";
        QTest::newRow("7 per day") << 2 << 7 << 86400000 / 7 << "03.25.42";
    }
    void intervalPerUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, count);
        QFETCH(int, interval);
        QFETCH(QString, text);
        TimeLapseClock clock;
        clock.setUnit(unit);
        clock.setCount(count);
        QCOMPARE(clock.count(), count);
        QCOMPARE(clock.interval(), interval);
        QCOMPARE(clock.intervalText(), text);
    }

    // The maxima seen in these tests are 30 per minute, 120 per hour and 720 per day, that is one
    // shot at most every 2 s, 30 s or 120 s.
    void unitRuleLowersTheCount()
    {
        TimeLapseClock clock;
        clock.setUnit(TimeLapseClock::Hour);
        clock.setCount(120);
        QSignalSpy manual(&clock, &TimeLapseClock::countChangedManually);
        QSignalSpy interval(&clock, &TimeLapseClock::intervalChanged);
        // Going from hour to minute cuts 120 down to the minute's 30, and that cut is reported as
        // a manual count change.
        clock.setUnit(TimeLapseClock::Minute);
        QCOMPARE(clock.count(), 30);
        QCOMPARE(clock.maximum(), 30);
        QCOMPARE(clock.unitLength(), 60000);
        QCOMPARE(manual.count(), 1);
        // Count and unit length both change in this one step, yet intervalChanged is emitted only
        // once.
        QCOMPARE(interval.count(), 1);
        // A count within the new maximum stays as it is.
        clock.setUnit(TimeLapseClock::Day);
        QCOMPARE(clock.count(), 30);
        QCOMPARE(manual.count(), 1);
    }

    // setCount holds the count within 1 and the unit's maximum, so 0 and negative values become 1.
    void writesAreHeldInRange_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("count");
        QTest::newRow("zero") << 0 << 0 << 1;
        QTest::newRow("negative") << 1 << -5 << 1;
        QTest::newRow("above minute") << 0 << 31 << 30;
        QTest::newRow("above day") << 2 << 100000 << 720;
    }
    void writesAreHeldInRange()
    {
        QFETCH(int, unit);
        QFETCH(int, written);
        QFETCH(int, count);
        TimeLapseClock clock;
        clock.setUnit(unit);
        clock.setCount(written);
        QCOMPARE(clock.count(), count);
        QVERIFY(clock.interval() > 0);
    }

    // restore takes values as they come from settings, possibly INI strings, and has to turn any
    // of them into a valid unit and count.
    void storedSettings_data()
    {
        QTest::addColumn<QVariant>("freq");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::newRow("defaults") << QVariant(7) << QVariant(0) << 7 << 0;
        QTest::newRow("as INI text") << QVariant("12") << QVariant("1") << 12 << 1;
        // The rows show the fallbacks: unreadable counts go to 7, and bad or out-of-range units go
        // to 0 (minute).
        QTest::newRow("count 0") << QVariant("0") << QVariant("0") << 1 << 0;
        QTest::newRow("count text") << QVariant("abc") << QVariant("0") << 7 << 0;
        QTest::newRow("unit text") << QVariant("5") << QVariant("abc") << 5 << 0;
        QTest::newRow("unit past the list") << QVariant("5") << QVariant("3") << 5 << 0;
        QTest::newRow("unit negative") << QVariant("5") << QVariant("-1") << 5 << 0;
        QTest::newRow("count above minute") << QVariant("500") << QVariant("0") << 30 << 0;
        // "500" ends up at 120 only with unit "1", so the count is held to the maximum of the
        // restored unit, not of the unit set before.
        QTest::newRow("count above hour") << QVariant("500") << QVariant("1") << 120 << 1;
        QTest::newRow("missing") << QVariant() << QVariant() << 7 << 0;
    }
    void storedSettings()
    {
        QFETCH(QVariant, freq);
        QFETCH(QVariant, type);
        QFETCH(int, count);
        QFETCH(int, unit);
        TimeLapseClock clock;
        // Starting from Day (2) makes a fallback to unit 0 visible as a change rather than a value
        // that was already there.
        clock.setUnit(2);
        clock.restore(freq, type);
        QCOMPARE(clock.unit(), unit);
        QCOMPARE(clock.count(), count);
        QVERIFY(clock.interval() > 0);
    }

    void firstShotAtStart()
    {
        TimeLapseClock clock;
        // The first shot is queued: setRunning(true) returns before fired is emitted, and it
        // arrives on the next round of event processing.
        QSignalSpy fired(&clock, &TimeLapseClock::fired);
        QSignalSpy running(&clock, &TimeLapseClock::runningChanged);
        clock.setRunning(true);
        QVERIFY(clock.running());
        // Not inside the write: a handler may stop the tool again.
        QCOMPARE(fired.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(fired.count(), 1);
        clock.setRunning(false);
        QVERIFY(!clock.running());
        // runningChanged counts 2, one for the start and one for the stop.
        QCOMPARE(running.count(), 2);
    }

    // Stopping before events are processed cancels the queued first shot, so none is taken.
    void stopBeforeTheFirstShotTakesNone()
    {
        TimeLapseClock clock;
        QSignalSpy fired(&clock, &TimeLapseClock::fired);
        clock.setRunning(true);
        clock.setRunning(false);
        QCoreApplication::processEvents();
        QCOMPARE(fired.count(), 0);
    }

    void firesEveryInterval()
    {
        TimeLapseClock clock;
        // A count of 30 with the default minute unit gives 60000 / 30 = 2000 ms.
        clock.setCount(30); // every 2 s
        QSignalSpy fired(&clock, &TimeLapseClock::fired);
        clock.setRunning(true);
        // Two fires are the one at start plus one after 2 s; the 10 s timeout leaves room on a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 2, 10000);
        QVERIFY(clock.running());
    }
};

QTEST_GUILESS_MAIN(TestTimeLapseClock)
#include "tst_timelapseclock.moc"
