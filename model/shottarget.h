#pragma once
#include <functional>

// Which frame the next shot writes: the one a capture creates or fills. The capture tab lines
// the live picture up with that frame's reference picture, and the capture path places the shot
// there, so both follow this one rule.
//
// - Replace mode with frames: the current frame, moved back so that a shot of several frames
//   (`multiple` extra copies) fits inside the frames there are.
// - Add mode (and replace mode on an empty timeline): the first frame of the run of frames at
//   the end of the timeline that hold a reference picture but no shot yet (a reference film
//   lined up ahead of the shooting); with no such run, a new frame after the last (`count`).
namespace ShotTarget
{

struct FrameState {
    bool captured = false;  // names a captured picture
    bool reference = false; // names a reference picture
};

int nextRow(int captureMode, int currentIndex, int multiple, int count,
            const std::function<FrameState(int row)> &frameAt);

} // namespace ShotTarget
