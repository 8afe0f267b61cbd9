// The job protocol through the real main window: starting, refusing, completing, breaking,
// chaining jobs and closing the window while one runs.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "export/movarobot.h"
#include "exportfixtures.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

using namespace exporttest;

namespace
{
// Every window in these tests is built with this one-entry argument list.
// withoutAProjectNothingStarts shows it leaves the window with no project loaded, so each test
// that needs frames opens its own project through openProject.
const QStringList noProject{QStringLiteral("ZoetrixVemble")};

// Returns the plain file names in dir sorted by name, so comparisons against expected export names
// do not depend on directory order. Subfolders are not listed, and a missing folder gives an empty
// list.
QStringList files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// projectFileOpen returns before the frames are in the model. The two QTRY waits hold the test
// until loading has finished and the model has exactly `frames` rows.
void openProject(MainWindow &w, const QString &path, int frames)
{
    QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
    QTRY_VERIFY(w.projectLoaded());
    QTRY_COMPARE(w.framesModel()->framesCount(), frames);
}

// True only when every part of the job state is back at rest: no current job, the started flag
// cleared, a zero progress total, no worker object, and a robot thread that is absent or stopped.
// Tests poll it with QTRY_VERIFY because teardown finishes after the calls that start or stop a
// job have returned.
bool idle(const MainWindow &w)
{
    return w.currentRobotJob() == Ov::NoJob && !w.movaRobotThreadStarted() && w.progressTotal() == 0
           && !w.movaRobot() && !(w.robotThread() && w.robotThread()->isRunning());
}

// Every message the window passed on to the message list.
struct MessageLog : QObject
{
    // These are parallel lists. Entry i of texts, senders and levels all come from the same
    // appendMessage emission, and pick depends on that alignment.
    QStringList texts;
    QList<int> senders, levels;
    explicit MessageLog(MainWindow &w)
    {
        // The log is the context object, so the connection ends when the log is destroyed. Only
        // messages emitted after the log is constructed are recorded.
        connect(w.global(), &WebcamGlobal::appendMessage, this,
                [this](int sender, int level, const QString &text) {
                    texts.append(text);
                    senders.append(sender);
                    levels.append(level);
                });
    }
    // The texts of one sender (Ov::MessageSources), or of one level (Ov::MessageTypes).
    QStringList from(int sender) const { return pick(senders, sender); }
    QStringList at(int level) const { return pick(levels, level); }

private:
    // Walks the texts in emission order and keeps each one whose key at the same index matches. A
    // key that never occurred gives an empty list.
    QStringList pick(const QList<int> &keys, int key) const
    {
        QStringList out;
        for (int i = 0; i < texts.size(); ++i)
            if (keys.at(i) == key)
                out << texts.at(i);
        return out;
    }
};
} // namespace

class TestMainWindowJobs : public QObject
{
    Q_OBJECT
private slots:
    // Registered once for the whole run, before any test constructs a MainWindow.
    void initTestCase() { Startup::registerQmlTypes(); }

    void withoutAProjectNothingStarts()
    {
        MainWindow w(nullptr, noProject);
        QSignalSpy started(&w, &MainWindow::movaRobotThreadStartedChanged);
        // Both the default-argument form and the explicit-target form are refused. The spy below
        // then shows the thread-started property never changed, not even briefly.
        QVERIFY(!w.runMovaRobot(Ov::ExportFrames));
        QVERIFY(!w.runMovaRobot(Ov::RenderVideo, {}, Ov::NoTarget));
        QVERIFY(started.isEmpty());
        QCOMPARE(w.progressTotal(), 0);
        QVERIFY(w.progressAction().isEmpty());
        QVERIFY(idle(w));
    }

