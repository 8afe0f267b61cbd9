#pragma once
#include <QVariantList>

// Frame-size presets offered when a project is created.
namespace PresetLists {
QVariantList proportions();   // QRect list; x:y holds the aspect ratio
QVariantList presetsWidths(); // widths in units of 8 pixels
QVariantList projectPresets(); // 4 proportions x 2 rates x 27 widths = 216 maps
} // namespace PresetLists
