/*
 * Derives a project's folder tree from its file path and maps names from project files to file
 * paths and picture URLs. forProjectFile() builds every folder from the file's base name:
 * "/a/b/film.zoxx" gives project folder "/a/b/" and content folder "/a/b/film_files/", with cap,
 * ref, bg, video, sound and tmp below it. Every folder string ends in "/", so a bare name appended
 * to it gives the file path. imagePath() accepts only bare names, and isSameOrInside() and
 * isOwnFolder() judge nesting through symbolic links.
 */
#include "project/projectlayout.h"

#include "core/ov.h"
#include "core/textutils.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {
// The parent must already end in "/": "/a/film_files/" and "cap" give "/a/film_files/cap/".
QString joinDir(const QString &parent, const QString &child)
{
    return parent + child + QLatin1Char('/');
}

// A folder that already exists counts as made; mkpath also creates missing parents.
bool makeDir(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    return QDir().mkpath(path);
}
} // namespace

// Only the text after the last dot goes: "film.v2.zoxx" gives "film.v2", a name without a dot
// comes back whole, and ".hidden" gives an empty name.
QString ProjectLayout::baseName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Empty input stays empty instead of becoming the current folder; a relative path is resolved
// against it.
QString ProjectLayout::folderPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

// "/a/b/film.zoxx" gives "/a/b/film_files/", the same folder forProjectFile() puts in contentDir.
QString ProjectLayout::contentDirFor(const QString &projectFilePath)
{
    if (projectFilePath.isEmpty())
        return {};
    const QFileInfo info(projectFilePath);
    return folderPath(info.absolutePath()) + baseName(info.fileName()) + QStringLiteral("_files/");
}

QString ProjectLayout::withProjectSuffix(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Only a project suffix is replaced: "x.v2" becomes "x.v2.zoxx", never "x.zoxx", which
    // could be another project.
    const QFileInfo info(path);
    // Compared lowercased, so "Film.ZOX" becomes "Film.zoxx".
    const QString suffix = info.suffix().toLower();
    const bool projectSuffix = suffix == QLatin1String("zoxx") || suffix == QLatin1String("zox");
    const QString base = projectSuffix ? baseName(info.fileName()) : info.fileName();
    return folderPath(info.absolutePath()) + base + QStringLiteral(".zoxx");
}

ProjectLayout ProjectLayout::forProjectFile(const QString &projectFilePath)
{
    ProjectLayout l;
    // An empty path leaves every folder empty; imagePath() and ensureFolders() rely on empty
    // folders for "no project".
    if (projectFilePath.isEmpty())
        return l;
    const QFileInfo info(projectFilePath);
    l.projectPath = QDir::cleanPath(info.absoluteFilePath());
    l.projectName = baseName(info.fileName());
    l.projectDir = folderPath(info.absolutePath());
    l.contentDir = l.projectDir + l.projectName + QStringLiteral("_files/");
    l.capturedDir = joinDir(l.contentDir, QStringLiteral("cap"));
    l.tiffDir = joinDir(l.capturedDir, QStringLiteral("tiff"));
    l.metaDir = joinDir(l.capturedDir, QStringLiteral("meta"));
    l.rawDir = joinDir(l.capturedDir, QStringLiteral("raw"));
    l.capturedThumbDir = joinDir(l.capturedDir, QStringLiteral("tmb"));
    l.referenceDir = joinDir(l.contentDir, QStringLiteral("ref"));
    l.referenceThumbDir = joinDir(l.referenceDir, QStringLiteral("tmb"));
    l.backgroundDir = joinDir(l.contentDir, QStringLiteral("bg"));
    l.videoDir = joinDir(l.contentDir, QStringLiteral("video"));
    l.soundDir = joinDir(l.contentDir, QStringLiteral("sound"));
    l.tempDir = joinDir(l.contentDir, QStringLiteral("tmp"));
    l.cacheDir = joinDir(l.tempDir, QStringLiteral("cache"));
    l.extractedDir = joinDir(l.tempDir, QStringLiteral("extracted"));
    return l;
}

bool ProjectLayout::isBareFileName(const QString &name)
{
    // The folder joins in imagePath() rely on this: a name passing here cannot reach outside its
    // folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A character the project file cannot carry would not come back as written.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || !TextUtils::isXmlText(name))
        return false;
    // The limit counts UTF-8 bytes, not characters: 128 two-byte characters make 256 bytes and are
    // refused.
    return name.toUtf8().size() <= 255;
}

bool ProjectLayout::isSameOrInside(const QString &inner, const QString &outer)
{
    auto canonical = [](const QString &p) {
        // Resolve the longest existing ancestor so that links cannot hide nesting, then append
        // the part that does not exist yet.
        QString abs = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
        QString tail;
        QString head = abs;
        // Walks up until a part exists: for "/a/link/new/x" where only "/a/link" exists, head
        // becomes "/a/link" and tail "/new/x".
        while (!head.isEmpty() && !QFileInfo::exists(head)) {
            const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0) {
                head.clear();
                break;
            }
            tail.prepend(head.mid(slash));
            head = head.left(slash);
        }
        // If the existing head cannot be resolved, its cleaned absolute form is used as it is.
        const QString real = head.isEmpty() ? QString() : QFileInfo(head).canonicalFilePath();
        QString result = QDir::cleanPath((real.isEmpty() ? head : real) + tail);
        // The trailing "/" keeps "/a/bc/" from counting as inside "/a/b/"; equal folders still
        // match.
        if (!result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        return result;
    };
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    return canonical(inner).startsWith(canonical(outer));
}

