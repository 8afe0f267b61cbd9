// The timeline handle model: frame value <-> pixel position for all three handles, the bounds
// rule, dragging a handle with the mouse, and the clock fields.
#include "itemscene.h"
#include "preview/progress.h"
#include "preview/progressscale.h"
#include "testsupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// The model of a timeline position bar: a press or drag writes currentX, the release snaps
// the handle onto its whole frame.
QByteArray barDocument(double width, double total)
{
    // %1 and %2 take the bar's width and total. The bar sits 20 px into a 260-px item, and the
    // handle rectangle follows currentX by binding, so the handle's x shows whether a release
    // snapped.
    return QStringLiteral(R"(
import QtQuick
import Progress 1.0
Item {
    width: 260; height: 30
    Progress {
        id: bar
        objectName: "bar"
        x: 20; width: %1; height: 30
        total: %2
        Rectangle { objectName: "handle"; x: bar.currentX; width: 2; height: 30 }
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => { bar.currentX = mouse.x }
            onPositionChanged: (mouse) => { bar.currentX = mouse.x }
            onReleased: bar.discretize(Progress.HandlerCurrent)
        }
    }
}
)")
        .arg(width)
        .arg(total)
        .toUtf8();
}

// The engine is declared before the item, so the item is destroyed first and never outlives the
// engine that created it.
struct Bar
{
    QQmlEngine engine;
    std::unique_ptr<Progress> item;
};

