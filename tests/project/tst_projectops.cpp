// File operations of the project layer on real folders: save-as copy, cleanup and import copy,
// one at a time, with progress arriving on the GUI thread.
#include "core/ov.h"
#include "project/projectops.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first so a file can be written at any depth. A failed QVERIFY2
    // returns from this helper only, but the failure is still recorded for the running test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // "<missing>" cannot equal any content the tests write, so a file that was never copied fails
    // the comparison visibly instead of matching empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

ProjectFile::Frame frame(const QString &cap, const QString &ref = {})
{
    // For example, frame("a", "r") gives a.jpg, a_t.jpg, r.png and r_t.png, while frame("b")
    // leaves both reference names empty.
    ProjectFile::Frame f;
    f.capFull = cap + QStringLiteral(".jpg");
    f.capTumb = cap + QStringLiteral("_t.jpg");
    if (!ref.isEmpty()) {
        f.refFull = ref + QStringLiteral(".png");
        f.refTumb = ref + QStringLiteral("_t.png");
    }
    return f;
}

// Puts the pictures of `frames` into the layout's folders, content tagged with `tag`.
void populate(const ProjectLayout &l, const QList<ProjectFile::Frame> &frames, const QByteArray &tag)
{
    for (const auto &f : frames) {
        // Each picture holds the tag followed by its own name, so after a copy readFile shows both
        // which project the file came from and which file it was.
        writeFile(l.capturedDir + f.capFull, tag + f.capFull.toUtf8());
        writeFile(l.capturedThumbDir + f.capTumb, tag + f.capTumb.toUtf8());
        // The tiff and meta companions are named from the full picture name and hold only the tag
        // plus "tiff" or "meta".
        writeFile(l.tiffDir + ProjectLayout::tiffNameFor(f.capFull), tag + "tiff");
        writeFile(l.metaDir + ProjectLayout::metaNameFor(f.capFull), tag + "meta");
        if (!f.refFull.isEmpty()) {
            writeFile(l.referenceDir + f.refFull, tag + f.refFull.toUtf8());
            writeFile(l.referenceThumbDir + f.refTumb, tag + f.refTumb.toUtf8());
        }
    }
}

ProjectOps::Result waitResult(ProjectOps &ops, QSignalSpy &spy)
{
    // A result that has already arrived is taken at once. Otherwise the helper waits up to 30
    // seconds for finished, and on a timeout it returns a default Result.
    if (spy.isEmpty() && !spy.wait(30000))
        return {};
    Q_UNUSED(ops);
    // The first argument of finished is the Result, carried as a QVariant.
    return spy.takeFirst().at(0).value<ProjectOps::Result>();
}
} // namespace

