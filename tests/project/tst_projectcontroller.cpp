// The project lifecycle against a host made of plain members: open, check, read, save (every
// mode), import, cleanup, stop, autosave, and the faults each must not have.
#include "core/ov.h"
#include "project/projectcontroller.h"
#include "project/projecthost.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using ProjectFile::Frame;

namespace {

// A ProjectHost made of plain members. Each test sets the inputs (dialog answers, the changed
// flag, restorable frames, the append delay) and reads back what the controller reported, applied
// or appended.
class FakeHost : public ProjectHost
{
public:
    ProjectFile::Settings settings;
    QList<Frame> modelFrames;
    bool framesLoaded = false;
    bool changed = false;
    ProjectLayout folders;
    // Returned from askOpenPath and askSavePath in place of a file dialog. An empty string is what
    // the host gives when nothing is set.
    QString openAnswer, saveAnswer;
    // reportError fills `errors`, appendMessage fills `messages`, and criticalBox adds "title:
    // text" to `boxes`. `removedRecent` gets the base names dropped from the recent list.
    QStringList errors, messages, boxes, removedRecent;
    QStringList legacyFiles;
    // -1 means setAfterConfirmAction has not been called.
    int afterConfirm = -1;
    int appendCalls = 0;
    int appendDelayUs = 0; // makes a large project take long enough to act during its loading
    QList<Frame> restorable; // what undo and redo could bring back
    // Counts stopFrameActions calls, so tests can see that close and open end frame actions.
    int stopCalls = 0;

    // What a save writes is taken from here, so the tests edit `settings` and then save.
    void collectSettings(ProjectFile::Settings &s) override { s = settings; }
    void applySettings(const ProjectFile::Document &doc) override { settings = doc.settings; }
    void applyProjectInfo(const ProjectFile::Settings &s) override { settings.authorName = s.authorName; }
    // Clears settings and frames only. The changed flag and the collected messages survive a
    // reset.
    void resetState() override
    {
        settings = ProjectFile::Settings();
        modelFrames.clear();
    }
    QList<Frame> frames() override { return modelFrames; }
    // Appends f[from, to). Each call is one slice of loading, so `appendCalls` shows how many
    // slices the controller used.
    void appendFrames(const QList<Frame> &f, int from, int to) override
    {
        ++appendCalls;
        if (appendDelayUs)
            QThread::usleep(appendDelayUs);
        for (int i = from; i < to; ++i)
            modelFrames.append(f.at(i));
    }
    void setFramesLoaded(bool loaded) override { framesLoaded = loaded; }
    void emptySelection() override {}
    void stopFrameActions() override { ++stopCalls; }
    QList<Frame> restorableFrames() override { return restorable; }
    void setFolders(const ProjectLayout &l) override { folders = l; }
    void storeLastProjectDir(const QString &) override {}
    void removeRecentProject(const QString &base) override { removedRecent << base; }
    bool projectChanged() override { return changed; }
    void setProjectChanged(bool c) override { changed = c; }
    void setAfterConfirmAction(int action, const QString &) override { afterConfirm = action; }
    void pausePlayer() override {}
    void unpauseCamera(bool) override {}
    // The defaults that newProjectHasDefaultsAndNoFrames expects to find in the written file.
    void newProjectFrame() override
    {
        settings.frameWidth = 1280;
        settings.frameHeight = 720;
        settings.cropAreaOn = 1;
    }
    QString askOpenPath(int) override { return openAnswer; }
    QString askSavePath(const QString &) override { return saveAnswer; }
    void criticalBox(const QString &title, const QString &text) override { boxes << title + ": " + text; }
    void reportError(const QString &text, int) override { errors << text; }
    void appendMessage(int, int, const QString &text) override { messages << text; }
    void convertLegacyPictures(const QStringList &files) override { legacyFiles = files; }
};

// Parent folders are made first. If the open fails, QVERIFY2 ends only this helper, with the
// failure recorded against the current test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// A missing file reads as "<missing>", so a comparison with expected content fails visibly instead
// of matching an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A project on disk with `count` frames whose pictures exist, content tagged with `tag`.
QString makeProject(const QString &dir, const QString &name, int count, const QString &tag = "p",
                    const QString &author = "Ann")
{
    // The layout is derived from the .zoxx path. As baseNameWithDots shows, the content folder is
    // the whole base name plus "_files".
    const QString path = dir + "/" + name + ".zoxx";
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    doc.settings.authorName = author;
    for (int i = 0; i < count; ++i) {
        Frame f;
        f.capFull = QStringLiteral("%1_%2.jpg").arg(tag).arg(i);
        f.capTumb = QStringLiteral("%1_%2_t.jpg").arg(tag).arg(i);
        doc.frames.append(f);
        // Above 100 frames no picture files are written, which keeps the 10000- and 20000-frame
        // projects quick to make. Those frames name files that do not exist.
        if (count <= 100) {
            writeFile(l.capturedDir + f.capFull, (tag + ":" + f.capFull).toUtf8());
            writeFile(l.capturedThumbDir + f.capTumb, (tag + ":" + f.capTumb).toUtf8());
        }
    }
    // The project file is written last, after its folders and pictures.
    ProjectFile::save(path, doc);
    return path;
}

} // namespace

