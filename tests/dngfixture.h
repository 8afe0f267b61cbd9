#pragma once
// A minimal camera RAW file for tests: an uncompressed 12-bit Bayer (RGGB) DNG, which the RAW
// library reads like any camera's file. The left half of the scene is bright, the right dark,
// and every colour gets the same signal, so the developed picture is a neutral grey in two
// levels.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtEndian>

namespace zvtest
{

namespace dngdetail
{
struct Entry {
    quint16 tag, type;
    quint32 count;
    QByteArray data; // the value bytes, little-endian
};

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline Entry shorts(quint16 tag, QList<quint16> v)
{
    QByteArray d;
    for (quint16 x : v)
        d += le16(x);
    return {tag, 3, quint32(v.size()), d};
}
inline Entry longs(quint16 tag, QList<quint32> v)
{
    QByteArray d;
    for (quint32 x : v)
        d += le32(x);
    return {tag, 4, quint32(v.size()), d};
}
inline Entry bytes(quint16 tag, QByteArray v)
{
    return {tag, 1, quint32(v.size()), v};
}
inline Entry ascii(quint16 tag, const char *s)
{
    QByteArray v(s);
    v.append('\0');
    return {tag, 2, quint32(v.size()), v};
}
inline Entry rationals(quint16 tag, quint16 type, QList<std::pair<qint32, qint32>> v)
{
    QByteArray d;
    for (auto [n, m] : v)
        d += le32(quint32(n)) + le32(quint32(m));
    return {tag, type, quint32(v.size()), d};
}
} // namespace dngdetail

// Writes the DNG to `path` (any suffix: the RAW library looks at the content). `bright` and
// `dark` are 12-bit signal levels.
inline bool writeDng(const QString &path, int w = 64, int h = 48, quint16 bright = 3000,
                     quint16 dark = 400)
{
    using namespace dngdetail;
    QByteArray pixels;
    pixels.reserve(w * h * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels += le16(x < w / 2 ? bright : dark);

    QList<Entry> entries{
        longs(254, {0}),
        longs(256, {quint32(w)}),
        longs(257, {quint32(h)}),
        shorts(258, {16}),
        shorts(259, {1}),
        shorts(262, {32803}),
        ascii(271, "Zoetrix"),
        ascii(272, "Test Camera"),
        longs(273, {0}), // strip offset, patched below
        shorts(274, {1}),
        shorts(277, {1}),
        longs(278, {quint32(h)}),
        longs(279, {quint32(pixels.size())}),
        shorts(284, {1}),
        shorts(33421, {2, 2}),
        bytes(33422, QByteArray("\x00\x01\x01\x02", 4)),
        bytes(50706, QByteArray("\x01\x04\x00\x00", 4)),
        ascii(50708, "Zoetrix Test Camera"),
        shorts(50717, {4095}),
        rationals(50721, 10,
                  {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
        rationals(50728, 5, {{1, 1}, {1, 1}, {1, 1}}),
        shorts(50778, {21}),
    };
    // Layout: header, IFD, then the values that do not fit in an entry, then the pixels.
    const quint32 ifdOffset = 8;
    const quint32 ifdSize = 2 + quint32(entries.size()) * 12 + 4;
    quint32 extra = ifdOffset + ifdSize;
    QByteArray ifd = le16(quint16(entries.size()));
    QByteArray values;
    // Where the pixels go: after every value that does not fit in its entry.
    quint32 valuesSize = 0;
    for (const Entry &e : entries)
        if (e.data.size() > 4)
            valuesSize += quint32(e.data.size() + (e.data.size() & 1));
    const quint32 pixelsOffset = extra + valuesSize;
    for (Entry e : entries) {
        if (e.tag == 273)
            e.data = le32(pixelsOffset);
        ifd += le16(e.tag) + le16(e.type) + le32(e.count);
        if (e.data.size() <= 4) {
            QByteArray v = e.data;
            v.resize(4, '\0');
            ifd += v;
        } else {
            ifd += le32(extra + quint32(values.size()));
            values += e.data;
            if (values.size() & 1)
                values += '\0';
        }
    }
    ifd += le32(0);
    QByteArray file = QByteArray("II") + le16(42) + le32(ifdOffset) + ifd + values + pixels;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
}

} // namespace zvtest