class TestProjectOps : public QObject
{
    Q_OBJECT
private slots:
    void saveAsCopiesTheFiveFolders()
    {
        QTemporaryDir dir;
        const ProjectLayout from = ProjectLayout::forProjectFile(dir.filePath("old.zoxx"));
        // The new project lives in a subfolder "new" that does not exist yet, so the copy has to
        // create the target tree.
        const ProjectLayout to = ProjectLayout::forProjectFile(dir.filePath("new/new.zoxx"));
        QVERIFY(from.ensureFolders());
        // Frame "a" has a reference picture and "b" does not, so both shapes of frame are copied.
        populate(from, {frame("a", "r"), frame("b")}, "old:");
        writeFile(from.videoDir + "clip.avi", "video");
        writeFile(from.cacheDir + "c.bin", "cache");
        writeFile(from.backgroundDir + "bg.png", "bg");
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        bool progressOnGuiThread = true;
        int progressCalls = 0;
        // The copy runs on another thread, but each progress call must reach the slot on the test
        // object's thread, the GUI thread.
        connect(&ops, &ProjectOps::progress, this, [&](int, int, const QString &) {
            ++progressCalls;
            progressOnGuiThread = progressOnGuiThread && QThread::currentThread() == thread();
        });
        QVERIFY(ops.startSaveAsCopy(from, to));
        // current() names the running operation as soon as the start call returns.
        QCOMPARE(ops.current(), int(Ov::OCopyFramesOnSaveAs));
        QVERIFY(!ops.startCleanup({})); // one operation at a time
        const ProjectOps::Result r = waitResult(ops, done);
        QVERIFY(r.ok);
        QCOMPARE(r.operation, int(Ov::OCopyFramesOnSaveAs));
        // Once finished has been emitted, current() is back to no operation, so a new start would
        // be accepted.
        QCOMPARE(ops.current(), int(Ov::ONoOperation));
        QVERIFY(progressCalls > 0);
        QVERIFY(progressOnGuiThread);
        // The checks cover one file in each copied kind: captured pictures, captured thumbnails,
        // tiffs, reference thumbnails, video, cache and background.
        QCOMPARE(readFile(to.capturedDir + "a.jpg"), QByteArray("old:a.jpg"));
        QCOMPARE(readFile(to.capturedThumbDir + "b_t.jpg"), QByteArray("old:b_t.jpg"));
        QCOMPARE(readFile(to.tiffDir + "a.tiff"), QByteArray("old:tiff"));
        QCOMPARE(readFile(to.referenceThumbDir + "r_t.png"), QByteArray("old:r_t.png"));
        QCOMPARE(readFile(to.videoDir + "clip.avi"), QByteArray("video"));
        QCOMPARE(readFile(to.cacheDir + "c.bin"), QByteArray("cache"));
        QCOMPARE(readFile(to.backgroundDir + "bg.png"), QByteArray("bg"));
        // The old project is untouched.
        QCOMPARE(readFile(from.capturedDir + "a.jpg"), QByteArray("old:a.jpg"));
    }

    void copyIntoItselfIsRefused()
    {
        QTemporaryDir dir;
        // The source lies below a content folder, and the refused destination is a "_files/cap"
        // folder inside that same source.
        const QString src = dir.filePath("p_files/cap");
        writeFile(src + "/x.jpg", "x");
        ProjectOps ops;
        QSignalSpy messages(&ops, &ProjectOps::message);
        // A destination inside its own source is refused before anything is made, and the refusal
        // is reported once through message.
        QVERIFY(!ops.copyDirRecursive(src, src + "/inner_files/cap"));
        QVERIFY(!QFileInfo::exists(src + "/inner_files"));
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(ops.copyDirRecursive(src, src)); // same folder: nothing to do
        // A source folder that does not exist makes the copy fail.
        QVERIFY(!ops.copyDirRecursive(dir.filePath("missing"), dir.filePath("t")));
    }

