#pragma once

// The playback range of the timeline as the indexes of its first and last frame, and how it
// follows the frame list. Pure arithmetic: the frames model holds the values and announces
// their changes.
struct TimelineRange {
    int start = 0;
    int end = 0;

    bool operator==(const TimelineRange &) const = default;

    // The check made when the frame count or the loaded state changes: a start outside
    // 0..count-1 becomes 0, an end outside it the last frame, and a start after the end moves
    // back to the end. Nothing changes while the list is empty.
    TimelineRange clamped(int count) const;

    // After `inserted` frames were put in at rows first..first+inserted-1 of a list that now
    // holds `count` frames. A range that extends automatically covers every added frame and
    // ends on the last one, whichever way the frames came (capture, duplicate, paste, import,
    // undo of a deletion): a frame left out here would be left out of playback and export.
    // A range set by hand keeps its indexes.
    TimelineRange afterInsert(int first, int inserted, int count, bool autoExtend) const;
};
