#pragma once
#include <QLoggingCategory>

// Diagnostics of the guide paths: bad stored records, SVG problems, refused undo steps.
Q_DECLARE_LOGGING_CATEGORY(lcGuides)
