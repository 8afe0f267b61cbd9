// The integer slider: value <-> pixel rules on their own, the item's writers and corrections,
// and a slider document driven by the mouse and the keyboard.
#include "itemscene.h"
#include "testsupport.h"
#include "ui/items/aslider.h"
#include "ui/items/slidergeometry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace SliderGeometry;

namespace {

// A slider document as the interface builds it: the handle follows currentX, the pointer
// writes currentX, arrow keys step, and the document refreshes once it is complete.
QByteArray sliderDocument(int minimum, int maximum, int value)
{
    // Each %n is filled by the chained arg calls in order. The slider sits at x 20 in a 280-pixel
    // root, so pointer points past its 200-pixel track still land in the view. The handle is 8
    // pixels wide and is offset by half of that, so its centre follows currentX and its x is
    // always currentX - 4.
    return QStringLiteral(R"(
import QtQuick
import Aslider 1.0
Item {
    width: 280; height: 40
    Aslider {
        id: slider
        objectName: "slider"
        x: 20; width: 200; height: 40
        minimum: %1; maximum: %2; value: %3
        defaultValue: 25; rangeStartValue: 10; rangeEndValue: 50
        focus: true
        Keys.onLeftPressed: slider.decrease()
        Keys.onRightPressed: slider.increase()
        Rectangle { objectName: "handle"; x: slider.currentX - width / 2; width: 8; height: 40 }
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => { slider.currentX = mouse.x }
            onPositionChanged: (mouse) => { slider.currentX = mouse.x }
        }
        Component.onCompleted: slider.refresh()
    }
}
)")
        .arg(minimum)
        .arg(maximum)
        .arg(value)
        .toUtf8();
}

} // namespace