class TestProjectController : public QObject
{
    Q_OBJECT
private slots:
    // open returns FileIsOk at once and has emitted both begin signals, but the frames arrive
    // later through the event loop, which QTRY_VERIFY keeps running.
    void opensAProjectAndAddsItsFrames()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 40);
        FakeHost host;
        ProjectController c(&host);
        QSignalSpy loadedSpy(&c, &ProjectController::projLoadedChanged);
        QSignalSpy begin(&c, &ProjectController::beginLoadProject);
        QSignalSpy start(&c, &ProjectController::startProjectLoad);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QCOMPARE(begin.size(), 1);
        QCOMPARE(start.size(), 1);
        QVERIFY(!c.projectLoaded());
        QCOMPARE(c.layout().projectName, QStringLiteral("film"));
        QTRY_VERIFY(c.projectLoaded());
        QCOMPARE(host.modelFrames.size(), 40);
        QCOMPARE(host.modelFrames.at(7).capFull, QStringLiteral("p_7.jpg"));
        QCOMPARE(host.settings.authorName, QStringLiteral("Ann"));
        QVERIFY(host.framesLoaded);
        // After loading ends, quiet exit is allowed again and no operation or progress is left
        // over.
        QVERIFY(c.allowQuietExit());
        QCOMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QCOMPARE(c.progressTotal(), 0);
        QCOMPARE(c.progressAction(), QString());
    }

    // A slice budget of 4 forces the 10000 frames through many appendFrames calls instead of one.
    // The 60 s timeout covers slow machines.
    void largeProjectOpensInSlices()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "big", 10000);
        FakeHost host;
        ProjectController c(&host);
        c.setSliceBudget(4);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY_WITH_TIMEOUT(c.projectLoaded(), 60000);
        QCOMPARE(host.modelFrames.size(), 10000);
        QVERIFY(host.appendCalls > 1);
    }

    // With no frames there is nothing to append, so the project is loaded before open returns.
    void projectWithoutFramesIsOpenAtOnce()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "empty", 0);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QVERIFY(c.projectLoaded());
    }

    // The project name is the whole base name "a.b". Cutting at the first dot would give
    // "a_files", which must not be created.
    void baseNameWithDots()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "a.b", 1);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QCOMPARE(c.layout().projectName, QStringLiteral("a.b"));
        QCOMPARE(c.layout().contentDir, dir.path() + "/a.b_files/");
        QVERIFY(!QFileInfo::exists(dir.path() + "/a_files"));
    }

    // The project file exists but its content folder does not. Open fails, names the folder in the
    // error, and leaves no layout.
    void missingContentFolderIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/lone.zoxx";
        ProjectFile::save(path, ProjectFile::Document());
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileDoesntExists));
        QVERIFY(host.errors.contains(QStringLiteral("Project folder '%1' does not exist").arg(dir.path() + "/lone_files/")));
        QVERIFY(c.layout().isEmpty());
        QVERIFY(!c.projectLoaded());
    }

    // Each row names a file in the temporary folder, and the setup below gives each one its fault.
    void checkReportsEveryFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << "gone.zoxx" << "Project file 'gone.zoxx' does not exists";
        QTest::newRow("suffix") << "film.txt" << "Project file 'film.txt' has unrecognized suffix 'txt'";
        QTest::newRow("folder") << "dirproj.zoxx" << "Project 'dirproj.zoxx' is not a file";
        QTest::newRow("content is a file") << "blocked.zoxx" << "Cannot find project folder 'blocked_files'";
    }
    void checkReportsEveryFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // film.txt has a film_files folder, so only its suffix is wrong. dirproj.zoxx is a folder,
        // and blocked_files is a plain file where the content folder should be.
        writeFile(dir.path() + "/film.txt", "x");
        QDir().mkpath(dir.path() + "/film_files");
        QDir().mkpath(dir.path() + "/dirproj.zoxx");
        writeFile(dir.path() + "/blocked.zoxx", "x");
        writeFile(dir.path() + "/blocked_files", "x");
        FakeHost host;
        ProjectController c(&host);
        // checkProjectFile returns an empty string on any failure and reports why through the
        // host.
        QVERIFY(c.checkProjectFile(dir.path() + "/" + name).isEmpty());
        QVERIFY2(host.errors.contains(expected), qPrintable(host.errors.join(" | ")));
        // A project that no longer exists is dropped from the recent list by its base name.
        if (name == "gone.zoxx")
            QCOMPARE(host.removedRecent, QStringList{"gone"});
    }

    void syntaxErrorLeavesNoProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "bad", 0);
        writeFile(path, "<ZoetrixProject>\n<Version major=\"3\"\n</ZoetrixProject>");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileXMLunparseble));
        QVERIFY(!host.errors.isEmpty());
        QVERIFY(host.errors.last().contains(" at line 3, column"));
        QVERIFY(c.layout().isEmpty());
        QVERIFY(!c.projectLoaded());
        QCOMPARE(c.progressTotal(), 0);
        // Nothing to save over the unreadable file.
        QVERIFY(!c.save(Ov::SaveProject));
        QVERIFY(readFile(path).startsWith("<ZoetrixProject>\n<Version major=\"3\"\n"));
    }

    // Cutting the last 30 bytes breaks the frame list but not the head. open therefore succeeds,
    // and the later failure while reading frames must clear the layout and progress.
    void brokenFrameListLeavesNoProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "tail", 5);
        QByteArray xml = readFile(path);
        xml.chop(30);
        writeFile(path, xml);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk)); // settings are fine; the frame list is not
        QTRY_VERIFY(c.layout().isEmpty());
        QVERIFY(!c.projectLoaded());
        QVERIFY(host.errors.last().contains(" at line"));
        QCOMPARE(c.progressTotal(), 0);
        QCOMPARE(c.currentOperation(), int(Ov::ONoOperation));
    }

    // The current root tag with major version 2 is neither this format nor the legacy one, so open
    // returns NotZoetrixFile.
    void notAProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "old", 0);
        writeFile(path, "<ZoetrixProject><Version major=\"2\"/></ZoetrixProject>");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::NotZoetrixFile));
        QVERIFY(host.errors.contains("Unrecognized root tag name, unrecognized version tag or version number"));
        QVERIFY(c.layout().isEmpty());
    }

    // Owner-read-only permission is expected to make open fail with a critical box. Root ignores
    // permissions, so the test is skipped there.
    void writeProtectedFileCannotBeOpened()
    {
        if (geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "ro", 1);
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileXMLunparseble));
        QVERIFY(host.boxes.first().startsWith("Load XML File Problem"));
    }

    // The legacy format: a .zox file with a <Project> root and a "ver" attribute. Its author is
    // applied, and the pictures in old_files/camera are handed to convertLegacyPictures.
    void legacyProjectIsRecognised()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/old.zox";
        writeFile(path, "<Project><Version ver=\"2.5\"/><ProjectInfo authorName=\"Bo\"/></Project>");
        writeFile(dir.path() + "/old_files/camera/a.jpg", "a");
        writeFile(dir.path() + "/old_files/camera/b.png", "b");
        FakeHost host;
        ProjectController c(&host);
        QSignalSpy legacy(&c, &ProjectController::legacyProjectChanged);
        QCOMPARE(c.open(path), int(Ov::LegacyFile));
        QVERIFY(c.legacyProject());
        QCOMPARE(legacy.size(), 1);
        QCOMPARE(host.legacyFiles.size(), 2);
        QCOMPARE(host.settings.authorName, QStringLiteral("Bo"));
        QVERIFY(host.errors.contains("Legacy version (2.5). Converting..."));
    }

    // The pictures come in numeric order (1, 9, 10, 100), not text order. notes.txt is left out,
    // and the project counts as loaded so the import can run.
    void legacyPicturesComeInNumberOrderIntoAnOpenProject()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/old.zox";
        writeFile(path, "<Project><Version ver=\"2.0\"/></Project>");
        const QString camera = dir.path() + "/old_files/camera/";
        for (const char *name : {"f10.jpg", "f9.jpg", "f1.png", "f100.jpg", "notes.txt"})
            writeFile(camera + name, "x");
        FakeHost host;
        ProjectController c(&host);
        QSignalSpy connected(&c, &ProjectController::connectModel);
        QCOMPARE(c.open(path), int(Ov::LegacyFile));
        QCOMPARE(host.legacyFiles, (QStringList{camera + "f1.png", camera + "f9.jpg",
                                                camera + "f10.jpg", camera + "f100.jpg"}));
        // The import that brings them in needs an open project.
        QVERIFY(c.projectLoaded());
        QCOMPARE(connected.size(), 1);
        QVERIFY(c.legacyProject());
    }

    // One slice per turn with 300 µs per slice makes 20000 frames load slowly enough to stop after
    // the first slice. The stopped project must be closed completely, not left half open.
    void stopLoadingClosesThePartlyLoadedProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "big", 20000);
        FakeHost host;
        ProjectController c(&host);
        c.setSliceBudget(1);
        host.appendDelayUs = 300;
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(host.appendCalls > 0);
        c.stopLoading();
        QTRY_VERIFY(c.layout().isEmpty());
        QVERIFY(!c.projectLoaded());
        QVERIFY(host.modelFrames.size() < 20000);
        QCOMPARE(c.currentOperation(), int(Ov::ONoOperation));
    }

    // The second open replaces the first while the big project's frames are still being read. The
    // 50 ms wait gives any late slice of the big project time to show up if it were still being
    // appended.
    void openingAnotherProjectWhileLoading()
    {
        QTemporaryDir dir;
        const QString big = makeProject(dir.path(), "big", 20000, "b");
        const QString small = makeProject(dir.path(), "small", 3, "s");
        FakeHost host;
        ProjectController c(&host);
        c.setSliceBudget(1);
        host.appendDelayUs = 300;
        QCOMPARE(c.open(big), int(Ov::FileIsOk));
        QCOMPARE(c.open(small), int(Ov::FileIsOk)); // the big read is still in flight
        QTRY_VERIFY(c.projectLoaded());
        QTest::qWait(50);
        QCOMPARE(host.modelFrames.size(), 3);
        QCOMPARE(host.modelFrames.first().capFull, QStringLiteral("s_0.jpg"));
        QCOMPARE(c.layout().projectName, QStringLiteral("small"));
        // And once more while its frames are being added.
        QCOMPARE(c.open(big), int(Ov::FileIsOk));
        QTRY_VERIFY(host.appendCalls > 10);
        QCOMPARE(c.open(small), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        QTest::qWait(50);
        QCOMPARE(host.modelFrames.size(), 3);
    }

    // Every save mode is refused while loading and the file stays byte for byte the same. Once
    // loading ends, a plain save works.
    void saveWhileLoadingIsRefused()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "big", 20000);
        const QByteArray before = readFile(path);
        FakeHost host;
        ProjectController c(&host);
        c.setSliceBudget(1);
        host.appendDelayUs = 300;
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(host.appendCalls > 0);
        QVERIFY(!c.projectLoaded());
        for (int mode : {Ov::SaveProject, Ov::SaveProjectXMLonly, Ov::SaveProjectAs,
                         Ov::SaveProjectAndCleanup})
            QVERIFY(!c.save(mode));
        QVERIFY(host.errors.last().contains("still loading"));
        QCOMPARE(readFile(path), before);
        QTRY_VERIFY_WITH_TIMEOUT(c.projectLoaded(), 60000);
        QVERIFY(c.save(Ov::SaveProject));
    }

    // The extra Path attribute "later" and the Cyrillic title must survive open and save. The
    // saved Path gains the viewport attributes, set to -1, between data and smooth.
    void saveRoundTripsTheProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        // The guide paths survive open and save, with what this program does not know of them.
        QByteArray xml = readFile(path);
        xml.replace("<RenderVideoSettings",
                    "<Path data=\"QUJD\" smooth=\"1\" later=\"x\"/>\n    <RenderVideoSettings");
        writeFile(path, xml);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.settings.movieTitle = QStringLiteral("Ёжик в тумане");
        host.changed = true;
        // A successful save clears the host's changed flag.
        QVERIFY(c.save(Ov::SaveProject));
        QVERIFY(!host.changed);
        const QByteArray saved = readFile(path);
        QVERIFY(saved.contains(
            "<Path data=\"QUJD\" pathViewportX=\"-1\" pathViewportY=\"-1\" smooth=\"1\" later=\"x\"/>"));
        FakeHost again;
        ProjectController d(&again);
        QCOMPARE(d.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(d.projectLoaded());
        QCOMPARE(again.settings.movieTitle, QStringLiteral("Ёжик в тумане"));
        QCOMPARE(again.modelFrames, host.modelFrames);
    }

    // Replacing the project file with a folder makes writing impossible. The save fails, the
    // changed flag stays set, and the test puts the file back at the end.
    void failedSaveKeepsChangesAndFile()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 2);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        const QByteArray before = readFile(path);
        host.changed = true;
        host.modelFrames.clear();
        // Replace the file by a folder: nothing can be written there.
        QFile::remove(path);
        QDir().mkpath(path);
        QVERIFY(!c.save(Ov::SaveProject));
        QVERIFY(host.changed);
        QVERIFY(host.errors.last().startsWith("The project could not be saved"));
        QDir().rmdir(path);
        writeFile(path, before);
    }

    // A lone high surrogate (0xD83D) in the title must not make the file unreadable. It reads back
    // as U+FFFD.
    void halfAnEmojiKeepsTheProjectOpenable()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        // Script code cut a title to two UTF-16 units: half of the emoji is left.
        host.settings.movieTitle = QStringLiteral("Take ") + QChar(0xD83D);
        host.changed = true;
        QVERIFY(c.save(Ov::SaveProject));
        FakeHost again;
        ProjectController d(&again);
        QCOMPARE(d.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(d.projectLoaded());
        QCOMPARE(again.settings.movieTitle, QStringLiteral("Take ") + QChar(QChar::ReplacementCharacter));
        QCOMPARE(again.modelFrames, host.modelFrames);

        // A frame name the file cannot carry is refused: the save fails, says which frame, and
        // the good file stays.
        const QByteArray before = readFile(path);
        // Character 1 cannot appear in XML. The error names frame 2, which is index 1 counted from
        // one, and the file on disk stays unchanged.
        host.modelFrames[1].capFull = QStringLiteral("p_1") + QChar(1) + QStringLiteral(".jpg");
        host.changed = true;
        QVERIFY(!c.save(Ov::SaveProject));
        QVERIFY(host.changed);
        QVERIFY2(host.errors.last().contains("Frame 2"), qPrintable(host.errors.last()));
        QCOMPARE(readFile(path), before);
    }

    // The answer lacks the .zoxx suffix, so the suffix is appended after "fresh.v2", keeping the
    // dot in the name. The frame already in the host model is not written to the new file.
    void newProjectHasDefaultsAndNoFrames()
    {
        QTemporaryDir dir;
        FakeHost host;
        ProjectController c(&host);
        host.saveAnswer = dir.path() + "/fresh.v2";
        host.modelFrames.append(Frame{});
        QVERIFY(c.save(Ov::NewProject));
        const QString path = dir.path() + "/fresh.v2.zoxx";
        QCOMPARE(c.layout().projectPath, path);
        QVERIFY(c.projectLoaded());
        QVERIFY(QFileInfo(dir.path() + "/fresh.v2_files/cap/tmb").isDir());
        ProjectFile::Document doc;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        QVERIFY(doc.frames.isEmpty());
        QCOMPARE(doc.settings.frameWidth, 1280);
        QCOMPARE(doc.settings.frameHeight, 720);
    }

    // Disallowing quiet exit stands for unsaved changes. Both creating and opening then ask for
    // confirmation first, and each records its own action to run after it.
    void newProjectWithUnsavedChangesAsksFirst()
    {
        FakeHost host;
        ProjectController c(&host);
        c.setAllowQuietExit(false);
        QSignalSpy confirm(&c, &ProjectController::confirmClose);
        QVERIFY(!c.save(Ov::NewProject));
        QCOMPARE(confirm.size(), 1);
        QCOMPARE(host.afterConfirm, int(Ov::CreateProjectAfterConfirm));
        QCOMPARE(c.open("/x.zoxx"), int(Ov::FileSelectionCanceled));
        QCOMPARE(host.afterConfirm, int(Ov::OpenProjectAfterConfirm));
    }

    // Save As copies the pictures, thumbnails and other content (bg/b.png) into the new content
    // folder and switches the layout to the new path. The old project file remains.
    void saveAsCopiesAndReopens()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        writeFile(dir.path() + "/film_files/bg/b.png", "bg");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.saveAnswer = dir.path() + "/copy/film.v2.zoxx";
        QDir().mkpath(dir.path() + "/copy");
        QVERIFY(c.save(Ov::SaveProjectAs));
        QCOMPARE(c.layout().projectPath, dir.path() + "/copy/film.v2.zoxx");
        // The copy runs in the background, so the test waits until no operation remains and the
        // reopened project is loaded.
        QTRY_VERIFY(c.currentOperation() == Ov::ONoOperation && c.projectLoaded());
        QCOMPARE(host.modelFrames.size(), 3);
        const QString content = dir.path() + "/copy/film.v2_files/";
        QCOMPARE(readFile(content + "cap/p_1.jpg"), QByteArray("p:p_1.jpg"));
        QCOMPARE(readFile(content + "cap/tmb/p_2_t.jpg"), QByteArray("p:p_2_t.jpg"));
        QCOMPARE(readFile(content + "bg/b.png"), QByteArray("bg"));
        QVERIFY(QFileInfo::exists(path)); // the old project stays
    }

    // A target inside the project's own content folder is refused before anything is written, and
    // the layout stays on the old path.
    void saveAsIntoOwnContentIsRefused()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 2);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.saveAnswer = dir.path() + "/film_files/cap/inner.zoxx";
        QVERIFY(!c.save(Ov::SaveProjectAs));
        QVERIFY(!QFileInfo::exists(host.saveAnswer));
        QCOMPARE(c.layout().projectPath, path);
    }

    // Cleanup deletes files no frame names, including tmp/cache, and keeps every picture and
    // thumbnail the frames use.
    void saveWithCleanupKeepsWhatFramesName()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        const QString content = dir.path() + "/film_files/";
        writeFile(content + "cap/stray.jpg", "x");
        writeFile(content + "tmp/cache/c.bin", "x");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.changed = true;
        QVERIFY(c.save(Ov::SaveProjectAndCleanup));
        // While the cleanup still runs, a Save As is refused.
        QVERIFY(!c.save(Ov::SaveProjectAs)); // one operation at a time
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QVERIFY(!host.changed);
        QVERIFY(!QFileInfo::exists(content + "cap/stray.jpg"));
        QVERIFY(!QFileInfo::exists(content + "tmp/cache/c.bin"));
        QVERIFY(QFileInfo::exists(content + "cap/p_0.jpg"));
        QVERIFY(QFileInfo::exists(content + "cap/tmb/p_2_t.jpg"));
    }

    // Both projects use the same picture names p_0… Each imported frame gets its own copy in the
    // open project, so the open project's own p_0.jpg stays "p:p_0.jpg".
    void importAppendsFramesWithTheirOwnCopies()
    {
        QTemporaryDir dir;
        const QString open = makeProject(dir.path(), "two", 2, "p");
        const QString other = makeProject(dir.path(), "three", 3, "p", "Other"); // same names
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(open), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        // Overwrite the other project's pictures so both sets can be told apart.
        for (int i = 0; i < 3; ++i)
            writeFile(dir.path() + QStringLiteral("/three_files/cap/p_%1.jpg").arg(i), "other");
        host.openAnswer = other;
        QVERIFY(c.importFrames());
        QTRY_VERIFY(c.projectLoaded() && c.currentOperation() == Ov::ONoOperation);
        QCOMPARE(host.modelFrames.size(), 5);
        QCOMPARE(host.settings.authorName, QStringLiteral("Ann")); // settings not imported
        QCOMPARE(readFile(dir.path() + "/two_files/cap/p_0.jpg"), QByteArray("p:p_0.jpg"));
        for (int i = 2; i < 5; ++i) {
            const Frame &f = host.modelFrames.at(i);
            QVERIFY(f.capFull.startsWith("p_"));
            QCOMPARE(readFile(dir.path() + "/two_files/cap/" + f.capFull), QByteArray("other"));
        }
        // The open project had only p_0 and p_1, so the first imported picture takes the free name
        // p_2.jpg and holds the other project's content.
        QCOMPARE(readFile(dir.path() + "/two_files/cap/p_2.jpg"), QByteArray("other"));
        // The imported frames are in the file.
        ProjectFile::Document doc;
        QFile f(open);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        QCOMPARE(doc.frames, host.modelFrames);
    }

    // The saves after each shot: the file is written off the GUI thread, the newest state lands,
    // and a failed write leaves the project unsaved.
    void backgroundSaveWritesTheNewestState()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "shots", 3);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        for (int i = 0; i < 5; ++i) {
            Frame f;
            f.capFull = QStringLiteral("shot%1.jpg").arg(i);
            host.modelFrames.append(f);
            host.changed = true;
            // With the second argument true, the write runs off the GUI thread and the changed
            // flag is cleared at once. Five quick saves may start fewer than five writes, but
            // after flushWrites the file holds the newest frames.
            QVERIFY(c.save(Ov::SaveProjectXMLonly, true));
            QVERIFY(!host.changed);
        }
        c.flushWrites();
        ProjectFile::Document doc;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        QCOMPARE(doc.frames, host.modelFrames);
        QVERIFY(c.writer().writesStarted() <= 5);

        // The file turns into a folder: the write fails, and says so.
        f.close();
        QFile::remove(path);
        QDir().mkpath(path);
        const int errors = host.errors.size();
        // The background save still returns true. Its failure arrives later as an error, and the
        // changed flag and the quiet-exit block come back.
        QVERIFY(c.save(Ov::SaveProjectXMLonly, true));
        QTRY_VERIFY(host.errors.size() > errors);
        QVERIFY(host.changed);
        QVERIFY(!c.allowQuietExit());
    }

    // The project file becomes a folder before the import writes it. The frames stay appended, but
    // the project stays marked unsaved.
    void importWhoseSaveFailsStaysUnsaved()
    {
        QTemporaryDir dir;
        const QString open = makeProject(dir.path(), "two", 2, "p");
        const QString other = makeProject(dir.path(), "three", 3, "q");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(open), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.openAnswer = other;
        QVERIFY(c.importFrames());
        // The project file turns into a folder before the import writes it.
        QFile::remove(open);
        QDir().mkpath(open);
        QTRY_VERIFY(c.projectLoaded() && c.currentOperation() == Ov::ONoOperation);
        QCOMPARE(host.modelFrames.size(), 5);
        QVERIFY(!c.allowQuietExit());
        QVERIFY(host.changed);
    }

    // Not XML, no version, a missing file, and the open project itself: each import is refused,
    // and the open project keeps its path and two frames.
    void badImportKeepsTheOpenProject()
    {
        QTemporaryDir dir;
        const QString open = makeProject(dir.path(), "two", 2);
        writeFile(dir.path() + "/junk.zoxx", "not xml at all");
        QDir().mkpath(dir.path() + "/junk_files");
        writeFile(dir.path() + "/nofolder.zoxx", "<ZoetrixProject/>");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(open), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        for (const QString &bad : {dir.path() + "/junk.zoxx", dir.path() + "/nofolder.zoxx",
                                   dir.path() + "/missing.zoxx", open}) {
            host.openAnswer = bad;
            QVERIFY2(!c.importFrames(), qPrintable(bad));
            QVERIFY(c.projectLoaded());
            QCOMPARE(c.layout().projectPath, open);
            QCOMPARE(host.modelFrames.size(), 2);
        }
        QVERIFY(host.messages.contains("Cannot import project to itself"));
    }

    // Names that lead out of the content folder ("..", "../..", backslash paths, absolute paths)
    // are cleared on reading, and the background image is cleared too, with a message.
    void hostileNamesTouchNothingOutside()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + "/victim.jpg", "keep me");
        writeFile(dir.path() + "/film_files/cap/victim.jpg", "inside");
        const QString open = makeProject(dir.path(), "film", 1);
        const QString evil = dir.path() + "/evil.zoxx";
        QDir().mkpath(dir.path() + "/evil_files/cap/tmb");
        writeFile(evil, "<ZoetrixProject><Version major=\"3\"/>"
                        "<BackgroundSettings backgroundImage=\"/etc/passwd\"/>"
                        "<Frame capFull=\"../../victim.jpg\" capTumb=\"/etc/passwd\"/>"
                        "<Frame capFull=\"..\" refFull=\"..\\..\\victim.jpg\"/></ZoetrixProject>");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(evil), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        QCOMPARE(host.modelFrames.size(), 2);
        for (const Frame &f : std::as_const(host.modelFrames))
            QVERIFY(f.capFull.isEmpty() && f.capTumb.isEmpty() && f.refFull.isEmpty());
        QVERIFY(host.settings.backgroundImage.isEmpty());
        QVERIFY(!host.messages.isEmpty());
        // The cleanup after such a project must not delete anything outside its own folder.
        QVERIFY(c.save(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        // Import the hostile project into a sound one: nothing is written outside it.
        QCOMPARE(c.open(open), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.openAnswer = evil;
        QVERIFY(c.importFrames());
        QTRY_VERIFY(c.projectLoaded() && c.currentOperation() == Ov::ONoOperation);
        QCOMPARE(host.modelFrames.size(), 3);
        QCOMPARE(readFile(dir.path() + "/victim.jpg"), QByteArray("keep me"));
        QCOMPARE(readFile(dir.path() + "/film_files/cap/victim.jpg"), QByteArray("inside"));
        QVERIFY(QFileInfo::exists("/etc/passwd"));
    }

    // A sound track the reader will not use (its name leads out of the project's folder) is
    // said once when the project opens (written ahead of the frames, as the program writes
    // it, it is read with the head and again with the frames): the film would otherwise lose
    // its sound in silence.
    void aRefusedSoundTrackIsSaidOnOpening_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("up and out") << "../../../etc/passwd";
        QTest::newRow("absolute") << "/etc/passwd";
    }
    // The SoundTrack element is read with the head and again with the frames, yet its refusal must
    // be reported exactly once, naming the file.
    void aRefusedSoundTrackIsSaidOnOpening()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.path() + "/talk.zoxx";
        QDir().mkpath(dir.path() + "/talk_files/cap/tmb");
        writeFile(path, "<ZoetrixProject><Version major=\"3\"/><SoundTrack file=\"" +
                            file.toUtf8() +
                            "\" offset=\"0\"/><Frame capFull=\"a.png\"/>"
                            "</ZoetrixProject>");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        QStringList said;
        for (const QString &m : std::as_const(host.messages))
            if (m.contains(file))
                said << m;
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains("sound track") && said.first().contains("not used"),
                 qPrintable(said.first()));
    }

    // autosaveTick refuses with no project, while loading, and when nothing has changed. Only a
    // loaded, changed project returns true and emits autosave once.
    void autosaveOnlyWithChangesAndNeverWhileLoading()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "big", 20000);
        FakeHost host;
        ProjectController c(&host);
        QSignalSpy autosave(&c, &ProjectController::autosave);
        host.changed = true;
        QVERIFY(!c.autosaveTick()); // no project
        c.setSliceBudget(1);
        host.appendDelayUs = 300;
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        host.changed = true;
        QVERIFY(!c.autosaveTick()); // loading
        QTRY_VERIFY_WITH_TIMEOUT(c.projectLoaded(), 60000);
        host.changed = false;
        QVERIFY(!c.autosaveTick());
        host.changed = true;
        QVERIFY(c.autosaveTick());
        QCOMPARE(autosave.size(), 1);
    }

    // 400 video files of 4 KiB each keep the Save As copy running when save returns.
    // waitForOperations must block until every file is in place.
    void closeWaitsForSaveAsCopyToFinish()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 2);
        for (int i = 0; i < 400; ++i)
            writeFile(dir.path() + QStringLiteral("/film_files/video/v%1.bin").arg(i), QByteArray(4096, 'v'));
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.saveAnswer = dir.path() + "/other.zoxx";
        QVERIFY(c.save(Ov::SaveProjectAs));
        QCOMPARE(c.currentOperation(), int(Ov::OCopyFramesOnSaveAs));
        c.waitForOperations(); // what the close protocol does, forced quit included
        QCOMPARE(QDir(dir.path() + "/other_files/video").entryList(QDir::Files).size(), 400);
        QCOMPARE(QDir(dir.path() + "/other_files/cap").entryList(QDir::Files).size(), 2);
    }

    // An import interrupted by opening another project, either directly or after a close.
    void interruptedImportLeavesTheNextProjectAlone_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("open from the recent list") << false;
        QTest::newRow("close, then open") << true;
    }
    void interruptedImportLeavesTheNextProjectAlone()
    {
        QFETCH(bool, closeFirst);
        QTemporaryDir dir;
        const QString p = makeProject(dir.path(), "p", 2, "p");
        const QString source = makeProject(dir.path(), "s", 3, "s");
        const QString q = makeProject(dir.path(), "q", 3, "q");
        const QByteArray qBefore = readFile(q);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(p), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.openAnswer = source;
        // The import is still reading the source's frame list when q opens. None of its frames or
        // pictures may reach q, and q's file must stay unchanged.
        QVERIFY(c.importFrames()); // the source's frame list is being read
        if (closeFirst)
            c.close();
        QCOMPARE(c.open(q), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded() && c.currentOperation() == Ov::ONoOperation);
        // Waits 100 ms so that any leftover work from the import would have shown up in q.
        QTest::qWait(100);
        QCOMPARE(c.layout().projectName, QStringLiteral("q"));
        QCOMPARE(host.modelFrames.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(host.modelFrames.at(i).capFull, QStringLiteral("q_%1.jpg").arg(i));
        QCOMPARE(readFile(q), qBefore); // nothing was saved into Q
        const QStringList qPictures = QDir(dir.path() + "/q_files/cap").entryList(QDir::Files);
        QCOMPARE(qPictures, (QStringList{"q_0.jpg", "q_1.jpg", "q_2.jpg"}));
        // A cleanup then keeps every one of Q's pictures.
        QVERIFY(c.save(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QCOMPARE(QDir(dir.path() + "/q_files/cap").entryList(QDir::Files), qPictures);
        QCOMPARE(readFile(dir.path() + "/q_files/cap/q_1.jpg"), QByteArray("q:q_1.jpg"));
    }

    // Both close and open must call stopFrameActions. The counter is reset before each so the two
    // are checked separately.
    void resetEndsFrameActions()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.stopCalls = 0;
        c.close();
        QVERIFY(host.stopCalls > 0);
        host.stopCalls = 0;
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QVERIFY(host.stopCalls > 0);
    }

    // While the Save As copy runs, the layout already points at the copy, so the new shot is
    // written into copy_files. The model edits survive the reopen and remain unsaved.
    void editsDuringSaveAsCopyStay()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 4);
        for (int i = 0; i < 200; ++i)
            writeFile(dir.path() + QStringLiteral("/film_files/video/v%1.bin").arg(i), QByteArray(4096, 'v'));
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.saveAnswer = dir.path() + "/copy.zoxx";
        QVERIFY(c.save(Ov::SaveProjectAs));
        QCOMPARE(c.currentOperation(), int(Ov::OCopyFramesOnSaveAs));
        // While the copy runs: a frame deleted and one captured into the new project's folder.
        host.modelFrames.removeAt(1);
        Frame shot;
        shot.capFull = QStringLiteral("shot.jpg");
        shot.capTumb = QStringLiteral("shot_t.jpg");
        writeFile(c.layout().capturedDir + shot.capFull, "shot");
        writeFile(c.layout().capturedThumbDir + shot.capTumb, "shot");
        host.modelFrames.append(shot);
        host.changed = true;
        const QList<Frame> edited = host.modelFrames;
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QTest::qWait(50);
        QCOMPARE(c.layout().projectPath, dir.path() + "/copy.zoxx");
        QVERIFY(c.projectLoaded());
        QCOMPARE(host.modelFrames, edited);
        QVERIFY(host.changed); // the edits are not in the file yet
        // A cleanup save then keeps the new shot and the copied pictures and clears the changed
        // flag.
        QVERIFY(c.save(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QCOMPARE(readFile(dir.path() + "/copy_files/cap/shot.jpg"), QByteArray("shot"));
        QCOMPARE(readFile(dir.path() + "/copy_files/cap/p_2.jpg"), QByteArray("p:p_2.jpg"));
        QVERIFY(!host.changed);
    }

    // Unsaved changes made before Save As are written into the copy, so the changed flag is clear
    // once the copy ends.
    void saveAsWithoutEditsIsSaved()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 2);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.changed = true;
        host.saveAnswer = dir.path() + "/copy.zoxx";
        QVERIFY(c.save(Ov::SaveProjectAs));
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QVERIFY(!host.changed);
        QCOMPARE(c.layout().projectPath, dir.path() + "/copy.zoxx");
    }

    // A file at copy_files/cap makes the copy fail. The controller stays with the old project,
    // gives the host the old folders again, keeps the frame removed meanwhile, and leaves the
    // project unsaved.
    void failedSaveAsCopyStaysWithTheOldProject()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        // The new project's picture folder cannot be made: a file stands in its place.
        writeFile(dir.path() + "/copy_files/cap", "in the way");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        host.saveAnswer = dir.path() + "/copy.zoxx";
        QVERIFY(c.save(Ov::SaveProjectAs));
        host.modelFrames.removeAt(0);
        const QList<Frame> edited = host.modelFrames;
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QTest::qWait(50);
        QCOMPARE(c.layout().projectPath, path);
        QCOMPARE(host.folders.projectPath, path);
        QVERIFY(c.projectLoaded());
        QCOMPARE(host.modelFrames, edited);
        QVERIFY(host.changed);
        QVERIFY(!c.allowQuietExit());
        QVERIFY2(host.errors.last().startsWith("Save As could not copy"), qPrintable(host.errors.last()));
    }

    // Cleanup must keep the pictures undo could bring back, including the tiff kept beside them,
    // and a thumbnail written after the save began. Only the 3000 strays go.
    void cleanupKeepsWhatUndoCanRestoreAndNewShots()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        const QString cap = dir.path() + "/film_files/cap/";
        // Thousands of stray pictures keep the cleanup busy in the first folder while a shot
        // lands in the thumbnail folder it cleans next.
        for (int i = 0; i < 3000; ++i)
            writeFile(cap + QStringLiteral("stray%1.jpg").arg(i), "x");
        writeFile(cap + "undone.jpg", "undo me");
        writeFile(cap + "tmb/undone_t.jpg", "undo me");
        writeFile(cap + "tiff/undone.tiff", "undo me");
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        Frame undone;
        undone.capFull = QStringLiteral("undone.jpg");
        undone.capTumb = QStringLiteral("undone_t.jpg");
        host.restorable = {undone};
        // A 20 ms wait so the strays are clearly older than the save, unlike the shot written just
        // after it.
        QTest::qWait(20); // the strays are clearly older than the save
        QVERIFY(c.save(Ov::SaveProjectAndCleanup));
        writeFile(cap + "tmb/shot_t.jpg", "new shot");
        QTRY_COMPARE(c.currentOperation(), int(Ov::ONoOperation));
        QCOMPARE(QDir(cap).entryList({"stray*"}, QDir::Files).size(), 0);
        QCOMPARE(readFile(cap + "undone.jpg"), QByteArray("undo me"));
        QCOMPARE(readFile(cap + "tmb/undone_t.jpg"), QByteArray("undo me"));
        QCOMPARE(readFile(cap + "tiff/undone.tiff"), QByteArray("undo me"));
        QCOMPARE(readFile(cap + "tmb/shot_t.jpg"), QByteArray("new shot"));
        QCOMPARE(readFile(cap + "p_1.jpg"), QByteArray("p:p_1.jpg"));
    }

    // close resets everything even when quiet exit was disallowed: quiet exit allowed again,
    // layout empty, frames and host folders cleared.
    void closeWaitsAndResets()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3);
        FakeHost host;
        ProjectController c(&host);
        QCOMPARE(c.open(path), int(Ov::FileIsOk));
        QTRY_VERIFY(c.projectLoaded());
        c.setAllowQuietExit(false);
        c.close();
        QVERIFY(c.allowQuietExit());
        QVERIFY(c.layout().isEmpty());
        QVERIFY(host.modelFrames.isEmpty());
        QVERIFY(host.folders.isEmpty());
    }
};

ZV_TEST_MAIN_CORE(TestProjectController)
#include "tst_projectcontroller.moc"
