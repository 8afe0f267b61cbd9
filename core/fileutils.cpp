/*
 * Turns "file:" URLs into local paths, copies files through a temporary file and a rename, syncs
 * folders and builds the value maps the documents read for a file, a URL, a folder listing or a
 * project folder. Each map is first filled with every key it can carry, set to an empty or zero
 * value, so a missing file or folder still yields a complete map. The only shared object is the
 * "zv.files" logging category, which every warning and debug line here goes to. The copy, sync,
 * remove and folder helpers report failure through their return value and that category.
 */
#include "core/fileutils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QPixelFormat>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFiles, "zv.files")

namespace FileUtils
{

namespace
{

// SkipEmptyParts drops the leading and doubled spaces, so " *.png *.jpg" gives just "*.png" and
// "*.jpg".
QStringList splitPatterns(const char *patterns)
{
    return QString::fromLatin1(patterns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Same file system object (covers links, hard links and different spellings of one path).
bool sameFile(const QString &a, const QString &b)
{
    // stat follows links, and device plus inode names one object. If either stat fails, for
    // example because the target does not exist yet, the two are not the same file.
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Keys a document may read before the file is looked at. "created" and "lastRead" are left out and
// only appear for a file that exists.
QVariantMap emptyFileInfo()
{
    QVariantMap m;
    for (const char *key : {"path", "name", "fileName", "icon", "frames", "framesize", "baseName",
                            "completeSuffix", "suffix", "lastModifiedDate", "lastModifiedTime"})
        m.insert(QLatin1String(key), QString());
    m.insert(QStringLiteral("exists"), false);
    m.insert(QStringLiteral("readable"), false);
    m.insert(QStringLiteral("size"), qint64(0));
    m.insert(QStringLiteral("imageWidth"), 0);
    m.insert(QStringLiteral("imageHeight"), 0);
    m.insert(QStringLiteral("imageHasAlphaChannel"), false);
    m.insert(QStringLiteral("imageIsGrayscale"), false);
    return m;
}

bool isGrayFormat(QImage::Format f)
{
    // Alpha8 has a single channel, so it is counted with the grey formats.
    return f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16 ||
           f == QImage::Format_Alpha8;
}

bool fillImageInfo(const QString &path, QVariantMap &m)
{
    QImageReader reader(path);
    // QImageReader reads the size from the header without decoding the picture. An invalid size
    // means an unknown or unreadable file, and the zero defaults stay.
    const QSize size = reader.size();
    if (!size.isValid())
        return false;
    const QImage::Format format = reader.imageFormat();
    m.insert(QStringLiteral("imageWidth"), size.width());
    m.insert(QStringLiteral("imageHeight"), size.height());
    // The reader may not know the pixel format without decoding. Format_Invalid is then reported
    // as having no alpha.
    m.insert(QStringLiteral("imageHasAlphaChannel"),
             format != QImage::Format_Invalid &&
                 QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha);
    m.insert(QStringLiteral("imageIsGrayscale"), isGrayFormat(format));
    return true;
}

int countFiles(const QString &folder, const QStringList &patterns)
{
    // Counts only the regular files directly in the folder; sub-folders are not searched.
    return int(QDir(folder).entryList(patterns, QDir::Files).size());
}

} // namespace

QStringList imagePatterns()
{
    return splitPatterns(" *.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif");
}

QStringList videoPatterns()
{
    return splitPatterns(" *.avi *.ogg *.ogv *.webm *.mp4 *.mpeg *.mov *.wmv *.mp4 *.mkv");
}

QStringList metaPatterns()
{
    return {QStringLiteral("*.meta")};
}

QString localPath(const QString &pathOrUrl)
{
    // Any text that does not start with "file:" in any case is returned as it is, including the
    // empty text.
    if (!pathOrUrl.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return pathOrUrl;
    const QUrl url(pathOrUrl);
    // A URL made by gluing "file:///" to a path does not escape "#" and "?": those parse as a
    // fragment or query, so such texts are stripped instead of parsed.
    if (url.isValid() && url.isLocalFile() && !url.hasFragment() && !url.hasQuery())
        return url.toLocalFile();
    QString s = pathOrUrl.mid(5);
    while (s.startsWith(QLatin1String("//")))
        s.remove(0, 1);
    return s;
}

bool fileExists(const QString &path)
{
    const QString p = localPath(path);
    // An empty path, or a URL that reduces to one, counts as missing.
    return !p.isEmpty() && QFileInfo::exists(p);
}

bool copyFile(const QString &from, const QString &to)
{
    const QFileInfo src(from);
    if (!src.isFile()) {
        qCWarning(lcFiles).noquote() << QStringLiteral("Error copyng to '%1'").arg(to)
                                     << QStringLiteral("(no source file '%1')").arg(from);
        return false;
    }
    // The canonical path comparison is empty for a target that does not exist yet, so it cannot
    // match. In that case sameFile fails too, and the copy goes ahead.
    if (sameFile(from, to) || src.canonicalFilePath() == QFileInfo(to).canonicalFilePath()) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("Error copyng to '%1': it is the source file itself").arg(to);
        return false;
    }

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("Error copyng to '%1'").arg(to) << in.errorString();
        return false;
    }
    const QFileInfo target(to);
    // A short fixed name: the target's own name may already be as long as names can be.
    QTemporaryFile out(target.absolutePath() + QStringLiteral("/.zvcopy-XXXXXX"));
    if (!out.open()) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("Error copyng to '%1'").arg(to) << out.errorString();
        return false;
    }
    // Copies in 1 MiB blocks until read returns 0 at the end of the file. A failed read or a short
    // write returns early, and QTemporaryFile then deletes the partial copy.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            qCWarning(lcFiles).noquote() << QStringLiteral("Error copyng to '%1'").arg(to)
                                         << (n < 0 ? in.errorString() : out.errorString());
            return false;
        }
        if (n == 0)
            break;
    }
    // Write errors still held in Qt's buffer show up here, before the rename, so a failed write
    // never replaces the target.
    if (!out.flush()) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("Error copyng to '%1'").arg(to) << out.errorString();
        return false;
    }
    out.setPermissions(src.permissions());
    // rename(2) replaces the old target (or a link in its place) in one step.
    const QByteArray tmpName = QFile::encodeName(out.fileName());
    if (std::rename(tmpName.constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        qCWarning(lcFiles).noquote() << QStringLiteral("Error copyng to '%1'").arg(to)
                                     << QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // After the rename the data lives under the target's name. Turning auto-removal off stops the
    // destructor from deleting by the temporary name.
    out.setAutoRemove(false);
    return true;
}

bool syncParentFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // O_DIRECTORY makes the open fail for anything that is not a folder. O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcFiles).noquote() << QStringLiteral("Cannot open folder '%1' to sync it:").arg(folder)
                                     << QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // fsync on the folder's descriptor writes out its entry list. The descriptor is closed whether
    // or not the sync worked.
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        qCWarning(lcFiles).noquote() << QStringLiteral("Cannot sync folder '%1':").arg(folder)
                                     << QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
}

