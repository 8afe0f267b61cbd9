#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

// The rate and the clock of automatic (time-lapse) shooting: N shots per unit of time, one
// shot at once when the clock starts and one every unit length / N milliseconds after that.
// The document owns what a shot does; this owns only when it happens, so the rules can be
// checked without a window.
//
// Invariants: 0 <= unit < unitCount(); 1 <= count <= maximum(); interval() >= 1. Stored values
// are validated on the way in (restore()), so text or out-of-range settings never reach the
// timer, and a count of 0 can never divide anything.
class TimeLapseClock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(int maximum READ maximum NOTIFY unitChanged)
    Q_PROPERTY(int unitLength READ unitLength NOTIFY unitChanged)
    Q_PROPERTY(int interval READ interval NOTIFY intervalChanged)
    Q_PROPERTY(QString intervalText READ intervalText NOTIFY intervalChanged)
    Q_PROPERTY(QStringList unitNames READ unitNames CONSTANT)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    enum Unit { Minute, Hour, Day };
    Q_ENUM(Unit)
    static constexpr int DefaultCount = 7;

    explicit TimeLapseClock(QObject *parent = nullptr);

    static int unitCount() { return 3; }
    static int unitLengthOf(int unit);
    static int maximumOf(int unit);
    static int intervalOf(int count, int unit);
    // Settings as stored (INI text): a unit outside the list or not a number reads as the
    // first unit; a count that is no number reads as the default, any other is held within
    // 1 .. the unit's maximum.
    static int readUnit(const QVariant &stored);
    static int readCount(const QVariant &stored, int unit);

    int count() const { return m_count; }
    void setCount(int v);
    int unit() const { return m_unit; }
    // Choosing a unit whose maximum is below the count lowers the count to it; that change is
    // announced by countChangedManually() as well, as if the user had typed it.
    void setUnit(int v);
    int maximum() const { return maximumOf(m_unit); }
    int unitLength() const { return unitLengthOf(m_unit); }
    int interval() const { return intervalOf(m_count, m_unit); }
    QStringList unitNames() const;
    // The interval as hours.minutes.seconds, hours counted past 24 (one shot a day is
    // "24.00.00", where a time of day would wrap to "00.00.00").
    static QString durationText(qint64 msec);
    QString intervalText() const { return durationText(interval()); }
    bool running() const { return m_timer.isActive() || m_firstPending; }
    void setRunning(bool v);

    Q_INVOKABLE void restore(const QVariant &storedCount, const QVariant &storedUnit);

signals:
    void countChanged();
    void countChangedManually();
    void unitChanged();
    void intervalChanged();
    void runningChanged();
    // Time for a shot.
    void fired();

private:
    void fireFirst();

    QTimer m_timer;
    int m_count = DefaultCount;
    int m_unit = Minute;
    bool m_firstPending = false;
};
