// The main window's picture import and exposure sheet entry points, as the documents call them:
// dialogs answered by a fake, messages read from the global state's message signal.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "dngfixture.h"
#include "import/importfixtures.h"
#include "import/importplacer.h"
#include "export/movarobot.h"
#include "imaging/rawdecoder.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace
{
// Passed as the argument list of every MainWindow these tests build, including the throwaway one
// in init().
const QStringList noProject{QStringLiteral("ZoetrixVemble")};

// Answers the window's file dialogs from preset fields and records what the most recent open-many
// or save dialog was asked, so tests can check captions, filters and start folders without a user.
class FakeDialogs : public FileDialogs
{
public:
    QString saveAnswer;
    QStringList openAnswers;
    QString lastCaption, lastStart, lastFilter, lastSuffix;
    // Counts only openFileNames and saveFileName calls; printPdfFailures reads zero here as proof
    // that no save dialog was shown.
    int calls = 0;

    // Single-file picks, as in mask import, return the first preset answer, or an empty string
    // when none is set; this path updates neither the call count nor the last-asked fields.
    QString openFileName(const QString &, const QString &, const QString &) override
    {
        return openAnswers.value(0);
    }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &caption, const QString &start,
                              const QString &filter) override
    {
        ++calls;
        lastCaption = caption;
        lastStart = start;
        lastFilter = filter;
        // The whole preset list comes back in the order it was set, so each test decides the
        // picked order.
        return openAnswers;
    }
    QString saveFileName(const QString &caption, const QString &start, const QString &filter,
                         const QString &suffix) override
    {
        ++calls;
        lastCaption = caption;
        lastStart = start;
        lastFilter = filter;
        lastSuffix = suffix;
        // An empty saveAnswer plays a cancelled dialog, which printPdfFailures relies on.
        return saveAnswer;
    }
};

