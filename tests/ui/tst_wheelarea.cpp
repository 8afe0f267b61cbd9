// Wheel turns become whole steps: mouse wheels notch by notch, touchpads after enough small
// deltas; events without a delta go on to the items below.
#include "itemscene.h"
#include "testsupport.h"
#include "ui/items/wheelarea.h"
#include "ui/items/wheelstepper.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The MouseArea fills the whole 200 × 200 scene and counts the wheel events it gets, while the
// WheelArea covers only x 0 to 100, so x 50 lands on the area and x 150 lands only on the item
// below.
const QByteArray wheelDocument = R"(
import QtQuick
import WheelArea 1.0
Item {
    width: 200; height: 200
    MouseArea {
        objectName: "below"
        anchors.fill: parent
        property int wheels: 0
        onWheel: (wheel) => { wheels++; wheel.accepted = true }
    }
    WheelArea { objectName: "wheel"; x: 0; y: 0; width: 100; height: 200 }
}
)";

// Collects each emission's first argument, the delta, in the order the signals arrived.
QList<int> deltas(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

} // namespace

class TestWheelArea : public QObject
{
    Q_OBJECT
private slots:
    // WheelStepper::add returns the whole steps of 120 reached so far and keeps the remainder in
    // rest().
    void stepperCountsWholeSteps_data()
    {
        QTest::addColumn<QList<int>>("input");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("rest");
        QTest::newRow("notches") << QList<int>{120, 120, -120} << QList<int>{1, 1, -1} << 0;
        QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{2} << 0;
        // Running sums: 40, 80 and 110 give no step; 130 gives 1 with 10 left; 10 + 50 leaves 60.
        QTest::newRow("touchpad up") << QList<int>{40, 40, 30, 20, 50}
                                     << QList<int>{0, 0, 0, 1, 0} << 60;
        QTest::newRow("touchpad down") << QList<int>{-100, -30, -90, -20}
                                       << QList<int>{0, -1, 0, -1} << 0;
        // A delta of the opposite sign drops the stored rest: after 100, -10 leaves -10, and 110
        // then drops that and leaves 110.
        QTest::newRow("reversal drops the rest") << QList<int>{100, -10, 110}
                                                 << QList<int>{0, 0, 0} << 110;
        QTest::newRow("zero changes nothing") << QList<int>{60, 0, 60} << QList<int>{0, 0, 1} << 0;
        // Eight deltas of 15 add up to exactly 120, so the step comes on the eighth.
        QTest::newRow("fine wheel") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15}
                                    << QList<int>{0, 0, 0, 0, 0, 0, 0, 1} << 0;
        // 100 + INT_MAX = 2147483747 is beyond int, yet the expected 17895697 steps (× 120 =
        // 2147483640) with 107 left show that the sum does not wrap.
        QTest::newRow("extreme") << QList<int>{100, std::numeric_limits<int>::max()}
                                 << QList<int>{0, 17895697} << 107;
    }
    void stepperCountsWholeSteps()
    {
        QFETCH(QList<int>, input);
        QFETCH(QList<int>, steps);
        QFETCH(int, rest);
        WheelStepper s;
        QList<int> got;
        for (int d : input)
            got.append(s.add(d));
        QCOMPARE(got, steps);
        QCOMPARE(s.rest(), rest);
    }

    void mouseWheelStepsBothWays()
    {
        zvtest::ItemScene scene(wheelDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *area = scene.find<WheelArea>("wheel");
        auto *below = scene.find("below");
        QVERIFY(area && below);
        QSignalSpy vertical(area, &WheelArea::verticalWheel);
        QSignalSpy horizontal(area, &WheelArea::horizontalWheel);
        const QPoint over(50, 100);

        scene.wheel(over, {0, 120});
        scene.wheel(over, {0, -120});
        // A -240 turn yields two signals of -120, so each signal carries one step, not the raw
        // delta.
        scene.wheel(over, {0, -240});
        QCOMPARE(deltas(vertical), (QList<int>{120, -120, -120, -120}));
        QCOMPARE(horizontal.count(), 0);

        scene.wheel(over, {120, 0});
        scene.wheel(over, {-120, 0});
        QCOMPARE(deltas(horizontal), (QList<int>{120, -120}));

        // Vertical wins when both are present.
        scene.wheel(over, {120, -120});
        QCOMPARE(vertical.count(), 5);
        QCOMPARE(vertical.last().at(0).toInt(), -120);
        QCOMPARE(horizontal.count(), 2);

        // The area keeps what it takes.
        QCOMPARE(below->property("wheels").toInt(), 0);
    }

    // The expected values show an update within one gesture adding up across events, while
    // ScrollBegin starts a fresh sum.
    void touchpadDeltasAddUpToSteps()
    {
        zvtest::ItemScene scene(wheelDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *area = scene.find<WheelArea>("wheel");
        auto *below = scene.find("below");
        QVERIFY(area && below);
        QSignalSpy vertical(area, &WheelArea::verticalWheel);
        QSignalSpy horizontal(area, &WheelArea::horizontalWheel);
        const QPoint over(50, 100);

        scene.wheel(over, {0, 0}, Qt::ScrollBegin);
        for (int i = 0; i < 10; ++i)
            scene.wheel(over, {0, 30}, Qt::ScrollUpdate, {0, 4});
        // Ten updates of 30 make 300, which is two steps of 120 with 60 left over.
        QCOMPARE(deltas(vertical), (QList<int>{120, 120})); // 300: two steps, 60 left
        scene.wheel(over, {0, 0}, Qt::ScrollEnd);

        // A new gesture does not inherit the old rest.
        scene.wheel(over, {0, 0}, Qt::ScrollBegin);
        // 70 alone stays below 120, so no step comes; adding it to the old 60 would have made one.
        scene.wheel(over, {0, 70}, Qt::ScrollUpdate, {0, 9});
        QCOMPARE(vertical.count(), 2);
        // Six horizontal updates of -45 make -270, which is two steps of -120 with -30 left.
        for (int i = 0; i < 6; ++i)
            scene.wheel(over, {-45, 0}, Qt::ScrollUpdate, {-6, 0});
        QCOMPARE(deltas(horizontal), (QList<int>{-120, -120}));
        // Only the gesture's begin and end frames, which carry no delta, went on below.
        QCOMPARE(below->property("wheels").toInt(), 3);
    }

    void eventWithoutDeltaReachesTheItemBelow()
    {
        zvtest::ItemScene scene(wheelDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *area = scene.find<WheelArea>("wheel");
        auto *below = scene.find("below");
        QVERIFY(area && below);
        QSignalSpy vertical(area, &WheelArea::verticalWheel);
        QSignalSpy horizontal(area, &WheelArea::horizontalWheel);

        // The first delta is zero here, so the area leaves this event to the MouseArea even though
        // a second nonzero delta is passed.
        scene.wheel({50, 100}, {0, 0}, Qt::NoScrollPhase, {0, 3});
        QCOMPARE(below->property("wheels").toInt(), 1);
        QCOMPARE(vertical.count() + horizontal.count(), 0);

        // Beside the area the item below gets every turn.
        scene.wheel({150, 100}, {0, 120});
        QCOMPARE(below->property("wheels").toInt(), 2);
        QCOMPARE(vertical.count(), 0);
        // Besides the counts, the scene must have produced no warnings while handling these
        // events.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestWheelArea)
#include "tst_wheelarea.moc"
