#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include "guides/mpathpoint.h"
#include "guides/pathtext.h"

// The older stored form of the guide paths: an SVG document whose path elements carry SVG 1.1
// path data. Only the "d" attributes are read; everything else in the document is ignored.
//
// Outside input: numbers are kept within MPathPoint::CoordinateLimit, degenerate arcs follow the
// SVG 1.1 rules (equal end points: no segment; a zero radius: a straight line), and no point
// ever carries a value that is not a finite number.
namespace SvgPaths {

constexpr int MaxPaths = 500;

// Points for one "d" value. Every coordinate is clamped to at least MPathPoint::EdgeMargin as its
// point is made; relative commands continue from the unclamped current point. Parsing stops at
// the first error, keeping what came before it (an incomplete trailing group is dropped), and
// after `maxPoints` points (then `truncated` is set).
QList<MPathPoint> parsePathData(QStringView d, int maxPoints = PathText::MaxPoints,
                                bool *truncated = nullptr);

struct Import
{
    bool ok = false;
    QString error; // the XML parser's message when !ok
    qint64 line = 0, column = 0;
    int pathElements = 0; // path elements read (at most maxPaths)
    bool truncated = false; // points past maxPoints were left out
    QList<MPathPoint> points;
};

// The points of the first `maxPaths` path elements of a document, in document order, at most
// `maxPoints` of them. The document is parsed without namespace processing; a document that is
// not well-formed gives !ok and no points.
Import importDocument(const QByteArray &svg, int maxPaths = MaxPaths,
                      int maxPoints = PathText::MaxPoints);

} // namespace SvgPaths
