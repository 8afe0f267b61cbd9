#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "guides/mpathpoint.h"

// The stored form of the guide paths, as the project file carries it.
//
// Path text: one record per point in row order, "id,v1,v2,v3,v4,v5,v6;", numbers in the %g form
// with 6 significant digits (5, 120.5, 1234.57, 1.5e+06) and never in a locale's own notation.
// Stored value: the text compressed (a 4-byte big-endian count of the text's bytes, then a zlib
// stream at level 9) and Base64-encoded.
//
// Reading is for outside input: a corrupt stream, a stream that inflates past MaxTextBytes, a
// field that is not a number or lies outside the coordinate range never yields a value that is
// not a finite number.
namespace PathText {

// More text than any drawing needs; a larger stream is refused rather than inflated.
constexpr qsizetype MaxTextBytes = 16 * 1024 * 1024;

QString formatNumber(double v);
QByteArray records(const QList<MPathPoint> &points);
// Base64 of the compressed records.
QString encode(const QList<MPathPoint> &points);

// The compressed form back to text; false for a corrupt stream or one that inflates past
// MaxTextBytes (then `text` is empty).
bool uncompress(const QByteArray &compressed, QByteArray *text);

// Points from path text, read up to the first zero byte. Each point gets a new guid. A record
// without exactly seven fields, or whose kind is not 0..3, writes "Wrong data passed to
// parsePathNode" and gives a move point at (5, 5); a field that is not a number gives -1 (with
// "Fail to read int" or "Fail to read double"). Values are not moved away from the edges.
QList<MPathPoint> parse(const QByteArray &text);

} // namespace PathText
