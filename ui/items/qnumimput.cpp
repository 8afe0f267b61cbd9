/*
 * Keeps a number field's value inside its limits. Every write goes through limited(), which caps
 * at the maximum and then raises to the minimum, so steps, typed text and defaults all land in
 * range. Steps and accepted text also raise valueChangedManually after valueChanged.
 */
#include "ui/items/qnumimput.h"

#include "ui/items/numbertext.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

QNumImput::QNumImput(QQuickItem *parent) : QQuickItem(parent) {}

void QNumImput::setMaximum(qreal maximum)
{
    // The maximum never falls below the current minimum or zero: with minimum 10, setMaximum(5)
    // stores 10.
    m_maximum = std::max({maximum, m_minimum, qreal(0)});
    emit maximumChanged();
}

void QNumImput::setMinimum(qreal minimum)
{
    // With maximum 100, setMinimum(-3) stores 0 and setMinimum(150) stores 100.
    m_minimum = std::max(std::min(minimum, m_maximum), qreal(0));
    emit minimumChanged();
}

void QNumImput::setValue(qreal value)
{
    m_value = limited(value);
    emit valueChanged();
}

void QNumImput::setDefaultValue(qreal value)
{
    m_defaultValue = value;
    emit defaultValueChanged();
}

void QNumImput::setStep(qreal step)
{
    m_step = step;
    emit stepChanged();
}

void QNumImput::restoreDefaults()
{
    setValue(m_defaultValue);
}

void QNumImput::refresh() {}

void QNumImput::increase()
{
    // The manual signal goes out even when the limit swallows the step, such as at the maximum
    // already.
    setValue(m_value + m_step);
    emit valueChangedManually();
}

void QNumImput::decrease()
{
    setValue(m_value - m_step);
    emit valueChangedManually();
}

bool QNumImput::setValueFromText(const QString &text)
{
    bool ok = false;
    const double typed = NumberText::parse(text, QLocale(), &ok);
    if (!ok)
        return false;
    setValue(typed);
    emit valueChangedManually();
    return true;
}

QString QNumImput::valueText(int decimals) const
{
    return NumberText::format(m_value, decimals, QLocale());
}

qreal QNumImput::limited(qreal value) const
{
    // Not a number has no place in the range: the field keeps what it holds.
    if (std::isnan(value))
        return m_value;
    // At most the maximum first, then at least the minimum.
    return std::max(std::min(value, m_maximum), m_minimum);
}
