#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>

// Reading and writing the persistent settings the way the documents expect. The INI back end
// hands every value back as text, so reads convert by the type of the default and validate the
// text instead of testing the stored type. Functions work on any QSettings of the program's
// organisation and application; a worker thread makes its own QSettings object and calls them.
namespace SettingsStore
{

// Key of the recent-projects group, whose entries are checked when read.
inline constexpr char LastProjectsGroup[] = "lastprojects";

// Values handed over from the documents may arrive wrapped in a script value, which only the
// script engine's thread may read: this unwraps them (on that thread) into plain values.
QVariant plainValue(const QVariant &v);

// Converts a stored value by the type of `defval`: bool, int, double and text are parsed and
// validated (a text that does not convert gives false / 0 / 0.0 with a diagnostic); any other
// default returns the value unchanged.
QVariant convertSetting(const QVariant &stored, const QVariant &defval);

// A key as the store itself reads it: runs of "/" collapsed, leading and trailing "/" dropped.
// The store does this on its own, so every emptiness check must look at this form: "/" and "//"
// name the whole store.
QString normalizedKey(const QString &key);

QVariant getSetting(QSettings &settings, const QString &param, const QVariant &defval);
void addSetting(QSettings &settings, const QString &param, const QVariant &value);
void clearSetting(QSettings &settings, const QString &mykey);
void clearSettings(QSettings &settings);

// Group names and keys are cleaned (cleanStr without separators) before use.
void setGroupSetting(QSettings &settings, const QString &groupName, const QString &mykey,
                     const QVariant &value);
void clearGroupSetting(QSettings &settings, const QString &groupName);
// Every child key of the group with its value. The recent-projects group returns only entries
// with a "name" and the path of an existing project file; entries whose file is gone are
// removed from the settings, and a "tmb" that is not a readable picture file is blanked.
QVariantMap getGroupSetting(QSettings &settings, const QString &groupName);

} // namespace SettingsStore
