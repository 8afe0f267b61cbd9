#pragma once
#include <QQuickItem>

// Model of a real-number field: the value held within minimum..maximum and stepped by step.
// It draws nothing; the number-input documents draw the field and the arrow buttons, call
// increase()/decrease() for arrows, wheel turns and keys, and hand typed text to
// setValueFromText(), which reads it in the user's locale.
class QNumImput : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(qreal maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(qreal minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qreal defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(qreal step READ step WRITE setStep NOTIFY stepChanged)
public:
    explicit QNumImput(QQuickItem *parent = nullptr);

    qreal maximum() const { return m_maximum; }
    void setMaximum(qreal maximum);
    qreal minimum() const { return m_minimum; }
    void setMinimum(qreal minimum);
    qreal value() const { return m_value; }
    // Held within the limits and announced on every write, changed or not, so a field that
    // shows a corrected entry is always rewritten.
    void setValue(qreal value);
    qreal defaultValue() const { return m_defaultValue; }
    void setDefaultValue(qreal value);
    qreal step() const { return m_step; }
    void setStep(qreal step);

    Q_INVOKABLE void restoreDefaults();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

    // Typed entry: text that reads as a number (locale form or C form) becomes the value, held
    // in range, and counts as a change by the user. Other text changes nothing; returns false.
    Q_INVOKABLE bool setValueFromText(const QString &text);
    // The value in the locale's form with the given number of decimals.
    Q_INVOKABLE QString valueText(int decimals) const;

signals:
    void maximumChanged();
    void minimumChanged();
    void valueChanged();
    void defaultValueChanged();
    void stepChanged();
    void valueChangedManually();

private:
    qreal limited(qreal value) const;

    qreal m_maximum = 100.0;
    qreal m_minimum = 0;
    qreal m_value = 0;
    qreal m_defaultValue = 0;
    qreal m_step = 1.0;
};
