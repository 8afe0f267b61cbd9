#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// File-system helpers shared by the main window, the project layer and worker tasks. None of
// them touches an interface object or keeps state, so any thread may call them; failures are
// returned and written to the "zv.files" diagnostics.
namespace FileUtils
{

// Name patterns of the files the program lists and counts.
QStringList imagePatterns(); // captured and imported pictures
QStringList videoPatterns(); // videos the player opens
QStringList metaPatterns();  // preset and metadata files

// The local path of a text that may be a "file:" URL (as the documents pass them); other texts
// are returned unchanged. Names holding "#", "?" or "%" survive.
QString localPath(const QString &pathOrUrl);

bool fileExists(const QString &path);

// Copies `from` over `to` without ever losing either: the copy is written to a temporary file
// beside `to` and renamed over it, so a failed copy leaves any old `to` untouched. Refuses (false)
// when both name the same file, however spelled (relative path, link, hard link). `to` takes the
// permissions of `from`.
bool copyFile(const QString &from, const QString &to);

// Writes the folder that holds `path` to disk. A rename that replaces a file atomically is only
// durable once the folder's own entry list is: without this, a power loss just after a save can
// bring back the old file or none. False (a diagnostic) when the folder cannot be synced; the
// rename has happened either way.
bool syncParentFolder(const QString &path);

// Removes a file; a failure is a diagnostic only, as callers go on regardless.
void removeFile(const QString &path);

// True when the folder exists or could be made with all missing parents.
bool ensureDir(const QString &path);

// Information maps for the documents (keys listed in the helpers' tests). "created" falls back
// to the last status change where the file system reports no birth time; date keys are absent
// when the file is. With `isImage`, the picture's size and pixel format come from its header.
QVariantMap fileInfo(const QString &path, bool isImage = false);
QVariantMap urlInfo(const QString &path);

// Files of one kind in a folder (0 videos, 1 pictures, 2 preset files), as fileInfo maps.
// Readable regular files only, no links, unsorted; "-uncompressed" intermediates left out.
QVariantList listDir(const QString &path, int ftype = 0);

// What a project content folder holds: its sub-folders, whether they exist and how many
// matching files each has. `projectPath` names the project file (may be empty).
QVariantMap projectDirInfo(const QString &root, const QString &projectPath);

} // namespace FileUtils
