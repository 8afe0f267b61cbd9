#pragma once
#include <cmath>

// The frame rates the program works with: kept to two decimals (truncated, so 29.999 is 29.99),
// from 0.01 to 1000 frames per second. Below that the rate rounds to nothing; above it the
// playback tick would be shorter than a millisecond. The timeline and the command line share
// this rule, so a rate one of them takes the other takes too.
namespace FrameRate
{

constexpr double Lowest = 0.01;
constexpr double Highest = 1000.0;

// `value` kept to two decimals, or 0 when that is not a usable rate.
inline double kept(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    const double two = std::trunc(value * 100.0) / 100.0;
    return two >= Lowest && two <= Highest ? two : 0.0;
}

inline bool acceptable(double value)
{
    return kept(value) > 0.0;
}

} // namespace FrameRate
