#pragma once
#include <QString>
#include <QVariant>

// Text helpers shared by the main window's invokables, the project writer and the job worker.
// Pure functions without state: safe on any thread.
namespace TextUtils
{

// Trims, collapses white space and removes the characters that break file names, settings keys
// and filter texts. `removeSeparators` also drops ":", "*", "|", "=", ";"; `isFilename` turns
// every "-" and space into "_".
QString cleanStr(const QString &str, bool isFilename = false, bool removeSeparators = true);

// Cyrillic to Latin for export names; characters outside the kept set are dropped, spaces become
// "_". Never empty: a text with nothing left becomes "file".
QString transliterate(const QString &text);

// `value` padded with up to eight leading zeros and cut to its last `size` characters.
QString formatNumber(int value, int size = 6);

// formatNumber of every element that is a whole number, each followed by `separator`, with the
// last character of the result removed.
QString formatSetOfNumbers(const QVariantList &vlist, const QString &separator, int size);

// Case-insensitive; false when either text is empty.
bool strContains(const QString &string, const QString &subString);
// Case-insensitive.
bool stringEndsWith(const QString &str, const QString &substr);

// The whole number a variant holds or whose text it holds ("12", 12, 12.0); false otherwise.
bool wholeNumber(const QVariant &value, int *out);
// Whether a QMetaType id is one of the integer types (signed or not, any width).
bool isIntegerType(int typeId);

// XML 1.0 carries tab, line feed, carriage return and the code points from U+0020 on, except
// the surrogates (U+D800 to U+DFFF, valid only as a pair) and U+FFFE/U+FFFF. isXmlText tells
// whether every character of `text` is one of those; toXmlText replaces each character that is
// not (an unpaired surrogate counts as one) by U+FFFD.
bool isXmlText(QStringView text);
QString toXmlText(const QString &text);

} // namespace TextUtils
