#pragma once
// Settings files that QSettings cannot read without ending the process: values nested deeper
// than any stack holds, written byte by byte as the INI reader expects them (a real writer would
// itself recurse that deep).
#include <QByteArray>

namespace zvtest {

// "key=@Variant(...)" holding `depth` lists (or maps) each holding the next, an int innermost.
// The stream form is the one INI values use: a 32-bit type id (8 map, 9 list, 2 int), then for a
// list its 32-bit count, for a map its count and the key as a UTF-16 string.
inline QByteArray nestedVariantLine(const QByteArray &key, int depth, bool maps = false)
{
    QByteArray value = "@Variant(";
    const QByteArray level = maps ? QByteArray("\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k")
                                  : QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1");
    value.reserve(value.size() + level.size() * depth + 32);
    for (int i = 0; i < depth; ++i)
        value += level;
    value += "\\0\\0\\0\\x2\\0\\0\\0\\0)";
    return key + '=' + value + '\n';
}

// A whole settings file: a few ordinary values around one nested far too deep.
inline QByteArray brokenSettingsFile(int depth = 150000, bool maps = false)
{
    return "[General]\nlocalename=ru_RU\nautosaveDelay=17\n" + nestedVariantLine("nested", depth, maps)
           + "soundsOn=false\n";
}

} // namespace zvtest
