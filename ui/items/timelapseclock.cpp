/*
 * Holds the time-lapse rate as a unit and a count, derives the interval from them, and drives a
 * precise QTimer whose timeouts emit fired(). The setters keep the count within the unit's
 * maximum. They pass the interval to the timer and announce it only when it differs. Starting also
 * queues one immediate fired() through fireFirst(), and a stop before that runs cancels it.
 */
#include "ui/items/timelapseclock.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// One selectable unit: its name marked for translation, its length in milliseconds and its highest
// count.
struct UnitRow
{
    const char *name;
    int lengthMs;
    int maximum;
};
// Highest counts: two shots a second per minute, one every half minute per hour, and one
// every two minutes per day.
constexpr UnitRow kUnits[] = {
    {QT_TRANSLATE_NOOP("ZeitRaffer", "Min"), 60000, 30},
    {QT_TRANSLATE_NOOP("ZeitRaffer", "Hour"), 3600000, 120},
    {QT_TRANSLATE_NOOP("ZeitRaffer", "Day"), 86400000, 24 * 30},
};

// A unit outside the list is clamped to the nearest row, so the lookups below never index past
// kUnits.
int boundUnit(int unit) { return std::clamp(unit, 0, TimeLapseClock::unitCount() - 1); }
} // namespace

TimeLapseClock::TimeLapseClock(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(interval());
    connect(&m_timer, &QTimer::timeout, this, &TimeLapseClock::fired);
}

int TimeLapseClock::unitLengthOf(int unit) { return kUnits[boundUnit(unit)].lengthMs; }

int TimeLapseClock::maximumOf(int unit) { return kUnits[boundUnit(unit)].maximum; }

int TimeLapseClock::intervalOf(int count, int unit)
{
    // Integer division: 7 shots per minute give 60000 / 7 = 8571 ms.
    return unitLengthOf(unit) / std::clamp(count, 1, maximumOf(unit));
}

int TimeLapseClock::readUnit(const QVariant &stored)
{
    bool ok = false;
    const int v = stored.toString().trimmed().toInt(&ok);
    // Surrounding blanks are dropped, so " 2 " reads as Day, while "5" or "x" reads as Minute.
    return ok && v >= 0 && v < unitCount() ? v : int(Minute);
}

int TimeLapseClock::readCount(const QVariant &stored, int unit)
{
    bool ok = false;
    const int v = stored.toString().trimmed().toInt(&ok);
    // For Minute, "45" reads as 30 and "x" as the default 7.
    return std::clamp(ok ? v : DefaultCount, 1, maximumOf(unit));
}

QStringList TimeLapseClock::unitNames() const
{
    QStringList names;
    for (const UnitRow &row : kUnits)
        names << QCoreApplication::translate("ZeitRaffer", row.name);
    return names;
}

QString TimeLapseClock::durationText(qint64 msec)
{
    const qint64 seconds = std::max<qint64>(0, msec) / 1000;
    // Only whole seconds count: 8571 ms gives "00.00.08".
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char('.') + two(seconds / 60 % 60) + QLatin1Char('.')
           + two(seconds % 60);
}

void TimeLapseClock::setCount(int v)
{
    v = std::clamp(v, 1, maximum());
    if (v == m_count)
        return;
    // The interval is taken before the change so the timer is touched only when the period really
    // differs.
    const int before = interval();
    m_count = v;
    emit countChanged();
    if (interval() != before) {
        m_timer.setInterval(interval());
        emit intervalChanged();
    }
}

void TimeLapseClock::setUnit(int v)
{
    v = boundUnit(v);
    if (v == m_unit)
        return;
    const int before = interval();
    m_unit = v;
    emit unitChanged();
    // The unit is already stored, so maximum() is the new unit's limit. Going from Hour with count
    // 100 to Minute lowers the count to 30.
    if (m_count > maximum()) {
        m_count = maximum();
        emit countChanged();
        emit countChangedManually();
    }
    if (interval() != before) {
        m_timer.setInterval(interval());
        emit intervalChanged();
    }
}

void TimeLapseClock::restore(const QVariant &storedCount, const QVariant &storedUnit)
{
    // The unit goes first so that the count is read and held against the chosen unit's maximum,
    // not the previous one.
    setUnit(readUnit(storedUnit));
    setCount(readCount(storedCount, m_unit));
}

void TimeLapseClock::setRunning(bool v)
{
    if (v == running())
        return;
    if (v) {
        // Regular shots begin one interval after the start.
        m_timer.start(interval());
        // The first shot is taken at once, but not inside the write that started the clock:
        // a handler that stops the tool again would otherwise run in the middle of it.
        m_firstPending = true;
        QMetaObject::invokeMethod(this, &TimeLapseClock::fireFirst, Qt::QueuedConnection);
    } else {
        m_timer.stop();
        // Clearing the flag makes a queued fireFirst that has not run yet return at once, so a
        // stop right after a start gives no shot.
        m_firstPending = false;
    }
    emit runningChanged();
}

void TimeLapseClock::fireFirst()
{
    if (!m_firstPending)
        return;
    m_firstPending = false;
    emit fired();
}
