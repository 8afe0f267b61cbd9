// The details of the real window a user meets on the way: the recent-projects list, a side
// panel that stays still, what the picture shows without a camera, texts and numbers as shown,
// a dialog that keeps the clicks, a project that only edits mark, the timing preview's size.
#include "app/startup.h"
#include "capturefixture.h"
#include "project/projectfile.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

namespace
{

// A project file of `frames` frames whose settings `change` sets.
template <typename F>
QString projectWith(const QString &dir, const QString &name, int frames, F change)
{
    // The fixture writes the project first; it is then read back into a Document so that `change`
    // edits the settings in memory, and the result is saved over the same path. The change
    // therefore lands on exactly what the fixture wrote.
    const QString path = uifix::makeProject(dir, name, frames);
    QFile f(path);
    // If the file can't be read, the caller gets an empty path rather than a project that was only
    // partly edited.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    ProjectFile::Document doc;
    ProjectFile::read(&f, doc);
    f.close();
    // The file is closed before `change` runs and before the save, so the save never writes over a
    // file that is still open for reading.
    change(doc);
    ProjectFile::save(path, doc);
    return path;
}

// Lists the CapFull value of every frame in timeline order. Comparing two such lists catches any
// frame that was moved, added or removed, not just a change in the count.
QStringList capNames(FramesModel *f)
{
    QStringList out;
    for (int i = 0; i < f->framesCount(); ++i)
        out << f->data(f->index(i), Ov::CapFull).toString();
    return out;
}

} // namespace

// Each test opens its own window. init's set-up and cleanup's tear-down run around every test and
// every data row.
class TestWindowDetails : public QObject, public timingfix::Window
{
    Q_OBJECT

    void toCaptureTab(MainWindow &w)
    {
        // The tab is chosen through the global state string, not by a click. The 100 ms pause lets
        // QML lay out the capture tab before its items are looked up.
        w.global()->setMainTabsState(QStringLiteral("captureUIisOn"));
        QTest::qWait(100);
    }

    // Returns the item's top edge in scene coordinates. This shows whether the item moved on
    // screen even when only an ancestor's layout changed.
    static qreal sceneY(QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).y(); }

