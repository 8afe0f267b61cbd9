// What the real window says at the end of things a user starts, and the windows and dialogs
// around them: every export says where it wrote and how many frames, the end of a file camera is
// no hardware fault, the scopes window is named after what it shows and closes from its button
// or Escape, save with cleanup is offered with what it removes, and About names the version and
// every linked library with its licence.
#include "app/startup.h"
#include "app/subwindow.h"
#include "capturefixture.h"
#include "core/appidentity.h"
#include "core/commandline.h"
#include "core/linkedlibraries.h"
#include "project/projectlayout.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include <opencv2/videoio.hpp>

namespace
{

// Reads column 0 of `row` under the role the model names "comment". `roleNames().key` gives -1
// when the model has no role of that name, so the look-up never throws.
QString messageText(QAbstractItemModel *m, int row)
{
    return m->data(m->index(row, 0), m->roleNames().key("comment", -1)).toString();
}

// Same look-up as messageText, but under the role named "type". The result is compared with Ov
// message kinds such as Ov::Info and Ov::Error.
int messageType(QAbstractItemModel *m, int row)
{
    return m->data(m->index(row, 0), m->roleNames().key("type", -1)).toInt();
}

// findChild searches the root object's whole QObject tree by objectName. The cast gives null when
// nothing has that name or the object found is not an item model, and callers check `robot &&`
// before using it.
QAbstractItemModel *messageModel(MainWindow &w, const char *name)
{
    return qobject_cast<QAbstractItemModel *>(
        w.rootObject()->findChild<QObject *>(QLatin1String(name)));
}

// A short video file of numbered pictures, as a camera stand-in.
QString writeVideo(const QString &path, int frames)
{
    // Writes Motion-JPEG at 25 pictures a second and 320 x 240. Each picture below is drawn at
    // that same size, so every written frame matches the writer's size.
    cv::VideoWriter out(QFile::encodeName(path).toStdString(),
                        cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25, cv::Size(320, 240));
    // An empty string means the writer could not open. The caller tests `source.isEmpty()` and
    // stops there.
    if (!out.isOpened())
        return {};
    // Pictures are numbered from 1, as makeCameraSource numbers its PNG sequence, so both camera
    // sources show the same numbers.
    for (int i = 1; i <= frames; ++i) {
        // BGR888 gives the three-byte blue-green-red layout a CV_8UC3 matrix holds. For 320 pixels
        // that is 960 bytes a row.
        const QImage img =
            uifix::picture(i, QSize(320, 240)).convertToFormat(QImage::Format_BGR888);
        // The matrix wraps the image's own bytes. bytesPerLine is passed as the step so any row
        // padding in the QImage is skipped. The image outlives the write because it is declared in
        // the loop body.
        out.write(cv::Mat(img.height(), img.width(), CV_8UC3, const_cast<uchar *>(img.constBits()),
                          size_t(img.bytesPerLine())));
    }
    // Returns the path so the caller can use it directly as the camera source.
    return path;
}

// Sums the sizes of every file, hidden ones included, in all subfolders. Folders add nothing
// themselves, so a folder holding no files sums to 0.
qint64 bytesIn(const QString &folder)
{
    qint64 total = 0;
    // The Hidden flag keeps dot-files in the count, so a cleanup that removes them is seen in the
    // before/after comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

// Builds a path relative to the parent of the folder named by ZV_TEST_DATA_DIR. The packaging
// files the last test reads are looked up this way.
QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("ZV_TEST_DATA_DIR") + QStringLiteral("/../") + relative;
}

// Returns an empty string when the file cannot be opened. The callers' `contains` checks then
// fail, rather than the test stopping on an error.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each test opens its own main window over a project in a temporary folder and watches what the
// user would see. init clears the stored settings first, so a placement or tab saved by one test
// cannot reach the next.
class TestWindowResults : public QObject, public timingfix::Window
{
    Q_OBJECT

