/*
 * Pure arithmetic behind the timeline: mapping values to pixels and back, the bounds rule for the
 * current value, and splitting a duration into clock fields.
 */
#include "preview/progressscale.h"

#include <cmath>

namespace ProgressScale {

double positionOf(double value, double total, double width)
{
    return total > 0 ? width * value / total : 0.0;
}

double valueOf(double x, double total, double width)
{
    if (!(width > 0))
        return 0.0;
    // Negative positions give negative values: x = -1 with total 50 and width 200 floors -0.25 to
    // -1.
    const double v = std::floor(x * total / width);
    // -0.0 would compare equal but shows as "-0" in the documents.
    return v == 0 ? 0.0 : v;
}

Bounded applyBounds(double candidate, double rangeStart, double rangeEnd, double total,
                    bool lockInRange, bool autoRewind)
{
    if (lockInRange) {
        if (candidate >= rangeStart && candidate <= rangeEnd)
            return {candidate, Reached::None};
        if (candidate > rangeStart && candidate > rangeEnd)
            return {autoRewind ? rangeStart : rangeEnd, Reached::RangeEnd};
        return {rangeStart, Reached::RangeStart};
    }
    // Only exact equality is reported: 51 with total 50 passes unchanged and unreported.
    if (candidate == total)
        return {autoRewind ? 0.0 : candidate, Reached::End};
    return {candidate, Reached::None};
}

namespace {
// Floor division and its non-negative remainder.
int floorDiv(int a, int b)
{
    int q = a / b;
    // C++ division truncates. floorDiv(-7, 60) first gives 0, then the nonzero remainder and
    // differing signs lower it to -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}
} // namespace

Clock clockOf(int milliseconds)
{
    // -1500 gives s = -1 and milliseconds -500, then hours -1, minutes 59 and seconds 59.
    const int s = milliseconds / 1000; // truncated toward zero
    Clock c;
    c.milliseconds = milliseconds - 1000 * s;
    c.hours = floorDiv(s, 3600);
    c.minutes = floorMod(floorDiv(s, 60), 60);
    c.seconds = floorMod(s, 60);
    return c;
}

} // namespace ProgressScale
