/*
 * Builds the map that the recent-projects list stores for a saved project. record() only supplies
 * the current time to recordAt(). recordAt() turns away projects the list does not show and
 * otherwise fills the keys from the arguments, that time and the current locale.
 */
#include "ui/items/recentprojectrecord.h"

#include "core/fileutils.h"

#include <QLocale>

QVariantMap RecentProjectRecord::record(bool loaded, bool legacy, const QString &name,
                                        const QString &path, int frames, int cropWidth,
                                        int cropHeight, const QString &thumbDir,
                                        const QString &thumbName)
{
    return recordAt(QDateTime::currentDateTime(), loaded, legacy, name, path, frames, cropWidth,
                    cropHeight, thumbDir, thumbName);
}

QVariantMap RecentProjectRecord::recordAt(const QDateTime &now, bool loaded, bool legacy,
                                          const QString &name, const QString &path, int frames,
                                          int cropWidth, int cropHeight, const QString &thumbDir,
                                          const QString &thumbName)
{
    // The name test is case-sensitive, so only the exact name "default" is excluded.
    if (!loaded || name == QLatin1String("default") || name.isEmpty() || legacy || path.isEmpty())
        return {};
    QString thumb;
    // The thumbnail path is kept only when that file exists on disk; otherwise "tmb" holds an
    // empty string.
    if (!thumbName.isEmpty() && FileUtils::fileExists(thumbDir + thumbName))
        thumb = thumbDir + thumbName;
    const QLocale locale;
    // "sortkey" is the time written as fourteen digits, year first. Later times therefore give
    // larger numbers, and a double holds such a number exactly, so records sort by time as plain
    // numbers. "framesize" puts spaces around the x: 1280 and 720 give "1280 x 720".
    return {
        {QStringLiteral("sortkey"), now.toString(QStringLiteral("yyyyMMddhhmmss")).toDouble()},
        // In the interface language's words and order (the list shows these as written).
        {QStringLiteral("lastModifiedTime"), locale.toString(now.time(), QLocale::ShortFormat)},
        {QStringLiteral("lastModifiedDate"), locale.toString(now.date(), QLocale::LongFormat)},
        {QStringLiteral("name"), name},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("path"), path},
        {QStringLiteral("framesize"), QStringLiteral("%1 x %2").arg(cropWidth).arg(cropHeight)},
        {QStringLiteral("tmb"), thumb},
        {QStringLiteral("suffix"), QString()},
    };
}
