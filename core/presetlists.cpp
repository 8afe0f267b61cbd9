/*
 * Builds the frame-size presets for new projects and checks list-file bytes before they are
 * decoded. projectPresets() crosses every proportion with two frame rates and every width unit. It
 * derives each height from the ratio and rounds it up to a multiple of 8. checkListStream() runs a
 * Walker over the bytes, where list(), map(), stringList() and variant() call one another as the
 * stream nests. They share one read position, one running value count and the first failure
 * message, and every read is bounded by the bytes left.
 */
#include "core/presetlists.h"

#include <QRect>
#include <QVariantMap>
#include <QtEndian>
#include <cmath>

namespace PresetLists {

QVariantList proportions()
{
    // Each QRect is used as a pair: x and y hold the ratio terms, and width and height stay zero.
    return {QRect(16, 9, 0, 0), QRect(16, 10, 0, 0), QRect(14, 9, 0, 0), QRect(4, 3, 0, 0)};
}

QVariantList presetsWidths()
{
    QVariantList list;
    // projectPresets() multiplies each unit by 8: 240 gives 1920, and 96 gives 768.
    for (int w : {960, 912, 896, 832, 768, 750, 720, 704, 702, 640, 620, 600, 594, 562, 560, 520,
                  512, 486, 480, 450, 374, 320, 300, 240, 160, 128, 96})
        list.append(w);
    return list;
}

QVariantList projectPresets()
{
    QVariantList presets;
    const QVariantList widths = presetsWidths();
    for (const QVariant &p : proportions()) {
        const QRect r = p.toRect();
        const int x = r.x();
        const int y = r.y();
        // For each proportion, all 27 widths come at 24 fps first, then the same 27 at 12 fps. Two
        // presets therefore share each name.
        for (int fps : {24, 12}) {
            for (const QVariant &unit : widths) {
                const int width = 8 * unit.toInt();
                int height = int(std::lround(double(width) / (double(x) / double(y))));
                // Example: 16:9 with unit 750 gives width 6000 and 6000 / 1.777… = 3375. 3375 % 8
                // is 7, so 1 is added and the height is 3376. 16:9 at 1920 gives 1080, already a
                // multiple of 8.
                if (height % 8)
                    height += 8 - height % 8;
                QVariantMap m;
                m.insert(QStringLiteral("name"), QStringLiteral("%1x%2").arg(width).arg(height));
                m.insert(QStringLiteral("proportion"), QStringLiteral("%1:%2").arg(x).arg(y));
                m.insert(QStringLiteral("fps"), fps);
                m.insert(QStringLiteral("framewidth"), width);
                m.insert(QStringLiteral("frameheight"), height);
                presets.append(m);
            }
        }
    }
    return presets;
}

namespace {

// Type numbers of the version-12 stream (the numbering the files were written with).
enum StreamType : quint32 {
    // A type number not named here falls to fixedSize's default of 0 and is refused in variant().
    Invalid = 0, Bool = 1, Int = 2, UInt = 3, LongLong = 4, ULongLong = 5, Double = 6, Char = 7,
    Map = 8, List = 9, String = 10, StringList = 11, ByteArray = 12, Date = 14, Time = 15,
    DateTime = 16, Url = 17, Rect = 19, RectF = 20, Size = 21, SizeF = 22, Line = 23, LineF = 24,
    Point = 25, PointF = 26, Hash = 28, Color = 67, Long = 129, Short = 130, CChar = 131,
    ULong = 132, UShort = 133, UChar = 134, Float = 135, SChar = 137
};

// Bytes of a value of fixed size; -1 for the types handled apart, 0 for types not read at all.
qint64 fixedSize(quint32 type)
{
    switch (type) {
    case Bool: case CChar: case UChar: case SChar: return 1;
    case Char: case Short: case UShort: return 2;
    case Int: case UInt: case Date: case Time: return 4;
    case LongLong: case ULongLong: case Double: case Long: case ULong: return 8;
    case Float: return 8;       // written in double precision
    case DateTime: return 9;    // date, time, time zone kind
    case Color: return 11;      // colour model, alpha, three components, padding
    case Size: case Point: return 8;
    case Rect: case Line: case SizeF: case PointF: return 16;
    case RectF: case LineF: return 32;
    case Invalid: case Map: case List: case String: case StringList: case ByteArray: case Url:
    case Hash: return -1;
    default: return 0;
    }
}

// Reads without copying: m_data points into the caller's QByteArray, which must outlive the
// walker.
class Walker
{
public:
    explicit Walker(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData())), m_size(data.size())
    {
    }

    // After a successful list(), this is the byte just past the list.
    qint64 position() const { return m_pos; }
    // Holds only the first failure, since fail() ignores later ones.
    const QString &why() const { return m_why; }

