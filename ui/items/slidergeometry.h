#pragma once
// Value <-> pixel arithmetic of the integer slider. Kept free of any item so that the rules can
// be checked on their own; ASlider only stores and announces what these return.
//
// All three mappings measure from the slider's minimum: a handle dragged to a pixel gets the
// value whose own position is that pixel, and marks sit where a handle holding their value sits.

namespace SliderGeometry {

// Nearest whole number with halves going up (floor(x + 0.5)); unlike qRound for negatives.
int roundHalfUp(double x);

// Handle position of a value across a track of the given width, held within 0..round(width).
// A value below the minimum sits at 0, one above the maximum at the far end.
int positionOfValue(int value, int minimum, int maximum, double width);

// Whole value under a pixel position (width > 0): minimum plus the tenths of the span rounded,
// with the last tenth dropped, so a pixel between two values belongs to the lower one unless it
// is within half a tenth of the upper.
int valueOfPosition(int x, int minimum, int maximum, double width);

// Position of a mark (default value, range ends); not held within the track. A span below one
// puts every mark at the far end.
int markPosition(int markValue, int minimum, int maximum, double width);

// A value below the minimum becomes the minimum, else one above the maximum the maximum.
int clampValue(int value, int minimum, int maximum);

} // namespace SliderGeometry
