/*
 * Keeps an integer slider's value, limits, default and range marks, and turns them into pixel
 * positions through SliderGeometry. Value writes go through storeClamped, which applies the
 * limits, announces the value and moves the handle to match. Limit changes and refresh() re-place
 * the handle, and re-place the three marks once the item has a width. A drag writes currentX. That
 * pixel is turned into a value, and the handle is then placed back at that value's own position,
 * so handle and value agree after each drag step.
 */
#include "ui/items/aslider.h"

#include "ui/items/slidergeometry.h"

#include <algorithm>

using namespace SliderGeometry;

ASlider::ASlider(QQuickItem *parent) : QQuickItem(parent) {}

void ASlider::setShift(int shift)
{
    m_shift = shift;
    emit shiftChanged();
}

void ASlider::setMaximum(int maximum)
{
    // The maximum never falls below the minimum or 0: with minimum 10, setMaximum(5) gives 10.
    m_maximum = std::max({maximum, m_minimum, 0});
    placeHandle();
    if (width() > 0)
        placeMarks();
    emit maximumChanged();
}

void ASlider::setMinimum(int minimum)
{
    // The minimum is held between 0 and the maximum: with maximum 100, setMinimum(-3) gives 0 and
    // setMinimum(150) gives 100.
    m_minimum = std::max(std::min(minimum, m_maximum), 0);
    placeHandle();
    if (width() > 0)
        placeMarks();
    emit minimumChanged();
}

void ASlider::setValue(int value)
{
    // An equal write is dropped, so neither valueChanged nor a handle move follows it.
    if (value == m_value)
        return;
    storeClamped(value);
}

void ASlider::setDefaultValue(int value)
{
    m_defaultValue = value;
    emit defaultValueChanged();
    if (width() > 0)
        placeDefaultMark();
}

void ASlider::setRangeStartValue(int value)
{
    m_rangeStartValue = std::clamp(value, 0, m_maximum);
    emit rangeStartValueChanged();
    // Pushing the start past the end drags the end along with it, so start never exceeds end.
    if (m_rangeStartValue > m_rangeEndValue) {
        m_rangeEndValue = m_rangeStartValue;
        emit rangeEndValueChanged();
        if (width() > 0)
            placeRangeEndMark();
    }
    if (width() > 0)
        placeRangeStartMark();
}

void ASlider::setRangeEndValue(int value)
{
    m_rangeEndValue = std::max(std::min(value, m_maximum), m_rangeStartValue);
    emit rangeEndValueChanged();
    if (width() > 0)
        placeRangeEndMark();
}

void ASlider::setDisplayMultiplyer(qreal multiplyer)
{
    m_displayMultiplyer = multiplyer;
    emit displayMultiplyerChanged();
}

void ASlider::setCurrentX(int x)
{
    const double w = width();
    // Without a width no pixel names a value.
    if (w <= 0)
        return;
    // The pixel is held between 0 and the rounded width before it is turned into a value.
    m_currentX = std::clamp(x, 0, std::max(0, roundHalfUp(w)));
    emit currentXChanged();
    const int value = valueOfPosition(m_currentX, m_minimum, m_maximum, w);
    if (value == m_value)
        return;
    // The handle snaps onto the position of the value it produced.
    storeClamped(value);
}

void ASlider::setStep(int step)
{
    m_step = step;
    emit stepChanged();
}

void ASlider::restoreDefaults()
{
    if (m_defaultValue == m_value)
        return;
    storeClamped(m_defaultValue);
}

void ASlider::refresh()
{
    placeHandle();
    if (width() > 0)
        placeMarks();
}

void ASlider::increase()
{
    stepBy(m_step);
}

void ASlider::decrease()
{
    stepBy(-m_step);
}

void ASlider::stepBy(int delta)
{
    // A step at a limit is still announced: the documents flash or beep on it.
    if (delta != 0) {
        // Widened so that a large step at a far value cannot overflow before it is held in range.
        const long long target = std::clamp<long long>(
            (long long)m_value + delta, std::min(m_minimum, m_value), std::max(m_maximum, m_value));
        storeClamped(int(target));
    }
    emit valueChangedManually();
}

void ASlider::storeClamped(int value)
{
    m_value = clampValue(value, m_minimum, m_maximum);
    emit valueChanged();
    placeHandle();
}

void ASlider::placeHandle()
{
    // This runs even at zero width, so the handle gets whatever position SliderGeometry gives for
    // an empty track.
    m_currentX = positionOfValue(m_value, m_minimum, m_maximum, width());
    emit currentXChanged();
}

void ASlider::placeMarks()
{
    placeDefaultMark();
    placeRangeStartMark();
    placeRangeEndMark();
}

void ASlider::placeDefaultMark()
{
    m_defaultX = markPosition(m_defaultValue, m_minimum, m_maximum, width());
    emit defaultXChanged();
}

void ASlider::placeRangeStartMark()
{
    m_rangeStartX = markPosition(m_rangeStartValue, m_minimum, m_maximum, width());
    emit rangeStartXChanged();
}

void ASlider::placeRangeEndMark()
{
    m_rangeEndX = markPosition(m_rangeEndValue, m_minimum, m_maximum, width());
    emit rangeEndXChanged();
}
