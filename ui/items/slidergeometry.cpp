/*
 * Implements the slider's conversions, all rounding through roundHalfUp so that positions and
 * values agree.
 */
#include "ui/items/slidergeometry.h"

#include <algorithm>
#include <cmath>

namespace SliderGeometry {

int roundHalfUp(double x)
{
    return int(std::floor(x + 0.5));
}

int positionOfValue(int value, int minimum, int maximum, double width)
{
    // An empty range would divide by zero, so every value sits at the start.
    if (maximum == minimum)
        return 0;
    const double span = std::abs(double(maximum) - double(minimum));
    // Example: minimum 0, maximum 10, width 200 and value 3 give 200 * 3 / 10 = 60.
    const int position = roundHalfUp(width * (double(value) - double(minimum)) / span);
    return std::clamp(position, 0, std::max(0, roundHalfUp(width)));
}

int valueOfPosition(int x, int minimum, int maximum, double width)
{
    if (width <= 0)
        return minimum;
    const double span = double(maximum) - double(minimum);
    // Tenths are rounded first and then truncated, so the result never exceeds the maximum
    // while x stays within the track.
    const int tenths = roundHalfUp(10.0 * span * double(x) / width);
    // Example: minimum 0, maximum 10, width 200. Pixel 190 gives tenths 95 and value 9, while
    // pixel 199 gives round(99.5) = 100 and value 10.
    return minimum + tenths / 10;
}

int markPosition(int markValue, int minimum, int maximum, double width)
{
    const double span = double(maximum) - double(minimum);
    // A span below one would divide by zero or less, so the ratio is fixed at 1.
    const double ratio = span < 1 ? 1.0 : (double(markValue) - double(minimum)) / span;
    return roundHalfUp(width * ratio);
}

int clampValue(int value, int minimum, int maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

} // namespace SliderGeometry
