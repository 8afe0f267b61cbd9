#pragma once
// Arithmetic of the timeline handles and the clock, free of the item so it can be checked
// alone. Values run on the scale 0..total (frame indices), positions in pixels across a width.

namespace ProgressScale {

// X = width * value / total; 0 when total is not above 0.
double positionOf(double value, double total, double width);

// The whole value under a position: floor(x * total / width). A width of 0 (or less) names no
// value and gives 0, as does a total of 0.
double valueOf(double x, double total, double width);

enum class Reached { None, RangeStart, RangeEnd, End };

struct Bounded
{
    double value;
    Reached reached;
};

// The bounds rule for a candidate current value. Locked in the range, values beyond it stop at
// (or rewind to) its ends; unlocked, only reaching the total exactly is reported (and rewinds
// to 0 with autoRewind); other values stand, also outside 0..total.
Bounded applyBounds(double candidate, double rangeStart, double rangeEnd, double total,
                    bool lockInRange, bool autoRewind);

struct Clock
{
    int hours;
    int minutes;
    int seconds;
    int milliseconds;
};

// Splits a duration; negative durations keep the minutes and seconds within 0..59.
Clock clockOf(int milliseconds);

} // namespace ProgressScale
