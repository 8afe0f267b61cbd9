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
// More points than a drawing made by hand holds (a busy one has tens of thousands); reading
// stops there, so a small file cannot make the program build millions of points.
constexpr int MaxPoints = 250000;
// Records looked at, good or refused, before reading gives up on the rest.
constexpr int MaxRecords = 2 * MaxPoints;

QString formatNumber(double v);
QByteArray records(const QList<MPathPoint> &points);
// Base64 of the compressed records.
QString encode(const QList<MPathPoint> &points);

// The compressed form back to text; false for a corrupt stream or one that inflates past
// MaxTextBytes (then `text` is empty).
bool uncompress(const QByteArray &compressed, QByteArray *text);

struct ReadResult {
    QList<MPathPoint> points;
    int refused = 0;        // records left out: not seven fields, an unknown kind, not numbers
    bool truncated = false; // reading stopped at the point limit or at MaxRecords records
    int pointLimit = MaxPoints;
    int recordLimit = MaxRecords;
};

// Points from path text, read up to the first zero byte. Each point gets a new guid. Only a
// record of exactly seven fields, a kind 0..3 and six numbers makes a point; any other record is
// left out and counted (with "Wrong data passed to parsePathNode", "Fail to read int" or "Fail
// to read double"): a damaged record is no part of the drawing. Values are not moved away from
// the edges. Reading stops after `maxPoints` points or `maxRecords` records.
ReadResult read(const QByteArray &text, int maxPoints = MaxPoints, int maxRecords = MaxRecords);
// The points of read().
QList<MPathPoint> parse(const QByteArray &text);

// The user's message for what read() left out; empty when it left out nothing.
QString readProblems(const ReadResult &r);

} // namespace PathText
