/*
 * Pure text and number helpers: cleaning strings for names and keys, transliterating to Latin
 * export names, zero-padded number formatting, whole-number extraction from variants, and XML 1.0
 * character checks. The only shared data is the transliteration table, built once on first use in
 * a function-local static, whose initialisation C++ makes thread-safe. The XML helpers share one
 * code-point walker, so a valid surrogate pair is judged as one character and an unpaired half as
 * itself.
 */
#include "core/textutils.h"

#include <QHash>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcText, "zv.text")

namespace TextUtils
{

namespace
{

void removeEach(QString &s, QStringView chars)
{
    s.removeIf([chars](QChar c) { return chars.contains(c); });
}

// Upper-case letters first, then lower-case ones in the same order; the hard and soft signs
// are not listed, so they are dropped like any other unknown character.
const QHash<QChar, QString> &cyrillicTable()
{
    // The i-th entry of `latin` serves both the i-th upper-case letter and, lower-cased, the i-th
    // lower-case one. The loop runs over `upper`, so `latin` must have at least as many entries as
    // `upper` has letters.
    static const QHash<QChar, QString> table = [] {
        const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
        const QString lower = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщыэюя");
        const char *const latin[] = {"A", "B", "V",  "G",  "D",  "E", "Jo", "Zh", "Z", "I", "J",
                                     "K", "L", "M",  "N",  "O",  "P", "R",  "S",  "T", "U", "F",
                                     "H", "C", "Ch", "Sh", "Sh", "I", "E",  "Ju", "Ja"};
        static_assert(std::size(latin) == 31);
        QHash<QChar, QString> t;
        for (int i = 0; i < upper.size(); ++i) {
            const QString l = QString::fromLatin1(latin[i]);
            t.insert(upper.at(i), l);
            t.insert(lower.at(i), l.toLower());
        }
        return t;
    }();
    return table;
}

} // namespace

QString cleanStr(const QString &str, bool isFilename, bool removeSeparators)
{
    // Spaces are collapsed before the removals, so removing a character that sits between two
    // spaces leaves both: "a ( b" gives "a  b".
    QString s = str.simplified();
    removeEach(s, u"{}#!~()+/\\$@^&?");
    if (removeSeparators)
        removeEach(s, u":*|=;");
    removeEach(s, u"[]<>`'\",");
    if (isFilename) {
        // The replacements come after the removals: "my-shot 1" with isFilename gives "my_shot_1".
        s.replace(QLatin1Char('-'), QLatin1Char('_'));
        s.replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    return s;
}

QString transliterate(const QString &text)
{
    // Checked first, so these ASCII characters pass unchanged even where cleanStr would remove
    // them. A space becomes "_", a listed Cyrillic letter becomes its Latin text, and anything
    // else is dropped with a debug message.
    static const QString kept = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-_,.()[]{}<>~!@#$%^&*+=?");
    const auto &table = cyrillicTable();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (kept.contains(c)) {
            out += c;
        } else if (c == QLatin1Char(' ')) {
            out += QLatin1Char('_');
        } else if (const auto it = table.constFind(c); it != table.constEnd()) {
            out += *it;
        } else {
            qCDebug(lcText).noquote() << QStringLiteral("Translit error. Index of %1 is -1").arg(c);
        }
    }
    return out.isEmpty() ? QStringLiteral("file") : out;
}

QString formatNumber(int value, int size)
{
    if (size <= 0)
        return QString();
    // 42 with size 6 gives "0000000042".right(6) = "000042". A longer number is cut rather than
    // widened: 1234567 with size 6 gives "234567".
    return (QStringLiteral("00000000") + QString::number(value)).right(size);
}

bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool wholeNumber(const QVariant &value, int *out)
{
    bool ok = false;
    // Every integer type is read as qlonglong and must fit in int, so an out-of-range value gives
    // false instead of wrapping.
    if (isIntegerType(value.typeId())) {
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *out = int(n);
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Only finite doubles with no fraction and inside int's range count: 12.0 gives 12, while
        // 12.5 and NaN give false.
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        *out = int(d);
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // The text is trimmed and must parse whole as a decimal int: " 12 " gives 12, while "12.0"
        // and "12a" give false.
        const int n = value.toString().trimmed().toInt(&ok);
        if (!ok)
            return false;
        *out = n;
        return true;
    }
    default:
        return false;
    }
}

QString formatSetOfNumbers(const QVariantList &vlist, const QString &separator, int size)
{
    QString out;
    for (const QVariant &v : vlist) {
        int n = 0;
        if (wholeNumber(v, &n))
            out += formatNumber(n, size) + separator;
    }
    // With separator "," and size 3, the list [1, "x", 2] gives "001,002". A list with no whole
    // number gives an empty string.
    out.chop(1);
    return out;
}

bool strContains(const QString &string, const QString &subString)
{
    if (string.isEmpty() || subString.isEmpty())
        return false;
    return string.contains(subString, Qt::CaseInsensitive);
}

bool stringEndsWith(const QString &str, const QString &substr)
{
    return str.endsWith(substr, Qt::CaseInsensitive);
}

namespace
{
bool isXmlCodePoint(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Walks `text` by code point; `visit` gets each code point (an unpaired surrogate as itself)
// and its length in UTF-16 units, and returns false to stop.
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is combined into a single call with 2 units. Any
        // other unit, including a lone surrogate, is passed with 1.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!visit(QChar::surrogateToUcs4(c, text.at(i + 1)), 2))
                return;
            i += 2;
        } else {
            if (!visit(char32_t(c.unicode()), 1))
                return;
            ++i;
        }
    }
}
} // namespace

bool isXmlText(QStringView text)
{
    bool ok = true;
    // Returning the verdict stops the walk at the first invalid code point, so `ok` stays false
    // from there on.
    forEachCodePoint(text, [&ok](char32_t c, int) { return ok = isXmlCodePoint(c); });
    return ok;
}

QString toXmlText(const QString &text)
{
    if (isXmlText(text))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    forEachCodePoint(text, [&](char32_t c, int units) {
        if (isXmlCodePoint(c))
            out.append(QStringView(text).mid(at, units));
        else
            out.append(QChar::ReplacementCharacter);
        at += units;
        return true;
    });
    return out;
}

} // namespace TextUtils