// Each slot with a _data partner runs once per table row, and QFETCH reads that row's columns by
// the names and types given to addColumn.
class TestASlider : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin the rounding of exact halves toward positive infinity at both signs, while 2.49
    // and -2.51 show that values just off a half still go to the nearest integer.
    void roundingTakesHalvesUp_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.5") << 2.5 << 3;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("-2.5") << -2.5 << -2; // qRound gives -3
        QTest::newRow("-2.51") << -2.51 << -3;
        QTest::newRow("0") << 0.0 << 0;
    }
    void roundingTakesHalvesUp()
    {
        QFETCH(double, x);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfUp(x), rounded);
    }

    // Each row expects the offset from the minimum scaled to the width and rounded. Values outside
    // the limits are held to 0 or to the width, an empty span gives 0, and a zero width gives 0.
    void positionsMeasureFromTheMinimum_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("position");
        QTest::newRow("0..100 middle") << 0 << 100 << 200.0 << 50 << 100;
        QTest::newRow("0..100 end") << 0 << 100 << 200.0 << 100 << 200;
        QTest::newRow("0..100 above max held") << 0 << 100 << 200.0 << 150 << 200;
        // With minimum 4 the span is 56, so (value - 4) * 200 / 56 gives 0 for 4, 200 for 60 and
        // exactly 100 for 32.
        QTest::newRow("4..60 minimum at 0") << 4 << 60 << 200.0 << 4 << 0;
        QTest::newRow("4..60 maximum at end") << 4 << 60 << 200.0 << 60 << 200;
        QTest::newRow("4..60 value 32") << 4 << 60 << 200.0 << 32 << 100;
        QTest::newRow("4..60 value 14") << 4 << 60 << 200.0 << 14 << 36; // 35.71
        QTest::newRow("below minimum at 0") << 10 << 60 << 200.0 << 5 << 0;
        // Minimum equal to maximum leaves nothing to scale by, and the expected position is then
        // 0.
        QTest::newRow("empty span") << 5 << 5 << 200.0 << 5 << 0;
        // The value at the maximum scales to the full 99.6, which rounds half up to 100.
        QTest::newRow("fractional width held") << 0 << 10 << 99.6 << 10 << 100;
        QTest::newRow("zero width") << 0 << 100 << 0.0 << 50 << 0;
    }
    void positionsMeasureFromTheMinimum()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(double, width);
        QFETCH(int, value);
        QFETCH(int, position);
        QCOMPARE(positionOfValue(value, minimum, maximum, width), position);
    }

    // As the row comments trace, the offset from the minimum is taken in tenths, rounded, cut to
    // whole values, and then the minimum is added. For example, x 99 on 0..100 is 49.5 values, so
    // 495 tenths, and the result is 49, not 50.
    void valueOfPositionMeasuresFromTheMinimum_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        QTest::newRow("0..100 x 99") << 0 << 100 << 99 << 49; // 495 / 10
        QTest::newRow("0..100 x 100") << 0 << 100 << 100 << 50;
        QTest::newRow("0..100 x 0") << 0 << 100 << 0 << 0;
        QTest::newRow("0..100 x 200") << 0 << 100 << 200 << 100;
        // The track ends map onto the range ends: x 0 gives the minimum 4 and x 200 gives the
        // maximum 60.
        QTest::newRow("4..60 x 0") << 4 << 60 << 0 << 4;
        QTest::newRow("4..60 x 100") << 4 << 60 << 100 << 32;
        QTest::newRow("4..60 x 200") << 4 << 60 << 200 << 60;
        QTest::newRow("4..60 x 37") << 4 << 60 << 37 << 14; // 103.6 tenths -> 104 -> 10
        QTest::newRow("50..500 x 1") << 50 << 500 << 1 << 52; // 22.5 tenths -> 23 -> 2
    }
    void valueOfPositionMeasuresFromTheMinimum()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, x);
        QFETCH(int, value);
        // Every row is checked against the same 200-pixel track.
        QCOMPARE(valueOfPosition(x, minimum, maximum, 200.0), value);
    }

    // A value taken from a pixel sits at (or within a pixel of) that pixel again, for every
    // pixel, so a dragged handle never jumps away from the pointer.
    void handleStaysUnderThePointer_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // The ranges give a span of 56, 450, 99, 299 and 100 values, so a value covers anywhere
        // from under half a pixel to several pixels.
        QTest::newRow("frame rate 4..60") << 4 << 60;
        QTest::newRow("smoothing 50..500") << 50 << 500;
        QTest::newRow("zoom 1..100") << 1 << 100;
        QTest::newRow("scale 1..300") << 1 << 300;
        QTest::newRow("0..100") << 0 << 100;
    }
    void handleStaysUnderThePointer()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        const double width = 200;
        // For 4..60 a value covers 200 / 56 ≈ 3.57 pixels. For 50..500 it covers about 0.44
        // pixels, so several neighbouring pixels share one value.
        const double pixelsPerValue = width / (maximum - minimum);
        // The loop visits every whole pixel, both ends of the track included.
        for (int x = 0; x <= 200; ++x) {
            const int v = valueOfPosition(x, minimum, maximum, width);
            QVERIFY(v >= minimum && v <= maximum);
            const int back = positionOfValue(v, minimum, maximum, width);
            // The allowed distance is one value's width rounded up plus one pixel of rounding: 5
            // pixels for 4..60, and 2 for 50..500.
            QVERIFY2(std::abs(back - x) <= std::ceil(pixelsPerValue) + 1,
                     qPrintable(QStringLiteral("x %1 -> value %2 -> x %3").arg(x).arg(v).arg(back)));
        }
    }

    // Marks scale like positions but are not held to the track. A mark past the maximum lands past
    // the end, and a mark on an empty span lands at the end.
    void marksMeasureFromTheMinimum_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("position");
        QTest::newRow("0..100 at 50") << 0 << 100 << 50 << 100;
        QTest::newRow("0..100 beyond, not held") << 0 << 100 << 150 << 300;
        // With both limits 0, a mark lands at the end (200), whereas positionOfValue puts a value
        // on an empty span at 0.
        QTest::newRow("maximum 0 at the end") << 0 << 0 << 0 << 200;
        QTest::newRow("4..60 at the minimum") << 4 << 60 << 4 << 0;
        // 25 is 21 values above the minimum, and 21 * 200 / 56 = 75.
        QTest::newRow("4..60 at 25") << 4 << 60 << 25 << 75;
        QTest::newRow("4..60 at the maximum") << 4 << 60 << 60 << 200;
    }
    void marksMeasureFromTheMinimum()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, mark);
        QFETCH(int, position);
        QCOMPARE(markPosition(mark, minimum, maximum, 200.0), position);
    }

    // A default-built slider behaves as 0..100 here. The 500 write is held to 100, and 50 on a
    // 200-pixel track sits at 100.
    void writingValueMovesTheHandle()
    {
        ASlider s;
        s.setWidth(200);
        QSignalSpy values(&s, &ASlider::valueChanged);
        QSignalSpy xs(&s, &ASlider::currentXChanged);
        s.setValue(50);
        QCOMPARE(s.value(), 50);
        QCOMPARE(s.currentX(), 100);
        QCOMPARE(values.count(), 1);
        QCOMPARE(xs.count(), 1);
        // Writing the value it already holds announces nothing.
        s.setValue(50);
        QCOMPARE(values.count(), 1);
        s.setValue(500);
        QCOMPARE(s.value(), 100);
        QCOMPARE(s.currentX(), 200);
    }

    // 99 pixels is 49.5 values, which is 495 tenths and so value 49. currentX is then moved to
    // where 49 sits, 49 * 2 = 98, so the handle lands on a whole value.
    void writingCurrentXSnapsToTheValue()
    {
        ASlider s;
        s.setWidth(200);
        s.setValue(0);
        QSignalSpy values(&s, &ASlider::valueChanged);
        QSignalSpy xs(&s, &ASlider::currentXChanged);
        s.setCurrentX(99);
        QCOMPARE(s.value(), 49);
        QCOMPARE(s.currentX(), 98);
        QCOMPARE(values.count(), 1);
        QCOMPARE(xs.count(), 2); // the write, then the snap
        // Writes off either end of the track are held to 0 and 200, which give the minimum and the
        // maximum.
        s.setCurrentX(-30);
        QCOMPARE(s.currentX(), 0);
        QCOMPARE(s.value(), 0);
        s.setCurrentX(1000);
        QCOMPARE(s.currentX(), 200);
        QCOMPARE(s.value(), 100);
    }

    // With no width set there is no track to measure against. The write is dropped whole: currentX
    // and value keep their old state and no signal fires.
    void currentXWithoutWidthIsDropped()
    {
        ASlider s;
        s.setValue(10);
        QSignalSpy values(&s, &ASlider::valueChanged);
        QSignalSpy xs(&s, &ASlider::currentXChanged);
        s.setCurrentX(50);
        QCOMPARE(s.currentX(), 0);
        QCOMPARE(s.value(), 10);
        QCOMPARE(values.count(), 0);
        QCOMPARE(xs.count(), 0);
    }

    // A step at a limit leaves the value as it is but still sends valueChanged, currentXChanged
    // and valueChangedManually once each.
    void stepsAtTheLimitAreStillAnnounced()
    {
        ASlider s;
        s.setWidth(200);
        s.setValue(100);
        QSignalSpy values(&s, &ASlider::valueChanged);
        QSignalSpy xs(&s, &ASlider::currentXChanged);
        QSignalSpy manual(&s, &ASlider::valueChangedManually);
        s.increase();
        QCOMPARE(s.value(), 100);
        QCOMPARE(values.count(), 1);
        QCOMPARE(xs.count(), 1);
        QCOMPARE(manual.count(), 1);
        // With a step of 0, valueChanged and currentXChanged stay at one, yet valueChangedManually
        // fires again, so every step call counts as a manual change.
        s.setStep(0);
        s.increase();
        QCOMPARE(values.count(), 1);
        QCOMPARE(xs.count(), 1);
        QCOMPARE(manual.count(), 2);
        // The largest int step must not wrap around. Increasing from 100 stays at 100, and
        // decreasing from 100 is held at the minimum 0.
        s.setStep(std::numeric_limits<int>::max());
        s.increase();
        QCOMPARE(s.value(), 100);
        s.decrease();
        QCOMPARE(s.value(), 0);
    }

    // A negative minimum or maximum is corrected to 0, and the minimum cannot rise above the
    // maximum. Lowering the maximum below the value keeps value 80, and the handle is held at the
    // end (200).
    void limitsAreCorrectedButValueIsNotPulledIn()
    {
        ASlider s;
        s.setWidth(200);
        s.setValue(80);
        s.setMinimum(-5);
        QCOMPARE(s.minimum(), 0);
        s.setMaximum(-5);
        QCOMPARE(s.maximum(), 0);
        s.setMaximum(100);
        s.setValue(80);
        QSignalSpy maxSpy(&s, &ASlider::maximumChanged);
        s.setMaximum(50);
        QCOMPARE(maxSpy.count(), 1);
        QCOMPARE(s.value(), 80);
        QCOMPARE(s.currentX(), 200);
        s.setMinimum(70);
        QCOMPARE(s.minimum(), 50); // not above the maximum
    }

    // Moving one end past the other drags the other along. Start 70 over end 60 makes the end 70
    // at x 140, and end 20 under start 30 becomes 30. Start 500 is held to the maximum 100.
    void rangeEndsKeepTheirOrder()
    {
        ASlider s;
        s.setWidth(200);
        s.setRangeEndValue(60);
        QSignalSpy ends(&s, &ASlider::rangeEndValueChanged);
        QSignalSpy startXs(&s, &ASlider::rangeStartXChanged);
        s.setRangeStartValue(70);
        QCOMPARE(s.rangeEndValue(), 70);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(s.rangeEndX(), 140);
        QCOMPARE(s.rangeStartX(), 140);
        QCOMPARE(startXs.count(), 1);
        s.setRangeStartValue(30);
        s.setRangeEndValue(20);
        QCOMPARE(s.rangeEndValue(), 30);
        s.setRangeStartValue(500);
        QCOMPARE(s.rangeStartValue(), 100);
    }

    // Once the maximum is 0 the span is empty, and the default and both range marks sit at the
    // end. The width 199.5 rounds half up to 200, even for default 3, which is beyond the maximum.
    void maximumZeroPutsMarksAtTheEnd()
    {
        ASlider s;
        s.setWidth(199.5);
        s.setDefaultValue(3);
        s.setRangeStartValue(0);
        s.setMaximum(0);
        QCOMPARE(s.defaultX(), 200);
        QCOMPARE(s.rangeStartX(), 200);
        QCOMPARE(s.rangeEndX(), 200);
    }

    // Changing the multiplier fires no valueChanged. The next value write does, and displayedValue
    // then shows 41 * 0.1 = 4.1.
    void newMultiplierShowsWithTheNextValue()
    {
        ASlider s;
        s.setValue(40);
        QSignalSpy values(&s, &ASlider::valueChanged);
        s.setDisplayMultiplyer(0.1);
        QCOMPARE(values.count(), 0);
        s.setValue(41);
        QCOMPARE(values.count(), 1);
        QCOMPARE(s.displayedValue(), 4.1);
    }

    // On a 100-pixel track of 0..100, default 30 sits at x 30. Restoring fires valueChanged once
    // and never valueChangedManually, and a second restore, with the value unchanged, fires
    // nothing.
    void restoreDefaultsIsNotAManualChange()
    {
        ASlider s;
        s.setWidth(100);
        s.setValue(70);
        s.setDefaultValue(30);
        QSignalSpy manual(&s, &ASlider::valueChangedManually);
        QSignalSpy values(&s, &ASlider::valueChanged);
        s.restoreDefaults();
        QCOMPARE(s.value(), 30);
        QCOMPARE(s.currentX(), 30);
        QCOMPARE(values.count(), 1);
        QCOMPARE(manual.count(), 0);
        s.restoreDefaults();
        QCOMPARE(values.count(), 1);
    }

    // For 4..60: pressing x 100 gives 28 values above 4, so value 32, at x 100. Dragging to x 150
    // gives 42 values, so 46, back at 150. The marks at 25, 10 and 50 round to 75, 21 and 164.
    void pressAndDragSetTheValue_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("pressValue");
        QTest::addColumn<int>("pressHandleX");
        QTest::addColumn<int>("dragX");
        QTest::addColumn<int>("dragValue");
        QTest::addColumn<int>("dragHandleX");
        QTest::addColumn<int>("defaultX");
        QTest::addColumn<int>("rangeStartX");
        // The marks come from the document's defaultValue 25, rangeStartValue 10 and rangeEndValue
        // 50.
        QTest::addColumn<int>("rangeEndX");
        // 0..100 on 200 px: two pixels per value.
        QTest::newRow("minimum 0") << 0 << 100 << 99 << 49 << 98 << 150 << 75 << 150 << 50 << 20
                                   << 100;
        // 4..60 on 200 px: the handle stays where it is pressed and marks sit where a handle
        // holding their value sits.
        QTest::newRow("minimum 4") << 4 << 60 << 100 << 32 << 100 << 150 << 46 << 150 << 75
                                   << 21 << 164;
    }
    void pressAndDragSetTheValue()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, pressX);
        QFETCH(int, pressValue);
        QFETCH(int, pressHandleX);
        QFETCH(int, dragX);
        QFETCH(int, dragValue);
        QFETCH(int, dragHandleX);
        QFETCH(int, defaultX);
        QFETCH(int, rangeStartX);
        QFETCH(int, rangeEndX);

        // The document starts the slider on its minimum, so the handle starts at x 0.
        zvtest::ItemScene scene(sliderDocument(minimum, maximum, minimum));
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *slider = scene.find<ASlider>("slider");
        QVERIFY(slider);
        QCOMPARE(slider->currentX(), 0);
        QCOMPARE(slider->defaultX(), defaultX);
        QCOMPARE(slider->rangeStartX(), rangeStartX);
        QCOMPARE(slider->rangeEndX(), rangeEndX);

        QSignalSpy values(slider, &ASlider::valueChanged);
        // The point is given relative to the slider; y 20 is half its 40-pixel height. The
        // MouseArea writes mouse.x straight to currentX, so the press goes through the same
        // snapping as setCurrentX.
        QTest::mousePress(scene.view(), Qt::LeftButton, {}, scene.at(slider, {double(pressX), 20}));
        QCOMPARE(slider->value(), pressValue);
        QCOMPARE(slider->currentX(), pressHandleX);
        QCOMPARE(values.count(), 1);

        QTest::mouseMove(scene.view(), scene.at(slider, {double(dragX), 20}));
        QCOMPARE(slider->value(), dragValue);
        QCOMPARE(slider->currentX(), dragHandleX);
        auto *handle = scene.find("handle");
        QVERIFY(handle);
        // The handle rectangle's binding follows the snapped currentX, offset by half its 8-pixel
        // width.
        QCOMPARE(handle->x(), dragHandleX - 4.0);

        // Past the end of the track the handle stops at the end, on the maximum.
        QTest::mouseMove(scene.view(), scene.at(slider, {230, 20}));
        // The MouseArea keeps receiving moves while the button is held, and x 230 is held to the
        // track end 200, which gives the maximum.
        QCOMPARE(slider->value(), maximum);
        QCOMPARE(slider->currentX(), 200);
        QTest::mouseRelease(scene.view(), Qt::LeftButton, {}, scene.at(slider, {230, 20}));
        // Any QML warning raised while loading or driving the document fails the test.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }

    // The document starts at 10 on 4..60, and the arrow keys call increase and decrease.
    void arrowKeysStep()
    {
        zvtest::ItemScene scene(sliderDocument(4, 60, 10));
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *slider = scene.find<ASlider>("slider");
        QVERIFY(slider);
        // The item only gains active focus once its window does, so this polls instead of checking
        // once.
        QTRY_VERIFY(slider->hasActiveFocus());
        QSignalSpy manual(slider, &ASlider::valueChangedManually);
        QTest::keyClick(scene.view(), Qt::Key_Right);
        QCOMPARE(slider->value(), 11);
        QCOMPARE(manual.count(), 1);
        // 11 is 7 values above 4, and 7 * 200 / 56 = 25.
        QCOMPARE(slider->currentX(), positionOfValue(11, 4, 60, 200));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(scene.view(), Qt::Key_Left);
        QCOMPARE(slider->value(), 4);
        QCOMPARE(slider->currentX(), 0);
        // Only 7 of the 10 left presses move the value from 11 down to 4. The other 3 happen at
        // the minimum and still count as manual changes, giving 1 + 10 = 11.
        QCOMPARE(manual.count(), 11);
    }
};

ZV_TEST_MAIN(TestASlider)
#include "tst_aslider.moc"
