#pragma once
#include "imaging/scopesettings.h"

#include <QImage>

// The histogram of a picture as a scope picture: how often each level 0..255 occurs, level 0 at
// the left. Luminance ((3R + 4G + B) >> 3, as the histogram lists count it) is a grey area; red,
// green and blue are lines in their own colours over it. All four are scaled by the largest
// count of any of them, so the tallest one reaches the top.
//
// Returns a settings.width x settings.height opaque RGB picture (Format_RGB32) on black, or a
// null picture when either side is not positive. Pure arithmetic: any thread may call it.
QImage computeHistogramImage(const QImage &picture, const ScopeSettings &settings);
