/*
 * Fits a chain of cubic Bézier segments through a stroke's points, keeping each point within a
 * distance tolerance of its segment. fit() moves the points by half the size across the given
 * angle, drops those that are not numbers, clamps the tolerance and hands the points to Fitter.
 * Fitter's run() works through ranges of points on an explicit stack. Each range is fitted by
 * least squares on chord-length parameters, refined by Newton steps when the first fit is close,
 * and otherwise split at its worst point. Accepted segments come out in stroke order and become
 * one Cubic point each in the output.
 */
#include "guides/curvefitter.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

struct Vec
{
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
double distance(Vec a, Vec b) { return length(a - b); }

// A vector of zero length stays as it is.
Vec normalized(Vec a)
{
    const double len = length(a);
    return len > 0 ? a * (1.0 / len) : a;
}

// A vector of zero length is not scaled: the control point then coincides with its end.
Vec scaledTo(Vec a, double newLength)
{
    const double len = length(a);
    return len > 0 ? a * (newLength / len) : a;
}

using Bezier = std::array<Vec, 4>;

// The four cubic Bernstein weights; for any u they sum to 1, e.g. at u = 0.5 they are 0.125,
// 0.375, 0.375, 0.125.
double b0(double u) { const double t = 1.0 - u; return t * t * t; }
double b1(double u) { const double t = 1.0 - u; return 3 * u * t * t; }
double b2(double u) { const double t = 1.0 - u; return 3 * u * u * t; }
double b3(double u) { return u * u * u; }

// De Casteljau evaluation of a curve of any degree up to 3.
Vec evaluate(int degree, const Vec *control, double t)
{
    // degree must be at most 3, since tmp holds four points; each pass blends neighbours and
    // leaves one fewer, so after degree passes tmp[0] is the point at t.
    Vec tmp[4];
    for (int i = 0; i <= degree; ++i)
        tmp[i] = control[i];
    for (int i = 1; i <= degree; ++i)
        for (int j = 0; j <= degree - i; ++j)
            tmp[j] = tmp[j] * (1.0 - t) + tmp[j + 1] * t;
    return tmp[0];
}

class Fitter
{
public:
    Fitter(std::vector<Vec> points, double tolerance) : d(std::move(points)), error(tolerance) {}

    std::vector<Bezier> run()
    {
        // The caller passes at least two points, so last >= 1 and d[1], d[last - 1] exist. Both
        // end tangents point inward from their ends; a repeated first or last point leaves a zero
        // tangent.
        const int last = int(d.size()) - 1;
        const Vec t1 = normalized(d[1] - d[0]);
        const Vec t2 = normalized(d[last - 1] - d[last]);
        // An explicit stack instead of recursion: a long stroke splits many times.
        struct Task
        {
            int first, last;
            Vec t1, t2;
        };
        std::vector<Task> stack{{0, last, t1, t2}};
        while (!stack.empty()) {
            const Task task = stack.back();
            stack.pop_back();
            int split = 0;
            Vec centre;
            // Every split lies strictly between first and last, so both halves shrink and each
            // branch ends at a two-point range, which is always accepted.
            if (fitOne(task.first, task.last, task.t1, task.t2, &split, &centre))
                continue;
            // Right half pushed first so the left half comes out first.
            stack.push_back({split, task.last, -centre, task.t2});
            stack.push_back({task.first, split, task.t1, centre});
        }
        return segments;
    }

private:
    std::vector<Vec> d;
    double error;
    std::vector<Bezier> segments;

    // Fits [first, last]; true when a segment was accepted, else the split and its tangent.
    bool fitOne(int first, int last, Vec t1, Vec t2, int *split, Vec *centre)
    {
        // With no interior point to fit, the handles lie a third of the way along the end
        // tangents.
        if (last - first == 1) {
            const double dist = distance(d[last], d[first]) / 3.0;
            segments.push_back(
                {d[first], d[first] + scaledTo(t1, dist), d[last] + scaledTo(t2, dist), d[last]});
            return true;
        }
        std::vector<double> u = chordLength(first, last);
        Bezier bez = generate(first, last, u, t1, t2);
        double maxError = computeMaxError(first, last, bez, u, split);
        if (maxError < error) {
            segments.push_back(bez);
            return true;
        }
        // Close but not within: with a tolerance of 2, a maximum error from 2 up to 4 gets up to
        // four Newton refinements of the parameters, each followed by a fresh fit.
        if (maxError < error * error) {
            for (int i = 0; i < 4; ++i) {
                u = reparameterize(first, last, u, bez);
                bez = generate(first, last, u, t1, t2);
                maxError = computeMaxError(first, last, bez, u, split);
                if (maxError < error) {
                    segments.push_back(bez);
                    return true;
                }
            }
        }
        *centre = normalized((d[*split - 1] - d[*split + 1]) * 0.5);
        return false;
    }

    std::vector<double> chordLength(int first, int last) const
    {
        // Cumulative chord length, scaled to 0..1: points 0, 3 and 4 units along a straight path
        // give 0, 0.75, 1. Coincident points divide by the tiny total and stay all zero.
        std::vector<double> u(size_t(last - first + 1), 0.0);
        for (int i = first + 1; i <= last; ++i)
            u[size_t(i - first)] = u[size_t(i - first - 1)] + distance(d[i], d[i - 1]);
        double total = u.back();
        if (total == 0)
            total = 1e-11;
        for (double &v : u)
            v /= total;
        return u;
    }

