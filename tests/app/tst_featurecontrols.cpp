// Whole features reached the way a user reaches them, by their controls on the real window:
// guide paths (the switch, the key, drawing and the file), the scopes window, the exposure sheet
// and the picture import dialog.
#include "app/startup.h"
#include "app/subwindow.h"
#include "capturefixture.h"
#include "guides/curves.h"
#include "project/projectfile.h"
#include "scopes/bufferplayer.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

namespace
{

QString pdfText(const QString &pdf)
{
    // pdftotext writes the text to standard output when it is given "-". If the tool is missing or
    // fails, the result is empty, and the contains checks that use it fail.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Any pixel that is not black: the scope drew something.
bool drawn(const QImage &picture)
{
    // Masking with 0xffffff drops alpha, so only the colour counts. A transparent pixel and an
    // opaque black pixel both count as not drawn.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0)
                return true;
    return false;
}

// The points as shares of the surface they were drawn on.
QList<QList<double>> relativePoints(Curves *c, double w, double h)
{
    // Each point becomes [id, v1 / w, v2 / h], so a point at v1 480 on a 960-wide canvas gives
    // 0.5. That lets points be compared across windows whose canvases differ in pixels.
    QList<QList<double>> out;
    for (int i = 0; i < c->count(); ++i) {
        const QVariantMap p = c->get(i);
        out.append(
            {p.value("id").toDouble(), p.value("v1").toDouble() / w, p.value("v2").toDouble() / h});
    }
    return out;
}

} // namespace

// Receives what the program hands to the desktop's viewer.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The URLs the program asked to open, in order. None are opened for real.
    QList<QUrl> opened;
public slots:
    // The slot's name must match the "open" that setUrlHandler is given.
    void open(const QUrl &url) { opened << url; }
};

class TestFeatureControls : public QObject, public timingfix::Window
{
    Q_OBJECT

    void toCaptureTab(MainWindow &w)
    {
        // The short wait gives the QML time to switch tabs before the test goes on.
        w.global()->setMainTabsState(QStringLiteral("captureUIisOn"));
        QTest::qWait(100);
    }

    // A tab's guide surface once it can be drawn on.
    QQuickItem *drawableSurface(MainWindow &w, const char *name = "timingGuides")
    {
        // nullptr means either that the item was not found or that it did not become visible, with
        // the curves idle, within five seconds. The 300 ms wait comes first, so a surface that has
        // not yet reacted to a switch is not taken as ready.
        QQuickItem *surface = item(w, name);
        if (!surface)
            return nullptr;
        QTest::qWait(300);
        if (!QTest::qWaitFor([&] { return surface->isVisible() && !w.curves()->busy(); }, 5000))
            return nullptr;
        return surface;
    }

