// File utilities shared by the main window and worker tasks: safe copying, removal, folder
// creation, information maps and folder listings, all on fixtures made at run time.
#include "core/fileutils.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <unistd.h>

class TestFileUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    // init makes a fresh folder for every test, so entries() sees only the files that test
    // created.
    QString dir() const { return m_tmp->path(); }
    QString at(const QString &name) const { return m_tmp->path() + QLatin1Char('/') + name; }

    // Fails when the file cannot be opened or when fewer bytes are written than given.
    static bool writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        return f.write(data) == data.size();
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be read returns a marker text, so comparing it with real content
        // fails instead of matching an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // Names in a folder, hidden ones included (a left-over temporary copy would be hidden).
    static QStringList entries(const QString &folder)
    {
        QStringList l = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
        // Sorted so that tests can compare against a fixed list regardless of the order the folder
        // yields.
        l.sort();
        return l;
    }

private slots:
    void init()
    {
        // Assigning a new folder destroys the previous one and its contents.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    // ---- copyFile ----

    void copyCreatesAndReplaces()
    {
        QVERIFY(writeFile(at("a"), "new content"));
        // The source is made executable so that the check below can show the copy keeps its
        // permissions.
        QVERIFY(QFile::setPermissions(at("a"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
        QVERIFY(FileUtils::copyFile(at("a"), at("b")));
        QCOMPARE(readFile(at("b")), QByteArray("new content"));
        QVERIFY(QFileInfo(at("b")).isExecutable());

        // The old target is longer than the new content, so a copy that did not truncate would
        // leave old bytes at the end.
        QVERIFY(writeFile(at("c"), "old and much longer content"));
        QVERIFY(FileUtils::copyFile(at("a"), at("c")));
        QCOMPARE(readFile(at("c")), QByteArray("new content"));
        QCOMPARE(readFile(at("a")), QByteArray("new content"));
        // Exactly the three files remain, so no temporary copy is left in the folder.
        QCOMPARE(entries(dir()), (QStringList{"a", "b", "c"}));
    }

    void copyToLongestName()
    {
        // A name 255 characters long; copying onto it must still succeed and leave no other entry
        // beside it.
        const QString name(255, QLatin1Char('n'));
        QVERIFY(writeFile(at("a"), "source"));
        QVERIFY(writeFile(at(name), "old"));
        QVERIFY(FileUtils::copyFile(at("a"), at(name)));
        QCOMPARE(readFile(at(name)), QByteArray("source"));
        QCOMPARE(entries(dir()), (QStringList{"a", name}));
    }

    void copyLargeFile()
    {
        // Three MiB plus 17 bytes, so the length is not a round block size; the pattern also
        // shifts every 512 bytes (i >> 9), so a block copied to the wrong place would differ.
        QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 31 + (i >> 9));
        QVERIFY(writeFile(at("big"), big));
        QVERIFY(FileUtils::copyFile(at("big"), at("copy")));
        QCOMPARE(readFile(at("copy")), big);
    }

    void concurrentCopiesLeaveACompleteFile()
    {
        // Pool tasks copy while others read: the target is always one whole source file.
        QVERIFY(writeFile(at("A"), QByteArray(2 * 1024 * 1024, 'a')));
        QVERIFY(writeFile(at("B"), QByteArray(2 * 1024 * 1024, 'b')));
        QList<QFuture<bool>> copies;
        for (int i = 0; i < 8; ++i)
            copies << QtConcurrent::run(FileUtils::copyFile, at(i % 2 ? "A" : "B"), at("T"));
        for (auto &f : copies)
            QVERIFY(f.result());
        const QByteArray t = readFile(at("T"));
        // T must equal one source whole, never a mixture of the two or a truncated file.
        QVERIFY(t == readFile(at("A")) || t == readFile(at("B")));
        QCOMPARE(entries(dir()), (QStringList{"A", "B", "T"}));
    }

    void copyOntoItselfKeepsSource_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same path") << "a";
        QTest::newRow("spelled differently") << "sub/../a";
        // at() inserts its own slash, so "/a" gives the folder path, two slashes, then a.
        QTest::newRow("double slash") << "/a";
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("hard link") << "hard";
    }
    // Each target names the very file being copied, so the copy is refused and the file keeps its
    // content.
    void copyOntoItselfKeepsSource()
    {
        QFETCH(QString, target);
        QVERIFY(writeFile(at("a"), "precious"));
        QVERIFY(QDir().mkpath(at("sub")));
        QVERIFY(QFile::link(at("a"), at("link")));
        // ::link makes a hard link and returns 0 on success, so "hard" shares its data with a.
        QCOMPARE(::link(QFile::encodeName(at("a")).constData(),
                        QFile::encodeName(at("hard")).constData()),
                 0);
        QVERIFY(!FileUtils::copyFile(at("a"), at(target)));
        QCOMPARE(readFile(at("a")), QByteArray("precious"));
        QCOMPARE(readFile(at(target)), QByteArray("precious"));
        QVERIFY(QFileInfo(at("link")).isSymLink());
        // Nothing is added or removed, and the symbolic link is still a link rather than a plain
        // file.
        QCOMPARE(entries(dir()), (QStringList{"a", "hard", "link", "sub"}));
    }

    void copyReplacesLinkNotItsTarget()
    {
        QVERIFY(writeFile(at("a"), "source"));
        QVERIFY(writeFile(at("other"), "other file"));
        QVERIFY(QFile::link(at("other"), at("link")));
        // The target is a symbolic link to another file: the link itself is replaced by a plain
        // file and the file it pointed to is left as it was.
        QVERIFY(FileUtils::copyFile(at("a"), at("link")));
        QVERIFY(!QFileInfo(at("link")).isSymLink());
        QCOMPARE(readFile(at("link")), QByteArray("source"));
        QCOMPARE(readFile(at("other")), QByteArray("other file"));
    }

    // Each failing copy below returns false and leaves the existing target untouched.
    void copyFailuresKeepOldTarget()
    {
        QVERIFY(writeFile(at("old"), "old target"));
        // Missing source.
        QVERIFY(!FileUtils::copyFile(at("missing"), at("old")));
        QCOMPARE(readFile(at("old")), QByteArray("old target"));
        // Source is a folder.
        QVERIFY(QDir().mkpath(at("folder")));
        QVERIFY(!FileUtils::copyFile(at("folder"), at("old")));
        QCOMPARE(readFile(at("old")), QByteArray("old target"));
        // Target is a folder.
        QVERIFY(writeFile(at("a"), "a"));
        QVERIFY(writeFile(at("folder/inside"), "x"));
        // A folder as target is refused, and the folder keeps its contents.
        QVERIFY(!FileUtils::copyFile(at("a"), at("folder")));
        QVERIFY(QFileInfo(at("folder")).isDir());
        QCOMPARE(entries(at("folder")), QStringList{"inside"});
        // Target folder missing.
        QVERIFY(!FileUtils::copyFile(at("a"), at("nowhere/b")));
        QCOMPARE(entries(dir()), (QStringList{"a", "folder", "old"}));
    }

    void copyIntoReadOnlyFolderKeepsOldTarget()
    {
        QVERIFY(writeFile(at("a"), "new"));
        QVERIFY(QDir().mkpath(at("ro")));
        QVERIFY(writeFile(at("ro/target"), "old target"));
        {
            // writable() still true means the folder could not be locked here, and the test is
            // skipped rather than run without proof; the inner block limits the lock to the two
            // copies.
            zvtest::ReadOnlyDir lock(at("ro"));
            if (lock.writable())
                QSKIP("cannot make a folder read-only here");
            QVERIFY(!FileUtils::copyFile(at("a"), at("ro/target")));
            QVERIFY(!FileUtils::copyFile(at("a"), at("ro/fresh")));
        }
        QCOMPARE(readFile(at("ro/target")), QByteArray("old target"));
        // Only the old target remains: neither failed copy left a new or temporary file.
        QCOMPARE(entries(at("ro")), QStringList{"target"});
    }

    // ---- removeFile, ensureDir, fileExists ----

    void removeFile()
    {
        QVERIFY(writeFile(at("gone"), "x"));
        FileUtils::removeFile(at("gone"));
        QVERIFY(!QFileInfo::exists(at("gone")));
        // Removing a path that does not exist does not fail the test; removeFile returns nothing.
        FileUtils::removeFile(at("never-there")); // only a diagnostic
        QVERIFY(QDir().mkpath(at("folder")));
        // A folder is not removed by removeFile.
        FileUtils::removeFile(at("folder"));
        QVERIFY(QFileInfo(at("folder")).isDir());
    }

    void syncParentFolder()
    {
        QVERIFY(writeFile(at("saved.zoxx"), "x"));
        QVERIFY(FileUtils::syncParentFolder(at("saved.zoxx")));
        // Success depends on the parent folder, not on the file, so a file not yet written still
        // succeeds.
        QVERIFY(FileUtils::syncParentFolder(at("not-written-yet.jpg"))); // the folder is there
        QVERIFY(!FileUtils::syncParentFolder(at("no/such/folder/f.jpg")));
        // Fails when the parent is missing or is a file rather than a folder.
        QVERIFY(!FileUtils::syncParentFolder(at("saved.zoxx/below")));
    }

    void ensureDir()
    {
        QVERIFY(FileUtils::ensureDir(dir()));
        // Creates every missing level and accepts a trailing slash.
        QVERIFY(FileUtils::ensureDir(at("x/y/z/")));
        QVERIFY(QFileInfo(at("x/y/z")).isDir());
        QVERIFY(writeFile(at("file"), "x"));
        // A path that is a file, lies below a file or is empty gives false.
        QVERIFY(!FileUtils::ensureDir(at("file")));
        QVERIFY(!FileUtils::ensureDir(at("file/below")));
        QVERIFY(!FileUtils::ensureDir(QString()));
    }

    // Plain and relative paths pass through; file URLs are decoded, and a "#" or "?" stays part of
    // the path instead of becoming a fragment or query.
    void localPath_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/a/b c.png"
                               << "/a/b c.png";
        QTest::newRow("relative") << "a/b"
                                  << "a/b";
        QTest::newRow("url") << "file:///a/b%20c.png"
                             << "/a/b c.png";
        QTest::newRow("glued hash") << "file:///a/#1.png"
                                    << "/a/#1.png";
        QTest::newRow("glued query") << "file:///a/what?.png"
                                     << "/a/what?.png";
        QTest::newRow("url made from path")
            << QUrl::fromLocalFile("/a/#1 %.png").toString() << "/a/#1 %.png";
        QTest::newRow("empty") << ""
                               << "";
    }
    void localPath()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(FileUtils::localPath(input), expected);
    }

    void fileExists()
    {
        QVERIFY(writeFile(at("frame #1.png"), "x"));
        QVERIFY(FileUtils::fileExists(at("frame #1.png")));
        QVERIFY(FileUtils::fileExists(QStringLiteral("file://") + at("frame #1.png")));
        QVERIFY(FileUtils::fileExists(QUrl::fromLocalFile(at("frame #1.png")).toString()));
        QVERIFY(FileUtils::fileExists(dir()));
        QVERIFY(!FileUtils::fileExists(at("none")));
        QVERIFY(!FileUtils::fileExists(QString()));
    }

    // ---- fileInfo ----

    void fileInfoOfMissingFile()
    {
        // A missing path and an empty one give the same map: false, empty or zero values,
        // string-typed text fields and no created or lastRead keys.
        for (const QString &path : {at("none.png"), QString()}) {
            const QVariantMap m = FileUtils::fileInfo(path, true);
            QCOMPARE(m.value("exists"), QVariant(false));
            QCOMPARE(m.value("path"), QVariant(QString()));
            QCOMPARE(m.value("imageWidth"), QVariant(0));
            QCOMPARE(m.value("imageHasAlphaChannel"), QVariant(false));
            QVERIFY(!m.contains("created"));
            QVERIFY(!m.contains("lastRead"));
            for (const char *key :
                 {"name", "fileName", "icon", "frames", "framesize", "baseName", "completeSuffix",
                  "suffix", "lastModifiedDate", "lastModifiedTime"})
                QCOMPARE(m.value(key).typeId(), QMetaType::QString);
        }
    }

    void fileInfoOfFile()
    {
        QVERIFY(writeFile(at("shot.tar.gz"), "12345"));
        // A file URL is passed, and "path" in the result is the decoded local path.
        const QVariantMap m =
            FileUtils::fileInfo(QUrl::fromLocalFile(at("shot.tar.gz")).toString());
        QCOMPARE(m.value("exists"), QVariant(true));
        QCOMPARE(m.value("path").toString(), at("shot.tar.gz"));
        QCOMPARE(m.value("name").toString(), QStringLiteral("shot.tar.gz"));
        QCOMPARE(m.value("fileName").toString(), QStringLiteral("shot.tar.gz"));
        // The base name stops at the first dot, completeSuffix is everything after it and suffix
        // is what follows the last dot.
        QCOMPARE(m.value("baseName").toString(), QStringLiteral("shot"));
        QCOMPARE(m.value("completeSuffix").toString(), QStringLiteral("tar.gz"));
        QCOMPARE(m.value("suffix").toString(), QStringLiteral("gz"));
        // The size is a 64-bit integer, here the five bytes written.
        QCOMPARE(m.value("size").typeId(), QMetaType::LongLong);
        QCOMPARE(m.value("size").toLongLong(), 5);
        QCOMPARE(m.value("readable"), QVariant(true));
        QCOMPARE(m.value("framesize"), QVariant(QString()));
        // Whatever the file system reports, "created" is a real date.
        QVERIFY(m.value("created").toDateTime().isValid());
        QVERIFY(m.value("lastRead").toDateTime().isValid());
        const QDateTime modified = QFileInfo(at("shot.tar.gz")).lastModified();
        // The date uses the locale with a fixed day, month and year pattern, the time a fixed
        // 24-hour pattern.
        QCOMPARE(m.value("lastModifiedDate").toString(),
                 QLocale().toString(modified, QStringLiteral("dd MMM, ddd yyyy")));
        QCOMPARE(m.value("lastModifiedTime").toString(), modified.toString("hh:mm:ss"));
        // Without the picture flag the picture fields stay zero.
        QCOMPARE(m.value("imageWidth"), QVariant(0));
    }

    void fileInfoOfPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("imageFormat");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("gray");
        // Each row names the file, the writer's format, the QImage format to build and the
        // expected alpha and grayscale flags.
        QTest::newRow("png with alpha")
            << "a.png" << QByteArray("PNG") << int(QImage::Format_ARGB32) << true << false;
        QTest::newRow("png opaque")
            << "b.png" << QByteArray("PNG") << int(QImage::Format_RGB32) << false << false;
        QTest::newRow("gray jpeg")
            << "c.jpg" << QByteArray("JPEG") << int(QImage::Format_Grayscale8) << false << true;
        QTest::newRow("colour jpeg")
            << "d.jpg" << QByteArray("JPEG") << int(QImage::Format_RGB32) << false << false;
    }
    void fileInfoOfPictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(int, imageFormat);
        QFETCH(bool, alpha);
        QFETCH(bool, gray);
        // The half-transparent fill keeps its alpha only in the ARGB32 PNG; the opaque PNG and
        // both JPEGs report none, and only the Grayscale8 JPEG reports gray.
        QImage img(37, 21, QImage::Format(imageFormat));
        img.fill(QColor(10, 200, 30, 128));
        QVERIFY(img.save(at(name), format.constData()));
        const QVariantMap m = FileUtils::fileInfo(at(name), true);
        QCOMPARE(m.value("imageWidth"), QVariant(37));
        QCOMPARE(m.value("imageHeight"), QVariant(21));
        QCOMPARE(m.value("imageHasAlphaChannel"), QVariant(alpha));
        QCOMPARE(m.value("imageIsGrayscale"), QVariant(gray));
        // Without the flag the picture is not looked at.
        QCOMPARE(FileUtils::fileInfo(at(name)).value("imageWidth"), QVariant(0));
    }

    void fileInfoOfNonPicture()
    {
        // The content does not match the extension, so the file exists but its picture size reads
        // as zero.
        QVERIFY(writeFile(at("fake.png"), "not a png"));
        const QVariantMap m = FileUtils::fileInfo(at("fake.png"), true);
        QCOMPARE(m.value("exists"), QVariant(true));
        QCOMPARE(m.value("imageWidth"), QVariant(0));
        QCOMPARE(m.value("imageHeight"), QVariant(0));
    }

    // ---- urlInfo ----

    void urlInfo_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QVariantMap>("expected");
        // Builds the expected map with all six keys, so every row states each field.
        auto map = [](const QString &scheme, const QString &user, const QString &password,
                      const QString &host, int port, const QString &path) {
            return QVariantMap{{"scheme", scheme}, {"userName", user}, {"password", password},
                               {"host", host},     {"port", port},     {"path", path}};
        };
        QTest::newRow("full") << "http://bob:pw@example.org:8080/a/b?x=1"
                              << map("http", "bob", "pw", "example.org", 8080, "/a/b");
        QTest::newRow("no port") << "rtsp://cam.local/stream"
                                 << map("rtsp", "", "", "cam.local", 0, "/stream");
        QTest::newRow("file") << "file:///tmp/x.png" << map("file", "", "", "", 0, "/tmp/x.png");
        QTest::newRow("plain path") << "/tmp/x.png" << map("", "", "", "", 0, "/tmp/x.png");
        QTest::newRow("empty") << "" << map("", "", "", "", 0, "");
        // A space in the host and a port above 65535 make the URL invalid, which gives the
        // all-empty map with port 0.
        QTest::newRow("invalid") << "http://exa mple.org:99999/" << map("", "", "", "", 0, "");
    }
    void urlInfo()
    {
        QFETCH(QString, input);
        QFETCH(QVariantMap, expected);
        QCOMPARE(FileUtils::urlInfo(input), expected);
    }

    // ---- listDir ----

    void listDir_data()
    {
        QTest::addColumn<int>("ftype");
        QTest::addColumn<QStringList>("expected");
        // Type 0 lists videos and an unknown type such as 7 falls back to videos; the suffix match
        // ignores case (CLIP2.MKV).
        QTest::newRow("videos") << 0 << QStringList{"CLIP2.MKV", "clip.avi", "movie.mp4"};
        QTest::newRow("unknown type lists videos")
            << 7 << QStringList{"CLIP2.MKV", "clip.avi", "movie.mp4"};
        // Pictures include .jfif and .cr2 but not .bmp, and names ending in "-uncompressed" are
        // left out as with videos.
        QTest::newRow("pictures") << 1 << QStringList{"a.jpg", "b.png", "c.jfif", "d.cr2"};
        QTest::newRow("presets") << 2 << QStringList{"camera-preset-1.meta"};
    }
    void listDir()
    {
        QFETCH(int, ftype);
        QFETCH(QStringList, expected);
        for (const char *name : {"clip.avi", "clip-uncompressed.avi", "movie.mp4", "CLIP2.MKV",
                                 "notes.txt", "a.jpg", "b.png", "c.jfif", "d.cr2", "e.bmp",
                                 "x-uncompressed.png", "camera-preset-1.meta", "readme"})
            QVERIFY(writeFile(at(name), "x"));
        // Symbolic links and folders whose names carry a listed suffix are created so the expected
        // lists can show they are left out.
        QVERIFY(QFile::link(at("clip.avi"), at("link.avi")));
        QVERIFY(QFile::link(at("a.jpg"), at("link.jpg")));
        QVERIFY(QDir().mkpath(at("folder.avi")));
        QVERIFY(QDir().mkpath(at("folder.png")));

        QStringList names;
        const QVariantList list = FileUtils::listDir(dir(), ftype);
        for (const QVariant &v : list) {
            const QVariantMap m = v.toMap();
            QCOMPARE(m.value("exists"), QVariant(true));
            // Each entry's path is the folder joined with its file name.
            QCOMPARE(m.value("path").toString(), at(m.value("fileName").toString()));
            names << m.value("fileName").toString();
        }
        names.sort();
        QCOMPARE(names, expected);
    }

    void listDirOfMissingFolder()
    {
        // A missing folder, an empty path and a path to a file all list nothing.
        QVERIFY(FileUtils::listDir(at("none")).isEmpty());
        QVERIFY(FileUtils::listDir(QString()).isEmpty());
        QVERIFY(writeFile(at("clip.avi"), "x"));
        QVERIFY(FileUtils::listDir(at("clip.avi")).isEmpty());
        // The documents pass folder URLs.
        QCOMPARE(FileUtils::listDir(QUrl::fromLocalFile(dir()).toString()).size(), 1);
    }

    // ---- projectDirInfo ----

    void projectDirInfo()
    {
        // The root ends in a slash, and every folder path in the result is the root followed by
        // its name.
        const QString root = at("proj/");
        for (const char *f : {"cap", "cap/tiff", "ref", "video"})
            QVERIFY(QDir().mkpath(root + QLatin1String(f)));
        for (const char *f :
             {"cap/1.jpg", "cap/2.png", "cap/3.txt", "cap/tiff/1.tif", "cap/tiff/2.tiff",
              "cap/tiff/3.jpg", "ref/r.webp", "video/v.avi", "video/w.webp", "video/x.txt"})
            QVERIFY(writeFile(root + QLatin1String(f), "x"));

        const QVariantMap m = FileUtils::projectDirInfo(root, at("proj/My Film.zoxx"));
        // The project name is the file's base name without .zoxx, spaces kept.
        QCOMPARE(m.value("projectname").toString(), QStringLiteral("My Film"));
        QCOMPARE(m.value("root").toString(), root);
        QCOMPARE(m.value("rootOn"), QVariant(true));
        QCOMPARE(m.value("capThumbs"), QVariant(false));
        const struct {
            const char *prefix;
            const char *folder;
            bool on;
            int count;
        } rows[] = {{"cap", "cap/", true, 2},      {"tif", "cap/tiff/", true, 2},
                    {"raw", "cap/raw/", false, 0}, {"ref", "ref/", true, 1},
                    {"vid", "video/", true, 2},    {"bg", "bg/", false, 0}};
        for (const auto &r : rows) {
            const QString p = QLatin1String(r.prefix);
            QCOMPARE(m.value(p).toString(), root + QLatin1String(r.folder));
            QCOMPARE(m.value(p + "On"), QVariant(r.on));
            QCOMPARE(m.value(p + "Count"), QVariant(r.count));
        }
    }

    void projectDirInfoWithoutRoot()
    {
        // An empty root and a root that does not exist give the same all-off map with empty paths
        // and no project name.
        for (const QString &root : {QString(), at("missing/")}) {
            const QVariantMap m = FileUtils::projectDirInfo(root, QString());
            QCOMPARE(m.value("rootOn"), QVariant(false));
            QCOMPARE(m.value("cap"), QVariant(QString()));
            QCOMPARE(m.value("capOn"), QVariant(false));
            QCOMPARE(m.value("capThumbs"), QVariant(false));
            QCOMPARE(m.value("projectname"), QVariant(QString()));
        }
    }
};

ZV_TEST_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
