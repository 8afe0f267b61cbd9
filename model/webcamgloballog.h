#pragma once
#include <QLoggingCategory>

// Diagnostics of the shared state object, its presets and the video-effect text.
Q_DECLARE_LOGGING_CATEGORY(lcGlobal)
