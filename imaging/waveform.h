#pragma once
#include "imaging/scopesettings.h"

#include <QImage>

// The waveform monitor of a picture: for every column of the input, how often each level occurs,
// drawn with level 255 at the top. Three panels side by side (red, green, blue), or one panel
// when settings.composite (the three channels in their own colours) or settings.luminance
// (grey) is set; composite wins when both are. A level hit n times in one column is drawn at
// min(255, intencity x n).
//
// Returns a settings.width x settings.height opaque RGB picture (Format_RGB32), or a null
// picture when either side is not positive. Pure arithmetic: any thread may call it.
QImage computeWaveform(const QImage &picture, const ScopeSettings &settings);
