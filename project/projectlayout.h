#pragma once
#include <QString>
#include <QStringList>

// Where everything of a project lives, derived from the project file's path alone. A project is
// "<folder>/<name>.zoxx" plus the content folder "<folder>/<name>_files/" beside it. The one rule
// for <name> is: the file name without its last suffix ("a.b.zoxx" -> "a.b"). Every folder path
// ends with "/" and every join uses "/".
//
// Pure values: no file is touched except by ensureFolders(), and nothing here depends on a window.
struct ProjectLayout
{
    QString projectPath;   // absolute, cleaned path of the project file; empty: no project
    QString projectName;   // base name of the project file
    QString projectDir;    // folder that holds the project file
    QString contentDir;    // projectDir + projectName + "_files/"
    QString capturedDir;   // contentDir + "cap/"
    QString tiffDir;       // capturedDir + "tiff/"
    QString metaDir;       // capturedDir + "meta/"
    QString rawDir;        // capturedDir + "raw/" (never created here)
    QString capturedThumbDir; // capturedDir + "tmb/"
    QString referenceDir;  // contentDir + "ref/"
    QString referenceThumbDir; // referenceDir + "tmb/"
    QString backgroundDir; // contentDir + "bg/"
    QString videoDir;      // contentDir + "video/"
    QString soundDir;      // contentDir + "sound/" (the sound track's files)
    QString tempDir;       // contentDir + "tmp/"
    QString cacheDir;      // tempDir + "cache/"
    QString extractedDir;  // tempDir + "extracted/"

    // The layout of the project file at `projectFilePath` (relative paths are made absolute).
    // An empty path gives an empty layout.
    static ProjectLayout forProjectFile(const QString &projectFilePath);

    bool isEmpty() const { return projectPath.isEmpty(); }

    // A file name without its last suffix: "x.v2.zoxx" -> "x.v2", "x" -> "x", ".zoxx" -> "".
    static QString baseName(const QString &fileName);
    // "folder/" form of a path: absolute, cleaned, with exactly one trailing "/".
    static QString folderPath(const QString &path);
    // The content folder for a project file path, by the same base-name rule.
    static QString contentDirFor(const QString &projectFilePath);
    // `path` made into "<dir>/<name>.zoxx": a "zoxx" or "zox" suffix is replaced, anything else
    // is kept and gets ".zoxx" appended. Used by save-as and new project.
    static QString withProjectSuffix(const QString &path);

    // True for a name that can only address a file directly inside a folder: not empty, no
    // separator of either kind, not "." or "..", no character XML cannot carry (NUL, other
    // control characters, unpaired surrogates), at most 255 bytes. Names read from project
    // files are outside input; anything else is refused rather than joined to a folder.
    static bool isBareFileName(const QString &name);
    // The folders whose files a save with cleanup removes when no frame uses them (captured
    // and reference pictures, the temporary folder): nothing else may be written into them.
    QStringList cleanedFolders() const { return {capturedDir, referenceDir, tempDir}; }
    // True when `inner` is `outer` or lies below it (both taken as folders, cleaned, absolute,
    // symbolic links resolved where they exist).
    static bool isSameOrInside(const QString &inner, const QString &outer);
    // A folder the program may empty or write into: it lies below `root` (existing or not) and
    // no part of its path below `root` is a link. A project unpacked from an archive may carry
    // links that lead anywhere ("tmp/cache" to the user's documents); such a link is never
    // followed, even one that stays inside.
    static bool isOwnFolder(const QString &folder, const QString &root);

    // Names of a captured picture's companions: base name (up to the last ".") + suffix.
    static QString tiffNameFor(const QString &capturedName);
    static QString metaNameFor(const QString &capturedName);

    // The path or URL of a project picture for the interface. `type` is an Ov::MovaRoles value;
    // `name` a bare file name (anything else gives the empty picture). Pictures come back as
    // pictureUrl() (plain paths with `noPrefix`); TIFF and RAW companions as plain paths, or
    // empty when missing.
    QString imagePath(int type, const QString &name, bool noPrefix = false) const;
    // A local path as the URL text the documents use; "//server/share" paths stay network paths.
    static QString mediaUrl(const QString &path);
    // Project pictures reach the documents through the program's own picture provider rather
    // than as file URLs: the image plug-ins behind a file URL check only the size they return,
    // not the size the header declares, so a tiny file could cost gigabytes to show.
    // "image://<pictureProvider()>/<absolute path, percent-encoded>"; empty for a relative path.
    static QString pictureProvider() { return QStringLiteral("projectpictures"); }
    static QString pictureUrl(const QString &path);
    // The inverse, from the id the provider receives (the URL after "image://<provider>/",
    // which the engine hands over partly decoded): the absolute, clean path it names, or empty.
    static QString picturePathFromId(const QString &id);
    static QString emptyPicture() { return QStringLiteral("images/empty_96.png"); }

    // Creates the folders a project needs. Returns true when the captured-thumbnail,
    // reference-thumbnail and video folders exist afterwards (the other folders are helpful but
    // a project works without them). `problems` receives one diagnostic per folder that could
    // not be made.
    bool ensureFolders(QStringList *problems = nullptr) const;
};