    SubWindow *scopesWindow(MainWindow &w)
    {
        // Finds the scopes window among the open sub-windows by its group name. The tests treat
        // null as "the scopes window is closed".
        for (SubWindow *s : w.subWindows())
            if (s->groupName() == QLatin1String("oscilloscopeWindow"))
                return s;
        return nullptr;
    }

private slots:
    // Registers the QML types once, before any window loads its documents.
    void initTestCase() { Startup::registerQmlTypes(); }
    void init()
    {
        // Clears the settings stored under the program's organisation and application names. The
        // scopes test depends on this, because it checks a placement it saved itself.
        QSettings(QLatin1String(AppIdentity::OrganisationName),
                  QLatin1String(AppIdentity::ApplicationName))
            .clear();
        // Paired with tearDownWindowTests in cleanup, so every test function starts and ends the
        // same way.
        setUpWindowTests();
    }
    void cleanup() { tearDownWindowTests(); }

    // ---- exports ----

    void exportSaysWhereAndHowMany_data()
    {
        // `result` is the objectName of the result panel. Its parts are found by appending to it,
        // e.g. "animationResult" becomes "animationResultText" and "animationResultShowInFolder".
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("animation");
        // Each row names the tab to open, the button that starts the job, and whether the job is
        // an animation.
        QTest::newRow("animated WebP") << "paneTab0"
                                       << "createAnimation"
                                       << "animationResult" << true;
        QTest::newRow("picture sequence") << "paneTab1"
                                          << "startExport"
                                          << "sequenceResult" << false;
    }
    void exportSaysWhereAndHowMany()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QString, result);
        QFETCH(bool, animation);
        // The temporary folder and everything exported into it are removed when the test returns.
        QTemporaryDir dir;
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "said", 4));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setRenderFileName(QStringLiteral("said"));
        g->setWebpSetting(QStringLiteral("lossless"), 0);
        g->setWebpSetting(QStringLiteral("method"), 0);
        // The path is cleaned so it matches, character for character, the folder the export
        // reports.
        const QString out = QDir::cleanPath(dir.path() + QStringLiteral("/out"));
        QDir().mkpath(out);
        // The export path is stored with a trailing slash, while the expected message quotes `out`
        // without one.
        g->setExportPath(out + QLatin1Char('/'));
        // With range-only off, every frame is exported. The range is still set so the timeline
        // holds all four.
        g->setExportFramesInRangeOnly(false);
        FramesModel *f = w->framesModel();
        // The range end is inclusive: start 0 and end 3 give 4 frames, which the next check waits
        // for.
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(3);
        QTRY_COMPARE(f->timelineRangeSize(), 4);

        click(*w, tab.toLatin1().constData());
        // Before any export, the result panel must not be shown.
        QVERIFY(!item(*w, result.toLatin1().constData())->isVisible());
        // The start button can be disabled until the window is ready, so the test waits for it
        // before clicking.
        QTRY_VERIFY(item(*w, button.toLatin1().constData())->isEnabled());
        click(*w, button.toLatin1().constData());
        // The job kind the finished export must report, chosen by the row.
        const int kind = animation ? Ov::RenderVideo : Ov::ExportFrames;
        // Waits up to 120 s until the last export records a job of this kind and the worker thread
        // has stopped. Only then are its message and files final.
        QTRY_VERIFY_WITH_TIMEOUT(w->lastExport().contains("job")
                                     && w->lastExport().value("job").toInt() == kind
                                     && !w->movaRobotThreadStarted(),
                                 120000);

        // An animation reports its own file path. A picture sequence is reported by the folder it
        // was written into.
        const QString where = animation ? w->lastExport().value("path").toString() : out;
        if (animation) {
            // On failure, the export's own text is printed to show why.
            QVERIFY2(QFileInfo(where).fileName() == QStringLiteral("said.webp"),
                     qPrintable(w->lastExport().value("text").toString()));
            QVERIFY(QFileInfo(where).isFile());
        } else {
            // Four files, one for each of the four frames.
            QCOMPARE(QDir(out).entryList(QDir::Files).size(), 4);
        }
        // The same sentence must appear in the status line (after "File: "), in the robot messages
        // (after "Robot: ") and in the panel on the tab.
        const QString said = animation
                                 ? QStringLiteral("Animation of 4 frames written to %1").arg(where)
                                 : QStringLiteral("4 frames exported to %1").arg(where);
        // Where the user looks: the status line, both halves of the message list, and the tab.
        QTRY_COMPARE(item(*w, "statusNewest")->property("text").toString(),
                     QStringLiteral("File: ") + said);
        // The model is looked up under the objectName "robotMessgModel" exactly as written. The
        // newest message is expected at row 0.
        QAbstractItemModel *robot = messageModel(*w, "robotMessgModel");
        QVERIFY(robot && robot->rowCount() > 0);
        QCOMPARE(messageText(robot, 0), QStringLiteral("Robot: ") + said);
        QCOMPARE(messageType(robot, 0), int(Ov::Info));
        QVERIFY(item(*w, result.toLatin1().constData())->isVisible());
        QCOMPARE(item(*w, (result + "Text").toLatin1().constData())->property("text").toString(),
                 said);
        // After a successful export, the panel offers to open the folder it wrote into.
        QVERIFY(item(*w, (result + "ShowInFolder").toLatin1().constData())->isEnabled());
        // The path kept in lastExport must be the one the message names.
        QCOMPARE(w->lastExport().value("path").toString(), where);
        noWarnings();
    }

    // A refused export says why where the user looks, and offers no folder.
    void refusedExportSaysWhy()
    {
        QTemporaryDir dir;
        const QString project = uifix::makeProject(dir.path(), "refused", 3);
        auto w = openWindow(project);
        QVERIFY(w);
        // The captured pictures' own folder: a save with cleanup would empty it.
        w->global()->setExportPath(ProjectLayout::forProjectFile(project).capturedDir);
        w->global()->setExportFramesInRangeOnly(false);
        click(*w, "paneTab1");
        QTRY_VERIFY(item(*w, "startExport")->isEnabled());
        click(*w, "startExport");
        // Waits up to 30 s for the refused job to be recorded and its thread to stop.
        QTRY_VERIFY_WITH_TIMEOUT(w->lastExport().contains("job")
                                     && w->lastExport().value("job").toInt() == Ov::ExportFrames
                                     && !w->movaRobotThreadStarted(),
                                 30000);
        // The refusal reason must exist and must not use the success wording "exported to".
        const QString why = w->lastExport().value("text").toString();
        QVERIFY(!why.isEmpty());
        QVERIFY2(!why.contains(QStringLiteral("exported to")), qPrintable(why));
        QCOMPARE(item(*w, "statusNewest")->property("text").toString(),
                 QStringLiteral("File: ") + why);
        // A refusal lands as an error in the messages model, not as info in the robot model.
        QCOMPARE(messageType(messageModel(*w, "messagesModel"), 0), int(Ov::Error));
        QVERIFY(item(*w, "sequenceResult")->isVisible());
        // The panel is shown with the reason, but with nothing written there is no folder to open.
        QVERIFY(!item(*w, "sequenceResultShowInFolder")->isEnabled());
        noWarnings();
    }

    // ---- the file camera ----

    void endOfFileCameraIsNoFault_data()
    {
        // The expected sentence is the whole newest message, "Camera: " prefix included.
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("said");
        QTest::newRow("picture sequence")
            << false << "Camera: The picture sequence has ended: its last picture was shown";
        QTest::newRow("video file")
            << true << "Camera: The video file has ended: its last picture was shown";
    }
    void endOfFileCameraIsNoFault()
    {
        QFETCH(bool, video);
        QFETCH(QString, said);
        QTemporaryDir dir;
        // Some seconds of pictures: long enough to connect, short enough to end.
        const QString source = video ? writeVideo(dir.filePath("clip.avi"), 100)
                                     : uifix::makeCameraSource(dir.filePath("seq"), 100);
        // An empty source means the video writer could not open, so the test stops here.
        QVERIFY(!source.isEmpty());
        // The source is given both to the command-line state and through the environment variable,
        // before the window opens.
        CommandLine::setActiveCameraSource(source);
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
        auto w = capfix::openWindow(uifix::makeProject(dir.path(), "ends", 2));
        QVERIFY(w);
        // The collector watches this window's QML engine. It is not one opened through openWindow
        // in this class.
        m_collector->watch(w->engine());
        QVERIFY(capfix::connectCamera(*w));
        // Running out of pictures should disconnect the camera. The test allows up to 60 s for
        // that.
        QTRY_VERIFY_WITH_TIMEOUT(!w->global()->connected(), 60000);
        QTRY_COMPARE(capfix::newestMessage(*w), said);
        QAbstractItemModel *m = messageModel(*w, "messagesModel");
        QCOMPARE(messageType(m, 0), int(Ov::Info));
        // No message may contain "not present". Ending a file source must not be reported in those
        // words.
        for (const QString &line : capfix::messages(*w))
            QVERIFY2(!line.contains(QStringLiteral("not present")), qPrintable(line));
        // Unlike the exports, the camera message shows in the status line with no "File: " prefix.
        QCOMPARE(item(*w, "statusNewest")->property("text").toString(), said);
        noWarnings();
    }

    // ---- the scopes window ----

    void scopesWindowTitleAndClosing()
    {
        QTemporaryDir dir;
        // On the 1920 x 1080 screen set up in main, a 1100-pixel window at x = 0 leaves 820 pixels
        // to its right for the scopes.
        auto w = openWindow(uifix::makeProject(dir.path(), "scopes", 3), QSize(1100, 760));
        QVERIFY(w);
        w->setPosition(0, 0);
        // Waits until the move has taken effect, since later checks compare against the frame's
        // geometry.
        QTRY_COMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
        QVERIFY(!w->oscilloscopeWndwVisible());

        // Opened by its button: beside the main window, on the screen.
        click(*w, "scopesButton");
        // The sub-window appears asynchronously after the click, so the test polls for it.
        QTRY_VERIFY(scopesWindow(*w));
        SubWindow *scopes = scopesWindow(*w);
        QVERIFY(QTest::qWaitForWindowExposed(scopes));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The scopes window must not overlap the main window. On failure its geometry is printed
        // as "x,y wxh".
        QVERIFY2(!scopes->geometry().intersects(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(scopes->x())
                                .arg(scopes->y())
                                .arg(scopes->width())
                                .arg(scopes->height())));
        // It must also lie wholly within the available screen area.
        QVERIFY(screen.contains(scopes->geometry()));

        // The title names what the window shows, on either tab.
        for (const char *state : {"timingUIisOn", "captureUIisOn"}) {
            // Switching the main tabs changes what the scopes window shows. Its title must follow.
            w->global()->setMainTabsState(QLatin1String(state));
            QTRY_VERIFY(scopes->rootObject());
            // findItem walks the visual item tree, where the scopes document's items can be found.
            QQuickItem *source = uifix::findItem(qobject_cast<QQuickItem *>(scopes->rootObject()),
                                                 QStringLiteral("scopesSource"));
            QVERIFY(source);
            // The title must begin with "Scopes: " and the text of its scopesSource item. Anything
            // may follow.
            QTRY_VERIFY2(scopes->title().startsWith(QStringLiteral("Scopes: ") +
                                                    source->property("text").toString()),
                         qPrintable(scopes->title()));
        }

        // The button again closes it.
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        // A short pause lets the tab switch settle before the closing click.
        QTest::qWait(100);
        click(*w, "scopesButton");
        QTRY_VERIFY(!scopesWindow(*w));
        QTRY_VERIFY(!w->oscilloscopeWndwVisible());

        // Escape inside it closes it too.
        click(*w, "scopesButton");
        QTRY_VERIFY(scopesWindow(*w));
        scopes = scopesWindow(*w);
        QVERIFY(QTest::qWaitForWindowExposed(scopes));
        // The geometry at this opening is the one the window should come back to after the restart
        // below.
        const QRect placed = scopes->geometry();
        // The key goes to the scopes window itself, not to the main window.
        QTest::keyClick(scopes, Qt::Key_Escape);
        QTRY_VERIFY(!scopesWindow(*w));
        QTRY_VERIFY(!w->oscilloscopeWndwVisible());

        // Left open when the program ends, it comes back where it was, beside the main window.
        click(*w, "scopesButton");
        QTRY_VERIFY(scopesWindow(*w));
        QVERIFY(QTest::qWaitForWindowExposed(scopesWindow(*w)));
        // The main window's place is recorded so the reopened one can be put back on the same
        // spot.
        const QRect mainAt = w->frameGeometry();
        w->quit(true);
        // Destroying the window before reopening leaves only what was saved to carry the state
        // over.
        w.reset();
        // Syncing makes sure the second window reads what the first one wrote.
        QSettings(QLatin1String(AppIdentity::OrganisationName),
                  QLatin1String(AppIdentity::ApplicationName))
            .sync();
        // Reopened without a project, at the same size as before.
        auto again = openWindow(QString(), QSize(1100, 760));
        QVERIFY(again);
        again->setPosition(mainAt.topLeft());
        QTRY_VERIFY(scopesWindow(*again));
        // The restored window must come back at exactly the recorded geometry, and still beside
        // the main window.
        QCOMPARE(scopesWindow(*again)->geometry(), placed);
        QVERIFY(!placed.intersects(again->frameGeometry()));
        noWarnings();
    }

    // ---- save with cleanup ----

    void saveWithCleanupFromTheProjectColumn_data()
    {
        // Confirming removes the unused files; cancelling must leave every byte in place.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void saveWithCleanupFromTheProjectColumn()
    {
        QFETCH(bool, confirm);
        QTemporaryDir dir;
        // Six frames whose pictures are f0.png to f5.png. These must survive the cleanup.
        const QString project = uifix::makeProject(dir.path(), "tidy", 6);
        auto w = openWindow(project);
        QVERIFY(w);
        const ProjectLayout l = ProjectLayout::forProjectFile(project);
        // Two takes nobody uses any more, and a cache.
        QVERIFY(uifix::picture(90, QSize(160, 120)).save(l.capturedDir + "old1.png"));
        QVERIFY(uifix::picture(91, QSize(160, 120)).save(l.capturedDir + "old2.png"));
        QFile cache(l.cacheDir + "c.bin");
        // A 5000-byte cache file. Its size is counted exactly in `unused`.
        QVERIFY(cache.open(QIODevice::WriteOnly) && cache.write(QByteArray(5000, 'c')) == 5000);
        cache.close();
        // The smallest number of bytes the cleanup must remove: both unused pictures plus the
        // 5000-byte cache.
        const qint64 unused = QFileInfo(l.capturedDir + "old1.png").size() +
                              QFileInfo(l.capturedDir + "old2.png").size() + 5000;
        const qint64 before = bytesIn(l.contentDir);

        click(*w, "cleanupProjectButton");
        QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("CleanupConfirmDialog.qml"));
        QQuickItem *dialog = nullptr;
        // The assignment sits inside the retried condition, so `dialog` holds the item once it
        // exists.
        QTRY_VERIFY((dialog = item(*w, "cleanupConfirmDialog")) != nullptr);
        const QString question = dialog->property("question").toString();
        const QVariantMap plan = w->cleanupPlan();
        const int files = plan.value("files").toInt();
        // At least three files: the two unused pictures and the cache. The plan may count more.
        QVERIFY(files >= 3);
        QVERIFY(qint64(plan.value("bytes").toDouble()) >= unused);
        // The question must state the planned file count and the plan's formatted size, in the
        // form "remove N files (size)".
        QVERIFY2(question.contains(QStringLiteral("remove %1 files (%2)")
                                       .arg(files)
                                       .arg(plan.value("size").toString())),
                 qPrintable(question));

        // answer0 confirms and answer1 cancels.
        click(*w, confirm ? "answer0" : "answer1");
        QTRY_VERIFY(w->qmlDialogUrl() != QStringLiteral("CleanupConfirmDialog.qml"));
        if (!confirm) {
            // Cancelling closes the dialog without opening another.
            QCOMPARE(w->qmlDialogUrl(), QString());
            // The 200 ms pause gives any removal started by mistake time to show in the byte
            // count.
            QTest::qWait(200);
            QCOMPARE(bytesIn(l.contentDir), before);
            QVERIFY(QFileInfo::exists(l.capturedDir + "old1.png"));
            noWarnings();
            return;
        }
        // The cleanup's progress shows while it runs.
        QTRY_COMPARE_WITH_TIMEOUT(w->currentThreadOperation(), int(Ov::ONoOperation), 10000);
        QTRY_COMPARE(w->qmlDialogUrl(), QString());
        QTRY_VERIFY(!QFileInfo::exists(l.capturedDir + "old1.png"));
        QVERIFY(!QFileInfo::exists(l.capturedDir + "old2.png"));
        QVERIFY(!QFileInfo::exists(l.cacheDir + "c.bin"));
        // At least `unused` bytes must be gone. Other files the plan counted may go too.
        QVERIFY(bytesIn(l.contentDir) <= before - unused);
        // Every picture a frame uses, f0 to f5, must still exist.
        for (int i = 0; i < 6; ++i)
            QVERIFY(QFileInfo::exists(l.capturedDir + QStringLiteral("f%1.png").arg(i)));
        QTRY_COMPARE(item(*w, "statusNewest")->property("text").toString(),
                     QStringLiteral("File: Project saved; unused files removed: %1").arg(files));
        // The cleanup is a save, so the project must no longer be marked changed.
        QVERIFY(!w->global()->projectChanged());
        noWarnings();
    }

    // ---- about ----

    // At the window's smallest size the project column scrolls to its last command.
    void aboutNamesTheVersionAndEveryLibrary_data()
    {
        // Both sizes must show the whole dialog. The smaller one needs the column scrolled first.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1024 x 600") << QSize(1024, 600);
    }
    void aboutNamesTheVersionAndEveryLibrary()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "about", 3), size);
        QVERIFY(w);
        QQuickItem *flick = item(*w, "projectColumnFlick");
        QQuickItem *about = item(*w, "aboutButton");
        QVERIFY(flick && about);
        // The visible part of the project column, in scene coordinates. It is taken once, because
        // the contents scroll under it.
        const QRectF shown = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
        const auto aboutInView = [&] {
            return shown.contains(
                about->mapRectToScene(QRectF(0, 0, about->width(), about->height())));
        };
        // Up to 20 wheel notches, each one -120 on the vertical axis, scroll the column towards
        // its end until the About button lies wholly inside the visible part.
        for (int turn = 0; turn < 20 && !aboutInView(); ++turn) {
            QWheelEvent wheel(shown.center(), w->mapToGlobal(shown.center().toPoint()), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // The event is sent straight to the window, since activation may be refused offscreen.
            QCoreApplication::sendEvent(w.get(), &wheel);
            QTest::qWait(50);
        }
        QVERIFY(aboutInView());
        click(*w, "aboutButton");
        QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("About.qml"));
        QQuickItem *version = nullptr;
        // The dialog's items are created after its URL is set, so the test polls until the version
        // item exists.
        QTRY_VERIFY((version = item(*w, "aboutVersion")) != nullptr);
        // The whole dialog is in the window.
        QQuickItem *dialog = item(*w, "aboutDialog");
        QVERIFY(dialog);
        // The dialog's whole rectangle must lie inside the window at this size.
        QTRY_VERIFY(
            QRectF(0, 0, w->width(), w->height())
                .contains(dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()))));
        // The version the title bar and --version give.
        const QString full = AppIdentity::appVersionString().section(u' ', -1);
        // `full` is the last space-separated word of the version string. The title bar must
        // contain it.
        QVERIFY(w->QQuickView::title().contains(full));
        // The version line must start with "Version", that word, and the build wording that
        // follows it.
        QVERIFY2(version->property("text").toString().startsWith(
                     QStringLiteral("Version %1, built 10.07.2025").arg(full)),
                 qPrintable(version->property("text").toString()));
        QVERIFY(item(*w, "programLicence")
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("GPL-3.0-or-later")));
        // Each library in LinkedLibraries has an item named "library_" plus its name. That item
        // must be visible and must name the library's licence.
        for (const LinkedLibraries::Library &l : LinkedLibraries::all()) {
            QQuickItem *line = item(*w, ("library_" + l.name).toUtf8().constData());
            QVERIFY2(line && line->isVisible(), qPrintable(l.name));
            QVERIFY(line->property("text").toString().contains(l.licence));
        }
        noWarnings();
    }

    // Every shared library the program names in its link list is in the list About shows; the
    // package's copyright and AppStream files name the same libraries and the same licence.
    void everyLinkedLibraryIsNamed()
    {
        // The program and, in a build that links it as a shared library, the core.
        QString links;
        // The core library is looked for next to the program binary.
        const QString core = QFileInfo(QStringLiteral(ZV_PROGRAM)).absolutePath() +
                             QStringLiteral("/libzoetrix_core.so");
        // A binary that does not exist, such as the core in a build that links it statically, is
        // skipped.
        for (const QString &binary : {QStringLiteral(ZV_PROGRAM), core}) {
            if (!QFileInfo::exists(binary))
                continue;
            QProcess readelf;
            // `readelf -d` lists the dynamic section, including one NEEDED line for each shared
            // library.
            readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), binary});
            QVERIFY(readelf.waitForFinished(30000));
            QCOMPARE(readelf.exitCode(), 0);
            links += QString::fromLocal8Bit(readelf.readAllStandardOutput());
        }
        // Captures the library name inside the brackets of each NEEDED line.
        static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
        // The C and C++ runtimes are the system's own; the sanitizers belong to test builds.
        // GCC's OpenMP runtime comes with the C++ one.
        static const QRegularExpression system(
            QStringLiteral("^(libc|libm|libstdc\\+\\+|libgcc_s|libgomp|ld-linux.*|libasan|libubsan|"
                           "libzoetrix_core)\\."));
        QStringList unnamed;
        int seen = 0;
        // Every NEEDED line of both binaries is visited. A library both of them need is checked
        // twice, with the same outcome.
        for (auto it = needed.globalMatch(links); it.hasNext();) {
            const QString so = it.next().captured(1);
            ++seen;
            // Runtime, sanitizer and core libraries are matched by name up to the first dot, and
            // skipped.
            if (system.match(so).hasMatch())
                continue;
            // A library counts as named when it starts with any prefix in any library's `sonames`.
            bool named = false;
            for (const LinkedLibraries::Library &l : LinkedLibraries::all())
                for (const QString &prefix : l.sonames)
                    named = named || so.startsWith(prefix);
            if (!named)
                unnamed << so;
        }
        // More than five NEEDED entries shows the readelf output was actually read, so an empty
        // `unnamed` list means something.
        QVERIFY(seen > 5);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));

        // The packaging files are found through sourceFile.
        const QString copyright = readAll(sourceFile(QStringLiteral("dist/copyright")));
        QVERIFY(copyright.contains(QStringLiteral("\nLicense: GPL-3.0-or-later\n")));
        // Each library must have a line that starts with two spaces and its name, followed by a
        // space or a colon. Its licence must follow on that line or on continuation lines indented
        // by four spaces.
        for (const LinkedLibraries::Library &l : LinkedLibraries::all())
            QVERIFY2(copyright.contains(QRegularExpression(
                         QStringLiteral("\n  %1[ :](?:[^\n]|\n    )*%2")
                             .arg(QRegularExpression::escape(l.name),
                                  QRegularExpression::escape(l.licence)))),
                     qPrintable(l.name));
        const QString metainfo =
            readAll(sourceFile(QStringLiteral("dist/com.orvalia.ZoetrixVemble.metainfo.xml")));
        // The metainfo's project licence must equal LinkedLibraries::ProgramLicence.
        QVERIFY(metainfo.contains(QStringLiteral("<project_license>%1</project_license>")
                                      .arg(QLatin1String(LinkedLibraries::ProgramLicence))));
    }
};

int main(int argc, char **argv)
{
    // The environment is isolated first, so the settings and the screens file below stay within
    // the test's home folder.
    zvtest::isolateEnvironment();
    // One full-HD screen: room beside a main window for the scopes.
    const QString screens = qEnvironmentVariable("HOME") + QStringLiteral("/screens.json");
    {
        // Writes a one-screen description of 1920 x 1080 at 96 DPI for the offscreen platform to
        // read.
        QFile f(screens);
        // If the file cannot be written, the run stops with exit code 1 before any test runs.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 1920,)"
                    R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
    }
    // Must be set before QApplication is made, so the offscreen platform loads the screen file.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    // Fixed 96 DPI keeps sizes in pixels the same on every machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowResults tc;
    // Sets the source path that QFINDTESTDATA searches.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_windowresults.moc"