    void cleanupKeepsReferencedFilesAndCompanions()
    {
        QTemporaryDir dir;
        const ProjectLayout l = ProjectLayout::forProjectFile(dir.filePath("p.zoxx"));
        QVERIFY(l.ensureFolders());
        // kept is the list of frames the project still uses. Pictures of the frames populated with
        // "x:" are on disk but belong to no kept frame.
        const QList<ProjectFile::Frame> kept{frame("a", "r"), frame("b")};
        populate(l, kept, "k:");
        populate(l, {frame("gone1", "gone2"), frame("gone3")}, "x:");
        writeFile(l.capturedDir + "notes.txt", "not a picture"); // pattern does not match
        writeFile(l.cacheDir + "c1.bin", "c");
        writeFile(l.extractedDir + "e1.png", "e");
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        QSignalSpy messages(&ops, &ProjectOps::message);
        ProjectOps::Cleanup req;
        req.layout = l;
        req.frames = kept;
        // Every kind of cleaning is switched on, and report makes the removed counts come out
        // through message.
        req.captured = req.reference = req.extracted = req.cache = req.report = true;
        // What the window offers to remove is what the cleanup then removes.
        const auto bytesIn = [](const QString &folder) {
            qint64 total = 0;
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                total += it.nextFileInfo().size();
            return total;
        };
        // The size is taken before the plan and before the cleanup, so the plan has to predict in
        // advance both the number of files removed and the exact bytes freed.
        const qint64 before = bytesIn(l.contentDir);
        const ProjectOps::CleanupPlan plan = ProjectOps::planCleanup(req);
        QVERIFY(ops.startCleanup(req));
        const ProjectOps::Result r = waitResult(ops, done);
        QVERIFY(r.ok);
        QCOMPARE(plan.files, r.removed);
        QCOMPARE(plan.bytes, before - bytesIn(l.contentDir));
        // Pictures, thumbnails and reference pictures of kept frames stay, along with the tiff and
        // meta companions, and so does a file whose name the picture pattern does not match.
        for (const QString &p : {l.capturedDir + "a.jpg", l.capturedDir + "b.jpg",
                                 l.capturedThumbDir + "a_t.jpg", l.tiffDir + "a.tiff",
                                 l.tiffDir + "b.tiff", l.metaDir + "a.meta", l.metaDir + "b.meta",
                                 l.referenceDir + "r.png", l.referenceThumbDir + "r_t.png",
                                 l.capturedDir + "notes.txt"})
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
        // Unreferenced pictures go together with their companions, and the cache and extracted
        // folders are emptied.
        for (const QString &p : {l.capturedDir + "gone1.jpg", l.capturedThumbDir + "gone3_t.jpg",
                                 l.tiffDir + "gone1.tiff", l.metaDir + "gone3.meta",
                                 l.referenceDir + "gone2.png", l.referenceThumbDir + "gone2_t.png",
                                 l.cacheDir + "c1.bin", l.extractedDir + "e1.png"})
            QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        // 2 pictures + 2 thumbs + 2 tiffs + 2 metas + 1 ref + 1 ref thumb + cache + extracted
        QCOMPARE(r.removed, 12);
        QTRY_VERIFY(!messages.isEmpty());
        // The report's second argument starts with the captured folder's count: gone1.jpg and
        // gone3.jpg, with notes.txt left out.
        QVERIFY(messages.first().at(1).toString().startsWith(QStringLiteral("Removed 2 files at 'cap'")));
    }

    void cleanupWithoutFramesRemovesNoPicture()
    {
        QTemporaryDir dir;
        const ProjectLayout l = ProjectLayout::forProjectFile(dir.filePath("p.zoxx"));
        QVERIFY(l.ensureFolders());
        populate(l, {frame("a", "r")}, "k:");
        writeFile(l.cacheDir + "c1.bin", "c");
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        // req.frames stays empty here, and extracted cleaning is off.
        ProjectOps::Cleanup req;
        req.layout = l;
        req.captured = req.reference = req.cache = true;
        QVERIFY(ops.startCleanup(req));
        const ProjectOps::Result r = waitResult(ops, done);
        // With no frame list, no picture counts as unreferenced, so captured and reference
        // cleaning remove nothing.
        QCOMPARE(r.removed, 1); // the cache file only
        for (const QString &p : {l.capturedDir + "a.jpg", l.capturedThumbDir + "a_t.jpg",
                                 l.tiffDir + "a.tiff", l.metaDir + "a.meta",
                                 l.referenceDir + "r.png", l.referenceThumbDir + "r_t.png"})
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
    }

