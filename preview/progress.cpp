/*
 * Keeps the three timeline handles' values and their pixel positions in step. Writing a value
 * recomputes its X through ProgressScale::positionOf. Writing an X recomputes the value through
 * valueOf, floored to a whole number. Every write to the current value goes through bounded(),
 * which applies the range and total rule and emits the reached signals. Positions depend on total
 * and width at the moment of the call, so total has to be written before positions mean anything.
 */
#include "preview/progress.h"

Progress::Progress(QQuickItem *parent) : QQuickItem(parent)
{
    // Only a width change repositions the handles; a caller that changes total has to call
    // goUpdate itself.
    connect(this, &QQuickItem::widthChanged, this, &Progress::goUpdate, Qt::UniqueConnection);
    connect(this, &Progress::millisecondsChanged, this, &Progress::calculateTimes,
            Qt::UniqueConnection);
}

void Progress::setDiscrete(bool discrete)
{
    m_discrete = discrete;
    emit discreteChanged();
}

void Progress::setAutoRewind(bool autoRewind)
{
    if (m_autoRewind == autoRewind)
        return;
    m_autoRewind = autoRewind;
    emit autoRewindChanged();
}

void Progress::setLockInRange(bool lock)
{
    m_lockInRange = lock;
    emit lockInRangeChanged();
}

void Progress::setCurrent(qreal current)
{
    // Reached signals are emitted before the comparison, so they fire even when the value stays.
    // For example, locked in 10..20 with current at 20, writing 25 yields 20, emits
    // reachedRangeEnd and returns without currentChanged.
    const qreal value = bounded(current);
    if (value == m_current)
        return;
    m_current = value;
    emit currentChanged();
    placeCurrent();
}

void Progress::setTotal(qreal total)
{
    m_total = total;
    emit totalChanged();
}

void Progress::setCurrentX(qreal x)
{
    m_currentX = x;
    emit currentXChanged();
    // With width 200 and total 50, x = 101 gives floor(25.25) = 25. m_currentX keeps 101 until
    // discretize snaps it.
    m_current = bounded(valueOf(x));
    emit currentChanged();
}

void Progress::setRangeStart(qreal value)
{
    m_rangeStart = value;
    emit rangeStartChanged();
    placeRangeStart();
}

void Progress::setRangeStartX(qreal x)
{
    m_rangeStartX = x;
    emit rangeStartXChanged();
    // Range ends are not bounded, so they can lie outside 0..total.
    m_rangeStart = valueOf(x);
    emit rangeStartChanged();
    // A current frame left outside the moved range is pulled back in (with its reached signal).
    if (m_lockInRange)
        setCurrent(m_current);
}

void Progress::setRangeEnd(qreal value)
{
    m_rangeEnd = value;
    emit rangeEndChanged();
    placeRangeEnd();
}

void Progress::setRangeEndX(qreal x)
{
    m_rangeEnd = valueOf(x);
    emit rangeEndChanged();
    m_rangeEndX = x;
    emit rangeEndXChanged();
    if (m_lockInRange)
        setCurrent(m_current);
}

void Progress::setMilliseconds(int milliseconds)
{
    m_milliseconds = milliseconds;
    emit millisecondsChanged();
}

// Snapping recomputes X from the whole value. Continuing the example, value 25 places X at 200 *
// 25 / 50 = 100.
void Progress::discretize(int type)
{
    switch (type) {
    case HandlerCurrent:
        placeCurrent();
        break;
    case HandlerRangeStart:
        placeRangeStart();
        break;
    case HandlerRangeEnd:
        placeRangeEnd();
        break;
    default:
        break;
    }
}

void Progress::goUpdate()
{
    placeCurrent();
    placeRangeStart();
    placeRangeEnd();
}

void Progress::calculateTimes()
{
    // Every milliseconds write recomputes all four fields and announces each one, changed or not.
    m_clock = ProgressScale::clockOf(m_milliseconds);
    emit hmsMilliSecondsChanged();
    emit hmsSecondsChanged();
    emit hmsMinutesChanged();
    emit hmsHoursChanged();
}

qreal Progress::bounded(qreal candidate)
{
    // The rule itself lives in ProgressScale; this method only turns its outcome into a signal,
    // once per call that reaches a bound.
    const ProgressScale::Bounded b = ProgressScale::applyBounds(
        candidate, m_rangeStart, m_rangeEnd, m_total, m_lockInRange, m_autoRewind);
    switch (b.reached) {
    case ProgressScale::Reached::RangeStart:
        emit reachedRangeStart();
        break;
    case ProgressScale::Reached::RangeEnd:
        emit reachedRangeEnd();
        break;
    case ProgressScale::Reached::End:
        emit reachedEnd();
        break;
    case ProgressScale::Reached::None:
        break;
    }
    return b.value;
}

qreal Progress::positionOf(qreal value) const
{
    return ProgressScale::positionOf(value, m_total, width());
}

qreal Progress::valueOf(qreal x) const
{
    return ProgressScale::valueOf(x, m_total, width());
}

void Progress::placeCurrent()
{
    m_currentX = positionOf(m_current);
    emit currentXChanged();
}

void Progress::placeRangeStart()
{
    m_rangeStartX = positionOf(m_rangeStart);
    emit rangeStartXChanged();
}

void Progress::placeRangeEnd()
{
    m_rangeEndX = positionOf(m_rangeEnd);
    emit rangeEndXChanged();
}