    Bezier generate(int first, int last, const std::vector<double> &u, Vec t1, Vec t2) const
    {
        // The 2x2 normal equations for the two handle lengths along the fixed tangents, solved by
        // Cramer's rule below.
        double c[2][2] = {{0, 0}, {0, 0}};
        double x[2] = {0, 0};
        const Vec p0 = d[first], p3 = d[last];
        for (size_t i = 0; i < u.size(); ++i) {
            const Vec a0 = t1 * b1(u[i]);
            const Vec a1 = t2 * b2(u[i]);
            c[0][0] += dot(a0, a0);
            c[0][1] += dot(a0, a1);
            c[1][1] += dot(a1, a1);
            const Vec tmp = d[first + int(i)]
                            - (p0 * b0(u[i]) + p0 * b1(u[i]) + p3 * b2(u[i]) + p3 * b3(u[i]));
            x[0] += dot(a0, tmp);
            x[1] += dot(a1, tmp);
        }
        c[1][0] = c[0][1];
        double det = c[0][0] * c[1][1] - c[1][0] * c[0][1];
        // A singular system gets a tiny determinant instead of a division by zero; the finiteness
        // check below then catches huge results.
        if (det == 0) {
            det = c[0][0] * c[1][1] * 1e-11;
            if (det == 0)
                det = 1e-11;
        }
        double alphaL = (x[0] * c[1][1] - x[1] * c[0][1]) / det;
        double alphaR = (c[0][0] * x[1] - c[1][0] * x[0]) / det;
        // A near-singular system can throw the handles off to infinity: treat it as degenerate.
        if (alphaL < 1e-6 || alphaR < 1e-6 || !std::isfinite(alphaL) || !std::isfinite(alphaR))
            alphaL = alphaR = distance(p3, p0) / 3.0;
        return {p0, p0 + t1 * alphaL, p3 + t2 * alphaR, p3};
    }

    double computeMaxError(int first, int last, const Bezier &bez, const std::vector<double> &u,
                           int *split) const
    {
        *split = first + (last - first + 1) / 2;
        double maxDist = 0;
        // Only interior points are measured. Every distance is >= 0, so the first one always
        // replaces the middle default and ties go to the later point: split ends strictly inside
        // the range.
        for (int i = first + 1; i < last; ++i) {
            const double dist = distance(evaluate(3, bez.data(), u[size_t(i - first)]), d[i]);
            if (dist >= maxDist) {
                maxDist = dist;
                *split = i;
            }
        }
        return maxDist;
    }

    std::vector<double> reparameterize(int first, int last, const std::vector<double> &u,
                                       const Bezier &bez) const
    {
        std::vector<double> out(u.size());
        // Control points of the first and second derivative curves, evaluated below at degrees 2
        // and 1.
        Vec q1[3], q2[2];
        for (int i = 0; i < 3; ++i)
            q1[i] = (bez[size_t(i) + 1] - bez[size_t(i)]) * 3.0;
        for (int i = 0; i < 2; ++i)
            q2[i] = (q1[i + 1] - q1[i]) * 2.0;
        for (int i = first; i <= last; ++i) {
            const double t = u[size_t(i - first)];
            const Vec qu = evaluate(3, bez.data(), t);
            const Vec q1u = evaluate(2, q1, t);
            const Vec q2u = evaluate(1, q2, t);
            // One Newton step towards the parameter where the offset from the curve to the point
            // is perpendicular to the curve's direction.
            const double numerator = dot(qu - d[i], q1u);
            double denominator = dot(q1u, q1u) + dot(qu - d[i], q2u);
            if (denominator == 0)
                denominator = 1e-11;
            const double next = t - numerator / denominator;
            // A step that leaves the numbers behind keeps the old parameter.
            out[size_t(i - first)] = std::isfinite(next) ? next : t;
        }
        return out;
    }
};

} // namespace

void CurveFitter::fit(QList<MPathPoint> &out, const QList<MPathPoint> &in, double tolerance,
                      double angleDegrees, double size) const
{
    if (in.size() < 2)
        return;
    const double a = angleDegrees * M_PI / 180.0;
    const double h = size / 2.0;
    // Half the size, turned by the angle: angle 0 and size 10 move every point by (0, -5); 90
    // degrees moves it by (-5, 0).
    const Vec shift{-std::sin(a) * h, -std::cos(a) * h};
    std::vector<Vec> points;
    points.reserve(size_t(in.size()));
    for (const MPathPoint &p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue; // nothing sensible can be fitted through a point that is not a number
        points.push_back(Vec{p.x, p.y} + shift);
    }
    if (points.size() < 2)
        return;
    double eps = tolerance;
    // The negated test also sends NaN to 0.5; a tolerance of 8 becomes 5.
    if (!(eps > 0.5))
        eps = 0.5;
    else if (eps > 5)
        eps = 5;
    const std::vector<Bezier> segments = Fitter(std::move(points), eps).run();
    // Each segment becomes one point: its two handles and its end. Its start is the previous
    // segment's end, or the stroke's first point, which is not appended here.
    for (Bezier b : segments) {
        // Belt and braces: a handle that is not a number lies on its segment's end instead.
        if (!std::isfinite(b[1].x) || !std::isfinite(b[1].y))
            b[1] = b[0];
        if (!std::isfinite(b[2].x) || !std::isfinite(b[2].y))
            b[2] = b[3];
        out.append(MPathPoint::unclamped(MPathPoint::Cubic,
                                         {b[1].x, b[1].y, b[2].x, b[2].y, b[3].x, b[3].y}));
    }
}