    // A project unpacked from an archive may hold links: cleaning never follows one, whether it
    // leads out of the project or to another of its folders.
    void cleanupNeverFollowsALinkedFolder_data()
    {
        QTest::addColumn<QString>("linked");   // folder of the content folder replaced by a link
        QTest::addColumn<bool>("outside");      // the link leads out of the project
        QTest::newRow("cache to documents") << "tmp/cache" << true;
        QTest::newRow("captured thumbnails to documents") << "cap/tmb" << true;
        QTest::newRow("captured pictures to documents") << "cap" << true;
        QTest::newRow("parent of the cache to documents") << "tmp" << true;
        QTest::newRow("reference folder to documents") << "ref" << true;
        QTest::newRow("cache to the captured pictures") << "tmp/cache" << false;
        QTest::newRow("extracted to the reference pictures") << "tmp/extracted" << false;
    }
    void cleanupNeverFollowsALinkedFolder()
    {
        QFETCH(QString, linked);
        QFETCH(bool, outside);
        QTemporaryDir dir;
        // The project sits under home/films, so home/Documents lies outside it, as a user's own
        // folder would.
        const ProjectLayout l = ProjectLayout::forProjectFile(dir.filePath("home/films/p.zoxx"));
        QVERIFY(l.ensureFolders());
        const QList<ProjectFile::Frame> kept{frame("a", "r")};
        populate(l, kept, "k:");
        // The user's documents, laid out as the link's target must be for every folder kind.
        const QString documents = dir.filePath("home/Documents");
        // The names match what each kind of cleaning would delete if it followed the link: stray
        // pictures, a thumbnail under tmb/, files under cache/ and extracted/, and the kept
        // frame's own picture names.
        const QStringList docs{"letter.jpg", "photo.png", "tmb/x_t.jpg", "cache/c.bin",
                               "a.jpg",      "a_t.jpg",   "r.png",       "extracted/e.png"};
        for (const QString &name : docs)
            writeFile(documents + "/" + name, "mine");
        // The inside cases point the cache at the captured pictures and the extracted folder at
        // the reference pictures.
        const QString target = outside ? documents
                                       : (linked == "tmp/cache" ? l.capturedDir : l.referenceDir);
        // cleanPath strips the trailing slash, so the link path names the folder itself rather
        // than a path inside it.
        const QString link = QDir::cleanPath(l.contentDir + linked);
        QVERIFY(QDir(link).removeRecursively());
        // The real folder was removed above and is replaced by a link stored relative to the
        // link's parent folder.
        QVERIFY(QFile::link(QDir(QFileInfo(link).absolutePath()).relativeFilePath(target), link));
        QVERIFY(QFileInfo(link).isSymLink() && QFileInfo(link).isDir());
        // The target's own files are listed before the cleanup, and the list must be the same
        // afterwards.
        const QStringList own = QDir(target).entryList(QDir::Files);
        // The extracted file is written after the link exists, so when the link covers the
        // extracted folder, the file lands in the link's target.
        writeFile(l.extractedDir + "e1.png", "e");

        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        QSignalSpy messages(&ops, &ProjectOps::message);
        ProjectOps::Cleanup req;
        req.layout = l;
        req.frames = kept;
        req.captured = req.reference = req.extracted = req.cache = true;
        QVERIFY(ops.startCleanup(req));
        QVERIFY(waitResult(ops, done).ok);
        // Every one of the user's files must still exist, whatever kind of folder the link
        // replaced.
        for (const QString &name : docs)
            QVERIFY2(QFileInfo::exists(documents + "/" + name), qPrintable(name));
        QCOMPARE(QDir(target).entryList(QDir::Files), own);
        QTRY_VERIFY(!messages.isEmpty());
        bool said = false;
        // At least one message must say a linked folder was skipped, so the user learns why it was
        // not cleaned.
        for (const auto &m : messages)
            said = said || m.at(1).toString().contains(QLatin1String("Skipped cleaning"));
        QVERIFY(said);
    }

