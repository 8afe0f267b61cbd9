#pragma once
#include <QList>
#include <QObject>

#include "guides/mpathpoint.h"

// Replaces a dense run of drawn points by a short chain of cubic Bezier segments that stays
// within a tolerance of them: chord-length parameters, least-squares inner control points along
// fixed end tangents, Newton-Raphson reparameterisation and splitting at the worst point.
//
// Keeps no state between calls, so one fitter may serve any thread. Every output coordinate is
// finite, whatever the input holds (repeated points, a single spot, a straight line).
class CurveFitter : public QObject
{
    Q_OBJECT
public:
    explicit CurveFitter(QObject *parent = nullptr) : QObject(parent) {}

    // Appends one cubic point per fitted segment to `out`: v1, v2 the first inner control
    // point, v3, v4 the second, v5, v6 (and x, y) the segment's end. The start of each segment is
    // the end of the one before; the first starts where the path stands before it. Only the
    // anchors (x, y) of `in` are read; fewer than two points give nothing.
    // `tolerance` is limited to 0.5 .. 5; every anchor is shifted by (-sin(a), -cos(a)) x size / 2
    // with a = `angleDegrees`.
    void fit(QList<MPathPoint> &out, const QList<MPathPoint> &in, double tolerance,
             double angleDegrees, double size) const;
};