    // Scrolls a pane's page so that `name` is on screen, then clicks it.
    void clickInPage(MainWindow &w, const char *page, const char *name)
    {
        // The target's top-left is mapped into the flickable's content, and the page is scrolled
        // to put it half a page below the top, but never above 0. A target at y 900 in a 400-high
        // page gives contentY 700.
        QQuickItem *flick = item(w, page);
        QQuickItem *target = itemIn(w, page, name);
        QVERIFY(flick && target);
        const QPointF inContent =
            target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
        flick->setProperty("contentY", qMax(0.0, inContent.y() - flick->height() / 2));
        QTest::qWait(50);
        clickItem(w, target);
    }

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup()
    {
        // Window teardown runs before the settings are cleared.
        tearDownWindowTests();
        // Windows left open here must not come back in the next test's window.
        QSettings(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"))
            .remove(QStringLiteral("oscilloscopyWindowVisible"));
    }

    // ---- guide paths ----
    void guidesSwitchOnBothTabsAndByKey_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("surface");
        // Each tab is tried with the switch and with the G key, and each tab has its own guide
        // surface.
        QTest::newRow("capture tab, switch") << "captureUIisOn" << false << "captureGuides";
        QTest::newRow("timing tab, switch") << "timingUIisOn" << false << "timingGuides";
        QTest::newRow("capture tab, G") << "captureUIisOn" << true << "captureGuides";
        QTest::newRow("timing tab, G") << "timingUIisOn" << true << "timingGuides";
    }
    void guidesSwitchOnBothTabsAndByKey()
    {
        QFETCH(QString, tab);
        QFETCH(bool, byKey);
        QFETCH(QString, surface);
        QTemporaryDir dir;
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "switch"));
        QVERIFY(w);
        w->global()->setMainTabsState(tab);
        QTest::qWait(100);
        // Guides start off in a new project, so the first toggle must turn them on.
        QVERIFY(!w->global()->guidesOn());
        auto toggle = [&] {
            if (byKey)
                uifix::key(*w, Qt::Key_G);
            else
                click(*w, "guidesSwitch");
        };
        toggle();
        QVERIFY(w->global()->guidesOn());
        QQuickItem *s = item(*w, qPrintable(surface));
        QVERIFY(s);
        QTRY_VERIFY(s->isVisible());
        // The surface that is shown must be the one that belongs to the tab on show.
        QVERIFY(s->property("ownTab").toBool());
        // A second toggle by the same means turns the guides off again and hides the surface.
        toggle();
        QVERIFY(!w->global()->guidesOn());
        QTRY_VERIFY(!s->isVisible());
        noWarnings();
    }

    // Clicks make a polyline, a drag a freehand path; saved with Ctrl+S, the project opens with
    // the same paths where they were drawn.
    void drawnPathIsSavedAndReopened_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("surfaceName");
        QTest::addColumn<QString>("tools");
        // Each tab has its own surface and its own tool bar, and both are looked up by the names
        // given in these rows.
        QTest::newRow("timing tab") << "timingUIisOn"
                                    << "timingGuides"
                                    << "timingGuidesTools";
        QTest::newRow("capture tab") << "captureUIisOn"
                                     << "captureGuides"
                                     << "captureGuidesTools";
    }
    void drawnPathIsSavedAndReopened()
    {
        QFETCH(QString, tab);
        QFETCH(QString, surfaceName);
        QFETCH(QString, tools);
        QTemporaryDir dir;
        const QString project = timingfix::bigPictureProject(dir.path(), "paths");
        QList<QList<double>> drawnPoints;
        {
            auto w = openWindow(project);
            QVERIFY(w);
            w->global()->setMainTabsState(tab);
            Curves *c = w->curves();
            QTRY_VERIFY(w->framesModel()->currentIndex() >= 0);
            click(*w, "guidesSwitch");
            QQuickItem *surface = drawableSurface(*w, qPrintable(surfaceName));
            QVERIFY(surface);
            const QPointF o = surface->mapToScene(QPointF(0, 0));
            // All clicks are placed as offsets from the centre of the surface, turned into window
            // coordinates through the surface's scene position.
            const int cx = int(surface->width() / 2), cy = int(surface->height() / 2);
            auto at = [&](int x, int y) { return (o + QPointF(cx + x, cy + y)).toPoint(); };

            // With the nodes tool, each left click adds one point, so four clicks give four
            // points.
            clickItem(*w, itemIn(*w, qPrintable(tools), "toolNodes"));
            for (QPoint p : {at(-120, -60), at(-40, -80), at(40, -60), at(120, -80)}) {
                QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, p);
                QTest::qWait(500); // no double click
            }
            QTRY_COMPARE(c->count(), 4);
            // A right click ends the line.
            QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier, at(0, 0));
            // After the right click, a new click would not extend this line.
            QCOMPARE(c->addNewNodeMode(), 0);

            clickItem(*w, itemIn(*w, qPrintable(tools), "toolFreehand"));
            // The drag makes 24 moves, stepping 10 pixels in x while y goes up and down by 0, 8,
            // 16 and 24 pixels, so the stroke has both length and shape to smooth.
            QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, at(-120, 40));
            for (int i = 1; i <= 24; ++i)
                QTest::mouseMove(w.get(), at(-120 + i * 10, 40 + (i % 4) * 8));
            QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, at(120, 40));
            QTRY_COMPARE(c->handDrawnPointType(), 0);
            // The stroke is smoothed in the background; it is saved as smoothed.
            QTRY_VERIFY(!c->busy() && !c->operationRunning());
            // Smoothing decides how many points the stroke keeps, so only a lower bound of two new
            // points is checked.
            QVERIFY2(c->count() >= 4 + 2, qPrintable(QString::number(c->count())));
            QCOMPARE(c->addNewNodeMode(), 0);

            // Clicks with the pencil draw a line too, until a right click ends it.
            const int beforeClicks = c->count();
            clickItem(*w, itemIn(*w, qPrintable(tools), "toolFreehand"));
            for (QPoint p : {at(-100, 100), at(0, 120), at(100, 100)}) {
                QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, p);
                QTest::qWait(500);
            }
            QTRY_COMPARE(c->count(), beforeClicks + 3);
            // An id of 0 starts a path and 1 continues it, so the three pencil clicks give 0, 1,
            // 1.
            QCOMPARE(c->get(beforeClicks).value("id").toInt(), 0);
            QCOMPARE(c->get(beforeClicks + 1).value("id").toInt(), 1);
            QCOMPARE(c->get(beforeClicks + 2).value("id").toInt(), 1);
            QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier, at(0, 0));
            QCOMPARE(c->addNewNodeMode(), 0);
            int moves = 0;
            for (int i = 0; i < c->count(); ++i)
                moves += c->get(i).value("id").toInt() == 0 ? 1 : 0;
            // The polyline, the freehand stroke and the pencil line each start with one id 0, so
            // three starts mean three separate paths.
            QCOMPARE(moves, 3);

            // Drawing is an edit: the project asks to be saved, and Ctrl+S writes the paths.
            QTRY_VERIFY(w->global()->projectChanged());
            uifix::key(*w, Qt::Key_S, Qt::ControlModifier);
            QTRY_VERIFY(!w->global()->projectChanged());
            // The points are taken after saving, so they are the smoothed ones the file holds.
            drawnPoints = relativePoints(c, c->canvasWidth(), c->canvasHeight());
            QFile f(project);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ProjectFile::Document doc;
            // The file itself is read back, so the check does not rest on the window's own state.
            QVERIFY(ProjectFile::read(&f, doc).ok);
            QVERIFY(!doc.settings.guidePaths.data.isEmpty());
            noWarnings();
        }
        // This window opens only after the first one has gone out of scope, so it reads the saved
        // project fresh.
        auto w = openWindow(project);
        QVERIFY(w);
        w->global()->setMainTabsState(tab);
        // Guides being on is restored from the project without touching the switch.
        QVERIFY(w->global()->guidesOn());
        QTRY_VERIFY(w->framesModel()->currentIndex() >= 0);
        QVERIFY(drawableSurface(*w, qPrintable(surfaceName)));
        Curves *c = w->curves();
        QTRY_COMPARE(c->count(), drawnPoints.size());
        const QList<QList<double>> reopened =
            relativePoints(c, c->canvasWidth(), c->canvasHeight());
        for (int i = 0; i < reopened.size(); ++i) {
            // Ids must match exactly. Coordinates may move by up to 1% of the canvas on each axis.
            QCOMPARE(reopened[i][0], drawnPoints[i][0]);
            QVERIFY2(qAbs(reopened[i][1] - drawnPoints[i][1]) < 0.01 &&
                         qAbs(reopened[i][2] - drawnPoints[i][2]) < 0.01,
                     qPrintable(QString("point %1").arg(i)));
        }
        noWarnings();
    }

    // ---- scopes ----
    // The capture tab's button opens the window on the live picture; each scope shows and is
    // chosen there; an open window comes back at the next start.
    void scopesWindowOnTheLivePicture()
    {
        QTemporaryDir dir;
        capfix::useFileCamera(dir.path() + "/camera");
        {
            auto w = openWindow(uifix::makeProject(dir.path(), "live", 2));
            QVERIFY(w);
            toCaptureTab(*w);
            QVERIFY(capfix::connectCamera(*w));
            click(*w, "scopesButton");
            QTRY_VERIFY(w->oscilloscopeWndwVisible());
            // Opening the scopes from the capture tab makes exactly one sub-window.
            QCOMPARE(w->subWindows().size(), 1);
            SubWindow *scopes = w->subWindows().first();
            // The sub-window has its own engine, which is handed to the collector here.
            m_collector->watch(scopes->engine());
            auto *player =
                qobject_cast<BufferPlayer *>(uifix::findItem(scopes->rootObject(), "scopePlayer"));
            QVERIFY(player);
            // Waveform is the first mode shown. The loop below ends on it again.
            QCOMPARE(player->mode(), int(Ov::WaveformImage));
            QTRY_VERIFY_WITH_TIMEOUT(player->connected() && drawn(player->picture()), 15000);
            // The scope draws its picture at the player's own size.
            QTRY_COMPARE(player->picture().size(), player->size().toSize());
            for (int mode :
                 {int(Ov::VectorscopeImage), int(Ov::HistogramImage), int(Ov::WaveformImage)}) {
                QQuickItem *choice = uifix::findItem(scopes->rootObject(),
                                                     QStringLiteral("scopeChoice%1").arg(mode));
                QVERIFY(choice);
                QTest::mouseClick(scopes, Qt::LeftButton, Qt::NoModifier,
                                  timingfix::centreOf(choice));
                QCOMPARE(player->mode(), mode);
                QTRY_VERIFY_WITH_TIMEOUT(player->connected() && drawn(player->picture()), 15000);
            }
            // The button again closes it; once more opens it again, still one window.
            click(*w, "scopesButton");
            QTRY_VERIFY(!w->oscilloscopeWndwVisible());
            click(*w, "scopesButton");
            QTRY_VERIFY(w->oscilloscopeWndwVisible());
            QTRY_COMPARE(w->subWindows().size(), 1);
            QVERIFY(capfix::disconnectCamera(*w));
            QVERIFY(w->requestClose());
        }
        // A window with no project still reopens the scopes from the saved setting that cleanup()
        // removes.
        auto w = openWindow(QString());
        QVERIFY(w);
        QTRY_VERIFY(w->oscilloscopeWndwVisible());
        QCOMPARE(w->subWindows().size(), 1);
        noWarnings();
    }

    // The timing tab's button shows the scopes of the frame on show, a still one included.
    void scopesWindowOnTheTimeline()
    {
        QTemporaryDir dir;
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "frames"));
        QVERIFY(w);
        QTRY_VERIFY(w->framesModel()->currentIndex() >= 0);
        // The wait gives the frame on show time to be drawn before the scopes are opened on it.
        QTest::qWait(300);
        click(*w, "scopesButton");
        QTRY_VERIFY(w->oscilloscopeWndwVisible());
        SubWindow *scopes = w->subWindows().first();
        m_collector->watch(scopes->engine());
        auto *player =
            qobject_cast<BufferPlayer *>(uifix::findItem(scopes->rootObject(), "scopePlayer"));
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->connected() && drawn(player->picture()), 15000);
        QTRY_COMPARE(player->picture().size(), player->size().toSize());
        noWarnings();
    }

    // ---- exposure sheet ----
    void exposureSheetFromTheRenderPaneAndTheColumn()
    {
        QTemporaryDir dir;
        UrlCatcher viewer;
        // While this handler is set, file URLs that the program asks the desktop to open go to the
        // viewer object. The guard below takes the handler off again on any exit.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
        auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        auto w = openWindow(uifix::makeProject(dir.path(), "moonwalk", 5));
        QVERIFY(w);
        click(*w, "paneTab1");

        // Written from the render pane, then opened in the viewer once asked for.
        m_dialogs->save = dir.path() + "/sheet";
        clickInPage(*w, "sequenceTab", "writeExposureSheet");
        QCOMPARE(m_dialogs->saveCalls, 1);
        const QString sheet = dir.path() + "/sheet.pdf";
        QVERIFY(QFileInfo::exists(sheet));
        QVERIFY2(pdfText(sheet).contains("moonwalk.zoxx"), qPrintable(pdfText(sheet)));
        // Without the open-when-written option, writing a sheet opens nothing.
        QVERIFY(viewer.opened.isEmpty());
        clickInPage(*w, "sequenceTab", "sheetOpenWhenWritten");
        // sheetPaper1 picks another paper size. The sheet written after it must be opened once, at
        // the chosen path.
        clickInPage(*w, "sequenceTab", "sheetPaper1");
        m_dialogs->save = dir.path() + "/letter.pdf";
        clickInPage(*w, "sequenceTab", "writeExposureSheet");
        QCOMPARE(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path() + "/letter.pdf")});
        QVERIFY(pdfText(dir.path() + "/letter.pdf").contains("moonwalk.zoxx"));

        // Printed from the render pane and written from the project column.
        m_dialogs->printedPdf = dir.path() + "/printed.pdf";
        clickInPage(*w, "sequenceTab", "printExposureSheet");
        QCOMPARE(m_dialogs->printCalls, 1);
        QVERIFY2(pdfText(m_dialogs->printedPdf).contains("moonwalk.zoxx"),
                 qPrintable(pdfText(m_dialogs->printedPdf)));
        m_dialogs->save = dir.path() + "/column.pdf";
        click(*w, "columnExposureSheet");
        QVERIFY(pdfText(dir.path() + "/column.pdf").contains("moonwalk.zoxx"));
        click(*w, "columnPrintSheet");
        QCOMPARE(m_dialogs->printCalls, 2);
        // After printing from the column, focus must come back to the keyboard shortcut item.
        QTRY_VERIFY(uifix::item(*w, "keyShortcuts")->hasActiveFocus());
        noWarnings();
    }

    // ---- picture import ----
    void importDialogShownAndConfirmed_data()
    {
        QTest::addColumn<QString>("askedBy");
        QTest::addColumn<bool>("reference");
        // The three rows reach the same dialog by the key, by the window's signal and by the
        // clipboard. Only the second one imports as reference pictures.
        QTest::newRow("Ctrl+I, captured frames") << "key" << false;
        QTest::newRow("asked by the window, reference pictures") << "window" << true;
        QTest::newRow("copied picture files, captured frames") << "clipboard" << false;
    }
    void importDialogShownAndConfirmed()
    {
        QFETCH(QString, askedBy);
        QFETCH(bool, reference);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "import", 2));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QDir().mkpath(dir.path() + "/in");
        for (int i = 0; i < 3; ++i) {
            const QString p = dir.path() + QStringLiteral("/in/pic%1.png").arg(i);
            QVERIFY(uifix::picture(i, QSize(64, 48)).save(p));
            m_dialogs->files << p;
        }
        auto open = [&] {
            if (askedBy == "window") {
                // The signal is emitted directly, as the window would emit it itself.
                emit w->showImportImagesDialog();
            } else if (askedBy == "key") {
                uifix::key(*w, Qt::Key_I, Qt::ControlModifier);
            } else {
                // Copying file URLs to the clipboard is enough to make the window offer to import
                // them. QClipboard takes ownership of the mime data.
                auto *data = new QMimeData;
                QList<QUrl> urls;
                for (const QString &p : std::as_const(m_dialogs->files))
                    urls << QUrl::fromLocalFile(p);
                data->setUrls(urls);
                QGuiApplication::clipboard()->setMimeData(data);
            }
            QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("ConfirmImagesImportDialog.qml"));
        };
        // Cancelled: nothing asked, nothing imported (the clipboard's offer is dropped).
        open();
        uifix::key(*w, Qt::Key_Escape);
        QTRY_COMPARE(w->qmlDialogUrl(), QString());
        // The escape key cancels before any file dialog is asked for, and the clipboard's files
        // are not kept for later.
        QCOMPARE(m_dialogs->filesCalls, 0);
        QCOMPARE(w->countClipboardFrames(), 0);

        open();
        if (reference)
            click(*w, "importAsReference");
        click(*w, "importAdds");
        click(*w, "importConfirm");
        // The clipboard already names the files, so only the key and the window path ask the file
        // dialog for them.
        QCOMPARE(m_dialogs->filesCalls, askedBy == "clipboard" ? 0 : 1);
        // The import counts as done only when four things hold: no job is left, the worker thread
        // has stopped, progress is back to zero, and the placer is gone.
        QTRY_VERIFY_WITH_TIMEOUT(w->currentRobotJob() == Ov::NoJob &&
                                     !w->movaRobotThreadStarted() && w->progressTotal() == 0 &&
                                     !w->importPlacer(),
                                 30000);
        const int role = reference ? Ov::RefFull : Ov::CapFull;
        int imported = 0;
        for (int i = 0; i < f->framesCount(); ++i)
            imported += f->data(f->index(i), role).toString().startsWith("frame_norm_") ? 1 : 0;
        QCOMPARE(imported, 3);
        // The project's two frames plus the three imported pictures give five frames.
        QCOMPARE(f->framesCount(), 5);
        if (reference)
            QVERIFY(f->doubleDecker());
        noWarnings();
    }

    // With nothing chosen the import adds after the current frame (the project's frames stay),
    // replacing is the user's choice, and one undo takes back the whole import either way.
    void importAddsUnlessToldAndUndoesAtOnce_data()
    {
        QTest::addColumn<bool>("chooseReplace");
        QTest::newRow("untouched: adds") << false;
        QTest::newRow("replace chosen") << true;
    }
    void importAddsUnlessToldAndUndoesAtOnce()
    {
        QFETCH(bool, chooseReplace);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "importdefault", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QTRY_COMPARE(f->framesCount(), 5);
        // The current frame is 2, so adding places the pictures at 3 and 4, and replacing starts
        // at 2.
        f->setCurrentIndex(2);
        QDir().mkpath(dir.path() + "/in");
        for (int i = 0; i < 2; ++i) {
            const QString p = dir.path() + QStringLiteral("/in/pic%1.png").arg(i);
            QVERIFY(uifix::picture(i, QSize(64, 48)).save(p));
            m_dialogs->files << p;
        }
        auto captured = [f] {
            QStringList out;
            for (int i = 0; i < f->framesCount(); ++i)
                out << f->data(f->index(i), Ov::CapFull).toString();
            return out;
        };
        const QStringList before = captured();
        uifix::key(*w, Qt::Key_I, Qt::ControlModifier);
        QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("ConfirmImagesImportDialog.qml"));
        if (chooseReplace)
            click(*w, "importReplaces");
        click(*w, "importConfirm");
        QTRY_VERIFY_WITH_TIMEOUT(w->currentRobotJob() == Ov::NoJob &&
                                     !w->movaRobotThreadStarted() && w->progressTotal() == 0 &&
                                     !w->importPlacer(),
                                 30000);
        const QStringList after = captured();
        if (chooseReplace) {
            QCOMPARE(after.size(), 5);
            // With replace, frames 0 and 1 stay, the two pictures take indices 2 and 3, and the
            // count stays at 5.
            QCOMPARE(after.mid(0, 2), before.mid(0, 2));
            QVERIFY(after.at(2).startsWith("frame_norm_") && after.at(3).startsWith("frame_norm_"));
        } else {
            // With add, 5 + 2 gives 7, frames 0 to 2 stay, the pictures sit at 3 and 4, and the
            // old frames 3 and 4 move to 5 and 6.
            QCOMPARE(after.size(), 7);
            QCOMPARE(after.mid(0, 3), before.mid(0, 3));
            QVERIFY(after.at(3).startsWith("frame_norm_") && after.at(4).startsWith("frame_norm_"));
            QCOMPARE(after.mid(5), before.mid(3));
        }
        // A single Ctrl+Z has to bring back the exact list from before the import.
        uifix::key(*w, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(captured(), before);
        noWarnings();
    }
};

ZV_TEST_MAIN(TestFeatureControls)
#include "tst_featurecontrols.moc"
