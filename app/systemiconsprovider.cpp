/*
 * Maps a fixed set of names to the current style's standard icons, caching one QIcon per name, and
 * renders the icon at the requested size or 32×32. Unknown names, and icons that cannot be fetched
 * without a widgets application, fall back to a bundled picture.
 */
#include "app/systemiconsprovider.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

SystemIconsProvider::SystemIconsProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QPixmap SystemIconsProvider::requestPixmap(const QString &id, QSize *size,
                                           const QSize &requestedSize)
{
    static const QHash<QString, QStyle::StandardPixmap> known = {
        {QStringLiteral("computericon"), QStyle::SP_ComputerIcon},
        {QStringLiteral("desktopicon"), QStyle::SP_DesktopIcon},
        {QStringLiteral("trashicon"), QStyle::SP_TrashIcon},
        {QStringLiteral("driveneticon"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("drivehdicon"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("diricon"), QStyle::SP_DirIcon},
        {QStringLiteral("fileicon"), QStyle::SP_FileIcon},
        {QStringLiteral("videoimportstart"), QStyle::SP_MediaPlay},
    };
    // A missing, invalid or empty requested size, such as 0×0, becomes 32×32.
    const QSize wanted = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                                                                             : QSize(32, 32);
    QPixmap pixmap;
    auto it = known.constFind(id);
    if (it != known.constEnd()) {
        // Pixmap providers are asked on the GUI thread; the style exists only under a
        // widgets application.
        if (!m_icons.contains(id) && qobject_cast<QApplication *>(QCoreApplication::instance()))
            m_icons.insert(id, QApplication::style()->standardIcon(it.value()));
        // Under a non-widgets application nothing is cached, so value() gives a null icon and the
        // fallback below is used.
        pixmap = m_icons.value(id).pixmap(wanted);
    }
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/images/noicon.png"));
    // The reported size is the real size of the pixmap; the fallback keeps the size of its
    // resource.
    if (size)
        *size = pixmap.size();
    return pixmap;
}
