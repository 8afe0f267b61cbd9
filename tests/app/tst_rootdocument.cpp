// The root document on the real main window: keys, message lists, the dialog slot, layouts and
// the device list, each as a table where the behaviour is one.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "guides/curves.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
// Records the picture dialogs asked for and chooses nothing.
class AskedDialogs : public FileDialogs
{
public:
    // Points at the test's own counter; only openFileNames increments it, so it has to be set
    // before the window can ask for pictures.
    int *asked = nullptr;
    // The single-file and directory requests return empty without counting, so the counter
    // measures only the multi-picture request that the import path makes.
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override
    {
        ++*asked;
        return {};
    }
};


// Reads the project file at path and returns the capFull name of every frame in file order; a file
// that cannot be opened gives an empty list, so a size check then fails instead of crashing.
QStringList xmlFrames(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    ProjectFile::Document doc;
    ProjectFile::read(&f, doc, false);
    QStringList names;
    for (const ProjectFile::Frame &fr : std::as_const(doc.frames))
        names << fr.capFull;
    return names;
}

// Finds the model by object name under the root, looks up the role named "comment" (-1 when the
// model has no such role) and returns row i as text; a missing model gives an empty string.
QString messageAt(QObject *root, const char *model, int i)
{
    auto *m = qobject_cast<QAbstractItemModel *>(root->findChild<QObject *>(QLatin1String(model)));
    if (!m)
        return {};
    const int role = m->roleNames().key("comment", -1);
    return m->data(m->index(i, 0), role).toString();
}

// Reads the QML "count" property; -1 marks a model that was not found, which keeps it apart from a
// model that exists but is empty (0).
int modelCount(QObject *root, const char *model)
{
    auto *m = root->findChild<QObject *>(QLatin1String(model));
    return m ? m->property("count").toInt() : -1;
}
} // namespace

// Every test opens its own MainWindow, so no key press, message or layout state carries over from
// one row to the next; only the camera source made in initTestCase is shared.
class TestRootDocument : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the file-backed camera built once in initTestCase; the capture test connects to it
    // through the device list.
    QString m_cameraSource;

    // An empty project path opens the window with no project, which the root-only tests use.
    std::unique_ptr<MainWindow> openWindow(const QString &project = {}) { return uifix::openWindow(project); }

