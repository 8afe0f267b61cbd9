#pragma once
#include <QString>
#include <QStringList>

// Opening a picture in the user's external editor. The editor is started directly with the
// file as its only argument (never through a shell), so no file name can change what runs.
namespace ExternalEditor
{

// Editors tried, in order, when the user asks for the default one.
QStringList defaultCandidates();
// The first default candidate found on the PATH; empty when there is none.
QString findDefaultEditor();

// An existing, executable regular file (links followed).
bool isUsableProgram(const QString &path);

// What the external editor setting shows: its base name cut to 20 characters (empty: none).
QString displayName(const QString &editorPath);

enum StartResult { Started, NoEditor, FileMissing, FileUnreadable, StartFailed };

// Checks the file and starts `editor` detached with it. The argument is always an absolute
// path, so a file named like an option ("-x") cannot be taken for one.
StartResult start(const QString &editor, const QString &file);

} // namespace ExternalEditor