    // Save As never writes through a linked folder of the new project.
    void saveAsRefusesALinkedTargetFolder_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("captured pictures") << "cap";
        QTest::newRow("captured thumbnails") << "cap/tmb";
        QTest::newRow("content of tmp") << "tmp";
    }
    void saveAsRefusesALinkedTargetFolder()
    {
        QFETCH(QString, linked);
        QTemporaryDir dir;
        const ProjectLayout from = ProjectLayout::forProjectFile(dir.filePath("old.zoxx"));
        const ProjectLayout to = ProjectLayout::forProjectFile(dir.filePath("new/new.zoxx"));
        QVERIFY(from.ensureFolders());
        populate(from, {frame("a"), frame("b")}, "old:");
        writeFile(from.cacheDir + "c.bin", "cache");
        writeFile(from.backgroundDir + "bg.png", "bg");
        // The new project's folders exist first, so one of them can be swapped for a link to a
        // folder outside both projects.
        QVERIFY(to.ensureFolders());
        const QString elsewhere = dir.filePath("elsewhere");
        // The precious files use the names the copy would write through the linked folder.
        for (const char *name : {"a.jpg", "a_t.jpg", "c.bin", "cache/c.bin"})
            writeFile(elsewhere + "/" + name, "precious");
        const QString link = QDir::cleanPath(to.contentDir + linked);
        QVERIFY(QDir(link).removeRecursively());
        QVERIFY(QFile::link(elsewhere, link));

        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        QSignalSpy messages(&ops, &ProjectOps::message);
        QVERIFY(ops.startSaveAsCopy(from, to));
        const ProjectOps::Result r = waitResult(ops, done);
        // A linked target folder makes the save-as report failure.
        QVERIFY(!r.ok);
        for (const char *name : {"a.jpg", "a_t.jpg", "c.bin", "cache/c.bin"})
            QCOMPARE(readFile(elsewhere + "/" + name), QByteArray("precious"));
        // Exactly three top-level files, the original ones, remain; "cache/c.bin" is in a
        // subfolder, so nothing was added.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files).size(), 3);
        QTRY_VERIFY(!messages.isEmpty());
        // The first message carries Ov::Error as its level.
        QCOMPARE(messages.first().at(0).toInt(), int(Ov::Error));
        // The folders that are the project's own are still copied.
        QCOMPARE(readFile(to.backgroundDir + "bg.png"), QByteArray("bg"));
        // When "cap" itself is the link, the captured pictures are refused along with their
        // subfolders, so the picture is checked only in the other cases.
        if (linked != "cap")
            QCOMPARE(readFile(to.capturedDir + "a.jpg"), QByteArray("old:a.jpg"));
    }

    void importGivesClashingNamesFreeNames()
    {
        QTemporaryDir dir;
        const ProjectLayout open = ProjectLayout::forProjectFile(dir.filePath("open.zoxx"));
        const ProjectLayout other = ProjectLayout::forProjectFile(dir.filePath("other.zoxx"));
        QVERIFY(open.ensureFolders());
        QVERIFY(other.ensureFolders());
        const QList<ProjectFile::Frame> own{frame("f1", "r1"), frame("f2")};
        // f1 clashes with the open project; f1 shared by two imported frames; f9 is new.
        const QList<ProjectFile::Frame> imported{frame("f1", "r1"), frame("f1"), frame("f9")};
        populate(open, own, "own:");
        populate(other, imported, "imp:");
        // names lists every file name the open project's frames use, the empty reference names of
        // f2 included; the import has to avoid them.
        QStringList names;
        for (const auto &f : own)
            names << f.capFull << f.capTumb << f.refFull << f.refTumb;
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        // The import copies from the other project's content folder into the open project.
        QVERIFY(ops.startImportCopy(other.contentDir, open, imported, names));
        const ProjectOps::Result r = waitResult(ops, done);
        QVERIFY(r.ok);
        QCOMPARE(r.frames.size(), 3);
        // Own files intact.
        QCOMPARE(readFile(open.capturedDir + "f1.jpg"), QByteArray("own:f1.jpg"));
        QCOMPARE(readFile(open.referenceDir + "r1.png"), QByteArray("own:r1.png"));
        // Imported frames name their own copies.
        QVERIFY(r.frames[0].capFull != "f1.jpg");
        QCOMPARE(r.frames[0].capFull, r.frames[1].capFull); // shared picture stays shared
        QCOMPARE(readFile(open.capturedDir + r.frames[0].capFull), QByteArray("imp:f1.jpg"));
        QCOMPARE(readFile(open.capturedThumbDir + r.frames[0].capTumb), QByteArray("imp:f1_t.jpg"));
        QCOMPARE(readFile(open.referenceDir + r.frames[0].refFull), QByteArray("imp:r1.png"));
        // The tiff companion is renamed along with its picture, so tiffNameFor of the new name
        // finds the imported data.
        QCOMPARE(readFile(open.tiffDir + ProjectLayout::tiffNameFor(r.frames[0].capFull)),
                 QByteArray("imp:tiff"));
        // f9.jpg clashes with nothing and keeps its name.
        QCOMPARE(r.frames[2].capFull, QStringLiteral("f9.jpg"));
        QCOMPARE(readFile(open.capturedDir + "f9.jpg"), QByteArray("imp:f9.jpg"));
        QSet<QString> all;
        for (const auto &f : own + r.frames)
            all << f.capFull;
        QCOMPARE(all.size(), 4); // f1, f2, the renamed f1, f9
    }

    void freeNameSkipsTakenAndExisting()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        writeFile(folder + "a.jpg", "1");
        writeFile(folder + "a_imp1.jpg", "2");
        // The rule the rows show: "_impN" goes before the suffix, with the smallest N that is
        // neither a file in the folder nor in the taken list. a.jpg and a_imp1.jpg exist, so the
        // result is a_imp2.jpg. b.jpg is only taken, so it becomes b_imp1.jpg. A free name comes
        // back unchanged.
        QCOMPARE(ProjectOps::freeName(folder, "a.jpg", {}), QStringLiteral("a_imp2.jpg"));
        QCOMPARE(ProjectOps::freeName(folder, "b.jpg", {"b.jpg"}), QStringLiteral("b_imp1.jpg"));
        QCOMPARE(ProjectOps::freeName(folder, "c", {}), QStringLiteral("c"));
    }

    void readFramesRunsOffTheGuiThread()
    {
        QTemporaryDir dir;
        ProjectFile::Document doc;
        for (int i = 0; i < 1000; ++i)
            doc.frames.append(frame(QStringLiteral("f%1").arg(i)));
        const QString path = dir.filePath("p.zoxx");
        QVERIFY(ProjectFile::save(path, doc));
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        QVERIFY(ops.startReadFrames(path));
        const ProjectOps::Result r = waitResult(ops, done);
        QVERIFY(r.ok);
        QCOMPARE(r.frames, doc.frames);
        // Starting succeeds even for a missing file: the failure comes back in the result, with
        // the read error filled in.
        QVERIFY(ops.startReadFrames(dir.filePath("missing.zoxx")));
        const ProjectOps::Result missing = waitResult(ops, done);
        QVERIFY(!missing.ok);
        QVERIFY(!missing.read.error.isEmpty());
    }

    void stopEndsAnOperationEarly()
    {
        QTemporaryDir dir;
        const ProjectLayout from = ProjectLayout::forProjectFile(dir.filePath("old.zoxx"));
        const ProjectLayout to = ProjectLayout::forProjectFile(dir.filePath("new.zoxx"));
        QVERIFY(from.ensureFolders());
        for (int i = 0; i < 3000; ++i)
            writeFile(from.capturedDir + QStringLiteral("f%1.jpg").arg(i), QByteArray(256, 'x'));
        ProjectOps ops;
        QSignalSpy done(&ops, &ProjectOps::finished);
        QVERIFY(ops.startSaveAsCopy(from, to));
        ops.stop();
        const ProjectOps::Result r = waitResult(ops, done);
        QVERIFY(r.stopped);
        // Fewer than 3000 copied files shows the copy ended early, not merely that it was flagged
        // as stopped.
        QVERIFY(QDir(to.capturedDir).entryList(QDir::Files).size() < 3000);
        // The destructor of a running owner waits for its task.
        auto *busy = new ProjectOps;
        QVERIFY(busy->startSaveAsCopy(from, to));
        delete busy;
    }
};

ZV_TEST_MAIN_CORE(TestProjectOps)
#include "tst_projectops.moc"