    // A count is checked against 5 bytes per item. With 12 bytes left, at most 12 / 5 = 2 items
    // are allowed.
    bool list(int depth)
    {
        quint32 count = 0;
        // Every value takes at least its type number and its null flag.
        if (!countOf(&count, 5) || !enter(depth))
            return false;
        // Items share the list's depth, and variant() adds one for a nested container.
        for (quint32 i = 0; i < count; ++i)
            if (!variant(depth))
                return false;
        return true;
    }

private:
    bool fail(const QString &why)
    {
        // Returns false so that callers can write return fail(...).
        if (m_why.isEmpty())
            m_why = why;
        return false;
    }

    bool skip(qint64 n)
    {
        // Compares n with the bytes left instead of adding n to m_pos, so a huge n cannot overflow
        // the sum.
        if (n > m_size - m_pos)
            return fail(QStringLiteral("the data ends inside a value at byte %1").arg(m_pos));
        m_pos += n;
        return true;
    }

    bool u32(quint32 *out)
    {
        if (m_size - m_pos < 4)
            return fail(QStringLiteral("the data ends inside a value at byte %1").arg(m_pos));
        *out = qFromBigEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return true;
    }

    // A count of items of at least `minItemSize` bytes each, none of which may lie beyond the end.
    bool countOf(quint32 *count, qint64 minItemSize)
    {
        const qint64 at = m_pos;
        if (!u32(count))
            return false;
        // Divides the bytes left instead of multiplying the count, which cannot overflow. With 20
        // bytes left and 9 per map entry, at most 2 entries pass.
        if (qint64(*count) > (m_size - m_pos) / minItemSize)
            return fail(QStringLiteral("the count %1 at byte %2 is more than the data holds")
                            .arg(*count)
                            .arg(at));
        // The total runs across every depth, so many small containers still add up to the limit.
        m_values += *count;
        if (m_values > PresetLists::MaxListValues)
            return fail(QStringLiteral("more than %1 values").arg(PresetLists::MaxListValues));
        return true;
    }

    bool enter(int depth)
    {
        // The top list is depth 1, so 32 levels pass and a 33rd container is refused.
        if (depth > PresetLists::MaxListDepth)
            return fail(QStringLiteral("lists are nested more than %1 deep").arg(PresetLists::MaxListDepth));
        return true;
    }

    // A text or byte array: a byte length, all ones for a null one.
    bool lengthAndBytes(bool text)
    {
        const qint64 at = m_pos;
        quint32 length = 0;
        if (!u32(&length))
            return false;
        // All ones marks a null text or array, and no bytes follow it.
        if (length == 0xffffffffu)
            return true;
        // Texts are stored as UTF-16, two bytes per character, so an odd byte length cannot be a
        // whole text.
        if (text && (length % 2) != 0)
            return fail(QStringLiteral("a text at byte %1 has an odd length").arg(at));
        return skip(length);
    }

    bool map(int depth)
    {
        quint32 count = 0;
        // A key (its length) and a value (type number and null flag).
        if (!countOf(&count, 4 + 5) || !enter(depth))
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!lengthAndBytes(true) || !variant(depth))
                return false;
        return true;
    }

    bool stringList()
    {
        quint32 count = 0;
        if (!countOf(&count, 4))
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!lengthAndBytes(true))
                return false;
        return true;
    }

    // One value: type number, null flag, contents. `depth` is that of the enclosing container.
    bool variant(int depth)
    {
        const qint64 at = m_pos;
        quint32 type = 0;
        // The byte after the type number is the null flag, skipped unread.
        if (!u32(&type) || !skip(1))
            return false;
        const qint64 size = fixedSize(type);
        // Fixed-size contents are skipped whole: a Rect takes 4 + 1 + 16 = 21 bytes in all.
        if (size > 0)
            return skip(size);
        switch (type) {
        case Invalid:
            return lengthAndBytes(true); // an empty value is followed by an empty text
        case String:
            return lengthAndBytes(true);
        case ByteArray:
        case Url:
            return lengthAndBytes(false);
        case StringList:
            return stringList();
        case List:
            // Containers pass depth + 1 on, so enter() in list() and map() sees the new level.
            return list(depth + 1);
        case Map:
        case Hash:
            return map(depth + 1);
        default:
            // Reached for every type whose fixedSize is 0.
            return fail(QStringLiteral("a value of type %1 at byte %2 is not read").arg(type).arg(at));
        }
    }

    const uchar *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
    // Running total of all claimed counts, checked in countOf().
    qint64 m_values = 0;
    QString m_why;
};

} // namespace

qint64 checkListStream(const QByteArray &data, QString *why)
{
    // The size is refused before any walking starts.
    if (data.size() > MaxListFileSize) {
        if (why)
            *why = QStringLiteral("more than %1 bytes").arg(MaxListFileSize);
        return -1;
    }
    Walker walker(data);
    // The top list starts at depth 1, matching MaxListDepth's count.
    if (!walker.list(1)) {
        if (why)
            *why = walker.why();
        return -1;
    }
    return walker.position();
}

} // namespace PresetLists
