#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The settings file is checked before anything reads it. QSettings decodes "@Variant(...)"
// values with recursion and trusting counts, so a damaged or hostile file (a value nested a
// hundred thousand deep, a list claiming billions of items) would end the program inside the
// first read, at every start, until the user found and deleted the file. Instead the file is
// read once in a forked copy of the process; when that copy does not come back cleanly, the file
// is moved aside and the program starts with default settings.
//
// Call rescue() at the top of main(), while the process has a single thread (fork() copies only
// the calling thread) and before any QSettings object of the program exists.
namespace SettingsFileCheck
{

// No settings file of this program comes near this size; a larger one is not read at all.
inline constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

enum class Verdict { Usable, Missing, TooLarge, Unreadable, TimedOut };

// The files QSettings(organisation, application) reads from the user's settings folder: the
// application's own, then the organisation-wide one.
QStringList userSettingsFiles(const QString &organisation, const QString &application);

// Reads every key of the INI file at `path` in a forked child process. Usable only when the
// child ended normally within `timeoutMs`.
Verdict check(const QString &path, int timeoutMs = 20000);

// Renames `path` to "<path>.broken-<yyyyMMdd-HHmmss>" (with "-N" added when that name is taken).
// Returns the new path, or an empty text when the file could not be moved.
QString moveAside(const QString &path, const QDateTime &when);

struct Rescue
{
    QString path;    // the file that could not be used
    QString movedTo; // where it went; empty when it could not be moved
    Verdict verdict = Verdict::Usable;
};

// Checks each file and moves the unusable ones aside. When one cannot be moved, the settings of
// this session are kept in a private folder instead (QSettings::setPath), so the program still
// starts. Returns one entry per file that could not be used.
QList<Rescue> rescue(const QStringList &paths);

// The message for the user about one rescued file (translated in the "MainWindow" context when
// translators are installed).
QString describe(const Rescue &rescue);

} // namespace SettingsFileCheck
