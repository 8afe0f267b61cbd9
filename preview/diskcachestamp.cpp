/*
 * Writes and reads a record inside a JPEG as a comment segment that starts with a fixed prefix.
 * of() builds the record from a file's size and modification time, and attach() inserts it after
 * the first application segment. read() walks the header segments to find it again. Data that does
 * not open with the start-of-image marker is returned unchanged by attach() and yields an empty
 * result from read().
 */
#include "preview/diskcachestamp.h"

#include <QDateTime>

namespace DiskCacheStamp
{

namespace
{

const QByteArray Prefix = QByteArrayLiteral("ZoetrixVemble preview copy of ");

constexpr uchar Marker = 0xff;
constexpr uchar StartOfImage = 0xd8;
constexpr uchar EndOfImage = 0xd9;
constexpr uchar StartOfScan = 0xda;
constexpr uchar Comment = 0xfe;

bool standalone(uchar m)
{
    // These markers carry no length field, so the walk skips just their two bytes.
    return m == 0x01 || (m >= 0xd0 && m <= 0xd7);
}

int lengthAt(const QByteArray &d, qsizetype i)
{
    // Segment lengths are big-endian and count their own two bytes.
    return (uchar(d.at(i)) << 8) | uchar(d.at(i + 1));
}

} // namespace

QByteArray of(const QFileInfo &source)
{
    return QByteArray::number(source.size()) + ' ' +
           QByteArray::number(source.lastModified().toMSecsSinceEpoch());
}

QByteArray attach(const QByteArray &jpeg, const QByteArray &stamp)
{
    if (jpeg.size() < 4 || uchar(jpeg.at(0)) != Marker || uchar(jpeg.at(1)) != StartOfImage)
        return jpeg;
    const QByteArray payload = Prefix + stamp;
    // The length field holds 16 bits and counts itself, so the payload may be at most 65533 bytes.
    if (payload.size() + 2 > 0xffff)
        return jpeg;
    // After the first application segment (the JFIF header wants to come first).
    qsizetype at = 2;
    if (jpeg.size() >= 6 && uchar(jpeg.at(2)) == Marker && (uchar(jpeg.at(3)) & 0xf0) == 0xe0) {
        const int length = lengthAt(jpeg, 4);
        // A length that is too small or runs past the data leaves the insertion point right after
        // the start-of-image marker.
        if (length >= 2 && 4 + length <= jpeg.size())
            at = 4 + length;
    }
    QByteArray segment;
    segment.reserve(payload.size() + 4);
    segment.append(char(Marker)).append(char(Comment));
    // A 40-byte payload gives a length of 42, written as the bytes 0x00 0x2a.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff));
    segment.append(payload);
    QByteArray out = jpeg;
    out.insert(at, segment);
    return out;
}

QByteArray read(const QByteArray &jpeg)
{
    if (jpeg.size() < 4 || uchar(jpeg.at(0)) != Marker || uchar(jpeg.at(1)) != StartOfImage)
        return {};
    qsizetype i = 2;
    while (i + 1 < jpeg.size()) {
        if (uchar(jpeg.at(i)) != Marker)
            return {};
        // Fill bytes may pad a marker.
        while (i + 1 < jpeg.size() && uchar(jpeg.at(i + 1)) == Marker)
            ++i;
        if (i + 1 >= jpeg.size())
            return {};
        const uchar m = uchar(jpeg.at(i + 1));
        // Compressed data without segments follows the start of scan, so the search ends there.
        if (m == StartOfScan || m == EndOfImage)
            return {};
        if (standalone(m)) {
            i += 2;
            continue;
        }
        if (i + 3 >= jpeg.size())
            return {};
        const int length = lengthAt(jpeg, i + 2);
        if (length < 2 || i + 2 + length > jpeg.size())
            return {};
        if (m == Comment) {
            const QByteArray body = jpeg.mid(i + 4, length - 2);
            // Comments without the prefix are stepped over like any other segment.
            if (body.startsWith(Prefix))
                return body.mid(Prefix.size());
        }
        i += 2 + length;
    }
    return {};
}

} // namespace DiskCacheStamp