bool ProjectLayout::isOwnFolder(const QString &folder, const QString &root)
{
    // isSameOrInside() judges resolved paths; the checks below also require the folder to lie
    // strictly below root, not to be root itself, by its plain path.
    if (root.isEmpty() || !isSameOrInside(folder, root))
        return false;
    const QString base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString relative =
        QDir(base).relativeFilePath(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (relative.isEmpty() || relative == QLatin1String(".") ||
        relative.startsWith(QLatin1String("..")))
        return false;
    QString path = base;
    // Each step from root down is tested itself, so a link anywhere on the way, even to a folder
    // inside root, makes the folder not its own. For root "/p" and folder "/p/f/cap", "/p/f" and
    // "/p/f/cap" are checked.
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            return false;
    }
    return true;
}

QString ProjectLayout::tiffNameFor(const QString &capturedName)
{
    // "shot01.jpg" gives "shot01.tiff", found in tiffDir by imagePath().
    return baseName(capturedName) + QStringLiteral(".tiff");
}

QString ProjectLayout::metaNameFor(const QString &capturedName)
{
    return baseName(capturedName) + QStringLiteral(".meta");
}

bool ProjectLayout::ensureFolders(QStringList *problems) const
{
    if (isEmpty())
        return false;
    auto note = [problems](const QString &text) {
        if (problems)
            problems->append(text);
    };
    // The cache and extracted folders are tried only once tmp exists, since they live inside it.
    if (!makeDir(tempDir)) {
        note(QStringLiteral("Error: Cannot create tmp dir"));
    } else {
        if (!makeDir(cacheDir))
            note(QStringLiteral("Failed to create cache dir"));
        if (!makeDir(extractedDir))
            note(QStringLiteral("Failed to create import dir"));
    }
    // mkpath makes the parents too, so these calls also make the content, cap and ref folders. The
    // tiff, raw and sound folders are not made here.
    const bool capThumbs = makeDir(capturedThumbDir);
    const bool refThumbs = makeDir(referenceThumbDir);
    makeDir(backgroundDir);
    makeDir(metaDir);
    const bool video = makeDir(videoDir);
    // Only the thumbnail and video folders decide the result; a failure to make bg or meta is not
    // reported.
    const bool ok = capThumbs && refThumbs && video;
    if (!ok)
        note(QStringLiteral("Error. Cannot create project contents folder: \"%1\"").arg(contentDir));
    return ok;
}

QString ProjectLayout::mediaUrl(const QString &path)
{
    // An empty path gives an empty text, not a file URL.
    if (path.isEmpty())
        return {};
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString ProjectLayout::pictureUrl(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    // Everything but the unreserved characters and the separators is encoded: "#", "?" and "%"
    // in a name would otherwise end the path or start an escape.
    return QStringLiteral("image://") + pictureProvider() +
           QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("/")));
}

QString ProjectLayout::picturePathFromId(const QString &id)
{
    // The engine strips the leading "/" of the path and decodes what it may (spaces, letters
    // outside ASCII) but keeps "%25", "%23" and "%3F": one decoding restores the path.
    const QString path = QLatin1Char('/') + QUrl::fromPercentEncoding(id.toUtf8());
    // Any path that cleanPath would change is refused, so ".." or "." parts, doubled or trailing
    // slashes cannot come in through an id. The id "p/a b%231.jpg" gives "/p/a b#1.jpg".
    if (path.contains(QChar(0)) || QDir::cleanPath(path) != path)
        return {};
    return path;
}

QString ProjectLayout::imagePath(int type, const QString &name, bool noPrefix) const
{
    if (name.isEmpty())
        return emptyPicture();
    // A value that is already a URL is passed on unchanged.
    if (name.startsWith(QLatin1String("file:///")) || name.startsWith(QLatin1String("image://")))
        return name;
    if (!isBareFileName(name))
        return emptyPicture();
    // TIFF and RAW pictures are found by base name and return a plain path or an empty text, never
    // the empty picture, and noPrefix does not apply to them.
    if (type == Ov::CapTIFF) {
        const QString tiff = tiffDir + tiffNameFor(name);
        // Without a project tiffDir is empty, and the bare file name would otherwise be looked up
        // in the current folder.
        return capturedDir.isEmpty() || !QFileInfo::exists(tiff) ? QString() : tiff;
    }
    if (type == Ov::CapRAW) {
        if (capturedDir.isEmpty())
            return {};
        // The suffixes are tried in this order; the first file that exists wins.
        for (const char *suffix : {".crw", ".raw", ".cr2"}) {
            const QString raw = rawDir + baseName(name) + QLatin1String(suffix);
            if (QFileInfo::exists(raw))
                return raw;
        }
        return {};
    }
    QString folder;
    switch (type) {
    case Ov::CapFull: folder = capturedDir; break;
    case Ov::CapTumb: folder = capturedThumbDir; break;
    case Ov::RefFull: folder = referenceDir; break;
    case Ov::RefTumb: folder = referenceThumbDir; break;
    case Ov::BackgroundFull: folder = backgroundDir; break;
    default: break;
    }
    // An unknown type, or a layout without folders, gives the empty picture.
    if (folder.isEmpty())
        return emptyPicture();
    const QString path = folder + name;
    // A missing file or a folder with that name also gives the empty picture; noPrefix then
    // chooses between the plain path and its picture URL.
    if (!QFileInfo(path).isFile())
        return emptyPicture();
    return noPrefix ? path : pictureUrl(path);
}
