#pragma once
#include <QLocale>
#include <QString>

// Turning text typed into a number field into a number and back, in the user's locale.
namespace NumberText {

// Accepts the locale's own form ("2,5" where the decimal separator is a comma) and, failing
// that, the plain C form ("2.5"), surrounding blanks ignored. Group separators are refused in
// both, so "1.000" in a comma locale is not silently read as a thousand. Empty text, anything
// else and values that are not finite give ok = false and 0.
double parse(const QString &text, const QLocale &locale, bool *ok);

// Fixed notation with the given number of decimals in the locale's form, without group
// separators, so that the text parses back to the same value.
QString format(double value, int decimals, const QLocale &locale);

} // namespace NumberText
