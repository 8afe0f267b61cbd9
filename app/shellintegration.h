#pragma once
#include <QDBusConnection>
#include <QString>

class QObject;

// Handing files and addresses to the desktop: the file manager, the default application and
// the browser. Nothing here runs a shell; other programs are reached over D-Bus or through the
// desktop's URL opener. GUI thread only.
namespace ShellIntegration
{

// Shows a file selected in the file manager (a folder: opened) through the freedesktop
// FileManager1 interface on `bus`. When the call cannot be made or fails, the folder is opened
// with the default application instead. The answer arrives later; `context` bounds its life.
void showInGraphicalShell(const QString &pathIn, QObject *context,
                          const QDBusConnection &bus = QDBusConnection::sessionBus());

// Opens a local file (a "file:" URL is accepted) with its default application.
bool openUrlExternally(const QString &str);

// Opens an address; a text without a scheme is taken as a local file.
bool openInDefaultBrowser(const QString &path);

} // namespace ShellIntegration
