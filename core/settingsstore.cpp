/*
 * Reads and writes program settings through a QSettings the caller owns, cleaning keys first and
 * converting stored values to the type of the default. getSetting() normalises the key and reads
 * with the unwrapped default as fallback. It hands both to convertSetting(), which picks a
 * conversion from the default's type. When the stored value does not fit, it falls back to false,
 * 0 or 0.0. Values from JavaScript arrive as QJSValue and are turned into plain variants before
 * storing or converting. getGroupSetting() also checks entries of the recent-projects group and
 * removes those whose project file is gone.
 */
#include "core/settingsstore.h"

#include "core/fileutils.h"
#include "core/textutils.h"

#include <QFileInfo>
#include <QJSValue>
#include <QLoggingCategory>
#include <QStringList>

#include <cmath>

Q_LOGGING_CATEGORY(lcSettings, "zv.settings")

namespace SettingsStore
{

// A QJSValue becomes its plain variant, and any other value is returned as it is.
QVariant plainValue(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant();
    return v;
}

namespace
{

QVariant unwrap(const QVariant &v)
{
    return plainValue(v);
}

bool isTextual(const QVariant &v)
{
    // Byte arrays are parsed as text as well.
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// The INI format reads "a, b" (written by hand or by an older build) back as a list.
QString asText(const QVariant &v)
{
    // Example: the list ["a", "b"] becomes "a, b".
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool toBool(const QVariant &v, bool *out)
{
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    // Text is trimmed and lowercased, so " TRUE " is true. Any other word, such as "yes", fails
    // the conversion.
    if (isTextual(v)) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) {
            *out = true;
            return true;
        }
        if (s == QLatin1String("false") || s == QLatin1String("0")) {
            *out = false;
            return true;
        }
        return false;
    }
    int n = 0;
    // Any other value is true when TextUtils::wholeNumber yields a nonzero n.
    if (TextUtils::wholeNumber(v, &n)) {
        *out = n != 0;
        return true;
    }
    return false;
}

bool toDouble(const QVariant &v, double *out)
{
    bool ok = false;
    double d = 0.0;
    if (isTextual(v))
        d = v.toString().trimmed().toDouble(&ok);
    else if (v.canConvert<double>() && v.typeId() != QMetaType::QVariantMap &&
             v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        d = v.toDouble(&ok);
    // NaN and infinity are refused, so the text "inf" fails.
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// A readable regular file reached without a link.
bool isPlainReadableFile(const QString &path)
{
    const QFileInfo fi(path);
    // A link is refused even when its target is a readable file.
    return fi.exists() && fi.isFile() && fi.isReadable() && !fi.isSymLink();
}

} // namespace

QString normalizedKey(const QString &key)
{
    QString result;
    result.reserve(key.size());
    // Drops leading and repeated slashes, then a trailing one. "//a//b/" becomes "a/b", and "///"
    // becomes empty.
    for (const QChar c : key) {
        if (c == QLatin1Char('/') && (result.isEmpty() || result.endsWith(QLatin1Char('/'))))
            continue;
        result.append(c);
    }
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QVariant convertSetting(const QVariant &storedIn, const QVariant &defvalIn)
{
    const QVariant stored = unwrap(storedIn);
    const QVariant defval = unwrap(defvalIn);
    const int type = defval.typeId();
    // The conversion follows the default's type, not the stored value's type.
    if (type == QMetaType::Bool) {
        bool b = false;
        if (!toBool(stored, &b)) {
            qCDebug(lcSettings).noquote()
                << QStringLiteral("MainWindow::getSetting: Failed to convert from type %1 to bool")
                       .arg(QLatin1String(stored.typeName()));
            // On failure the result is false, not the default: a default of true with "maybe"
            // stored gives false.
            return false;
        }
        return b;
    }
    if (TextUtils::isIntegerType(type)) {
        int n = 0;
        if (!TextUtils::wholeNumber(stored, &n)) {
            qCDebug(lcSettings).noquote()
                << QStringLiteral("MainWindow::getSetting: Failed to convert from type %1 to int")
                       .arg(QLatin1String(stored.typeName()));
            // Likewise 0, whatever the default's number.
            return 0;
        }
        return n;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        double d = 0.0;
        if (!toDouble(stored, &d)) {
            qCDebug(lcSettings).noquote()
                << QStringLiteral(
                       "MainWindow::getSetting: Failed to convert from type %1 to double")
                       .arg(QLatin1String(stored.typeName()));
            return 0.0;
        }
        return d;
    }
    // A stored list read back for a text default is joined with ", ".
    if (type == QMetaType::QString)
        return asText(stored);
    qCDebug(lcSettings).noquote()
        << QStringLiteral("MainWindow::getSetting: Type %1").arg(QLatin1String(defval.typeName()));
    // Other types come back as stored, without conversion.
    return stored;
}

QVariant getSetting(QSettings &settings, const QString &param, const QVariant &defval)
{
    const QString key = normalizedKey(param);
    // An empty key still goes through convertSetting(), so the default is returned in its
    // converted form.
    if (key.isEmpty())
        return convertSetting(unwrap(defval), defval);
    // QSettings returns the fallback when the key is absent, so a missing key yields the converted
    // default.
    return convertSetting(settings.value(key, unwrap(defval)), defval);
}

void addSetting(QSettings &settings, const QString &param, const QVariant &value)
{
    const QString key = normalizedKey(param);
    if (key.isEmpty()) {
        qCDebug(lcSettings) << "addSetting: empty key ignored" << param;
        return;
    }
    settings.setValue(key, unwrap(value));
}

void clearSetting(QSettings &settings, const QString &mykey)
{
    qCDebug(lcSettings) << "Clear setting " << mykey;
    // An empty key would name the whole store.
    const QString key = normalizedKey(mykey);
    if (key.isEmpty())
        return;
    settings.remove(key);
}

void clearSettings(QSettings &settings)
{
    settings.clear();
}

void setGroupSetting(QSettings &settings, const QString &groupName, const QString &mykey,
                     const QVariant &value)
{
    // Group and key are cleaned with TextUtils::cleanStr here, not with normalizedKey.
    const QString group = TextUtils::cleanStr(groupName, false, false);
    const QString key = TextUtils::cleanStr(mykey, false, false);
    if (group.isEmpty() || key.isEmpty()) {
        qCDebug(lcSettings) << "setGroupSetting: empty group or key ignored" << groupName << mykey;
        return;
    }
    // The beginGroup/endGroup pair leaves the QSettings back at its root for later calls.
    settings.beginGroup(group);
    settings.setValue(key, unwrap(value));
    settings.endGroup();
}

void clearGroupSetting(QSettings &settings, const QString &groupNameIn)
{
    // An empty group would name the whole store.
    const QString groupName = normalizedKey(groupNameIn);
    if (groupName.isEmpty()) {
        qCDebug(lcSettings) << "clearGroupSetting: empty group ignored" << groupNameIn;
        return;
    }
    settings.remove(groupName);
}

QVariantMap getGroupSetting(QSettings &settings, const QString &groupNameIn)
{
    QVariantMap result;
    // "lastprojects/" is the recent list too, and must get its checks.
    const QString groupName = normalizedKey(groupNameIn);
    if (groupName.isEmpty())
        return result;
    settings.beginGroup(groupName);
    const QStringList keys = settings.childKeys();
    QStringList gone;
    const bool recent = groupName == QLatin1String(LastProjectsGroup);
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        if (!recent) {
            result.insert(key, value);
            continue;
        }
        QVariantMap entry = value.toMap();
        // Values that are not maps are skipped but stay in the store.
        if (entry.isEmpty())
            continue;
        if (!entry.contains(QStringLiteral("name")) || !entry.contains(QStringLiteral("path"))) {
            qCDebug(lcSettings) << "getGroupSetting: begin wrong object:";
            for (auto it = entry.cbegin(); it != entry.cend(); ++it)
                qCDebug(lcSettings) << it.key() << it.value();
            qCDebug(lcSettings) << "getGroupSetting: end wrong object:";
            continue;
        }
        const QString tmb = FileUtils::localPath(entry.value(QStringLiteral("tmb")).toString());
        // A missing thumbnail only blanks "tmb"; the entry is still kept.
        if (tmb.isEmpty() || !isPlainReadableFile(tmb))
            entry.insert(QStringLiteral("tmb"), QString());

        const QVariant pathValue = entry.value(QStringLiteral("path"));
        // A path that is a map, a list or not convertible drops the entry from the result but
        // leaves it in the store.
        if (!pathValue.canConvert<QString>() || pathValue.typeId() == QMetaType::QVariantMap ||
            pathValue.typeId() == QMetaType::QVariantList) {
            qCDebug(lcSettings) << "getGroupSetting: object.path is not a string";
            continue;
        }
        const QString path = pathValue.toString();
        if (path.isEmpty()) {
            qCDebug(lcSettings) << "getGroupSetting: empty path";
            continue;
        }
        // Only entries whose project file is gone are recorded for removal.
        if (!isPlainReadableFile(path)) {
            gone.append(key);
            qCDebug(lcSettings).noquote()
                << QStringLiteral("%1 is not a file or not readable").arg(path);
            continue;
        }
        result.insert(key, entry);
    }
    // Removal waits until the loop ends and runs inside the group, so the keys are relative to it.
    for (const QString &key : gone)
        settings.remove(key);
    settings.endGroup();
    return result;
}

} // namespace SettingsStore
