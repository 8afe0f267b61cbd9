#include "app/imageproviders.h"

#include "app/projectpictureprovider.h"
#include "app/systemiconsprovider.h"
#include "project/projectlayout.h"

#include <QQmlEngine>

namespace ImageProviders
{

void install(QQmlEngine *engine)
{
    // The engine takes ownership of each provider.
    engine->addImageProvider(QStringLiteral("systemicons"), new SystemIconsProvider);
    engine->addImageProvider(ProjectLayout::pictureProvider(), new ProjectPictureProvider);
}

} // namespace ImageProviders