// The item as a document creates it, without a window.
std::unique_ptr<Bar> makeBar(double width, double total)
{
    // Registration runs before the component is compiled, since the document imports Progress 1.0.
    Startup::registerQmlTypes();
    auto bar = std::make_unique<Bar>();
    QQmlComponent c(&bar->engine);
    c.setData(QStringLiteral("import Progress 1.0\nProgress { width: %1; total: %2 }")
                  .arg(width)
                  .arg(total)
                  .toUtf8(),
              QUrl());
    // The unique_ptr owns the created object. qobject_cast yields null if creation failed, and the
    // component's errors are then logged, so a failing QVERIFY(p) in the caller comes with a
    // cause.
    bar->item.reset(qobject_cast<Progress *>(c.create()));
    if (!bar->item)
        qWarning() << c.errorString();
    return bar;
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT
private slots:
    // Each row: a value and where it sits, a pixel and the whole value it names, and where
    // that value's handle snaps to. Checked for all three handles.
    void frameValueAndPixelPosition_data()
    {
        // positionOf is value / total * width, and 0 when total or width is 0. valueOf floors x /
        // width * total to a whole value: 37.5 px of 200 for 100 frames is 18.75, giving 18, and
        // -1 px is -0.5, floored to -1. The snapped position is positionOf that whole value: 89.9
        // px of 300 for 10 frames reads 2.997, so frame 2, which snaps to 60. Neither direction
        // holds values within 0..total.
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("valueX");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("xValue");
        QTest::addColumn<double>("snappedX");
        QTest::newRow("total 0: every position 0") << 0.0 << 200.0 << 5.0 << 0.0 << 37.0 << 0.0 << 0.0;
        QTest::newRow("half way") << 100.0 << 200.0 << 50.0 << 100.0 << 100.0 << 50.0 << 100.0;
        QTest::newRow("between frames") << 100.0 << 200.0 << 18.0 << 36.0 << 37.5 << 18.0 << 36.0;
        QTest::newRow("just below a frame") << 10.0 << 300.0 << 3.0 << 90.0 << 89.9 << 2.0 << 60.0;
        QTest::newRow("on a frame") << 10.0 << 300.0 << 3.0 << 90.0 << 90.0 << 3.0 << 90.0;
        QTest::newRow("at the total") << 100.0 << 200.0 << 100.0 << 200.0 << 200.0 << 100.0 << 200.0;
        QTest::newRow("beyond the total stands") << 100.0 << 200.0 << 101.0 << 202.0 << 203.0 << 101.0 << 202.0;
        QTest::newRow("left of the bar") << 100.0 << 200.0 << -1.0 << -2.0 << -1.0 << -1.0 << -2.0;
        QTest::newRow("no width") << 100.0 << 0.0 << 30.0 << 0.0 << 50.0 << 0.0 << 0.0;
        QTest::newRow("wider than total") << 3.0 << 1000.0 << 2.0 << 2000.0 / 3 << 999.0 << 2.0
                                          << 2000.0 / 3;
    }
    void frameValueAndPixelPosition()
    {
        QFETCH(double, total);
        QFETCH(double, width);
        QFETCH(double, value);
        QFETCH(double, valueX);
        QFETCH(double, x);
        QFETCH(double, xValue);
        QFETCH(double, snappedX);

        QCOMPARE(ProgressScale::positionOf(value, total, width), valueX);
        QCOMPARE(ProgressScale::valueOf(x, total, width), xValue);

        auto bar = makeBar(width, total);
        Progress *p = bar->item.get();
        QVERIFY(p);

        // A value write sets the position. A position write sets the value it floors to but keeps
        // the position as written until discretize snaps it.
        p->setCurrent(value);
        QCOMPARE(p->current(), value);
        QCOMPARE(p->currentX(), valueX);
        p->setCurrentX(x);
        QCOMPARE(p->current(), xValue);
        QCOMPARE(p->currentX(), x);
        p->discretize(Progress::HandlerCurrent);
        QCOMPARE(p->currentX(), snappedX);

        // The range start handle is put through the same numbers on the same item, after the
        // current handle.
        p->setRangeStart(value);
        QCOMPARE(p->rangeStartX(), valueX);
        p->setRangeStartX(x);
        QCOMPARE(p->rangeStart(), xValue);
        QCOMPARE(p->rangeStartX(), x);
        p->discretize(Progress::HandlerRangeStart);
        QCOMPARE(p->rangeStartX(), snappedX);

        p->setRangeEnd(value);
        QCOMPARE(p->rangeEndX(), valueX);
        p->setRangeEndX(x);
        QCOMPARE(p->rangeEnd(), xValue);
        QCOMPARE(p->rangeEndX(), x);
        p->discretize(Progress::HandlerRangeEnd);
        QCOMPARE(p->rangeEndX(), snappedX);
    }

    void writesAndTheirSignals()
    {
        auto bar = makeBar(200, 100);
        Progress *p = bar->item.get();
        QVERIFY(p);
        // Setting 40 before the spies exist makes the next write of 40 a repeat, which sends
        // nothing.
        p->setCurrent(40);
        QSignalSpy values(p, &Progress::currentChanged);
        QSignalSpy xs(p, &Progress::currentXChanged);
        p->setCurrent(40);
        QCOMPARE(values.count(), 0);
        QCOMPARE(xs.count(), 0);
        // 80 px at 2 px per frame is 40 again, yet a position write sends both the value and the
        // position signals.
        p->setCurrentX(80); // same value, still announced
        QCOMPARE(values.count(), 1);
        QCOMPARE(xs.count(), 1);

        // Writing total alone moves no handle; goUpdate does.
        p->setTotal(50);
        QCOMPARE(p->currentX(), 80.0);
        // goUpdate recomputes the position from the new total: 40 / 50 * 200 = 160.
        p->goUpdate();
        QCOMPARE(p->currentX(), 160.0);

        QSignalSpy rewinds(p, &Progress::autoRewindChanged);
        // The counts expect nothing for writing false to auto-rewind and one signal for writing
        // true, while writing false to lock-in-range and to discrete each sends one.
        p->setAutoRewind(false);
        QCOMPARE(rewinds.count(), 0);
        p->setAutoRewind(true);
        QCOMPARE(rewinds.count(), 1);
        QSignalSpy locks(p, &Progress::lockInRangeChanged);
        QSignalSpy discretes(p, &Progress::discreteChanged);
        p->setLockInRange(false);
        p->setDiscrete(false);
        QCOMPARE(locks.count(), 1);
        QCOMPARE(discretes.count(), 1);

        // Only the three handle types name a position.
        xs.clear();
        QSignalSpy startXs(p, &Progress::rangeStartXChanged);
        QSignalSpy endXs(p, &Progress::rangeEndXChanged);
        // Handler types other than the three, such as 3 or -1, move no handle and send no position
        // signal.
        p->discretize(3);
        p->discretize(-1);
        QCOMPARE(xs.count() + startXs.count() + endXs.count(), 0);
    }

    // With 200 px for 100 frames, each position is twice the value. Writing exactly the total
    // sends reachedEnd once and, with auto-rewind, lands on 0. Writes beyond the total or below
    // zero stand as written with no signal, whether or not auto-rewind is on.
    void reachingTheEnd_data()
    {
        QTest::addColumn<bool>("autoRewind");
        QTest::addColumn<double>("write");
        QTest::addColumn<double>("result");
        QTest::addColumn<int>("reachedEnd");
        QTest::newRow("at total") << false << 100.0 << 100.0 << 1;
        QTest::newRow("at total rewinds") << true << 100.0 << 0.0 << 1;
        QTest::newRow("beyond stands") << false << 101.0 << 101.0 << 0;
        QTest::newRow("below zero stands") << true << -3.0 << -3.0 << 0;
    }
    void reachingTheEnd()
    {
        QFETCH(bool, autoRewind);
        QFETCH(double, write);
        QFETCH(double, result);
        QFETCH(int, reachedEnd);
        auto bar = makeBar(200, 100);
        Progress *p = bar->item.get();
        QVERIFY(p);
        p->setCurrent(50);
        p->setAutoRewind(autoRewind);
        QSignalSpy ends(p, &Progress::reachedEnd);
        p->setCurrent(write);
        QCOMPARE(p->current(), result);
        QCOMPARE(p->currentX(), result * 2);
        QCOMPARE(ends.count(), reachedEnd);
    }

    // With the current frame locked into 10..20, a write past the end is held at 20 or, with
    // auto-rewind, sent back to the range start 10, and a write before the start is held at 10.
    // Writing exactly a range edge sends nothing, and even writing the total of 100 reports only
    // the range end, never reachedEnd.
    void lockedInTheRange_data()
    {
        QTest::addColumn<bool>("autoRewind");
        QTest::addColumn<double>("write");
        QTest::addColumn<double>("result");
        QTest::addColumn<int>("reachedStart");
        QTest::addColumn<int>("reachedEnd");
        QTest::newRow("past the end") << false << 25.0 << 20.0 << 0 << 1;
        QTest::newRow("past the end rewinds") << true << 25.0 << 10.0 << 0 << 1;
        QTest::newRow("before the start") << false << 5.0 << 10.0 << 1 << 0;
        QTest::newRow("on the start") << false << 10.0 << 10.0 << 0 << 0;
        QTest::newRow("on the end") << true << 20.0 << 20.0 << 0 << 0;
        QTest::newRow("total not reported") << false << 100.0 << 20.0 << 0 << 1;
    }
    void lockedInTheRange()
    {
        QFETCH(bool, autoRewind);
        QFETCH(double, write);
        QFETCH(double, result);
        QFETCH(int, reachedStart);
        QFETCH(int, reachedEnd);
        auto bar = makeBar(200, 100);
        Progress *p = bar->item.get();
        QVERIFY(p);
        p->setRangeStart(10);
        p->setRangeEnd(20);
        p->setCurrent(15);
        p->setLockInRange(true);
        p->setAutoRewind(autoRewind);
        QSignalSpy starts(p, &Progress::reachedRangeStart);
        QSignalSpy ends(p, &Progress::reachedRangeEnd);
        QSignalSpy totalEnds(p, &Progress::reachedEnd);
        p->setCurrent(write);
        QCOMPARE(p->current(), result);
        QCOMPARE(starts.count(), reachedStart);
        QCOMPARE(ends.count(), reachedEnd);
        QCOMPARE(totalEnds.count(), 0);
    }

    void draggingARangeHandlePullsTheCurrentFrame()
    {
        auto bar = makeBar(200, 100);
        Progress *p = bar->item.get();
        QVERIFY(p);
        p->setRangeStart(10);
        p->setRangeEnd(20);
        p->setCurrent(15);
        p->setLockInRange(true);
        QSignalSpy ends(p, &Progress::reachedRangeEnd);
        QSignalSpy starts(p, &Progress::reachedRangeStart);

        // A value write to the range end leaves the current frame outside the range; only a
        // position write pulls it. The end goes back to 20 before the drag.
        p->setRangeEnd(12); // a direct write does not pull
        QCOMPARE(p->current(), 15.0);
        p->setRangeEnd(20);
        // 24 px is frame 12, below the current 15, so the current frame is pulled to 12, its
        // position to 24, and reachedRangeEnd fires once.
        p->setRangeEndX(24);
        QCOMPARE(p->rangeEnd(), 12.0);
        QCOMPARE(p->current(), 12.0);
        QCOMPARE(p->currentX(), 24.0);
        QCOMPARE(ends.count(), 1);

        p->setRangeStartX(23); // frame 11: 12 is inside, nothing pulled
        QCOMPARE(p->rangeStart(), 11.0);
        QCOMPARE(p->current(), 12.0);
        p->setRangeEnd(30);
        // 34 px is frame 17, above the current 12, so the current frame is pulled up to 17 and
        // reachedRangeStart fires once; the end was first moved to 30, above 17.
        p->setRangeStartX(34); // frame 17
        QCOMPARE(p->current(), 17.0);
        QCOMPARE(starts.count(), 1);
    }

    void widthChangeMovesAllHandles()
    {
        auto bar = makeBar(200, 100);
        Progress *p = bar->item.get();
        QVERIFY(p);
        p->setCurrent(50);
        p->setRangeStart(10);
        p->setRangeEnd(90);
        QSignalSpy xs(p, &Progress::currentXChanged);
        QSignalSpy startXs(p, &Progress::rangeStartXChanged);
        QSignalSpy endXs(p, &Progress::rangeEndXChanged);
        // Doubling the width doubles each handle's position (50 to 200, 10 to 40, 90 to 360), with
        // one position signal per handle.
        p->setWidth(400);
        QCOMPARE(p->currentX(), 200.0);
        QCOMPARE(p->rangeStartX(), 40.0);
        QCOMPARE(p->rangeEndX(), 360.0);
        QCOMPARE(xs.count(), 1);
        QCOMPARE(startXs.count(), 1);
        QCOMPARE(endXs.count(), 1);
    }

    // setMilliseconds splits a time into hours, minutes, seconds and milliseconds: 3723456 ms is
    // 3723 s, that is 1 h 2 min 3 s, plus 456 ms. Hours do not wrap at 24, so 90000000 ms is 25 h.
    void clockFields_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("mSeconds");
        QTest::newRow("1:02:03.456") << 3723456 << 1 << 2 << 3 << 456;
        QTest::newRow("61 s") << 61000 << 0 << 1 << 1 << 0;
        QTest::newRow("999 ms") << 999 << 0 << 0 << 0 << 999;
        QTest::newRow("zero") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("25 hours") << 90000000 << 25 << 0 << 0 << 0;
        QTest::newRow("negative") << -1500 << -1 << 59 << 59 << -500;
    }
    void clockFields()
    {
        QFETCH(int, milliseconds);
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(int, mSeconds);
        auto bar = makeBar(100, 10);
        Progress *p = bar->item.get();
        QVERIFY(p);
        QList<int> order;
        // The four change signals are expected from the smallest field up, milliseconds first.
        connect(p, &Progress::hmsMilliSecondsChanged, p, [&] { order.append(0); });
        connect(p, &Progress::hmsSecondsChanged, p, [&] { order.append(1); });
        connect(p, &Progress::hmsMinutesChanged, p, [&] { order.append(2); });
        connect(p, &Progress::hmsHoursChanged, p, [&] { order.append(3); });
        p->setMilliseconds(milliseconds);
        QCOMPARE(p->hours(), hours);
        QCOMPARE(p->minutes(), minutes);
        QCOMPARE(p->seconds(), seconds);
        QCOMPARE(p->mSeconds(), mSeconds);
        QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
        // Repeating the same time sends all four signals again, eight in all.
        p->setMilliseconds(milliseconds); // every write refreshes the clock
        QCOMPARE(order.size(), 8);
    }

    void mouseDragSnapsOnRelease()
    {
        // The bar is 200 px for 100 frames, so 2 px per frame.
        zvtest::ItemScene scene(barDocument(200, 100));
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *bar = scene.find<Progress>("bar");
        auto *handle = scene.find("handle");
        QVERIFY(bar && handle);
        QSignalSpy values(bar, &Progress::currentChanged);

        // The press at 60 px writes currentX, which reads as frame 30.
        QTest::mousePress(scene.view(), Qt::LeftButton, {}, scene.at(bar, {60, 15}));
        QCOMPARE(bar->current(), 30.0);
        // 37 px reads as 18.5, floored to frame 18, while the position and the bound handle stay
        // at 37 until the release.
        QTest::mouseMove(scene.view(), scene.at(bar, {37, 15}));
        QCOMPARE(bar->current(), 18.0);
        QCOMPARE(bar->currentX(), 37.0);
        QCOMPARE(handle->x(), 37.0);
        // The release calls discretize, which snaps the handle to frame 18's position, 36, without
        // changing the frame.
        QTest::mouseRelease(scene.view(), Qt::LeftButton, {}, scene.at(bar, {37, 15}));
        QCOMPARE(bar->currentX(), 36.0);
        QCOMPARE(handle->x(), 36.0);
        QCOMPARE(bar->current(), 18.0);
        // The press and the move each changed the value, so at least two signals arrived.
        QVERIFY(values.count() >= 2);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
