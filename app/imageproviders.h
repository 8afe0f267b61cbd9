#pragma once

class QQmlEngine;

namespace ImageProviders
{

// Adds the program's image providers ("image://systemicons/...", the project pictures of
// ProjectLayout::pictureUrl) to `engine`. Every engine the program makes (the main window's
// and each sub-window's) gets them, so any document can show what buildImagePath returns.
void install(QQmlEngine *engine);

} // namespace ImageProviders
