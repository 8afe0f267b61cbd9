#pragma once
#include "preview/progressscale.h"

#include <QQuickItem>

// Model of the timeline's three handles (current frame, range start, range end) and a clock.
// It draws nothing. Values live on the scale 0..total, positions are pixels across the item's
// width (ProgressScale). The timeline documents write total and then call goUpdate(); while a
// handle is dragged they write its X, and on release call discretize() to snap it onto the
// whole value the drag produced. Other users only write milliseconds and show the clock fields.
//
// A width change moves all three positions; writing total alone moves none.
class Progress : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool discrete READ discrete WRITE setDiscrete NOTIFY discreteChanged)
    Q_PROPERTY(bool autoRewind READ autoRewind WRITE setAutoRewind NOTIFY autoRewindChanged)
    Q_PROPERTY(bool lockInRange READ lockInRange WRITE setLockInRange NOTIFY lockInRangeChanged)
    Q_PROPERTY(qreal current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(qreal total READ total WRITE setTotal NOTIFY totalChanged)
    Q_PROPERTY(qreal currentX READ currentX WRITE setCurrentX NOTIFY currentXChanged)
    Q_PROPERTY(qreal rangeStart READ rangeStart WRITE setRangeStart NOTIFY rangeStartChanged)
    Q_PROPERTY(qreal rangeStartX READ rangeStartX WRITE setRangeStartX NOTIFY rangeStartXChanged)
    Q_PROPERTY(qreal rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY rangeEndChanged)
    Q_PROPERTY(qreal rangeEndX READ rangeEndX WRITE setRangeEndX NOTIFY rangeEndXChanged)
    Q_PROPERTY(int milliseconds READ milliseconds WRITE setMilliseconds NOTIFY millisecondsChanged)
    Q_PROPERTY(int mSeconds READ mSeconds NOTIFY hmsMilliSecondsChanged)
    Q_PROPERTY(int seconds READ seconds NOTIFY hmsSecondsChanged)
    Q_PROPERTY(int minutes READ minutes NOTIFY hmsMinutesChanged)
    Q_PROPERTY(int hours READ hours NOTIFY hmsHoursChanged)
public:
    enum HandlerTypes { HandlerCurrent = 0, HandlerRangeStart = 1, HandlerRangeEnd = 2 };
    Q_ENUM(HandlerTypes)

    explicit Progress(QQuickItem *parent = nullptr);

    bool discrete() const { return m_discrete; }
    void setDiscrete(bool discrete);
    bool autoRewind() const { return m_autoRewind; }
    void setAutoRewind(bool autoRewind);
    bool lockInRange() const { return m_lockInRange; }
    void setLockInRange(bool lock);
    qreal current() const { return m_current; }
    void setCurrent(qreal current);
    qreal total() const { return m_total; }
    void setTotal(qreal total);
    qreal currentX() const { return m_currentX; }
    // Keeps the dragged x; the value follows it (and is announced even when unchanged).
    void setCurrentX(qreal x);
    qreal rangeStart() const { return m_rangeStart; }
    void setRangeStart(qreal value);
    qreal rangeStartX() const { return m_rangeStartX; }
    void setRangeStartX(qreal x);
    qreal rangeEnd() const { return m_rangeEnd; }
    void setRangeEnd(qreal value);
    qreal rangeEndX() const { return m_rangeEndX; }
    void setRangeEndX(qreal x);
    int milliseconds() const { return m_milliseconds; }
    void setMilliseconds(int milliseconds);
    int mSeconds() const { return m_clock.milliseconds; }
    int seconds() const { return m_clock.seconds; }
    int minutes() const { return m_clock.minutes; }
    int hours() const { return m_clock.hours; }

    Q_INVOKABLE void discretize(int type);

public slots:
    void goUpdate();
    void calculateTimes();

signals:
    void discreteChanged();
    void autoRewindChanged();
    void lockInRangeChanged();
    void currentChanged();
    void totalChanged();
    void currentXChanged();
    void rangeStartChanged();
    void rangeStartXChanged();
    void rangeEndChanged();
    void rangeEndXChanged();
    void millisecondsChanged();
    void hmsMilliSecondsChanged();
    void hmsSecondsChanged();
    void hmsMinutesChanged();
    void hmsHoursChanged();
    void reachedRangeStart();
    void reachedRangeEnd();
    void reachedEnd();

private:
    qreal bounded(qreal candidate);
    qreal positionOf(qreal value) const;
    qreal valueOf(qreal x) const;
    void placeCurrent();
    void placeRangeStart();
    void placeRangeEnd();

    bool m_discrete = false;
    bool m_autoRewind = false;
    bool m_lockInRange = false;
    qreal m_current = 0;
    qreal m_total = 0;
    qreal m_currentX = 0;
    qreal m_rangeStart = 0;
    qreal m_rangeStartX = 0;
    qreal m_rangeEnd = 0;
    qreal m_rangeEndX = 0;
    int m_milliseconds = 0;
    ProgressScale::Clock m_clock{0, 0, 0, 0};
};
