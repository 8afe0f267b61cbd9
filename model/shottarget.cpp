/*
 * Picks the row the next shot goes to from the capture mode, the current row, the frame count and
 * a callback that reports each row's state.
 */
#include "model/shottarget.h"

#include "core/ov.h"

#include <algorithm>

int ShotTarget::nextRow(int captureMode, int currentIndex, int multiple, int count,
                        const std::function<FrameState(int row)> &frameAt)
{
    count = std::max(0, count);
    multiple = std::max(0, multiple);
    if (captureMode == Ov::CaptureModeReplace && count > 0 && currentIndex >= 0) {
        const int last = count - 1;
        const int row = std::min(currentIndex, last);
        // For count 10, current 8 and multiple 3: last is 9, and 9 - 8 < 3, so the row is 6.
        return last - row < multiple ? std::max(0, last - multiple) : row;
    }
    if (captureMode != Ov::CaptureModeAppend && captureMode != Ov::CaptureModeReplace)
        return -1;
    int first = count;
    // Steps back over the trailing rows that hold a reference but no capture, and stops at the
    // first row that is captured or has no reference.
    while (first > 0) {
        const FrameState f = frameAt(first - 1);
        if (f.captured || !f.reference)
            break;
        --first;
    }
    return first;
}
