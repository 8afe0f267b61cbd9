/*
 * Keeps presets as files named after a preset under the base folder and a subfolder chosen by the
 * preset type, all with the same suffix. Key-value maps are written as text entries of a one-pixel
 * PNG; lists are written with QDataStream and, when read, checked by PresetLists before the stream
 * decoder sees them. setBaseDir and setPresetType have to come before any path is built, though
 * readList sets its own type. Both writers go through QSaveFile and report failure by returning
 * false.
 */
#include "model/presetmanager.h"

#include "core/presetlists.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcPresets, "zv.presets")

namespace
{

const QString kSuffix = QStringLiteral("meta");

QString subDirForType(int type)
{
    switch (type) {
    case PresetManager::PresetData:
        return QStringLiteral("presets");
    case PresetManager::MetasData:
        return QStringLiteral("meta");
    case PresetManager::VectorMask:
        return QStringLiteral("vector");
    default:
        return QString();
    }
}

} // namespace

PresetManager::PresetManager(QObject *parent) : QObject(parent) {}

void PresetManager::setBaseDir(const QString &path)
{
    m_baseDir = path;
}

void PresetManager::setPresetType(int type)
{
    m_type = type;
    m_subDir = subDirForType(type);
}

QString PresetManager::presetsDir() const
{
    // The base folder is joined without a separator, so it has to end with one: a base of "/data/"
    // and PresetData give "/data/presets/".
    return m_baseDir + m_subDir + QLatin1Char('/');
}

QString PresetManager::presetFilePath(const QString &name) const
{
    // baseName drops the folder and everything from the first dot, so "dir/walk.v2" becomes
    // "walk.meta" in the presets folder.
    return presetsDir() + QFileInfo(name).baseName() + QLatin1Char('.') + kSuffix;
}

QString PresetManager::uniquePresetName(const QString &prefix)
{
    // Example: a last stamp of 1000 and a clock at 1000 give 1001; if that file already exists the
    // loop moves on to 1002, so two calls in the same millisecond still get different names.
    qint64 stamp = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastUniqueStamp + 1);
    while (QFileInfo::exists(presetFilePath(prefix + QString::number(stamp))))
        ++stamp;
    m_lastUniqueStamp = stamp;
    return prefix + QString::number(stamp);
}

bool PresetManager::prepareWrite(const QString &name) const
{
    // An empty base, a type without a subfolder or a name with an empty base name, such as ".x",
    // is refused before any folder is made.
    if (m_baseDir.isEmpty() || m_subDir.isEmpty() || QFileInfo(name).baseName().isEmpty())
        return false;
    // The base folder must already exist; only the type subfolder below it is created.
    if (!QFileInfo(m_baseDir).isDir()) {
        qCDebug(lcPresets) << "Preset base folder does not exist:" << m_baseDir;
        return false;
    }
    if (!QDir().mkpath(presetsDir())) {
        qCWarning(lcPresets) << "Cannot create the preset folder" << presetsDir();
        return false;
    }
    return true;
}

bool PresetManager::saveMap(const QString &name, const QVariantMap &map)
{
    if (!prepareWrite(name))
        return false;

    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Each value is stored through toString, and readMapFile drops empty texts, so a value that
    // converts to an empty string does not come back on reading.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        picture.setText(it.key(), it.value().toString());

    // Written aside and renamed, so a failed save leaves the earlier preset intact.
    QSaveFile file(presetFilePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPresets) << "Cannot write preset" << file.fileName() << file.errorString();
        return false;
    }
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        qCWarning(lcPresets) << "Cannot encode preset" << file.fileName();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcPresets) << "Cannot write preset" << file.fileName() << file.errorString();
        return false;
    }
    return true;
}

QVariantMap PresetManager::readMap(const QString &name) const
{
    return readMapFile(presetFilePath(name));
}

QVariantMap PresetManager::readMapFile(const QString &path, bool *readable) const
{
    QVariantMap result;
    // readable is set only once the PNG decodes, which lets a caller tell a missing or damaged
    // file from one that holds no entries.
    if (readable)
        *readable = false;
    if (!QFileInfo(path).isFile())
        return result;
    QImage picture;
    if (!picture.load(path, "PNG"))
        return result;
    if (readable)
        *readable = true;
    const QStringList keys = picture.textKeys();
    for (const QString &key : keys) {
        const QString value = picture.text(key);
        if (!value.isEmpty())
            result.insert(key, value);
    }
    return result;
}

bool PresetManager::writeList(const QString &name, const QVariantList &list)
{
    if (!prepareWrite(name))
        return false;

    QSaveFile file(presetFilePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPresets) << "Cannot write" << file.fileName() << file.errorString();
        return false;
    }
    QDataStream out(&file);
    // The same stream version is set here and in decodeList, so a written list decodes with the
    // encoding it was written in.
    out.setVersion(ListStreamVersion);
    out << list;
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        qCWarning(lcPresets) << "Cannot stream the list into" << file.fileName();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcPresets) << "Cannot write" << file.fileName() << file.errorString();
        return false;
    }
    return true;
}

QVariantList PresetManager::readList(const QString &name)
{
    // This changes the type and subfolder kept for later calls as well.
    setPresetType(VectorMask);
    QFile file(presetFilePath(name));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    // The size is checked before readAll, so a large file is never loaded into memory.
    if (file.size() > PresetLists::MaxListFileSize) {
        qCWarning(lcPresets) << "Refused list file" << file.fileName() << "- it is larger than"
                             << PresetLists::MaxListFileSize << "bytes";
        return {};
    }
    QVariantList list;
    QString why;
    if (!decodeList(file.readAll(), &list, &why)) {
        qCWarning(lcPresets).noquote() << "Refused list file" << file.fileName() << "-" << why;
        return {};
    }
    return list;
}

bool PresetManager::decodeList(const QByteArray &bytes, QVariantList *list, QString *why)
{
    // The bytes are outside input: their counts and nesting are checked before the stream
    // decoder, which trusts them, may see them.
    const qint64 used = PresetLists::checkListStream(bytes, why);
    // used is the byte count the check accepted; a negative value means it refused the bytes and
    // set why.
    if (used < 0)
        return false;
    QDataStream in(bytes);
    in.setVersion(ListStreamVersion);
    QVariantList read;
    in >> read;
    // The decoder must stop exactly where the check ended, so bytes left over or missing make the
    // list count as damaged.
    if (in.status() != QDataStream::Ok || in.device()->pos() != used) {
        if (why)
            *why = QStringLiteral("the data is damaged");
        return false;
    }
    *list = std::move(read);
    return true;
}
