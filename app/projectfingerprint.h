#pragma once
#include <QByteArray>

#include "project/projectfile.h"

// What a save of the project's settings would write, in a form that only an edit changes. The
// guide paths are compared in shares of the view they were drawn in, because a new window or
// tab size rescales them without anyone editing them, and the sizes the window gives its parts
// are left out. Two fingerprints are equal exactly when the saved settings say the same but for
// those sizes.
namespace ProjectFingerprint
{

QByteArray of(const ProjectFile::Settings &settings);

} // namespace ProjectFingerprint