    void aCycleReturnsToIdleWithOneCompletion()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3, QSize(64, 48));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 3);
        w.global()->setExportPath(dir.path() + "/out");
        w.global()->setExportPicFormat(Ov::ExportPNG);
        QDir().mkpath(dir.path() + "/out");
        // Records each job value the window announces, so the test can prove the sequence was
        // exactly ExportFrames and then NoJob.
        QList<int> states;
        connect(&w, &MainWindow::currentRobotJobChanged, &w,
                [&] { states.append(w.currentRobotJob()); });
        // Receiver for the completion connection, which captures locals by reference. Destroying
        // it at the end of the test removes that connection.
        QObject context;
        int completes = 0;

        QVERIFY(w.runMovaRobot(Ov::ExportFrames));
        QVERIFY(w.movaRobotThreadStarted());
        // This must be connected right after the start. Once the window is idle, movaRobot() is
        // null again and there is nothing to connect to.
        connect(w.movaRobot(), &MovaRobot::complete, &context, [&] { ++completes; });
        // A second start while the first is starting is refused and shows the start state.
        QVERIFY(!w.runMovaRobot(Ov::ExportFrames));
        // The start state is visible before the worker reports anything: a total of 100, current
        // at 0, and the initializing text.
        QCOMPARE(w.progressTotal(), 100);
        QCOMPARE(w.progressCurrent(), 0);
        QCOMPARE(w.progressAction(), QStringLiteral("Initializing. Please wait..."));

        QTRY_VERIFY(idle(w));
        QCOMPARE(completes, 1);
        // Exactly two changes are allowed. A repeated, missing or extra NoJob would show up as a
        // different list.
        QCOMPARE(states, QList<int>({int(Ov::ExportFrames), int(Ov::NoJob)}));
        // The names are the project name followed by a six-digit, zero-padded frame index starting
        // at 0.
        QCOMPARE(files(dir.path() + "/out"),
                 QStringList({"film_000000.png", "film_000001.png", "film_000002.png"}));
        QVERIFY(w.progressAction().isEmpty());
        QCOMPARE(w.robotErrorCount(), 0);
        // The window can run the next job at once.
        QVERIFY(w.runMovaRobot(Ov::ExportFrames));
        QTRY_VERIFY(idle(w));
    }

    // A job started from the previous job's completion used to wait forever at "Initializing":
    // its worker was given to a thread that was still running and never started again.
    void aJobStartedFromTheCompletionHandlerRuns()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 2, QSize(64, 48));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 2);
        w.global()->setExportPicFormat(Ov::ExportPNG);
        w.global()->setExportPath(dir.path() + "/first");
        QDir().mkpath(dir.path() + "/first");
        QDir().mkpath(dir.path() + "/second");
        // runs counts the returns to NoJob. On the first one, the handler moves the export path
        // and starts a second export from inside the signal itself.
        int runs = 0;
        bool chained = false;
        connect(&w, &MainWindow::currentRobotJobChanged, &w, [&] {
            if (w.currentRobotJob() == Ov::NoJob && ++runs == 1) {
                w.global()->setExportPath(dir.path() + "/second");
                chained = w.runMovaRobot(Ov::ExportFrames);
            }
        });
        QVERIFY(w.runMovaRobot(Ov::ExportFrames));
        // A second return to NoJob means the job chained from the handler also ran to the end.
        QTRY_COMPARE(runs, 2);
        QVERIFY(chained);
        QTRY_VERIFY(idle(w));
        // Two files in each folder show that each job wrote to the path that was set just before
        // it started.
        QCOMPARE(files(dir.path() + "/first").size(), 2);
        QCOMPARE(files(dir.path() + "/second").size(), 2);
    }

    void breakingAnExportInterruptsIt()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 5, QSize(64, 48));
        // Frame 2's picture is a pipe: the job waits there until the test has asked for the
        // stop, so the stop lands in the middle of the job every time.
        const QString pipe = dir.path() + "/film_files/cap/c0002.jpg";
        // The project's copy of frame 2 is replaced by a FIFO. The worker's read of it blocks
        // until a writer opens the pipe below.
        QFile::remove(pipe);
        // mkfifo returns 0 on success; it comes from <sys/stat.h> and is POSIX only.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        MainWindow w(nullptr, noProject);
        openProject(w, path, 5);
        MessageLog log(w);
        w.global()->setExportPicFormat(Ov::ExportPNG);
        w.global()->setExportPath(dir.path() + "/out");
        QDir().mkpath(dir.path() + "/out");
        QVERIFY(w.runMovaRobot(Ov::ExportFrames));
        // Progress reaching 2 means frames 0 and 1 are written and the worker has arrived at the
        // pipe.
        QTRY_COMPARE(w.progressCurrent(), 2);
        QTRY_COMPARE(w.currentRobotJob(), int(Ov::ExportFrames));
        w.breakMovaRobot(QStringLiteral("1"));
        {
            // Opening the pipe for writing releases the blocked worker. It is fed a valid JPEG of
            // the project's 64x48 size, so frame 2 itself can be read. Closing the writer at the
            // end of this block ends the worker's read.
            QFile writer(pipe);
            QVERIFY(writer.open(QIODevice::WriteOnly));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            quadrants(64, 48, 2).save(&buffer, "JPEG");
            writer.write(buffer.data());
        }
        QTRY_VERIFY(idle(w));
        // Frame 2 is still written because the worker was already inside it when the break came;
        // frames 3 and 4 are not written.
        QCOMPARE(files(dir.path() + "/out"),
                 QStringList({"film_000000.png", "film_000001.png", "film_000002.png"}));
        // Said once in the jobs' list, and where the status line shows it with what was written.
        QCOMPARE(log.from(Ov::RobotMessage), QStringList{"Processing image. Robot interrupted"});
        // The message counts the three written frames and names the cleaned export directory, so a
        // temporary path with redundant separators still matches.
        QCOMPARE(log.from(Ov::FileMessage),
                 QStringList{QStringLiteral("3 frames exported to %1/out, not all: Processing "
                                            "image. Robot interrupted")
                                 .arg(QDir::cleanPath(dir.path()))});
        QCOMPARE(w.errorString(), QStringLiteral("Processing image. Robot interrupted"));
        // The interruption is counted as one robot error.
        QCOMPARE(w.robotErrorCount(), 1);
    }

    void renderingReplacesThePlayersFileAndRecordsIt()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3, QSize(320, 280));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 3);
        // The render target is built from the video folder, the render file name and the webp
        // format. The player is pointed at that same file and set playing before the render
        // starts.
        const QString movie = dir.path() + "/film_files/video/movie.webp";
        w.global()->setRenderFormatNameStr(QStringLiteral("webp"));
        w.global()->setRenderFileName(QStringLiteral("movie"));
        w.global()->setWebpSetting(QStringLiteral("lossless"), 0);
        w.global()->setWebpSetting(QStringLiteral("method"), 0);
        w.global()->setPlayerSource(movie);
        w.global()->setPlayerPlaying(true);
        QList<int> states;
        connect(&w, &MainWindow::currentRobotJobChanged, &w,
                [&] { states.append(w.currentRobotJob()); });
        QVERIFY(w.runMovaRobot(Ov::RenderVideo));
        QTRY_VERIFY(idle(w));
        // As in the export cycle, exactly one job value is announced and then NoJob.
        QCOMPARE(states, QList<int>({int(Ov::RenderVideo), int(Ov::NoJob)}));
        // The player let go of the file the render replaced.
        QVERIFY(w.global()->playerSource().isEmpty());
        QVERIFY(!w.global()->playerPlaying());
        // The recorded path is the file the player had, and the render left data in it.
        QCOMPARE(w.global()->lastRenderedPath(), movie);
        QVERIFY(QFileInfo(movie).size() > 0);
    }

    // The render does not replace a read-only animation: it writes one of another name, and the
    // message names that file.
    void aReadOnlyAnimationIsKeptAndTheMessageNamesTheNewFile()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 3, QSize(320, 280));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 3);
        const QString video = dir.path() + "/film_files/video/";
        QDir().mkpath(video);
        QFile old(video + "movie.webp");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        // The guard removes write permission from the old file. Where that cannot be done, the
        // test is skipped rather than failed.
        zvtest::ReadOnlyFile guard(old.fileName());
        if (guard.writable())
            QSKIP("cannot make a read-only file here");
        w.global()->setRenderFormatNameStr(QStringLiteral("webp"));
        w.global()->setRenderFileName(QStringLiteral("movie"));
        w.global()->setWebpSetting(QStringLiteral("lossless"), 0);
        w.global()->setWebpSetting(QStringLiteral("method"), 0);
        MessageLog log(w);
        QVERIFY(w.runMovaRobot(Ov::RenderVideo));
        QTRY_VERIFY(idle(w));
        // Everything in the video folder except the kept file. Exactly one other file must remain,
        // and that file is the render.
        QStringList written = files(video);
        written.removeAll(QStringLiteral("movie.webp"));
        QCOMPARE(written.size(), 1);
        const QString other = video + written.first();
        QCOMPARE(w.global()->lastRenderedPath(), other);
        // The old file still holds exactly its original bytes.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous"));
        // Exactly one warning may name the new file, and it must also name the kept one. On
        // failure, all logged texts are printed.
        const QStringList naming = log.at(Ov::Warning).filter(other);
        QVERIFY2(naming.size() == 1, qPrintable(log.texts.join('\n')));
        QVERIFY2(naming.first().contains(video + "movie.webp"), qPrintable(naming.first()));
    }

    void aKindWithoutWorkerReturnsToIdle()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 1, QSize(64, 48));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 1);
        // The import list can be read right after the start, and the window must still reach idle
        // afterwards.
        QVERIFY(w.runMovaRobot(Ov::GenThumbnails, {"a.png"}, Ov::CapturedImages));
        QCOMPARE(w.robotImportList(), QStringList{"a.png"});
        QTRY_VERIFY(idle(w));
        // Picture import has its worker now; splitting a video still has none.
        QVERIFY(w.runMovaRobot(Ov::SplitVideo, {"b.mp4"}, Ov::NoTarget));
        QCOMPARE(w.robotImportList(), QStringList{"b.mp4"});
        QTRY_VERIFY(idle(w));
        QCOMPARE(w.framesModel()->framesCount(), 1);
    }

    void closingTheWindowDuringAJobStopsIt()
    {
        QTemporaryDir dir;
        // 40 frames at 320x240 keep the export running when the window goes out of scope.
        const QString path = makeProject(dir.path(), "film", 40, QSize(320, 240));
        // QPointer clears itself when the QThread object is deleted. This lets the test check,
        // after the window's scope ends, that the thread went away with it.
        QPointer<QThread> thread;
        {
            MainWindow w(nullptr, noProject);
            openProject(w, path, 40);
            w.global()->setExportPicFormat(Ov::ExportPNG);
            w.global()->setExportPath(dir.path() + "/out");
            QDir().mkpath(dir.path() + "/out");
            QVERIFY(w.runMovaRobot(Ov::ExportFrames));
            QTRY_COMPARE(w.currentRobotJob(), int(Ov::ExportFrames));
            thread = w.robotThread();
            QVERIFY(thread);
        } // a thread destroyed while running would end the process here
        // A null pointer means destroying the window also deleted the thread object.
        QVERIFY(!thread);
        // Any number of files up to all 40 is accepted, because how far the export got before the
        // stop varies from run to run.
        QVERIFY(files(dir.path() + "/out").size() <= 40);
    }

    void aForcedQuitStopsTheJobAndWaits()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "film", 40, QSize(320, 240));
        MainWindow w(nullptr, noProject);
        openProject(w, path, 40);
        w.global()->setExportPicFormat(Ov::ExportPNG);
        w.global()->setExportPath(dir.path() + "/out");
        QDir().mkpath(dir.path() + "/out");
        QVERIFY(w.runMovaRobot(Ov::ExportFrames));
        QTRY_COMPARE(w.currentRobotJob(), int(Ov::ExportFrames));
        // quit(true) is the forced path. The checks that follow run with no wait, so they show the
        // job was stopped and its thread waited for inside this call.
        w.quit(true);
        QVERIFY(!w.robotThread()->isRunning());
        QCOMPARE(w.currentRobotJob(), int(Ov::NoJob));
        QVERIFY(!w.movaRobotThreadStarted());
        // Late reports of the stopped worker change nothing.
        QTest::qWait(50);
        QCOMPARE(w.progressTotal(), 0);
        QCOMPARE(w.currentRobotJob(), int(Ov::NoJob));
    }
};

ZV_TEST_MAIN(TestMainWindowJobs)
#include "tst_mainwindowjobs.moc"
