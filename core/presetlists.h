#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantList>

// Frame-size presets offered when a project is created, and the guard in front of the list files
// of the preset store (vector-mask data).
namespace PresetLists {
QVariantList proportions();   // QRect list; x:y holds the aspect ratio
QVariantList presetsWidths(); // widths in units of 8 pixels
QVariantList projectPresets(); // 4 proportions x 2 rates x 27 widths = 216 maps

// List files are data streams (version 12) of one variant list. The stream decoder trusts every
// count it reads (it reserves room for a claimed count before reading a single item) and
// recurses once per nested container, so a few hostile bytes can ask for gigabytes or overflow
// the stack. checkListStream() walks the bytes first, with explicit limits, and only what it
// accepts may be handed to the decoder.
constexpr qint64 MaxListFileSize = 16 * 1024 * 1024;
constexpr int MaxListDepth = 32;           // containers inside containers, the list itself is 1
constexpr qint64 MaxListValues = 1 << 20;  // values in all, at every depth

// The number of bytes the list occupies from the start of `data` (trailing bytes are ignored, as
// the decoder ignores them), or -1 when the data is not a list this program reads: a count or
// length beyond the bytes that follow, nesting deeper than MaxListDepth, more than MaxListValues
// values, a value type outside the plain ones (numbers, texts, byte arrays, dates and times,
// points, sizes, rectangles, lines, colours, lists and maps) or more than MaxListFileSize bytes.
// `why` then says what was refused.
qint64 checkListStream(const QByteArray &data, QString *why = nullptr);
} // namespace PresetLists