void writeFile(const QString &path, const QByteArray &content)
{
    // The parent folder is created first, so a path under a folder that does not exist yet, such
    // as old_files/camera, can still be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this void helper on failure, so the test goes on but the failure is
    // recorded.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Writes a project with the given number of frames whose captured and thumbnail names are
// f0.jpg/f0_t.jpg, f1.jpg/f1_t.jpg and so on; no picture files are created, only the project file
// and its folders. For example, makeProject(dir, "reel", 8) returns dir/reel.zoxx, and the tests
// then read pictures from dir/reel_files/cap/.
QString makeProject(const QString &dir, const QString &name, int frames)
{
    const QString path = dir + "/" + name + ".zoxx";
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("f%1_t.jpg").arg(i);
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

bool idle(const MainWindow &w)
{
    // Idle means all four at once: no robot job, no robot thread, no progress total and no import
    // placer, so a job that has only just been asked for does not count as finished.
    return w.currentRobotJob() == Ov::NoJob && !w.movaRobotThreadStarted() &&
           w.progressTotal() == 0 && !w.importPlacer();
}

// The captured picture names of the model, row by row.
QStringList capNames(FramesModel *m)
{
    QStringList out;
    for (int i = 0; i < m->framesCount(); ++i)
        out << m->data(m->index(i), Ov::CapFull).toString();
    return out;
}

// The source files whose bytes the captured pictures of the rows hold ("?" for none).
QStringList sourcesOf(FramesModel *m, const QString &capturedDir, const QStringList &candidates)
{
    QStringList out;
    // Imported pictures are stored under new frame_norm_… names, so the source can only be found
    // by matching file bytes against every candidate.
    for (const QString &name : capNames(m)) {
        const QByteArray bytes = zvimport::readBytes(capturedDir + name);
        QString found = QStringLiteral("?");
        for (const QString &c : candidates)
            if (zvimport::readBytes(c) == bytes)
                found = QFileInfo(c).fileName();
        out << found;
    }
    return out;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    // Needs pdftotext on the PATH; without it the output is empty and every contains() check on
    // the text fails.
    p.start("pdftotext", {pdf, "-"});
    // Waits up to 60 seconds, then reads whatever the tool has written.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestMainWindowImport : public QObject
{
    Q_OBJECT

    struct Window {
        std::unique_ptr<MainWindow> w;
        // Raw pointer kept after ownership moves into the window, valid for as long as w lives.
        FakeDialogs *dialogs = nullptr;
        std::unique_ptr<QSignalSpy> messages;
        explicit Window()
        {
            w = std::make_unique<MainWindow>(nullptr, noProject);
            auto d = std::make_unique<FakeDialogs>();
            dialogs = d.get();
            w->setFileDialogs(std::move(d));
            // Each captured signal carries the message kind at argument 0, the level at 1 and the
            // text at 2, as the tests read them.
            messages = std::make_unique<QSignalSpy>(w->global(), &WebcamGlobal::appendMessage);
        }
        bool open(const QString &path)
        {
            // Opening only starts the load; the project counts as open once projectLoaded() turns
            // true, which is awaited for up to 20 seconds.
            if (w->projectFileOpen(path) != Ov::FileIsOk)
                return false;
            return QTest::qWaitFor([this] { return w->projectLoaded(); }, 20000);
        }
        // Starts an import and waits until the window is idle again; false when none started.
        bool waitIdle()
        {
            // Polls idle() for up to 60 seconds; true as soon as every condition holds, false on
            // timeout.
            return QTest::qWaitFor([this] { return idle(*w); }, 60000);
        }
        QStringList messageTexts() const
        {
            QStringList out;
            // Argument 2 of each emitted message is its text.
            for (const QList<QVariant> &m : *messages)
                out << m.at(2).toString();
            return out;
        }
    };

private slots:
    // QML types are registered once, before any window is built.
    void initTestCase() { Startup::registerQmlTypes(); }
    void init()
    {
        MainWindow w(nullptr, noProject);
        // Settings are wiped before every test so remembered folders such as lastcapimportimgdir
        // or lastpdfdir from an earlier test cannot change dialog start folders.
        w.clearSettings();
    }

    // ---- picture import ----

    void replaceModeFromTheCurrentFrame()
    {
        QTemporaryDir dir;
        Window win;
        const QString project = makeProject(dir.path(), "reel", 8);
        QVERIFY(win.open(project));
        FramesModel *m = win.w->framesModel();
        // With replace mode on and the current frame at 4, three pictures take rows 4, 5 and 6
        // instead of being inserted.
        m->setCurrentIndex(4);
        m->setAddInsteadOfReplace(false);
        const QStringList files = zvimport::makeJpegs(dir.path() + "/in", 3);
        win.dialogs->openAnswers = files;
        QSignalSpy detached(win.w.get(), &MainWindow::disconnectModel);
        QSignalSpy attached(win.w.get(), &MainWindow::connectModel);
        // Set when dataChanged is emitted off the GUI thread; DirectConnection runs the lambda on
        // the emitting thread, so the thread check is meaningful.
        bool offThread = false;
        connect(
            m, &QAbstractItemModel::dataChanged, this,
            [&offThread] { offThread = offThread || QThread::currentThread() != qApp->thread(); },
            Qt::DirectConnection);

        QList<int> jobs;
        // Records each job change; a thumbnail job followed by NoJob is expected, with nothing in
        // between.
        connect(win.w.get(), &MainWindow::currentRobotJobChanged, this,
                [&] { jobs << win.w->currentRobotJob(); });
        win.w->importPictures(Ov::CapturedImages);
        QCOMPARE(win.dialogs->lastCaption, QStringLiteral("Select one or more files"));
        QCOMPARE(win.dialogs->lastFilter,
                 QStringLiteral("Images ( *.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif);;"));
        QVERIFY(win.waitIdle());
        QCOMPARE(jobs, (QList<int>{Ov::GenThumbnails, Ov::NoJob}));

        // Frames 4, 5 and 6 take the pictures in the order picked; 7 stays; 6 is current.
        const QStringList names = capNames(m);
        // Still 8 rows: replacing inside the list does not grow it.
        QCOMPARE(names.size(), 8);
        QCOMPARE(names.mid(0, 4), (QStringList{"f0.jpg", "f1.jpg", "f2.jpg", "f3.jpg"}));
        QCOMPARE(names.at(7), QStringLiteral("f7.jpg"));
        const QString cap = dir.path() + "/reel_files/cap/";
        QCOMPARE(sourcesOf(m, cap, files).mid(4, 3),
                 (QStringList{"pic_0.jpg", "pic_1.jpg", "pic_2.jpg"}));
        for (int row = 4; row <= 6; ++row) {
            // Replaced rows get generated names, unlike the untouched f0–f3 and f7.
            QVERIFY(names.at(row).startsWith("frame_norm_00000"));
            QVERIFY(
                QFileInfo::exists(cap + "tmb/" + m->data(m->index(row), Ov::CapTumb).toString()));
        }
        // The last replaced row becomes current.
        QCOMPARE(m->currentIndex(), 6);
        QVERIFY(!offThread);
        // The interface let go of the model for the run and came back once.
        QCOMPARE(detached.size(), 1);
        QCOMPARE(attached.size(), 1);
        // The folder of the picked files is remembered with a trailing slash.
        QCOMPARE(win.w->settings().value("lastcapimportimgdir").toString(), dir.path() + "/in/");
        QVERIFY(win.w->robotImportList().isEmpty());
        QCOMPARE(win.w->robotErrorCount(), 0);
    }

    // Picking one file with the mask flag brings every file that shares its prefix and extension,
    // ordered by number rather than by name or creation.
    void maskBringsTheWholeSequenceInNumberOrder()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "seq", 0)));
        // Created out of order, so the folder's own order is not the numbers' order.
        const QString in = dir.path() + "/in/";
        QStringList made;
        for (const char *name :
             {"shot-10.png", "shot-2.png", "other-1.png", "shot-1.png", "shot-9.jpg"}) {
            QImage img = zvimport::twoTone(32, 24);
            // A different red value per file (0, 40, 80, …) makes every file's bytes unique, so
            // sourcesOf can tell them apart.
            img.setPixel(0, 0, qRgb(int(made.size()) * 40, 0, 0));
            QVERIFY(zvimport::writeBytes(in + name, zvimport::encoded(img, "png")));
            made << in + name;
        }
        win.dialogs->openAnswers = {in + "shot-2.png"};
        win.w->importPictures(Ov::CapturedImages, true);
        QCOMPARE(win.dialogs->lastCaption, QStringLiteral("Select one file"));
        QVERIFY(win.waitIdle());
        FramesModel *m = win.w->framesModel();
        QCOMPARE(sourcesOf(m, dir.path() + "/seq_files/cap/", made),
                 (QStringList{"shot-1.png", "shot-2.png", "shot-10.png"}));
        // Three frames came in, and the last one, row 2, is current.
        QCOMPARE(m->currentIndex(), 2);
    }

    void missingFileIsReportedAndTheJobGoesOn()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "gap", 0)));
        QStringList files = zvimport::makeJpegs(dir.path() + "/in", 3);
        // The middle file disappears after being picked, so the job meets it missing partway
        // through the list.
        QVERIFY(QFile::remove(files.at(1)));
        win.dialogs->openAnswers = files;
        win.w->importPictures(Ov::CapturedImages);
        QVERIFY(win.waitIdle());
        QCOMPARE(win.w->framesModel()->framesCount(), 2);
        QCOMPARE(sourcesOf(win.w->framesModel(), dir.path() + "/gap_files/cap/", files),
                 (QStringList{"pic_0.jpg", "pic_2.jpg"}));
        QCOMPARE(win.messageTexts(),
                 QStringList{"Image '" + files.at(1) +
                             "' does not exists, is not a file or is not readable"});
        // The report comes from the robot and counts as one robot error, while the other two files
        // still arrive in order.
        QCOMPARE(win.messages->first().at(0).toInt(), int(Ov::RobotMessage));
        QCOMPARE(win.w->robotErrorCount(), 1);
    }

    void clipboardOffersOnlyLocalPictures()
    {
        QTemporaryDir dir;
        const QString spaced = dir.path() + "/my shots/take 1.png";
        QVERIFY(zvimport::writeBytes(spaced, zvimport::encoded(zvimport::twoTone(32, 24), "png")));
        QVERIFY(zvimport::writeBytes(dir.path() + "/notes.txt", "text"));
        // The URL is percent-encoded by hand, leaving slashes as they are, so the window has to
        // decode "%20" back to spaces to find the file.
        const QUrl escaped(QStringLiteral("file://") +
                           QString::fromLatin1(QUrl::toPercentEncoding(spaced, "/")));
        QVERIFY(escaped.toString(QUrl::FullyEncoded).contains("%20"));
        // Offers three URLs: a remote one, a local non-picture and the escaped local PNG; only the
        // last should count as a clipboard frame.
        const auto offer = [&] {
            // The clipboard takes ownership of this QMimeData, so a fresh one is made for every
            // offer.
            auto *data = new QMimeData;
            data->setUrls({QUrl(QStringLiteral("http://example.org/pic.png")),
                           QUrl::fromLocalFile(dir.path() + "/notes.txt"), escaped});
            QGuiApplication::clipboard()->setMimeData(data);
        };

        // Without a project the clipboard is not looked at.
        Window none;
        QSignalSpy noOffer(none.w.get(), &MainWindow::weHaveClipboardFrames);
        offer();
        // A window without a project ignores the clipboard: no count and no signal.
        QCOMPARE(none.w->countClipboardFrames(), 0);
        QVERIFY(noOffer.isEmpty());

        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "clip", 2)));
        QSignalSpy offered(win.w.get(), &MainWindow::weHaveClipboardFrames);
        offer();
        // The clipboard change arrives through the event loop, so the test waits for the signal
        // instead of checking at once.
        QTRY_COMPARE(offered.size(), 1);
        QCOMPARE(win.w->countClipboardFrames(), 1);
        QCOMPARE(win.w->clipboardFrames(), QStringList{spaced});

        // Imported as the reference picture of the current frame; the list is used up.
        win.w->framesModel()->setCurrentIndex(1);
        win.w->importClipboardFrames(Ov::ReferenceImages);
        // The offered list is used up as soon as the import is asked for, before the job runs.
        QCOMPARE(win.w->countClipboardFrames(), 0);
        QVERIFY(win.waitIdle());
        FramesModel *m = win.w->framesModel();
        const QString ref = m->data(m->index(1), Ov::RefFull).toString();
        // The reference picture gets a generated name numbered from zero, while the captured names
        // of both rows stay as they were.
        QVERIFY2(ref.startsWith("frame_norm_000000_") && ref.endsWith(".png"), qPrintable(ref));
        QCOMPARE(zvimport::readBytes(dir.path() + "/clip_files/ref/" + ref),
                 zvimport::readBytes(spaced));
        QCOMPARE(capNames(m), (QStringList{"f0.jpg", "f1.jpg"}));
        // Adding a reference picture turns on the model's double-decker view.
        QVERIFY(m->doubleDecker());

        // Discarded: nothing to import.
        offer();
        QTRY_COMPARE(win.w->countClipboardFrames(), 1);
        win.w->clearClipboardFrames();
        QCOMPARE(win.w->countClipboardFrames(), 0);
        win.w->importClipboardFrames(Ov::CapturedImages);
        // Importing with an empty list starts no job, so the window is idle at once without
        // waiting.
        QVERIFY(idle(*win.w));
        QCOMPARE(m->framesCount(), 2);
    }

    void droppedPicturesAreImported()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "drop", 0)));
        // The folder name holds a space and '#', which a careless URL-to-path conversion would cut
        // at the fragment mark.
        const QStringList files = zvimport::makeJpegs(dir.path() + "/in #1", 2);
        QVERIFY(
            win.w->dropUrls({QUrl::fromLocalFile(files.at(1)), QUrl::fromLocalFile(files.at(0))}));
        // A second drop while the first job runs is refused, and the user is told.
        QVERIFY(!win.w->dropUrls({QUrl::fromLocalFile(files.at(0))}));
        QCOMPARE(win.messageTexts(),
                 QStringList{"The pictures were not imported: another job is running. Please "
                             "try again when it has finished."});
        QVERIFY(win.waitIdle());
        // In name order, whatever the order of the drop.
        QCOMPARE(sourcesOf(win.w->framesModel(), dir.path() + "/drop_files/cap/", files),
                 (QStringList{"pic_0.jpg", "pic_1.jpg"}));
        // A picture together with something else is not a picture drop.
        QVERIFY(!win.w->dropUrls(
            {QUrl::fromLocalFile(files.at(0)), QUrl(QStringLiteral("http://example.org/a.png"))}));
        // The refused mixed drop leaves no job behind.
        QVERIFY(idle(*win.w));
    }

    void rawFilesOfTheFramesAreDevelopedAgain()
    {
        // Skipped at run time when no RAW decoder is built in.
        if (!RawDecoder::available())
            QSKIP("built without the RAW library");
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "raw", 3)));
        const QString cap = dir.path() + "/raw_files/cap/";
        // The RAW file sits in cap/raw/ under frame 1's base name; frames 0 and 2 have none.
        QVERIFY(zvtest::writeDng(cap + "raw/f1.cr2", 96, 64));
        FramesModel *m = win.w->framesModel();
        m->setAddInsteadOfReplace(true); // developing again never inserts frames

        // The current frame only: frame 0 has no RAW file, which is said; nothing changes.
        m->setCurrentIndex(0);
        win.w->global()->setUpdateRAWImageType(Ov::UpdateRAWCurrentOnly);
        win.w->updateRAWPreviews();
        QVERIFY(win.waitIdle());
        QCOMPARE(win.messageTexts(), QStringList{"The current frame has no RAW file"});
        // makeProject creates no picture files, so f1.jpg existing would mean something was
        // written.
        QVERIFY(!QFileInfo::exists(cap + "f1.jpg"));

        // Every frame: frame 1 takes the developed picture under its own name.
        win.messages->clear();
        win.w->global()->setUpdateRAWImageType(Ov::UpdateRAWAll);
        win.w->updateRAWPreviews();
        QVERIFY(win.waitIdle());
        QCOMPARE(capNames(m), (QStringList{"f0.jpg", "f1.jpg", "f2.jpg"}));
        // The developed picture keeps frame 1's existing name and takes the RAW file's 96×64 size.
        QCOMPARE(QImage(cap + "f1.jpg").size(), QSize(96, 64));
        const QString thumb = m->data(m->index(1), Ov::CapTumb).toString();
        // Only the thumbnail is renamed, numbered after row 1.
        QVERIFY2(thumb.startsWith("frame_mini_000001_"), qPrintable(thumb));
        QVERIFY(QFileInfo::exists(cap + "tmb/" + thumb));
        QCOMPARE(win.messageTexts(),
                 QStringList{"Successfully updated image '" + cap + "raw/f1.cr2'"});
        // Success is reported at Info level.
        QCOMPARE(win.messages->first().at(1).toInt(), int(Ov::Info));
    }

    void stoppedImportKeepsWhatCameAndSaysSo()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "stop", 0)));
        win.dialogs->openAnswers = zvimport::makeJpegs(dir.path() + "/in", 6);
        QSignalSpy attached(win.w.get(), &MainWindow::connectModel);
        win.w->importPictures(Ov::CapturedImages);
        MovaRobot *robot = win.w->movaRobot();
        // The robot object exists as soon as the import is asked for, so the stop hook can be
        // attached before any frame is stored.
        QVERIFY(robot);
        // Stop on the job's own thread once two frames are stored: the job must end before the
        // third, whatever the speed of either thread.
        std::atomic<int> sent{0};
        connect(
            robot, &MovaRobot::importedFrame, robot,
            [&sent, robot] {
                if (++sent == 2)
                    robot->stop();
            },
            Qt::DirectConnection);
        QVERIFY(win.waitIdle());
        // Exactly two importedFrame signals show that the job stopped before storing a third.
        QCOMPARE(sent.load(), 2);
        QCOMPARE(win.w->framesModel()->framesCount(), 2);
        // The frames already stored stay, and the last of them is current.
        QCOMPARE(win.w->framesModel()->currentIndex(), 1);
        QCOMPARE(win.messageTexts(), QStringList{"Render thumbnails. Robot interrupted"});
        // Even after being stopped, the interface takes the model back exactly once.
        QCOMPARE(attached.size(), 1);
    }

    void closingTheProjectDropsARunningImport()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "gone", 0)));
        win.dialogs->openAnswers = zvimport::makeJpegs(dir.path() + "/in", 8);
        win.w->importPictures(Ov::CapturedImages);
        MovaRobot *robot = win.w->movaRobot();
        QVERIFY(robot);
        // With the default connection across threads, the close runs on the window's thread after
        // the robot has reported its first frame.
        connect(robot, &MovaRobot::importedFrame, win.w.get(), [&win] { win.w->closeProject(); });
        QVERIFY(win.waitIdle());
        QVERIFY(!win.w->projectLoaded());
        // Closing leaves an empty model, even though frames had already come in.
        QCOMPARE(win.w->framesModel()->framesCount(), 0);
    }

    // The job begins a moment after it is asked for; a project opened in between never
    // receives the pictures, nor does the one that was closed.
    void importAskedForAClosedProjectImportsNothing()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "first", 0)));
        const QString second = makeProject(dir.path(), "second", 2);
        const QStringList files = zvimport::makeJpegs(dir.path() + "/in", 3);
        // The job is asked for directly with a fixed file list, and a second project is opened
        // before the job starts.
        QVERIFY(win.w->runMovaRobot(Ov::GenThumbnails, files, Ov::CapturedImages));
        QCOMPARE(win.w->projectFileOpen(second), int(Ov::FileIsOk));
        QVERIFY(win.waitIdle());
        QTRY_VERIFY(win.w->projectLoaded());
        QCOMPARE(capNames(win.w->framesModel()), (QStringList{"f0.jpg", "f1.jpg"}));
        for (const char *cap : {"/first_files/cap", "/second_files/cap"})
            QVERIFY(QDir(dir.path() + cap).entryList({"frame_*"}, QDir::Files).isEmpty());
        // No message mentioning "Target dir" was sent about the project that was closed.
        QVERIFY(win.messageTexts().filter("Target dir").isEmpty());
    }

    void legacyProjectConvertsIntoCapturedFrames()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/old.zox";
        // An old-format project of version 2.5 whose pictures sit in a camera folder instead of
        // cap.
        writeFile(path,
                  "<Project><Version ver=\"2.5\"/><ProjectInfo movieTitle=\"Old\"/></Project>");
        const QString camera = dir.path() + "/old_files/camera/";
        QStringList made;
        for (const char *name : {"f10.jpg", "f9.jpg", "f1.jpg", "notes.txt"}) {
            QImage img = zvimport::twoTone(32, 24);
            // Distinct pixel values (0, 50, 100, 150) give every file different bytes; notes.txt
            // is written as a JPEG but must still be left out because of its name.
            img.setPixel(0, 0, qRgb(int(made.size()) * 50, 0, 0));
            writeFile(camera + name, zvimport::encoded(img, "jpeg", 90));
            made << camera + name;
        }
        Window win;
        QStringList asked;
        const QString newPath = dir.path() + "/new.zoxx";
        // The first hook answers the save-as dialog with newPath and records the caption it was
        // asked; the second hook is left empty.
        win.w->setProjectDialogHooks(
            [&asked, newPath](const QString &caption) {
                asked << caption;
                return newPath;
            },
            {});
        // The status is LegacyFile rather than FileIsOk, and conversion continues in the
        // background until three frames are present.
        QCOMPARE(win.w->projectFileOpen(path), int(Ov::LegacyFile));
        QVERIFY(win.w->legacyProject());
        QVERIFY(QTest::qWaitFor(
            [&] { return idle(*win.w) && win.w->framesModel()->framesCount() == 3; }, 60000));
        FramesModel *m = win.w->framesModel();
        QCOMPARE(sourcesOf(m, dir.path() + "/old_files/cap/", made),
                 (QStringList{"f1.jpg", "f9.jpg", "f10.jpg"}));
        QVERIFY(win.w->projectLoaded());

        // The first save asks for a new name and writes a current project there.
        QVERIFY(win.w->saveProjectXmlFile(Ov::SaveProject));
        // The first save of a converted project asks for a new name once.
        QCOMPARE(asked.size(), 1);
        // Saving reloads the project, so the test waits for the file and for three frames again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return QFileInfo::exists(newPath) && win.w->projectLoaded() &&
                       m->framesCount() == 3;
            },
            60000));
        ProjectFile::Document doc;
        QFile saved(newPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&saved, doc).ok);
        // The saved file has the current root element and the model's frame names.
        QCOMPARE(doc.rootName, QStringLiteral("ZoetrixProject"));
        QCOMPARE(doc.frames.size(), 3);
        QCOMPARE(doc.frames.at(0).capFull, capNames(m).at(0));
    }

    // ---- exposure sheet ----

    void printPdfWritesTheSheetAndRemembersIt()
    {
        QTemporaryDir dir;
        Window win;
        // 79 frames with the start index at 1 are enough to fill two sheet pages.
        QVERIFY(win.open(makeProject(dir.path(), "reel", 79)));
        win.w->framesModel()->setStartIndex(1);
        win.w->global()->setProperty("movieTitle", QStringLiteral("Moon Walk"));
        // The answer has no extension; the window adds .pdf.
        win.dialogs->saveAnswer = dir.path() + "/sheet";
        QVERIFY(win.w->printPDF(0));
        const QString written = dir.path() + "/sheet.pdf";
        QCOMPARE(win.w->global()->property("lastCreatedPDF").toString(), written);
        // Both the global property and the setting keep the full file path, not just its folder.
        QCOMPARE(win.w->settings().value("lastpdfdir").toString(), written);
        QCOMPARE(win.dialogs->lastCaption, QStringLiteral("Save Exposure Sheet as PDF"));
        QCOMPARE(win.dialogs->lastFilter, QStringLiteral("PDF files (*.pdf);;"));
        QCOMPARE(win.dialogs->lastSuffix, QStringLiteral("pdf"));
        // With cleared settings the first dialog starts in the project's folder.
        QCOMPARE(win.dialogs->lastStart, dir.path() + "/");
        const QString text = pdfText(written);
        QVERIFY2(text.contains("Page 2 of 2"), qPrintable(text));
        QVERIFY2(text.contains("Moon Walk"), qPrintable(text));
        // The sheet shows the project file name and the frame count.
        QVERIFY2(text.contains("reel.zoxx | Length: 79"), qPrintable(text));

        // The next sheet starts where the last one was written; capitals in the suffix stay.
        win.dialogs->saveAnswer = dir.path() + "/OTHER.PDF";
        QVERIFY(win.w->printPDF(1));
        // The second dialog starts at the file written last time.
        QCOMPARE(win.dialogs->lastStart, written);
        QVERIFY(QFileInfo::exists(dir.path() + "/OTHER.PDF"));
        // An upper-case .PDF already counts as the suffix, so nothing is appended.
        QVERIFY(!QFileInfo::exists(dir.path() + "/OTHER.PDF.pdf"));
    }

    void printPdfFailures()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "empty", 0)));
        win.dialogs->saveAnswer = dir.path() + "/x.pdf";
        QVERIFY(!win.w->printPDF(0));
        // An empty project is refused before any dialog opens.
        QCOMPARE(win.dialogs->calls, 0);
        QCOMPARE(win.messageTexts(), QStringList{"Can not export data from an empty project"});
        // Reported as a file message at Error level.
        QCOMPARE(win.messages->first().at(0).toInt(), int(Ov::FileMessage));
        QCOMPARE(win.messages->first().at(1).toInt(), int(Ov::Error));

        Window two;
        QVERIFY(two.open(makeProject(dir.path(), "two", 2)));
        // The folder does not exist, so writing fails.
        two.dialogs->saveAnswer = dir.path() + "/missing/folder/x.pdf";
        QVERIFY(!two.w->printPDF(0));
        QVERIFY(two.messageTexts().contains(
            "Cannot save PDF file. Perhaps the file is opened in another application"));
        // A failed write leaves lastCreatedPDF unset.
        QVERIFY(two.w->global()->property("lastCreatedPDF").toString().isEmpty());

        // Cancelled: nothing said, nothing written.
        two.messages->clear();
        two.dialogs->saveAnswer.clear();
        QVERIFY(!two.w->printPDF(0));
        // A cancelled dialog returns false without any message.
        QVERIFY(two.messages->isEmpty());
    }

    // A read-only sheet is kept (its permission bits decide, whoever runs the program): the new
    // one is written beside it with the time in its name, and the window says which.
    void printPdfBesideAReadOnlySheet()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "reel", 3)));
        const QString locked = dir.path() + "/sheet.pdf";
        {
            QFile f(locked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        // Only read bits remain, so the existing file cannot be opened for writing and must be
        // kept.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
        win.dialogs->saveAnswer = locked;
        QVERIFY(win.w->printPDF(0));
        const QString written = win.w->global()->property("lastCreatedPDF").toString();
        // The new sheet keeps the chosen name as its prefix and the .pdf suffix, but is written to
        // another path.
        QVERIFY(written != locked && written.startsWith(dir.path() + "/sheet") &&
                written.endsWith(".pdf"));
        QVERIFY2(pdfText(written).contains("reel.zoxx"), qPrintable(written));
        QFile kept(locked);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The read-only file still holds its earlier bytes.
        QCOMPARE(kept.readAll(), QByteArray("earlier"));
        const QStringList said = win.messageTexts();
        // A single message names both the kept file and the new one.
        QVERIFY2(said.size() == 1 && said.first().contains(locked) &&
                     said.first().contains(written),
                 qPrintable(said.join('\n')));
    }
};

ZV_TEST_MAIN(TestMainWindowImport)
#include "tst_mainwindowimport.moc"