private slots:
    // QML types are registered before any window loads its document; the camera source is both set
    // on the command line object and exported, so the two ways the program finds it agree.
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        m_cameraSource = uifix::makeCameraSource(m_dir.path() + "/camera", 40);
        CommandLine::setActiveCameraSource(m_cameraSource);
        // The device list reads it from the environment, as the program hands it on.
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(m_cameraSource));
    }

    // ---- keys ----
    void keyGivesSignal_data()
    {
        // Each row gives a key, its modifiers as an int and the normalized signature of a
        // WebcamGlobal signal that the key must emit at least once.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("signal");
        // Modifiers are kept as plain ints because the column is int; keyGivesSignal turns them
        // back into Qt::KeyboardModifiers.
        const int none = Qt::NoModifier;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << QByteArray("timelineGotoStart()");
        QTest::newRow("End") << int(Qt::Key_End) << none << QByteArray("timelineGotoEnd()");
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << QByteArray("timelineSelectFrame()");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QByteArray("timelineDeleteFrames()");
        QTest::newRow("Left") << int(Qt::Key_Left) << none << QByteArray("timelinePrevFrame()");
        QTest::newRow("Right") << int(Qt::Key_Right) << none << QByteArray("timelineNextFrame()");
        QTest::newRow("Shift+Right selects") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QByteArray("timelineSelectFrame()");
        QTest::newRow("-") << int(Qt::Key_Minus) << none << QByteArray("timelineHideAddBox()");
        QTest::newRow("=") << int(Qt::Key_Equal) << none << QByteArray("timelineShowAddBox()");
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier) << QByteArray("timelineFrameDuplicate()");
        // Ctrl with = and - reaches the focus signals, while the bare keys (the rows above) reach
        // the add-box signals, so the modifier alone picks the target.
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << QByteArray("focusNear1()");
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << QByteArray("focusFar1()");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << QByteArray("globalDismiss()");
        // Escape is listed twice: one press has to raise both the global and the timeline dismiss
        // signals.
        QTest::newRow("Escape timeline") << int(Qt::Key_Escape) << none << QByteArray("timelineDismiss()");
        QTest::newRow("F5 connects") << int(Qt::Key_F5) << none << QByteArray("capturingDeviceConnect()");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << QByteArray("switchDisplayTab()");
        // Tab and Space share one signal; each row checks its own key.
        QTest::newRow("Space") << int(Qt::Key_Space) << none << QByteArray("switchDisplayTab()");
        QTest::newRow("Shift") << int(Qt::Key_Shift) << none << QByteArray("key_Shift()");
        QTest::newRow("Control") << int(Qt::Key_Control) << none << QByteArray("key_Control()");
        QTest::newRow("Alt") << int(Qt::Key_Alt) << none << QByteArray("key_Alt()");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QByteArray("key_Backspace()");
        QTest::newRow("MediaPlay") << int(Qt::Key_MediaPlay) << none << QByteArray("key_MediaPlay()");
        QTest::newRow("MediaPause") << int(Qt::Key_MediaPause) << none << QByteArray("key_MediaPause()");
        QTest::newRow("MediaTogglePlayPause") << int(Qt::Key_MediaTogglePlayPause) << none << QByteArray("key_MediaTogglePlayPause()");
        QTest::newRow("MediaStop") << int(Qt::Key_MediaStop) << none << QByteArray("key_MediaStop()");
        QTest::newRow("MediaRecord") << int(Qt::Key_MediaRecord) << none << QByteArray("key_MediaRecord()");
        QTest::newRow("MediaNext") << int(Qt::Key_MediaNext) << none << QByteArray("key_MediaNext()");
        QTest::newRow("MediaPrevious") << int(Qt::Key_MediaPrevious) << none << QByteArray("key_MediaPrevious()");
        QTest::newRow("Ctrl+] (media next)") << int(Qt::Key_BracketRight) << int(Qt::ControlModifier) << QByteArray("key_MediaNext()");
        QTest::newRow("Ctrl+[ (media previous)") << int(Qt::Key_BracketLeft) << int(Qt::ControlModifier) << QByteArray("key_MediaPrevious()");
        // Pressing and releasing A has no signal of its own here; the row checks that the release
        // still reports keysReleased.
        QTest::newRow("key release") << int(Qt::Key_A) << none << QByteArray("keysReleased()");
    }

    // Runs one row: the signal is found by signature, so a mistyped signature fails with its name
    // rather than spying on nothing; the spy accepts any number of emissions above zero.
    void keyGivesSignal()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, signal);
        zvtest::QmlWarningCollector collector;
        auto w = openWindow();
        QVERIFY(w);
        collector.watch(w->engine());
        const int index = w->global()->metaObject()->indexOfSignal(signal.constData());
        QVERIFY2(index >= 0, signal.constData());
        QSignalSpy spy(w->global(), w->global()->metaObject()->method(index));
        uifix::key(*w, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.count() > 0, true);
        // Any QML warning raised while the key was handled fails the row and is printed in full.
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    // "what" picks both the extra setup and the check in keyGivesCall; "expected" is text and is
    // read as an int where a count is checked. Starting from 4 frames: Ctrl+A selects 4, Ctrl+Z
    // undoes the extra frame back to 4, Ctrl+D gives 5 and two Delete presses give 3.
    void keyGivesCall_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("P") << int(Qt::Key_P) << none << "dialog" << "PropertiesDialog.qml";
        QTest::newRow("F12") << int(Qt::Key_F12) << none << "dialog" << "PropertiesDialog.qml";
        QTest::newRow("F3") << int(Qt::Key_F3) << none << "dialog" << "LastProjects.qml";
        QTest::newRow("F6") << int(Qt::Key_F6) << none << "state" << "captureUIisOn_maximized";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "selected" << "4";
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "frames" << "4";
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << "preview" << "true";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "saved" << "4";
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << "printScreen" << "true";
        QTest::newRow("Delete twice") << int(Qt::Key_Delete) << none << "deleteTwice" << "3";
        QTest::newRow("Return armed deletes") << int(Qt::Key_Return) << none << "returnArmed" << "3";
        QTest::newRow("Ctrl+D duplicates current") << int(Qt::Key_D) << ctrl << "frames" << "5";
        QTest::newRow("Ctrl+I asks what to import, then for pictures")
            << int(Qt::Key_I) << ctrl << "importAsked"
            << "1";
        QTest::newRow("Backspace removes the guide point") << int(Qt::Key_Backspace) << none << "guidePoints" << "3";
    }

    // Builds a 4-frame project for each row, sets the current frame to 2, prepares what the row
    // needs, presses the key, then checks the one value named by "what".
    void keyGivesCall()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "keys", 4);
        zvtest::QmlWarningCollector collector;
        auto w = openWindow(path);
        QVERIFY(w);
        collector.watch(w->engine());
        FramesModel *f = w->framesModel();
        QCOMPARE(f->framesCount(), 4);
        // Index 2 is the frame Ctrl+D duplicates; rows that need another frame set it again below.
        f->setCurrentIndex(2);
        // Ctrl+Z needs an undo step, so an empty frame is appended first and awaited: 4 becomes 5,
        // and undo is expected to bring it back to 4.
        if (key == Qt::Key_Z) {
            // Something to undo: one empty frame more.
            f->appendFrame({}, false, 0);
            QTRY_COMPARE(f->framesCount(), 5);
        }
        // The first Delete on frame 1 only arms the deletion (deletionConfirmed turns true); the
        // Return pressed afterwards is what removes the frame, 4 to 3.
        if (what == "returnArmed") {
            f->setCurrentIndex(1);
            uifix::key(*w, Qt::Key_Delete);
            QVERIFY(f->deletionConfirmed());
        }
        // The first Delete must leave all 4 frames; the second press, sent with the other keys
        // below, deletes one, leaving 3.
        if (what == "deleteTwice") {
            f->setCurrentIndex(1);
            uifix::key(*w, key);
            QCOMPARE(f->framesCount(), 4);
        }
        // Ctrl+S is checked on a project marked changed, so saving has to clear the flag and write
        // all 4 frames to the file.
        if (what == "saved")
            w->global()->setProjectChanged(true);
        // Counts picture requests; it stays 0 unless the import row installs AskedDialogs.
        int asked = 0;
        if (what == "importAsked") {
            auto dialogs = std::make_unique<AskedDialogs>();
            dialogs->asked = &asked;
            w->setFileDialogs(std::move(dialogs));
        }
        // newRect adds a four-point guide; with point 1 current, Backspace is expected to leave 3
        // points.
        if (what == "guidePoints") {
            w->curves()->newRect(10, 10, 100, 100);
            QCOMPARE(w->curves()->count(), 4);
            w->curves()->setCurrentIndex(1);
            QCOMPARE(w->curves()->currentIndex(), 1);
        }
        // The key under test, sent once with the row's modifiers.
        uifix::key(*w, key, Qt::KeyboardModifiers(modifiers));
        // Counts that may change after the event loop runs use QTRY_COMPARE; the dialog, state and
        // preview values are read at once.
        if (what == "dialog")
            QCOMPARE(w->qmlDialogUrl(), expected);
        else if (what == "state")
            QCOMPARE(w->global()->mainTabsState(), expected);
        else if (what == "selected")
            QTRY_COMPARE(f->selectedCount(), expected.toInt());
        else if (what == "frames" || what == "deleteTwice" || what == "returnArmed")
            QTRY_COMPARE(f->framesCount(), expected.toInt());
        else if (what == "preview")
            QCOMPARE(w->prevWndwVisible(), true);
        else if (what == "saved") {
            // Saving clears the changed flag and the file read back holds the same 4 frame names.
            QCOMPARE(w->global()->projectChanged(), false);
            QCOMPARE(xmlFrames(path).size(), expected.toInt());
        } else if (what == "guidePoints")
            QCOMPARE(w->curves()->count(), expected.toInt());
        else if (what == "importAsked") {
            // First the import dialog; confirmed, it asks for the pictures.
            QCOMPARE(w->qmlDialogUrl(), QStringLiteral("ConfirmImagesImportDialog.qml"));
            QCOMPARE(asked, 0);
            uifix::key(*w, Qt::Key_Return);
            QCOMPARE(asked, expected.toInt());
            QTRY_COMPARE(w->qmlDialogUrl(), QString());
        } else if (what == "printScreen")
            QCOMPARE(uifix::item(*w, "keyShortcuts")->property("printScreenMode").toBool(), true);
        // Any QML warning raised by a row fails it, whatever the row checked.
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    // Captures one frame from the file camera into a 30-frame project and checks the model, the
    // saved file, the picture on disk and that the strip scrolls to the new frame.
    void returnCapturesOneFrame()
    {
        QTemporaryDir dir;
        // More frames than the strip shows, so showing the end means scrolling.
        const int frames = 30;
        const QString path = uifix::makeProject(dir.path(), "shoot", frames);
        auto w = openWindow(path);
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        FramesModel *f = w->framesModel();
        // Append mode puts the shot after the last frame, so the counts below expect frames + 1,
        // that is 31, and the new frame sits at index 30.
        f->setCaptureMode(Ov::CaptureModeAppend);
        auto *timeline = uifix::item(*w, "timelineDocument");
        QVERIFY(timeline);
        // The strip goes to the end once the project is loaded; Home brings it back.
        QTRY_VERIFY_WITH_TIMEOUT(timeline->property("leftMostIndex").toInt() > 0, 5000);
        uifix::key(*w, Qt::Key_Home);
        QTRY_COMPARE(timeline->property("leftMostIndex").toInt(), 0);
        // The file camera is chosen once the device list has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!w->rootObject()->property("camerasList").toList().isEmpty(), 10000);
        emit g->capturingDeviceConnect();
        QTRY_VERIFY_WITH_TIMEOUT(g->connected(), 15000);
        QTRY_VERIFY(g->ready());

        // A frame being saved: nothing. (A shot still being written does not hold the next one
        // back: that one queues, see tst_capturequeue.)
        g->setSavingFrame(true);
        QSignalSpy shots(g, &WebcamGlobal::captureFrame);
        uifix::key(*w, Qt::Key_Return);
        QCOMPARE(shots.count(), 0);
        g->setSavingFrame(false);

        // With the flag cleared, one Return gives exactly one captureFrame.
        uifix::key(*w, Qt::Key_Return);
        QCOMPARE(shots.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(f->framesCount(), frames + 1, 15000);
        // -1 is the value capturingInprogress is expected to return once the shot has finished.
        QTRY_COMPARE(g->capturingInprogress(), -1);
        // The project file holds the new frame, and is well formed.
        QTRY_COMPARE_WITH_TIMEOUT(xmlFrames(path).size(), frames + 1, 10000);
        // xmllint is run only when it is found on the path; exit code 0 means the project file
        // parsed as well-formed XML.
        if (!QStandardPaths::findExecutable("xmllint").isEmpty())
            QCOMPARE(QProcess::execute("xmllint", {"--noout", path}), 0);
        // The last frame name in the file must exist as a picture under the full-size capture
        // folder.
        QVERIFY(QFileInfo::exists(w->capFullDirPath() + xmlFrames(path).last()));
        // The strip shows the end: the new frame lies inside the visible strip.
        QTRY_VERIFY(timeline->property("leftMostIndex").toInt() > 0);
        auto *view = uifix::item(*w, "framesView");
        QVERIFY(view);
        // The view's own rectangle is mapped into scene coordinates so it can be compared with the
        // new frame's centre, which uifix::frameCentre gives for index 30.
        const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QTRY_VERIFY(shown.contains(uifix::frameCentre(*w, frames)));
        // Disconnecting and waiting releases the file camera before the window is destroyed.
        emit g->capturingDeviceDisconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!g->connected(), 10000);
    }

    // The frame-name mask is user text: it may not steer the shot out of the project folder.
    void frameNameMaskIsCleaned_data()
    {
        // Each mask must produce a file name starting with prefix: "../../escape/x" loses its
        // slashes but keeps its dots, giving "....escapex"; a mask with nothing usable left falls
        // back to "frame"; a space becomes an underscore.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("path") << "../../escape/x" << "....escapex";
        QTest::newRow("nothing left") << "/\\#?" << "frame";
        QTest::newRow("plain") << "take 1" << "take_1";
    }

    // Marking the camera ready without connecting it lets doCaptureFrame emit captureFrame at
    // once; its second and third arguments are the full-size and thumbnail paths.
    void frameNameMaskIsCleaned()
    {
        QFETCH(QString, mask);
        QFETCH(QString, prefix);
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "mask", 1);
        auto w = openWindow(path);
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setReady(true);
        g->setUseFrameNameMask(true);
        g->setFrameNameMask(mask);
        QSignalSpy shots(g, &WebcamGlobal::captureFrame);
        emit g->doCaptureFrame();
        QCOMPARE(shots.count(), 1);
        const QString full = shots.at(0).at(1).toString();
        const QString tumb = shots.at(0).at(2).toString();
        // Parent folders are compared as absolute paths with a trailing slash, so a shot in a
        // subfolder or outside the capture folder fails.
        QCOMPARE(QFileInfo(full).absolutePath() + "/", QDir(w->capFullDirPath()).absolutePath() + "/");
        QCOMPARE(QFileInfo(tumb).absolutePath() + "/", QDir(w->capTumbDirPath()).absolutePath() + "/");
        QVERIFY2(QFileInfo(full).fileName().startsWith(prefix), qPrintable(full));
        // The pending full-size name must start with the cleaned prefix as well.
        QVERIFY(g->unsavedCapturedFull().startsWith(prefix));
    }

    // A progress total above 0 opens LoadDialog and Escape must not close it; a total of 0 closes
    // it, and after that Escape closes an ordinary dialog.
    void escapeKeepsDialogWhileProgressShown()
    {
        auto w = openWindow();
        QVERIFY(w);
        w->setProgressTotal(5);
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("LoadDialog.qml"));
        uifix::key(*w, Qt::Key_Escape);
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("LoadDialog.qml"));
        w->setProgressTotal(0);
        QCOMPARE(w->qmlDialogUrl(), QString());
        // Without progress Escape closes a dialog.
        w->setQmlDialogUrl(QStringLiteral("About.qml"));
        uifix::key(*w, Qt::Key_Escape);
        QCOMPARE(w->qmlDialogUrl(), QString());
    }

    // ---- root ----
    void messagesKeepTheNewest23()
    {
        // 24 common notes fill the message list past its limit: 23 remain, newest first, so row 0
        // is "note 24", row 22 is "note 2" and "note 1" is gone. The empty text and the message of
        // type 9 must not take row 0, and the robot error goes only to the robot list.
        auto w = openWindow();
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        for (int i = 1; i <= 24; ++i)
            emit g->appendMessage(Ov::CommonMessage, Ov::Info, QStringLiteral("note %1").arg(i));
        emit g->appendMessage(Ov::RobotMessage, Ov::Error, QStringLiteral("job failed"));
        emit g->appendMessage(Ov::CommonMessage, Ov::Info, QString());
        emit g->appendMessage(Ov::CommonMessage, 9, QStringLiteral("bad type"));
        QCOMPARE(modelCount(w->rootObject(), "messagesModel"), 23);
        QCOMPARE(messageAt(w->rootObject(), "messagesModel", 0), QStringLiteral("note 24"));
        QCOMPARE(messageAt(w->rootObject(), "messagesModel", 22), QStringLiteral("note 2"));
        QCOMPARE(modelCount(w->rootObject(), "robotMessgModel"), 1);
        // The robot entry is matched by its end, since only the tail of its text is checked.
        QVERIFY(messageAt(w->rootObject(), "robotMessgModel", 0).endsWith(QStringLiteral("job failed")));
    }

    void progressRule_data()
    {
        // Each row opens the dialog with a total of 3, sets the error count, then sets the final
        // total. 10 keeps LoadDialog, 0 closes it, and 0 with 2 errors keeps it open.
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("progress opens") << 10 << 0 << "LoadDialog.qml";
        QTest::newRow("done closes") << 0 << 0 << "";
        QTest::newRow("errors keep it") << 0 << 2 << "LoadDialog.qml";
    }

    void progressRule()
    {
        QFETCH(int, total);
        QFETCH(int, errors);
        QFETCH(QString, dialog);
        auto w = openWindow();
        QVERIFY(w);
        w->setProgressTotal(3);
        w->setRobotErrorCount(errors);
        w->setProgressTotal(total);
        QCOMPARE(w->qmlDialogUrl(), dialog);
    }

    // Opening a path that does not exist under the temporary folder must post the not-found
    // message as the newest entry.
    void missingProjectIsReported()
    {
        auto w = openWindow();
        QVERIFY(w);
        uifix::call(w->rootObject(), "openProject", {m_dir.path() + "/nothing/here.zoxx"});
        QCOMPARE(messageAt(w->rootObject(), "messagesModel", 0), QStringLiteral("File: Project file not found"));
    }

    // "Project loaded" follows the frames, and a stopped load never claims it.
    void projectLoadedIsPostedWhenLoaded()
    {
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "big", 3000, false);
        auto w = openWindow();
        QVERIFY(w);
        uifix::call(w->rootObject(), "openProject", {path});
        if (!w->projectLoaded())
            QCOMPARE(modelCount(w->rootObject(), "messagesModel"), 0);
        // Up to 20 s for the load; the loaded message must then be the newest entry.
        QTRY_VERIFY_WITH_TIMEOUT(w->projectLoaded(), 20000);
        QTRY_COMPARE(messageAt(w->rootObject(), "messagesModel", 0), QStringLiteral("File: Project loaded"));

        // Stopped at once: the project never loads and nothing says it did.
        w->closeProject();
        // A second window opens the same project and stops it at once when it has not already
        // loaded; after 300 ms a "Project loaded" entry is tolerated only if loading really
        // completed.
        auto w2 = openWindow();
        QVERIFY(w2);
        uifix::call(w2->rootObject(), "openProject", {path});
        if (!w2->projectLoaded()) {
            w2->stopLoadingProject();
            QTest::qWait(300);
            for (int i = 0; i < modelCount(w2->rootObject(), "messagesModel"); ++i)
                QVERIFY(messageAt(w2->rootObject(), "messagesModel", i) != QStringLiteral("File: Project loaded")
                        || w2->projectLoaded());
        }
    }

    // switchLayout adds "_" plus the mode to the state on the first call and returns to the base
    // state on the second; a state that already carries the other suffix gets the new one instead,
    // and the docs state never changes.
    void layoutSwitch_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("twice");
        QTest::newRow("maximise") << "captureUIisOn" << "maximized" << "captureUIisOn_maximized" << "captureUIisOn";
        QTest::newRow("compact") << "timingUIisOn" << "compacted" << "timingUIisOn_compacted" << "timingUIisOn";
        QTest::newRow("other suffix") << "captureUIisOn_compacted" << "maximized" << "captureUIisOn_maximized" << "captureUIisOn";
        QTest::newRow("docs ignored") << "docsUIisOn" << "maximized" << "docsUIisOn" << "docsUIisOn";
    }

    void layoutSwitch()
    {
        QFETCH(QString, start);
        QFETCH(QString, mode);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        auto w = openWindow();
        QVERIFY(w);
        w->global()->setMainTabsState(start);
        uifix::call(w->rootObject(), "switchLayout", {mode});
        QCOMPARE(w->global()->mainTabsState(), once);
        uifix::call(w->rootObject(), "switchLayout", {mode});
        QCOMPARE(w->global()->mainTabsState(), twice);
    }

    // Setting the tab state also sets the active tab and which panes are visible: timing shows the
    // render pane and hides the capture controls, capture shows them again.
    void tabStateSetsTab()
    {
        auto w = openWindow();
        QVERIFY(w);
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QCOMPARE(w->global()->currentActiveTab(), int(Ov::TimingTab));
        QVERIFY(uifix::item(*w, "renderPane")->isVisible());
        QVERIFY(!uifix::item(*w, "captureControlsPane")->isVisible());
        w->global()->setMainTabsState(QStringLiteral("captureUIisOn"));
        QCOMPARE(w->global()->currentActiveTab(), int(Ov::CaptureTab));
        QVERIFY(uifix::item(*w, "captureControlsPane")->isVisible());
    }

    // The user's camera stays chosen while it is listed; else the first of the chosen kind.
    void deviceListKeepsTheChosenCamera_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QVariantList>("devices");
        QTest::addColumn<int>("expected");
        auto dev = [](const QString &name, int index) {
            return QVariant(QVariantMap{{"name", name}, {"index", index}});
        };
        QTest::newRow("kept while listed") << 2 << QVariantList{dev("USB Camera", 0), dev("USB Camera", 2)} << 2;
        QTest::newRow("gone: first") << 5 << QVariantList{dev("USB Camera", 1), dev("USB Camera", 3)} << 1;
        QTest::newRow("empty list keeps") << 4 << QVariantList{} << 4;
    }

    // applyDevicesList must emit capturingDevicesListChanged exactly once, and camerasList must
    // hold as many entries as were passed in.
    void deviceListKeepsTheChosenCamera()
    {
        QFETCH(int, chosen);
        QFETCH(QVariantList, devices);
        QFETCH(int, expected);
        auto w = openWindow();
        QVERIFY(w);
        w->global()->setCamindex(chosen);
        QSignalSpy listed(w->global(), &WebcamGlobal::capturingDevicesListChanged);
        uifix::call(w->rootObject(), "applyDevicesList", QVariantList{QVariant(devices)});
        QCOMPARE(w->global()->camindex(), expected);
        QCOMPARE(listed.count(), 1);
        QCOMPARE(w->rootObject()->property("camerasList").toList().size(), devices.size());
    }

};

ZV_TEST_MAIN(TestRootDocument)
#include "tst_rootdocument.moc"
