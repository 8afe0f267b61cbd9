/*
 * Hands local paths and addresses to the desktop. showInGraphicalShell asks the file manager over
 * D-Bus and falls back to opening the containing folder. The two open functions turn their text
 * into a URL for QDesktopServices.
 */
#include "app/shellintegration.h"

#include "core/fileutils.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcShell, "zv.shell")

namespace ShellIntegration
{

namespace
{

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");

void openFolder(const QString &folder)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qCDebug(lcShell) << "Cannot open folder" << folder;
}

} // namespace

void showInGraphicalShell(const QString &pathIn, QObject *context, const QDBusConnection &bus)
{
    const QString path = FileUtils::localPath(pathIn);
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    const bool isFolder = fi.isDir();
    const QString absolute = QDir::cleanPath(fi.absoluteFilePath());
    const QString folder = isFolder ? absolute : fi.absolutePath();

    // A session bus that is not connected cannot carry the call, so the folder is opened at once.
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kService,
                                                       isFolder ? QStringLiteral("ShowFolders")
                                                                : QStringLiteral("ShowItems"));
    // The item goes as a one-element list of file URLs; the empty string is the
    // startup-notification id that the FileManager1 methods take as their second argument.
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
    // The call times out after 5000 ms. The watcher is a child of context, so if context is
    // destroyed first, the watcher and its handler go with it and no fallback runs.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, folder](QDBusPendingCallWatcher *) {
                         if (watcher->isError()) {
                             qCDebug(lcShell)
                                 << "File manager not reachable:" << watcher->error().message();
                             openFolder(folder);
                         }
                         watcher->deleteLater();
                     });
}

bool openUrlExternally(const QString &str)
{
    const QString path = QDir::cleanPath(FileUtils::localPath(str));
    // cleanPath turns "./" into ".", which would name the working directory; both that and an
    // empty path are refused.
    if (path.isEmpty() || path == QLatin1String("."))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openInDefaultBrowser(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A text like "C:/clip.mov" parses with a one-letter scheme and is opened as a local file,
    // while an https address keeps its URL. A bare "notes.txt" has no scheme and is resolved
    // against the working directory.
    const QUrl parsed(path);
    // One-letter schemes are drive letters of paths written on another system.
    const QUrl url = parsed.scheme().size() > 1
                         ? parsed
                         : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

} // namespace ShellIntegration
