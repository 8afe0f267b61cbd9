/*
 * clamped keeps start and end inside the list, and afterInsert builds on it to cover newly added
 * frames.
 */
#include "model/timelinerange.h"

#include <algorithm>

TimelineRange TimelineRange::clamped(int count) const
{
    TimelineRange r = *this;
    if (count <= 0)
        return r;
    if (r.start < 0 || r.start >= count)
        r.start = 0;
    if (r.end < 0 || r.end >= count)
        r.end = count - 1;
    if (r.end < r.start)
        r.start = r.end;
    return r;
}

TimelineRange TimelineRange::afterInsert(int first, int inserted, int count, bool autoExtend) const
{
    if (!autoExtend || inserted <= 0 || count <= 0)
        return *this;
    TimelineRange r = clamped(count);
    // Range 2..5 with 3 frames inserted at row 0 into a list of 9 becomes 0..8.
    r.start = std::min(r.start, std::clamp(first, 0, count - 1));
    r.end = count - 1;
    return r;
}