private slots:
    // QML types must be registered once, before the first window loads its QML.
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }

    // ---- recent projects ----
    void recentProjectsTellTheLastSave_data()
    {
        // `after` is what happens once the project is open, and `frames` is the count the
        // recent-projects record must then hold. The "open" row keeps the fixture's 4 frames;
        // every other row appends one, giving 5.
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("frames");
        QTest::newRow("opened") << "open" << 4;
        QTest::newRow("a shot's save") << "shot" << 5;
        QTest::newRow("autosave") << "autosave" << 5;
        QTest::newRow("Ctrl+S") << "save" << 5;
    }
    void recentProjectsTellTheLastSave()
    {
        QFETCH(QString, after);
        QFETCH(int, frames);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "recent", 4));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        if (after != "open") {
            // The new frame goes in at index framesCount(), that is after the last one. Each later
            // row then only differs in what triggers the save.
            f->appendFrame({{"capFull", "f1.png"}, {"capTumb", "f1_t.png"}}, false,
                           f->framesCount());
            QTRY_COMPARE(f->framesCount(), 5);
            // Index 4 is the frame just appended: the fifth frame, counted from zero.
            if (after == "shot")
                emit f->addedJustCapturedFrame(4);
            else if (after == "autosave")
                emit w->global()->autosave();
            else
                uifix::key(*w, Qt::Key_S, Qt::ControlModifier);
        }
        // This is a QTRY check because the save that updates the record need not finish before the
        // trigger returns. The record is looked up under the project's name, "recent".
        QTRY_COMPARE(
            w->getGroupSetting("lastprojects").value("recent").toMap().value("frames").toInt(),
            frames);
        const QVariantMap record = w->getGroupSetting("lastprojects").value("recent").toMap();
        // The record's thumbnail path must point to a file that really exists on disk.
        QVERIFY2(QFileInfo::exists(record.value("tmb").toString()),
                 qPrintable(record.value("tmb").toString()));

        // Shown with the language's own date form.
        uifix::key(*w, Qt::Key_F3);
        QQuickItem *details = nullptr;
        // The assignment inside QTRY_VERIFY keeps retrying until the details item appears after
        // F3. That leaves `details` set for the checks below.
        QTRY_VERIFY((details = uifix::item(*w, "recentDetails0")));
        const QDateTime saved =
            QDateTime::fromString(record.value("sortkey").toString(), "yyyyMMddhhmmss");
        QVERIFY(saved.isValid());
        const QString text = details->property("text").toString();
        QVERIFY2(text.startsWith(QString::number(frames) + " frames"), qPrintable(text));
        // The expected date is built with the system's own locale, so this check holds on any
        // machine's language.
        QVERIFY2(text.contains(QLocale().toString(saved, QLocale::ShortFormat)), qPrintable(text));
        noWarnings();
    }

    // ---- the capture tab's side panel ----
    // Connecting, disconnecting and losing the camera move nothing in the panel and leave the
    // chosen tab; the header names the frame size and the camera's apart.
    void sidePanelStaysStill()
    {
        QTemporaryDir dir;
        // A short source: the camera is lost when it ends.
        const QString source = uifix::makeCameraSource(dir.path() + "/camera", 90);
        // The source is set before the window opens, so the camera the window connects to is this
        // short one.
        CommandLine::setActiveCameraSource(source);
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
        auto w = openWindow(uifix::makeProject(dir.path(), "still", 2));
        QVERIFY(w);
        toCaptureTab(*w);
        QQuickItem *tabs = item(*w, "cameraTabs");
        QQuickItem *layers = item(*w, "cameraTab1");
        QQuickItem *capture = item(*w, "captureButton");
        QVERIFY(tabs && layers && capture);
        // The positions are taken before any camera is connected. Every later comparison is
        // against these same two values.
        const qreal tabsY = sceneY(layers), captureY = sceneY(capture);
        QVERIFY(capfix::connectCamera(*w));
        QTest::qWait(100);
        QCOMPARE(sceneY(layers), tabsY);
        QCOMPARE(sceneY(capture), captureY);
        QQuickItem *frameSize = item(*w, "frameSizeLabel");
        QQuickItem *cameraSize = item(*w, "cameraSizeLabel");
        QVERIFY(frameSize && cameraSize);
        QTRY_VERIFY(cameraSize->isVisible());
        // The expected text is built from the current crop area. It therefore stays right whatever
        // crop size the project holds.
        QCOMPARE(frameSize->property("text").toString(), QStringLiteral("Frame %1 × %2")
                                                             .arg(w->global()->cropAreaW())
                                                             .arg(w->global()->cropAreaH()));
        QCOMPARE(cameraSize->property("text").toString(), QStringLiteral("Camera 320 × 240"));

        // Choosing tab 1 before the loss makes a reset of the panel's tab visible afterwards.
        clickItem(*w, layers);
        QCOMPARE(tabs->property("current").toInt(), 1);
        // This waits for the short source to run out. The 30 s limit allows for playing the whole
        // source.
        QTRY_VERIFY_WITH_TIMEOUT(!w->global()->connected(), 30000);
        QTest::qWait(1500); // the device list is read again after a loss
        QCOMPARE(tabs->property("current").toInt(), 1);
        QCOMPARE(w->global()->mainTabsState(), QStringLiteral("captureUIisOn"));
        QCOMPARE(sceneY(layers), tabsY);
        QCOMPARE(sceneY(capture), captureY);

        // Lost while the timing tab is on show: the timing tab stays.
        QVERIFY(capfix::connectCamera(*w));
        // The main tabs are switched to timing after reconnecting. The following loss must not
        // pull the window back to the capture tab.
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->global()->connected(), 30000);
        QTest::qWait(1500);
        QCOMPARE(w->global()->mainTabsState(), QStringLiteral("timingUIisOn"));
        // The camera panel's chosen tab also survives a loss that happens while it is hidden.
        QCOMPARE(tabs->property("current").toInt(), 1);
        noWarnings();
    }

    // ---- without a camera ----
    void capturedFramesWithoutACamera()
    {
        QTemporaryDir dir;
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "offline"));
        QVERIFY(w);
        toCaptureTab(*w);
        QVERIFY(!w->global()->connected());
        QQuickItem *frame = item(*w, "offlineFramePreview");
        QVERIFY(frame);
        QTRY_VERIFY(frame->isVisible());
        // The preview reports the width of the stored picture, not of its own on-screen size. Its
        // on-screen size is checked separately to be more than 300 px.
        QTRY_COMPARE(frame->property("sourceImageWidth").toInt(), 1280);
        QVERIFY(frame->width() > 300);
        w->framesModel()->setCurrentIndex(0);
        // With frame 0 current, the preview must show the fixture's first picture. Right then has
        // to move it to the next one.
        QTRY_COMPARE(frame->property("imageName").toString(), QStringLiteral("f0.png"));
        uifix::key(*w, Qt::Key_Right);
        QTRY_COMPARE(frame->property("imageName").toString(), QStringLiteral("f1.png"));

        // Maximised, the picture tells nothing of capturing while nothing can capture.
        uifix::key(*w, Qt::Key_F6);
        // F6 adds the "_maximized" suffix to the capture state instead of leaving the tab.
        QCOMPARE(w->global()->mainTabsState(), QStringLiteral("captureUIisOn_maximized"));
        QQuickItem *note = item(*w, "captureNote");
        QVERIFY(note);
        QTest::qWait(50);
        // The note must stay hidden. A QTRY check would pass at the first moment it happens to be
        // hidden, so a short wait and a single check are used instead.
        QVERIFY(!note->isVisible());
        noWarnings();
    }

    // ---- texts and numbers as shown ----
    void textsAsShown()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "texts", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // With double-decker on, the button's tooltip offers the way back to captured frames only.
        f->setDoubleDecker(true);
        QCOMPARE(item(*w, "doubleDeckerButton")->property("toolTip").toString(),
                 QStringLiteral("Show Captured frames only"));
        // An unchanged contrast is a factor of one.
        QCOMPARE(item(*w, "filterContrast")->property("valueText").toString(),
                 QStringLiteral("1.00×"));
        // The presets open on the project's own rate.
        f->setTimelineFps(12);
        emit w->global()->showProjectPresets();
        QQuickItem *twelve = nullptr;
        // The presets open through a signal, so their items appear later and are waited for.
        QTRY_VERIFY((twelve = uifix::item(*w, "presetFps12")));
        QVERIFY(twelve->property("checked").toBool());
        QVERIFY(!uifix::item(*w, "presetFps24")->property("checked").toBool());
        noWarnings();
    }

    void animationNamedAfterTheProject_data()
    {
        // `stored` is the export file name saved in the project, and `shown` is what the window
        // must offer. The project "Moon walk" yields "Moon_walk", with the space replaced,
        // whenever no name of the user's own is stored.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Made safe for a file name, as the field makes what is typed.
        QTest::newRow("none stored") << ""
                                     << "Moon_walk";
        QTest::newRow("the old built-in name") << "videotest"
                                               << "Moon_walk";
        QTest::newRow("the user's name") << "take2"
                                         << "take2";
    }
    void animationNamedAfterTheProject()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        auto w =
            openWindow(projectWith(dir.path(), "Moon walk", 2, [&](ProjectFile::Document &doc) {
                doc.settings.exportVideoFileName = stored;
                doc.hasRenderVideoSettings = true;
            }));
        QVERIFY(w);
        QCOMPARE(w->global()->renderFileName(), shown);
        QCOMPARE(item(*w, "renderFileName")->property("text").toString(), shown);
        // Putting the project's name in place of the stored one while loading must not count as an
        // edit.
        QVERIFY(!w->global()->projectChanged());
        noWarnings();
    }

    // ---- a dialog keeps the clicks ----
    void dialogKeepsTheClicks_data()
    {
        // `current` is the frame index expected after the mouse action; frame 3 starts as current.
        // Only a left click on frame 0 under the frame properties dialog moves the current frame,
        // to 0.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("current");
        const QString question = "CamDisconnectConfirmDialog.qml";
        QTest::newRow("question, left click") << question << int(Qt::LeftButton) << 3;
        QTest::newRow("question, middle drag") << question << int(Qt::MiddleButton) << 3;
        QTest::newRow("question, right click") << question << int(Qt::RightButton) << 3;
        // A dialog about the current frame follows a click on another one.
        QTest::newRow("frame properties, left click")
            << "FramePropertiesDialog.qml" << int(Qt::LeftButton) << 0;
        QTest::newRow("frame properties, middle drag")
            << "FramePropertiesDialog.qml" << int(Qt::MiddleButton) << 3;
    }
    void dialogKeepsTheClicks()
    {
        QFETCH(QString, dialog);
        QFETCH(int, button);
        QFETCH(int, current);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "clicks", 4));
        QVERIFY(w);
        toCaptureTab(*w);
        FramesModel *f = w->framesModel();
        // Frame 3 is made current, so a click that passes through to frame 0 or frame 2 would show
        // up as a change of the current frame.
        f->setCurrentIndex(3);
        const QStringList before = capNames(f);
        const QPoint first = uifix::frameCentre(*w, 0);
        const QPoint third = uifix::frameCentre(*w, 2);
        QVERIFY(!first.isNull() && !third.isNull());
        w->setQmlDialogUrl(dialog);
        QTest::qWait(50);
        const auto b = Qt::MouseButton(button);
        QTest::mousePress(w.get(), b, Qt::NoModifier, first);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w.get(), first + (third - first) * i / 5);
        // A middle drag is released over frame 2. Every other button is released back where it was
        // pressed.
        QTest::mouseRelease(w.get(), b, Qt::NoModifier, b == Qt::MiddleButton ? third : first);
        QTest::qWait(100);
        QCOMPARE(f->currentIndex(), current);
        // The order, the selection and the open dialog must all be exactly as they were before the
        // mouse action.
        QCOMPARE(capNames(f), before);
        QCOMPARE(f->selectedCount(), 0);
        QCOMPARE(w->qmlDialogUrl(), dialog);
        noWarnings();
    }

    // ---- only edits mark the project ----
    void lookingAroundLeavesTheProjectUnchanged()
    {
        QTemporaryDir dir;
        // The playback range holds every frame, so Space plays.
        auto w = openWindow(projectWith(dir.path(), "look", 5, [](ProjectFile::Document &doc) {
            // A range of 0 to 4 covers all five frames, so Space starts playback over the whole
            // project.
            doc.settings.timelineRangeStart = 0;
            doc.settings.timelineRangeEnd = 4;
        }));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        WebcamGlobal *g = w->global();
        QVERIFY(!g->projectChanged());
        // Each pane tab and both main tabs are visited, to show that simply looking at them
        // doesn't mark the project.
        for (const char *tab :
             {"paneTab0", "paneTab1", "paneTab2", "paneTab3", "tabCapture", "tabTiming"})
            click(*w, tab);
        for (int k : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Left})
            uifix::key(*w, k);
        uifix::key(*w, Qt::Key_Space);
        QTRY_VERIFY(f->playing());
        QTest::qWait(200);
        uifix::key(*w, Qt::Key_Space);
        QTRY_VERIFY(!f->playing());
        // P and F3 each open a dialog, and Escape must close it again before the next key is
        // pressed.
        for (int k : {Qt::Key_P, Qt::Key_F3}) {
            uifix::key(*w, k);
            QTRY_VERIFY(!w->qmlDialogUrl().isEmpty());
            uifix::key(*w, Qt::Key_Escape);
            QTRY_VERIFY(w->qmlDialogUrl().isEmpty());
        }
        // Pressing F6 twice maximises the tab and then restores it.
        uifix::key(*w, Qt::Key_F6);
        uifix::key(*w, Qt::Key_F6);
        w->resize(1100, 760);
        QTest::qWait(800); // the guide paths follow a new size after a pause
        click(*w, "tabCapture");
        QTest::qWait(200);
        // Nothing done so far counts as an edit. The check covers the flag, the quiet exit and the
        // title's trailing '*'.
        QVERIFY(!g->projectChanged());
        QVERIFY(w->allowQuietExit());
        QVERIFY(!w->QWindow::title().endsWith(u'*'));

        // An edit does mark it; Ctrl+Q then asks.
        f->setCurrentIndex(1);
        uifix::key(*w, Qt::Key_Delete);
        uifix::key(*w, Qt::Key_Delete);
        QTRY_COMPARE(f->framesCount(), 4);
        QTRY_VERIFY(g->projectChanged());
        uifix::key(*w, Qt::Key_Q, Qt::ControlModifier);
        // With unsaved edits, Ctrl+Q opens the save question instead of closing the window.
        QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("SaveConfirmDialog.qml"));
        QVERIFY(!w->isClosing());
        noWarnings();
    }

    void quitAfterLookingAroundDoesNotAsk()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "quiet", 3));
        QVERIFY(w);
        click(*w, "tabCapture");
        uifix::key(*w, Qt::Key_End);
        uifix::key(*w, Qt::Key_P);
        uifix::key(*w, Qt::Key_Escape);
        // The dialog must be gone before Ctrl+Q, so that the quit is the only thing under test.
        QTRY_VERIFY(w->qmlDialogUrl().isEmpty());
        uifix::key(*w, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(w->isClosing());
        QVERIFY(w->qmlDialogUrl().isEmpty());
    }

    // ---- the timing preview ----
    void timingPreviewTakesItsArea()
    {
        QTemporaryDir dir;
        {
            // Any stored preview size is removed first, so the size checked below comes from the
            // layout alone. The inner scope ends the QSettings object before the window opens.
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.remove(QStringLiteral("ramPreviewWidth"));
            s.remove(QStringLiteral("ramPreviewHeight"));
        }
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "big"));
        QVERIFY(w);
        QQuickItem *area = item(*w, "ramPreviewArea");
        QQuickItem *picture = item(*w, "ramPreviewItem");
        QQuickItem *handle = item(*w, "previewResizer");
        QVERIFY(area && picture && handle);
        // The stored preview size is the area minus the resize handle, rounded. For example, an
        // area 700 px wide with an 8 px handle gives 692.
        QTRY_COMPARE(w->global()->ramPreviewWidth(), qRound(area->width() - handle->width()));
        QCOMPARE(w->global()->ramPreviewHeight(), qRound(area->height() - handle->height()));
        // The picture (16:9) fills the box in one direction.
        QTRY_VERIFY(picture->width() >= area->width() - handle->width() - 2 ||
                    picture->height() >= area->height() - handle->height() - 2);
        // The handle says what it does.
        QObject *tip = w->rootObject()->findChild<QObject *>(QStringLiteral("previewResizerTip"));
        QVERIFY(tip);
        QVERIFY(!tip->property("text").toString().isEmpty());
        QTRY_VERIFY(handle->isVisible());
        // Hovering over the handle's centre must bring up the tooltip found by name above.
        QTest::mouseMove(w.get(), timingfix::centreOf(handle));
        QTRY_VERIFY(tip->property("visible").toBool());
        noWarnings();
    }
};

ZV_TEST_MAIN(TestWindowDetails)
#include "tst_windowdetails.moc"
