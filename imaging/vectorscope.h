#pragma once
#include "imaging/scopesettings.h"

#include <QImage>
#include <QVariantMap>

// The vectorscope of a picture: every pixel leaves a lightened dot at its chroma position
// (U to the right, V up, from the centre, both scaled by settings.gain); where dots meet, the
// lightest wins. The input is first scaled to fit the scope (aspect ratio kept, smooth).
//
// Returns a settings.width x settings.height opaque RGB picture (Format_RGB32) on black, or a
// null picture when either side is not positive. Pure arithmetic: any thread may call it.
QImage computeVectorscope(const QImage &picture, const ScopeSettings &settings);

// Where the six full-level targets lie at `gain`: "R", "Yl", "G", "Cy", "B", "Mg" to a QPoint
// whose x is the direction from the centre in whole degrees (counter-clockwise, 0..359) and
// whose y is the distance in whole pixels. At gain 1 red lies at (103, 160).
QVariantMap vectorscopeTargets(double gain);