void removeFile(const QString &path)
{
    QFile file(path);
    // Removing a file that does not exist also fails, so it is logged as well.
    if (!file.remove())
        qCWarning(lcFiles).noquote() << QStringLiteral("Failed to remove file ") + path +
                                            QStringLiteral(". ") + file.errorString();
}

bool ensureDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A path that exists as a regular file is not a folder. mkpath then fails on it, and the
    // result is false.
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

QVariantMap fileInfo(const QString &pathIn, bool isImage)
{
    QVariantMap m = emptyFileInfo();
    const QString path = localPath(pathIn);
    if (path.isEmpty())
        return m;
    const QFileInfo fi(path);
    if (!fi.exists())
        return m;

    const QDateTime modified = fi.lastModified();
    // The creation time falls back from birth time to the last status change and then to the
    // modification time. The last-read time falls back straight to the modification time.
    QDateTime created = fi.birthTime();
    if (!created.isValid())
        created = fi.metadataChangeTime();
    if (!created.isValid())
        created = modified;
    const QDateTime lastRead = fi.lastRead().isValid() ? fi.lastRead() : modified;

    // The default locale supplies the month and weekday names in "lastModifiedDate".
    const QLocale locale;
    m.insert(QStringLiteral("path"), fi.absoluteFilePath());
    m.insert(QStringLiteral("name"), fi.fileName());
    // "name" and "fileName" carry the same text.
    m.insert(QStringLiteral("fileName"), fi.fileName());
    m.insert(QStringLiteral("baseName"), fi.baseName());
    m.insert(QStringLiteral("exists"), true);
    m.insert(QStringLiteral("completeSuffix"), fi.completeSuffix());
    m.insert(QStringLiteral("suffix"), fi.suffix());
    m.insert(QStringLiteral("created"), created);
    m.insert(QStringLiteral("readable"), fi.isReadable());
    m.insert(QStringLiteral("size"), fi.size());
    m.insert(QStringLiteral("lastModifiedDate"),
             locale.toString(modified, QStringLiteral("dd MMM, ddd yyyy")));
    m.insert(QStringLiteral("lastModifiedTime"),
             locale.toString(modified, QStringLiteral("hh:mm:ss")));
    m.insert(QStringLiteral("lastRead"), lastRead);

    // An unreadable picture is only a debug line; the image keys keep their zero defaults.
    if (isImage && !fillImageInfo(fi.absoluteFilePath(), m))
        qCDebug(lcFiles).noquote()
            << QStringLiteral("Failed to load image '%1' while trying to get image info").arg(path);
    return m;
}

