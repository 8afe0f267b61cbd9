/*
 * Reads decimal numbers in a given locale, falling back to the C locale, and writes them back in
 * that locale.
 */
#include "ui/items/numbertext.h"

#include <cmath>

namespace NumberText {

double parse(const QString &text, const QLocale &locale, bool *ok)
{
    const QString trimmed = text.trimmed();
    bool good = false;
    double value = 0;
    if (!trimmed.isEmpty()) {
        QLocale local = locale;
        // Only a copy is changed, so the caller's locale keeps its own number options.
        local.setNumberOptions(QLocale::RejectGroupSeparator);
        value = local.toDouble(trimmed, &good);
        if (!good) {
            QLocale c = QLocale::c();
            c.setNumberOptions(QLocale::RejectGroupSeparator);
            value = c.toDouble(trimmed, &good);
        }
    }
    // An infinity or NaN also counts as a failure, so callers only ever get a finite number.
    if (!good || !std::isfinite(value)) {
        good = false;
        value = 0;
    }
    if (ok)
        *ok = good;
    return value;
}

QString format(double value, int decimals, const QLocale &locale)
{
    QLocale local = locale;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(value, 'f', std::max(0, decimals));
}

} // namespace NumberText
