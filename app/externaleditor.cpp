/*
 * Finds, checks and starts an external picture editor. findDefaultEditor walks defaultCandidates
 * in order and returns the first one found on the PATH. start checks the editor with
 * isUsableProgram, then checks the file, and launches the editor detached with the file's absolute
 * path.
 */
#include "app/externaleditor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ExternalEditor
{

QStringList defaultCandidates()
{
    return {QStringLiteral("gimp"), QStringLiteral("krita"), QStringLiteral("pinta"),
            QStringLiteral("kolourpaint")};
}

QString findDefaultEditor()
{
    for (const QString &name : defaultCandidates()) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool isUsableProgram(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && fi.isExecutable();
}

QString displayName(const QString &editorPath)
{
    // baseName drops everything from the first dot, so /usr/bin/gimp-2.10 shows as gimp-2; an
    // empty path shows as an empty name.
    return QFileInfo(editorPath).baseName().left(20);
}

StartResult start(const QString &editor, const QString &file)
{
    if (!isUsableProgram(editor))
        return NoEditor;
    const QFileInfo fi(file);
    if (file.isEmpty() || !fi.exists() || !fi.isFile())
        return FileMissing;
    if (!fi.isReadable())
        return FileUnreadable;
    QProcess process;
    process.setProgram(editor);
    process.setArguments({fi.absoluteFilePath()});
    // The detached editor reads standard input from the null device, so it takes no input from
    // this process.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached() ? Started : StartFailed;
}

} // namespace ExternalEditor