QVariantMap urlInfo(const QString &path)
{
    // Every key is present with an empty value, and a missing port is 0.
    QVariantMap m{{QStringLiteral("scheme"), QString()}, {QStringLiteral("password"), QString()},
                  {QStringLiteral("path"), QString()},   {QStringLiteral("host"), QString()},
                  {QStringLiteral("port"), 0},           {QStringLiteral("userName"), QString()}};
    const QUrl url(path, QUrl::StrictMode);
    // An empty text, or one that StrictMode parsing rejects, returns the empty map.
    if (path.isEmpty() || !url.isValid())
        return m;
    m.insert(QStringLiteral("scheme"), url.scheme());
    m.insert(QStringLiteral("password"), url.password());
    m.insert(QStringLiteral("path"), url.path());
    m.insert(QStringLiteral("host"), url.host());
    // QUrl::port() is -1 when the URL names no port, so this clamps it to 0.
    m.insert(QStringLiteral("port"), std::max(url.port(), 0));
    m.insert(QStringLiteral("userName"), url.userName());
    return m;
}

QVariantList listDir(const QString &pathIn, int ftype)
{
    QVariantList out;
    // The empty check comes before localPath, so an empty text gives an empty list without a
    // diagnostic.
    if (pathIn.isEmpty())
        return out;
    const QString path = localPath(pathIn);
    if (!QFileInfo(path).isDir()) {
        qCDebug(lcFiles) << "Not found: " << pathIn;
        return out;
    }
    // 1 selects pictures, 2 selects preset files, and any other value selects videos.
    const QStringList patterns = ftype == 1   ? imagePatterns()
                                 : ftype == 2 ? metaPatterns()
                                              : videoPatterns();
    const QFileInfoList entries = QDir(path).entryInfoList(
        patterns, QDir::Files | QDir::Readable | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &fi : entries) {
        // The base name runs to the first dot, so "shot-uncompressed.png" and
        // "shot-uncompressed.raw.png" are both skipped.
        if (fi.baseName().contains(QLatin1String("-uncompressed")))
            continue;
        out.append(fileInfo(fi.absoluteFilePath()));
    }
    return out;
}

QVariantMap projectDirInfo(const QString &root, const QString &projectPath)
{
    // Each prefix becomes a key of its own, plus the same key with "On" and with "Count" appended.
    struct Folder {
        const char *prefix;
        QString path;
        QStringList patterns;
    };
    // 22 keys are present before the root is checked: 4 general ones and 3 for each of the 6
    // prefixes. A missing root therefore returns rootOn false with every path empty and every
    // count 0.
    QVariantMap m{{QStringLiteral("projectname"), QString()},
                  {QStringLiteral("root"), QString()},
                  {QStringLiteral("rootOn"), false},
                  {QStringLiteral("capThumbs"), false}};
    for (const char *prefix : {"cap", "tif", "raw", "ref", "vid", "bg"}) {
        const QString p = QLatin1String(prefix);
        m.insert(p, QString());
        m.insert(p + QStringLiteral("On"), false);
        m.insert(p + QStringLiteral("Count"), 0);
    }
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return m;

    // A trailing slash is added only when it is missing, so "proj" and "proj/" both give
    // "proj/cap/".
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const QString cap = base + QStringLiteral("cap/");
    // "tif" and "raw" lie inside the capture folder. The video folder also counts animated WebP
    // files.
    const Folder folders[] = {
        {"cap", cap, imagePatterns()},
        {"tif", cap + QStringLiteral("tiff/"), {QStringLiteral("*.tif"), QStringLiteral("*.tiff")}},
        {"raw",
         cap + QStringLiteral("raw/"),
         {QStringLiteral("*.crw"), QStringLiteral("*.raw"), QStringLiteral("*.cr2")}},
        {"ref", base + QStringLiteral("ref/"), imagePatterns()},
        {"vid", base + QStringLiteral("video/"), videoPatterns() << QStringLiteral("*.webp")},
        {"bg", base + QStringLiteral("bg/"), imagePatterns()},
    };
    // QFileInfo::baseName stops at the first dot, so a project file "film.project" gives "film".
    m.insert(QStringLiteral("projectname"),
             projectPath.isEmpty() ? QString() : QFileInfo(projectPath).baseName());
    // The root is stored as given, without the slash added to base.
    m.insert(QStringLiteral("root"), root);
    m.insert(QStringLiteral("rootOn"), true);
    for (const Folder &f : folders) {
        const QString p = QLatin1String(f.prefix);
        const bool on = QFileInfo(f.path).isDir();
        m.insert(p, f.path);
        m.insert(p + QStringLiteral("On"), on);
        // A folder that does not exist reports a count of 0 without being listed.
        m.insert(p + QStringLiteral("Count"), on ? countFiles(f.path, f.patterns) : 0);
    }
    return m;
}

} // namespace FileUtils
