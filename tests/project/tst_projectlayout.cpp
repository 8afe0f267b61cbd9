// Folder derivation from a project path and the one base-name rule.
#include "project/projectlayout.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProjectLayout : public QObject
{
    Q_OBJECT
private slots:
    // The base name drops only the text after the last dot of the file-name part: dots in folder
    // names are ignored ("/p.q/film.zoxx" gives "film"), and a name that is only a suffix gives an
    // empty base.
    void baseName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("base");
        QTest::newRow("plain") << "/p/film.zoxx" << "film";
        QTest::newRow("inner dot") << "/p/a.b.zoxx" << "a.b";
        QTest::newRow("version tag") << "x.v2.zoxx" << "x.v2";
        QTest::newRow("no suffix") << "/p/film" << "film";
        QTest::newRow("hidden") << "/p/.zoxx" << "";
        QTest::newRow("dir dots") << "/p.q/film.zoxx" << "film";
    }
    void baseName()
    {
        QFETCH(QString, file);
        QFETCH(QString, base);
        QCOMPARE(ProjectLayout::baseName(file), base);
    }

    void derivesEveryFolder()
    {
        // The doubled separator in the input is cleaned out of projectPath, and every folder is
        // returned with a trailing slash, so file and folder names below are appended by plain
        // concatenation.
        const ProjectLayout l = ProjectLayout::forProjectFile(QStringLiteral("/work/films//a.b.zoxx"));
        QCOMPARE(l.projectPath, QStringLiteral("/work/films/a.b.zoxx"));
        QCOMPARE(l.projectName, QStringLiteral("a.b"));
        QCOMPARE(l.projectDir, QStringLiteral("/work/films/"));
        // The content folder is the base name plus "_files/", and it sits beside the project file.
        QCOMPARE(l.contentDir, QStringLiteral("/work/films/a.b_files/"));
        // contentDirFor must agree with the full derivation, so either can be used to find the
        // content folder.
        QCOMPARE(l.contentDir, ProjectLayout::contentDirFor(QStringLiteral("/work/films/a.b.zoxx")));
        QCOMPARE(l.capturedDir, l.contentDir + "cap/");
        QCOMPARE(l.tiffDir, l.contentDir + "cap/tiff/");
        QCOMPARE(l.metaDir, l.contentDir + "cap/meta/");
        QCOMPARE(l.rawDir, l.contentDir + "cap/raw/");
        QCOMPARE(l.capturedThumbDir, l.contentDir + "cap/tmb/");
        QCOMPARE(l.referenceDir, l.contentDir + "ref/");
        QCOMPARE(l.referenceThumbDir, l.contentDir + "ref/tmb/");
        QCOMPARE(l.backgroundDir, l.contentDir + "bg/");
        QCOMPARE(l.videoDir, l.contentDir + "video/");
        QCOMPARE(l.tempDir, l.contentDir + "tmp/");
        QCOMPARE(l.cacheDir, l.contentDir + "tmp/cache/");
        QCOMPARE(l.extractedDir, l.contentDir + "tmp/extracted/");
        // An empty project path yields a layout that reports itself empty rather than folders
        // rooted at "/" or the working folder.
        QVERIFY(ProjectLayout::forProjectFile(QString()).isEmpty());
    }

    void projectSuffixReplacesOnlyTheLast()
    {
        // Rows: an existing ".zoxx" is kept, "x.v2" gains ".zoxx" instead of losing "v2", the
        // older ".zox" and an upper-case ".ZOXX" become lower-case ".zoxx", and a name without a
        // suffix gets one.
        QCOMPARE(ProjectLayout::withProjectSuffix(QStringLiteral("/p/x.v2.zoxx")), QStringLiteral("/p/x.v2.zoxx"));
        QCOMPARE(ProjectLayout::withProjectSuffix(QStringLiteral("/p/x.v2")), QStringLiteral("/p/x.v2.zoxx"));
        QCOMPARE(ProjectLayout::withProjectSuffix(QStringLiteral("/p/old.zox")), QStringLiteral("/p/old.zoxx"));
        QCOMPARE(ProjectLayout::withProjectSuffix(QStringLiteral("/p/F.ZOXX")), QStringLiteral("/p/F.zoxx"));
        QCOMPARE(ProjectLayout::withProjectSuffix(QStringLiteral("/p/film")), QStringLiteral("/p/film.zoxx"));
    }

    // The rows set out the rule for a bare name: it is not empty, not "." or "..", holds no
    // forward or back slash and no NUL, and is shorter than 300 characters. Non-Latin letters and
    // repeated dots inside a name are allowed.
    void bareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("plain") << "f_0001.jpg" << true;
        QTest::newRow("unicode") << "кадр.png" << true;
        QTest::newRow("dots inside") << "a..b.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("up") << "../x.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("too long") << QString(300, QLatin1Char('a')) << false;
    }
    void bareNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(ProjectLayout::isBareFileName(name), bare);
    }

    void companions()
    {
        // A companion name swaps only the last suffix: "f.0001.jpg" keeps its ".0001" and becomes
        // "f.0001.tiff".
        QCOMPARE(ProjectLayout::tiffNameFor(QStringLiteral("f.0001.jpg")), QStringLiteral("f.0001.tiff"));
        QCOMPARE(ProjectLayout::metaNameFor(QStringLiteral("f_0001.jpg")), QStringLiteral("f_0001.meta"));
    }

    // Project pictures reach the documents as URLs of the program's picture provider. The
    // engine hands the provider the URL's path with some escapes decoded and others kept; the
    // path must come back unchanged whatever characters the names hold.
    void pictureUrlsLeadBackToTheFile_data()
    {
        // The rows hold characters a URL treats specially: '#', '?', '%', text already shaped like
        // percent escapes, non-ASCII letters and spaces, and '&', '=', ';' and '+'.
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/p/film_files/cap/f1.jpg";
        QTest::newRow("hash and question mark") << "/p/take #1/why?_files/cap/tmb/f1_t.jpg";
        QTest::newRow("percent") << "/p/100% done/f.jpg";
        QTest::newRow("escape look-alikes") << "/p/a%23b%2Fc%25/f%20.jpg";
        QTest::newRow("letters and spaces") << "/p/\u00e9t\u00e9 \u0444/f 1.jpg";
        QTest::newRow("query look-alike") << "/p/x&y=1;z+w/f.jpg";
    }
    void pictureUrlsLeadBackToTheFile()
    {
        QFETCH(QString, path);
        const QUrl url(ProjectLayout::pictureUrl(path));
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("image"));
        QCOMPARE(url.host(), ProjectLayout::pictureProvider());
        QVERIFY(url.query().isEmpty() && url.fragment().isEmpty());
        const QString id = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        QCOMPARE(ProjectLayout::picturePathFromId(id), path);
    }

    void pictureIdsNameOnlyCleanPaths_data()
    {
        QTest::addColumn<QString>("id");
        // Each id fails to name a clean path: a ".." segment, the same written as %2E%2E, an empty
        // segment, a "." segment, and an encoded NUL. Each must give an empty path.
        QTest::newRow("parent folder") << "p/film_files/../../etc/passwd";
        QTest::newRow("encoded parent folder") << "p/%2E%2E/etc/passwd";
        QTest::newRow("double separator") << "p//f.jpg";
        QTest::newRow("own folder") << "p/./f.jpg";
        QTest::newRow("NUL") << "p/f.jpg%00.png";
    }
    void pictureIdsNameOnlyCleanPaths()
    {
        QFETCH(QString, id);
        QCOMPARE(ProjectLayout::picturePathFromId(id), QString());
        // A relative path gets no picture URL at all; an empty string comes back.
        QCOMPARE(ProjectLayout::pictureUrl(QStringLiteral("film_files/cap/f1.jpg")), QString());
    }

    void nesting()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        // a_files/cap is created so that the link made further down points at a real folder.
        QVERIFY(QDir().mkpath(root + "/a_files/cap"));
        // A missing trailing slash makes no difference, and a folder counts as inside itself.
        QVERIFY(ProjectLayout::isSameOrInside(root + "/a_files/", root + "/a_files"));
        QVERIFY(ProjectLayout::isSameOrInside(root + "/a_files/cap/new_files/", root + "/a_files/"));
        // a_files2 begins with the same text as a_files but is a sibling, so the check compares
        // whole path segments rather than string prefixes.
        QVERIFY(!ProjectLayout::isSameOrInside(root + "/a_files2/", root + "/a_files/"));
        QVERIFY(!ProjectLayout::isSameOrInside(root + "/b_files/", root + "/a_files/"));
        // A link must not hide that the target lies inside the source.
        QVERIFY(QFile::link(root + "/a_files/cap", root + "/link"));
        // root/link resolves to a_files/cap, so a folder under the link lies inside a_files even
        // though its path text does not start with it.
        QVERIFY(ProjectLayout::isSameOrInside(root + "/link/x_files/", root + "/a_files/"));
    }

    void ensureFoldersMakesTheTree()
    {
        QTemporaryDir dir;
        const ProjectLayout l = ProjectLayout::forProjectFile(dir.filePath(QStringLiteral("p.zoxx")));
        QStringList problems;
        // With a problems list passed in, a full success leaves the list empty.
        QVERIFY(l.ensureFolders(&problems));
        QVERIFY(problems.isEmpty());
        // ensureFolders creates these folders and their parents; the tiff and raw folders are left
        // for later.
        for (const QString &d : {l.capturedThumbDir, l.referenceThumbDir, l.backgroundDir,
                                 l.metaDir, l.videoDir, l.cacheDir, l.extractedDir})
            QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
        QVERIFY(!QFileInfo::exists(l.tiffDir));
        QVERIFY(!QFileInfo::exists(l.rawDir));
        // A file where the content folder should be makes the derivation fail.
        QFile blocker(dir.filePath(QStringLiteral("q_files")));
        // A plain file named q_files now occupies the place of q's content folder, so none of its
        // subfolders can be made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const ProjectLayout q = ProjectLayout::forProjectFile(dir.filePath(QStringLiteral("q.zoxx")));
        problems.clear();
        QVERIFY(!q.ensureFolders(&problems));
        // Problems are reported as human-readable lines, and the tmp folder is among the folders
        // that fail.
        QVERIFY(problems.contains(QStringLiteral("Error: Cannot create tmp dir")));
    }
};

ZV_TEST_MAIN_CORE(TestProjectLayout)
#include "tst_projectlayout.moc"
