#pragma once
#include <QQuickItem>

// Model of an integer slider. It draws nothing: the slider documents draw track, handle and
// marks around it, bind the handle's x to currentX, write currentX while the handle is dragged,
// call refresh() when their width changes and increase()/decrease() for clicks, wheel turns and
// arrow buttons. Positions follow SliderGeometry, measured from the minimum.
//
// Writes are corrected, never refused. Changing the limits does not pull value or the range
// back inside them; only the next value write is held in range.
class ASlider : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int shift READ shift WRITE setShift NOTIFY shiftChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(int rangeStartValue READ rangeStartValue WRITE setRangeStartValue NOTIFY rangeStartValueChanged)
    Q_PROPERTY(int rangeEndValue READ rangeEndValue WRITE setRangeEndValue NOTIFY rangeEndValueChanged)
    Q_PROPERTY(qreal displayedValue READ displayedValue NOTIFY valueChanged)
    Q_PROPERTY(qreal displayMultiplyer READ displayMultiplyer WRITE setDisplayMultiplyer NOTIFY displayMultiplyerChanged)
    Q_PROPERTY(int currentX READ currentX WRITE setCurrentX NOTIFY currentXChanged)
    Q_PROPERTY(int defaultX READ defaultX NOTIFY defaultXChanged)
    Q_PROPERTY(int rangeStartX READ rangeStartX NOTIFY rangeStartXChanged)
    Q_PROPERTY(int rangeEndX READ rangeEndX NOTIFY rangeEndXChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
public:
    explicit ASlider(QQuickItem *parent = nullptr);

    int shift() const { return m_shift; }
    void setShift(int shift);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    int minimum() const { return m_minimum; }
    void setMinimum(int minimum);
    int value() const { return m_value; }
    void setValue(int value);
    int defaultValue() const { return m_defaultValue; }
    void setDefaultValue(int value);
    int rangeStartValue() const { return m_rangeStartValue; }
    void setRangeStartValue(int value);
    int rangeEndValue() const { return m_rangeEndValue; }
    void setRangeEndValue(int value);
    // Announced with valueChanged: a new multiplier shows with the next value change.
    qreal displayedValue() const { return m_value * m_displayMultiplyer; }
    qreal displayMultiplyer() const { return m_displayMultiplyer; }
    void setDisplayMultiplyer(qreal multiplyer);
    int currentX() const { return m_currentX; }
    void setCurrentX(int x);
    int defaultX() const { return m_defaultX; }
    int rangeStartX() const { return m_rangeStartX; }
    int rangeEndX() const { return m_rangeEndX; }
    int step() const { return m_step; }
    void setStep(int step);

    Q_INVOKABLE void restoreDefaults();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

signals:
    void shiftChanged();
    void maximumChanged();
    void minimumChanged();
    void valueChanged();
    void defaultValueChanged();
    void rangeStartValueChanged();
    void rangeEndValueChanged();
    void displayMultiplyerChanged();
    void currentXChanged();
    void defaultXChanged();
    void rangeStartXChanged();
    void rangeEndXChanged();
    void stepChanged();
    // A change made by the user (steps here; the documents emit it after a typed entry).
    void valueChangedManually();

private:
    void stepBy(int delta);
    void storeClamped(int value);
    void placeHandle();
    void placeMarks();
    void placeDefaultMark();
    void placeRangeStartMark();
    void placeRangeEndMark();

    int m_shift = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    // Outside the initial range on purpose: the first write always lands and is announced.
    int m_value = -1;
    int m_defaultValue = 0;
    int m_rangeStartValue = 0;
    int m_rangeEndValue = 100;
    qreal m_displayMultiplyer = 1.0;
    int m_currentX = 0;
    int m_defaultX = 0;
    int m_rangeStartX = 0;
    int m_rangeEndX = 0;
    int m_step = 1;
};
