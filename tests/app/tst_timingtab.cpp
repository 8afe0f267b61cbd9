// The timing tab on the real main window: playback controls, range fields and frame rate,
// the guide tools, and the warning gate over every pane tab and dialog, by mouse and keys.
#include "app/startup.h"
#include "guides/curves.h"
#include "guides/pathrenderer.h"
#include "preview/rampreview.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

// Drives the real main window by mouse, keys and direct model calls, then checks the frames model,
// the guide curves, the preview item and the stored settings. Each test opens a window on a fresh
// project in its own temporary directory through openWindow. It sets the starting state straight
// on the model and acts through QML items found by object name with the fixture's click, typeInto,
// pasteInto and slide helpers. Each test ends with noWarnings, so a warning logged anywhere during
// the run fails it. init and cleanup wrap every test in the fixture's window set-up and tear-down,
// and initTestCase registers the QML types once before any window is built.
class TestTimingTab : public QObject, public timingfix::Window
{
    Q_OBJECT
    static QString bigPictureProject(const QString &dir, const char *name)
    {
        // Forwards to the timingfix helper without a frame count; the guide tests use it for a
        // project whose picture they draw strokes across.
        return timingfix::bigPictureProject(dir, name);
    }

    // Guides on, and the timing tab's drawing surface once it can be drawn on: it hides while
    // the model fits the paths to a new canvas (the preview takes the picture's size when the
    // picture arrives).
    QQuickItem *guideSurface(MainWindow &w)
    {
        // Guides are switched on before the surface is looked up, so the waits below concern a
        // surface that is meant to show.
        w.global()->setGuidesOn(true);
        QQuickItem *surface = item(w, "timingGuides");
        // Returns null when the surface is missing or no frame becomes current within qWaitFor's
        // default timeout; callers then fail on QVERIFY(surface).
        if (!surface || !QTest::qWaitFor([&] { return w.framesModel()->currentIndex() >= 0; }))
            return nullptr;
        // A fixed pause lets the refit begin, so the poll below does not pass on the surface as it
        // stood before it hid.
        QTest::qWait(300);
        // Both conditions must hold together, visible and the curves not busy, within five
        // seconds, or the caller gets null.
        if (!QTest::qWaitFor([&] { return surface->isVisible() && !w.curves()->busy(); }, 5000))
            return nullptr;
        return surface;
    }

private slots:
    // Runs once for the whole run, before any window loads QML that uses the registered types.
    void initTestCase() { Startup::registerQmlTypes(); }
    // Each test starts from fresh window-test state; QtTest calls cleanup after every test
    // function, including one whose checks failed.
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }
    // ---- playback ----
    void rangeMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Every row starts from range 2..3 of 8 frames at 4 fps. Asking for the last 12 of only 8
        // frames clamps to the whole 0..7, as "all" does; the last second at 4 fps is the last
        // four frames, 4..7.
        QTest::newRow("last 12 of 8") << "rangeLast12" << 0 << 7;
        QTest::newRow("all") << "rangeAll" << 0 << 7;
        QTest::newRow("last second at 4 fps") << "rangeLastSecond" << 4 << 7;
    }
    void rangeMenu()
    {
        QFETCH(QString, entry);
        QFETCH(int, start);
        QFETCH(int, end);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "range", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // The rate is set before the menu is used, since the last-second entry takes its length
        // from it.
        f->setTimelineFps(4);
        f->setTimelineRangeStart(2);
        f->setTimelineRangeEnd(3);
        click(*w, "rangeMenuButton");
        // The entries can only be clicked once the menu has opened, so this waits for it to show.
        QTRY_VERIFY(item(*w, "rangeMenu")->isVisible());
        // click takes a C string, so the row's object name is converted to Latin-1 bytes.
        click(*w, entry.toLatin1().constData());
        // The range may be applied after the click returns, so the start is polled; once it
        // matches, the end is checked at once.
        QTRY_COMPARE(f->timelineRangeStart(), start);
        QCOMPARE(f->timelineRangeEnd(), end);
        noWarnings();
    }

    void autoExtendIsStored()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "auto", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // Auto extend starts off with a narrow range 1..2, so switching it on has a visible
        // effect: the end jumps to the last frame, 7.
        f->setAutoMaximizeRange(false);
        f->setTimelineRangeStart(1);
        f->setTimelineRangeEnd(2);
        click(*w, "rangeMenuButton");
        click(*w, "rangeAutoExtend");
        QVERIFY(f->autoMaximizeRange());
        QCOMPARE(f->timelineRangeEnd(), 7);
        // The setting is read with the opposite default, so a pass proves the value was written,
        // and it is stored as the string "true".
        QCOMPARE(w->getSetting(QStringLiteral("autoMaximizeRange"), false).toString(), QStringLiteral("true"));
        click(*w, "rangeAutoExtend");
        QVERIFY(!f->autoMaximizeRange());
        // The second click switches it off again, and the stored value turns to "false", once more
        // read against an opposite default.
        QCOMPARE(w->getSetting(QStringLiteral("autoMaximizeRange"), true).toString(), QStringLiteral("false"));
        noWarnings();
    }

    // Ctrl+D with "Auto Extend" on: the copy joins the range, wherever it lands, so the newest
    // frame is played and exported.
    void autoExtendTakesInDuplicates_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("autoExtend");
        QTest::addColumn<int>("end");
        // Rows begin with 3 frames in range 0..2. Duplicating frame 2 or frame 1 with auto extend
        // on makes 4 frames and an end of 3; with it off the end stays at 2.
        QTest::newRow("last frame") << 2 << true << 3;
        QTest::newRow("middle frame") << 1 << true << 3;
        QTest::newRow("set by hand") << 2 << false << 2;
    }
    void autoExtendTakesInDuplicates()
    {
        QFETCH(int, current);
        QFETCH(bool, autoExtend);
        QFETCH(int, end);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "dup", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setAutoMaximizeRange(autoExtend);
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(2);
        f->setCurrentIndex(current);
        // Ctrl+D duplicates the current frame through the key handler, as a user would.
        uifix::key(*w, Qt::Key_D, Qt::ControlModifier);
        QTRY_COMPARE(f->framesCount(), 4);
        // Waits until the model reports no action in progress, so the range is read only after the
        // duplicate has settled.
        QTRY_COMPARE(f->currentAction(), int(Ov::ActNoAction));
        QCOMPARE(f->timelineRangeStart(), 0);
        QCOMPARE(f->timelineRangeEnd(), end);
        // The end field shows the 0-based end moved by startIndex; for example an end of 3 with
        // startIndex 1 shows 4.
        QCOMPARE(item(*w, "rangeEndField")->property("shownValue").toInt(), end + f->startIndex());
        noWarnings();
    }

    // Middle-dragging the current frame away brings another frame to its place: the preview
    // shows that one at once, not the moved frame's picture until an arrow key.
    void previewFollowsAMovedCurrentFrame_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Moving frame 1 on to slot 3 brings the old frame 2 into slot 1, and moving frame 3 to
        // slot 0 pushes the old frame 0 into slot 1; either way slot 1 holds a different picture.
        QTest::newRow("current frame moved on") << 1 << 3;
        QTest::newRow("frame moved onto the current one") << 3 << 0;
    }
    void previewFollowsAMovedCurrentFrame()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "move", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QQuickItem *preview = item(*w, "ramPreviewItem");
        QVERIFY(preview);
        // The timeline is scrolled to its start before frame positions are taken from frameCentre.
        uifix::call(w->rootObject()->findChild<QObject *>("timelineDocument"), "scrollToStart");
        f->setCurrentIndex(1);
        // Pictures in the made project are named by index, so frame 1 shows f1.png before the
        // drag.
        QTRY_COMPARE(preview->property("imageName").toString(), QStringLiteral("f1.png"));
        const QPoint a = uifix::frameCentre(*w, from);
        const QPoint b = uifix::frameCentre(*w, to);
        QVERIFY(!a.isNull() && !b.isNull());
        QTest::mousePress(w.get(), Qt::MiddleButton, Qt::NoModifier, a);
        // The drag is sent as five steps of a fifth of the distance each, rather than one jump
        // from press to release.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w.get(), a + (b - a) * i / 5);
        QTest::mouseRelease(w.get(), Qt::MiddleButton, Qt::NoModifier, b);
        // Waits until slot 1 or slot 2 no longer holds its first picture, a check that covers both
        // rows.
        QTRY_VERIFY(f->get(1).value("capFull").toString() != QStringLiteral("f1.png") ||
                    f->get(2).value("capFull").toString() != QStringLiteral("f2.png"));
        // The current index stays at slot 1, so the preview and currentCaptured must follow
        // whatever picture now sits there.
        QCOMPARE(f->currentIndex(), 1);
        const QString shown = f->get(1).value("capFull").toString();
        QCOMPARE(f->currentCaptured(), shown);
        QCOMPARE(preview->property("imageName").toString(), shown);
        // Copy takes the frame that is shown as current.
        QCOMPARE(f->pointedGuid(), f->get(1).value("guid").toInt());
        noWarnings();
    }

    void playAndPendulumEnabling()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "play", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(3);
        f->setTimelineRangeEnd(3);
        // A one-frame range 3..3 disables play, and a click on the disabled button must not start
        // playback.
        QTRY_VERIFY(!item(*w, "playButton")->isEnabled());
        click(*w, "playButton");
        QVERIFY(!f->playing());
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(7);
        QTRY_VERIFY(item(*w, "playButton")->isEnabled());
        // With loop off the pendulum button is disabled; turning loop on through its button
        // enables it again.
        f->setLoop(false);
        QTRY_VERIFY(!item(*w, "pendulumButton")->isEnabled());
        click(*w, "loopButton");
        QVERIFY(f->loop());
        QTRY_VERIFY(item(*w, "pendulumButton")->isEnabled());
        click(*w, "pendulumButton");
        QVERIFY(f->pendulum());
        click(*w, "playButton");
        QTRY_VERIFY(f->playing());
        // Rates cannot change while playing.
        click(*w, "fpsButton");
        // The panel must be open before its field and slider are checked for being disabled during
        // playback.
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        QVERIFY(!item(*w, "fpsField")->isEnabled());
        QVERIFY(!item(*w, "fpsSlider")->isEnabled());
        // A second click on the same button stops playback.
        click(*w, "playButton");
        QTRY_VERIFY(!f->playing());
        noWarnings();
    }

    void direction_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // The button swaps forward and backward, and from no direction it goes forward.
        QTest::newRow("forward") << int(Ov::Forward) << int(Ov::Backward);
        QTest::newRow("backward") << int(Ov::Backward) << int(Ov::Forward);
        QTest::newRow("none") << int(Ov::NoDirection) << int(Ov::Forward);
    }
    void direction()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "dir", 3));
        QVERIFY(w);
        w->framesModel()->setPlayDirection(before);
        click(*w, "directionButton");
        QCOMPARE(w->framesModel()->playDirection(), after);
        noWarnings();
    }

    void typedRates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<double>("rate");
        // Typed rows go through key events and pasted rows through pasteInto. A point is the
        // decimal mark under ru_RU as under C. An exponent, three decimals, a comma, 3 and 61 all
        // leave the rate at 25.
        QTest::newRow("12.5") << "C" << "12.5" << true << 12.5;
        QTest::newRow("12.5 under ru_RU") << "ru_RU" << "12.5" << true << 12.5;
        QTest::newRow("whole") << "C" << "30" << true << 30.0;
        QTest::newRow("exponent") << "C" << "1e1" << false << 25.0;
        QTest::newRow("below") << "C" << "3" << true << 25.0;
        QTest::newRow("above") << "C" << "61" << true << 25.0;
        QTest::newRow("three decimals") << "C" << "12.345" << false << 25.0;
        QTest::newRow("comma under ru_RU") << "ru_RU" << "12,5" << false << 25.0;
    }
    void typedRates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(double, rate);
        // The default locale is set before the window opens, so the field is built under it.
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "rate", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // A known rate of 25 makes refused input show up as no change.
        f->setTimelineFps(25);
        click(*w, "fpsButton");
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        // Rows marked typed use key events; the others are pasted into the field.
        if (typed)
            typeInto(*w, "fpsInput", text);
        else
            pasteInto(*w, "fpsInput", text);
        QCOMPARE(f->timelineFps(), rate);
        // The field shows the model's rate in the C form again, and the keys are back home.
        QTRY_COMPARE(item(*w, "fpsInput")->property("text").toString(), QString::number(rate, 'f', 2));
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        // The button label carries the same two-decimal form after "FPS: ".
        QCOMPARE(item(*w, "fpsButton")->property("text").toString(),
                 QStringLiteral("FPS: %1").arg(QString::number(rate, 'f', 2)));
        noWarnings();
    }

    void rateSliderTakesWholeNumbers()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "slider", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(12.5);
        click(*w, "fpsButton");
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        // Sliding to 30.4 from 12.5 leaves a rate of 30.0, the slider's whole-number value.
        slide(*w, "fpsSlider", 30.4);
        QCOMPARE(f->timelineFps(), 30.0);
        noWarnings();
    }

    void previewFractionsAreHeld()
    {
        QTemporaryDir dir;
        const QString project = uifix::makeProject(dir.path(), "frac", 3);
        {
            // Fractions outside the range the preview accepts are stored before the window opens:
            // a width of 0.05 and a height of 1.5.
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.setValue(QStringLiteral("ramPreviewWidth"), QStringLiteral("0.05"));
            s.setValue(QStringLiteral("ramPreviewHeight"), QStringLiteral("1.5"));
        }
        // The later tests draw on the preview at its usual size.
        auto forget = qScopeGuard([] {
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.remove(QStringLiteral("ramPreviewWidth"));
            s.remove(QStringLiteral("ramPreviewHeight"));
        });
        // The window is opened only after the settings are written, so it reads the out-of-range
        // fractions at start.
        auto w = openWindow(project);
        QVERIFY(w);
        QQuickItem *area = item(*w, "ramPreviewArea");
        QVERIFY(area);
        // The width is held up to a tenth of the area and the height down to the whole area; for
        // example an area 800 wide gives a width of 80.
        QTRY_COMPARE(w->global()->ramPreviewWidth(), qRound(area->width() * 0.1));
        QCOMPARE(w->global()->ramPreviewHeight(), qRound(area->height()));
        noWarnings();
    }

    // Dragging the preview's corner stores the frame's new shares of the black area; the frame
    // stays centred, so it grows by twice the drag.
    void resizerStoresTheFractions()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "resize", 3));
        QVERIFY(w);
        auto forget = qScopeGuard([] {
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.remove(QStringLiteral("ramPreviewWidth"));
            s.remove(QStringLiteral("ramPreviewHeight"));
        });
        QQuickItem *area = item(*w, "ramPreviewArea");
        QQuickItem *handle = item(*w, "previewResizer");
        QVERIFY(area && handle);
        QTRY_VERIFY(handle->isVisible());
        // The area's centre is taken in scene coordinates, the same space as the mouse events sent
        // to the window.
        const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        const QPoint from = timingfix::centreOf(handle);
        // The corner is dragged to 0.25 of the width and 0.3 of the height away from the centre;
        // with the frame centred that gives shares of 0.5 and 0.6, checked to within 0.01.
        const QPoint to = (centre + QPointF(area->width() * 0.25, area->height() * 0.3)).toPoint();
        QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, from);
        // The drag goes in five even steps from the handle's centre to the target.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w.get(), from + (to - from) * i / 5);
        QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, to);
        QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
        // The fractions are written after the release, so the test waits for the key to exist
        // before reading both values.
        QTRY_VERIFY(s.contains(QStringLiteral("ramPreviewWidth")));
        const double fw = s.value(QStringLiteral("ramPreviewWidth")).toDouble();
        const double fh = s.value(QStringLiteral("ramPreviewHeight")).toDouble();
        QVERIFY2(qAbs(fw - 0.5) < 0.01 && qAbs(fh - 0.6) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(fw).arg(fh)));
        // The sizes held on the global object are the area's size times the stored fractions,
        // rounded.
        QTRY_COMPARE(w->global()->ramPreviewWidth(), qRound(area->width() * fw));
        QCOMPARE(w->global()->ramPreviewHeight(), qRound(area->height() * fh));
        noWarnings();
    }

    // Fresh frames played at once: each tick of the clock names its frame and the preview shows
    // it or, when it is not ready yet, a ready neighbour, counted as dropped and shown in the
    // controls. Played again, every frame is ready and shown exactly on its tick.
    void playbackFollowsTheClockAndCountsDrops()
    {
        QTemporaryDir dir;
        const int frames = 24;
        // Each pass plays 24 fresh frames at 25 fps, so a pass lasts about a second.
        auto w = openWindow(timingfix::bigPictureProject(dir.path(), "fresh", frames));
        QVERIFY(w);
        auto *preview = qobject_cast<RamPreview *>(item(*w, "ramPreviewItem"));
        QVERIFY(preview);
        QQuickItem *dropped = item(*w, "droppedInfo");
        QVERIFY(dropped);
        FramesModel *f = w->framesModel();
        // A second after loading, the timeline moves to the last frame (its own timer): let
        // that pass first, else it moves the current frame in the middle of the first pass.
        QTest::qWait(1500);
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(frames - 1);
        f->setTimelineFps(25);
        f->setLoop(false);
        f->setPlayDirection(Ov::Forward);
        // The expected order is f0.png to f23.png, the names the project gives the frames.
        QStringList names;
        for (int i = 0; i < frames; ++i)
            names.append(QStringLiteral("f%1.png").arg(i));

        struct Tick {
            QString wanted, shown;
        };
        QList<Tick> ticks;
        // playbackFrame reports the frame the clock wants and the one actually shown; every tick
        // is collected for the checks after play stops.
        connect(preview, &RamPreview::playbackFrame, this,
                [&](const QString &wanted, const QString &shown) { ticks.append({wanted, shown}); });

        // The first pass plays cold, straight after loading; the second plays warm, after the
        // read-ahead has finished.
        for (const bool warm : {false, true}) {
            ticks.clear();
            if (warm) {
                // Back at the start, the preview reads the range ahead; once nothing is out
                // being read, every frame is in memory.
                f->setCurrentIndex(0);
                // Reading a whole range ahead can take time, so this waits up to thirty seconds
                // for nothing to be in flight.
                QTRY_COMPARE_WITH_TIMEOUT(preview->readAheadInFlight(), 0, 30000);
            }
            QVERIFY(f->timelineRangeSize() == frames);
            f->play();
            // With loop off, play ends on its own after the last frame; the test waits for it to
            // start and then to stop.
            QTRY_VERIFY_WITH_TIMEOUT(f->playing(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!f->playing(), 30000);

            // The clock walked every frame, in order, each once: it never waited for a picture.
            // (The first frame may already be on show when play starts.)
            QStringList wanted;
            int mismatches = 0;
            for (const Tick &t : std::as_const(ticks)) {
                wanted.append(t.wanted);
                // A tick whose shown name differs from the wanted one is a drop.
                if (t.shown != t.wanted)
                    ++mismatches;
                // A shown name must be empty or one of the project's frames, never a stray
                // picture.
                QVERIFY2(t.shown.isEmpty() || names.contains(t.shown), qPrintable(t.shown));
            }
            // With 23 ticks the first frame was already on show when play began, so f0.png is put
            // in front before comparing.
            if (wanted.size() == frames - 1)
                wanted.prepend(names.first());
            QCOMPARE(wanted, names);
            // The preview's drop counter and the label must both equal the drops counted from the
            // ticks.
            QCOMPARE(preview->droppedFrames(), mismatches);
            QCOMPARE(dropped->property("text").toString(),
                     QStringLiteral("Dropped: %1").arg(mismatches));
            // On the warm pass every frame is in memory, so none may be dropped.
            if (warm)
                QCOMPARE(mismatches, 0);
            // Stopped: the frame on show is the one the clock stopped at.
            QTRY_COMPARE(preview->shownImageName(), names.last());
        }
        noWarnings();
    }

    void rangeFields_data()
    {
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Range 2..5 of 8 frames before each row.
        QTest::newRow("0-based end last") << 0 << "rangeEndFieldInput" << "7" << 2 << 7;
        QTest::newRow("0-based end past") << 0 << "rangeEndFieldInput" << "9" << 2 << 7;
        QTest::newRow("0-based start 0") << 0 << "rangeStartFieldInput" << "0" << 0 << 5;
        QTest::newRow("1-based end last") << 1 << "rangeEndFieldInput" << "8" << 2 << 7;
        QTest::newRow("1-based start 1") << 1 << "rangeStartFieldInput" << "1" << 0 << 5;
        QTest::newRow("1-based start 0 held") << 1 << "rangeStartFieldInput" << "0" << 0 << 5;
        QTest::newRow("1-based end below start") << 1 << "rangeEndFieldInput" << "1" << 2 << 2;
    }
    void rangeFields()
    {
        QFETCH(int, startIndex);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, start);
        QFETCH(int, end);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "fields", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setStartIndex(startIndex);
        f->setTimelineRangeStart(2);
        f->setTimelineRangeEnd(5);
        // The row's field name goes to typeInto as a Latin-1 C string.
        typeInto(*w, field.toLatin1().constData(), typed);
        QCOMPARE(f->timelineRangeStart(), start);
        QCOMPARE(f->timelineRangeEnd(), end);
        // Once the entry is taken, focus returns to the shortcut item so keys work again.
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        noWarnings();
    }

    // ---- guide tools ----
    void nodeByNode()
    {
        QTemporaryDir dir;
        auto w = openWindow(bigPictureProject(dir.path(), "nodes"));
        QVERIFY(w);
        Curves *c = w->curves();
        QQuickItem *surface = guideSurface(*w);
        QVERIFY(surface);
        // The surface's origin in scene coordinates lets the at lambda turn surface-local points
        // into window points.
        const QPointF o = surface->mapToScene(QPointF(0, 0));
        auto at = [&](int x, int y) { return (o + QPointF(x, y)).toPoint(); };
        clickItem(*w, itemIn(*w, "timingGuidesTools", "toolNodes"));
        // The Nodes tool puts the curves in node mode, 2.
        QCOMPARE(c->addNewNodeMode(), 2);
        const int cx = int(surface->width() / 2), cy = int(surface->height() / 2);
        // Three clicks left to right across the centre of the surface, each placing one node.
        for (QPoint p : {at(cx - 80, cy - 40), at(cx, cy - 20), at(cx + 80, cy)}) {
            QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, p);
            QTest::qWait(500); // no double click
        }
        // The first node gets id 0 and those after it id 1, in the same way newPoint is called
        // elsewhere for a path's first and later points.
        QTRY_COMPARE(c->count(), 3);
        QCOMPARE(c->get(0).value("id").toInt(), 0);
        QCOMPARE(c->get(1).value("id").toInt(), 1);
        QCOMPARE(c->get(2).value("id").toInt(), 1);
        // Shift ends node mode; the tool is picked again and the next click starts a new path, so
        // its id is 0.
        uifix::key(*w, Qt::Key_Shift);
        QCOMPARE(c->addNewNodeMode(), 0);
        clickItem(*w, itemIn(*w, "timingGuidesTools", "toolNodes"));
        QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, at(cx - 60, cy + 60));
        QTRY_COMPARE(c->count(), 4);
        QCOMPARE(c->get(3).value("id").toInt(), 0);
        noWarnings();
    }

    // The pointer resting on a point has the other strokes drawn before the drag: the drag's
    // first move already paints from that picture, and the point follows the pointer.
    void dragPaintsFromTheImageMadeWhileThePointerRested()
    {
        QTemporaryDir dir;
        auto w = openWindow(bigPictureProject(dir.path(), "drag"));
        QVERIFY(w);
        Curves *c = w->curves();
        QQuickItem *surface = guideSurface(*w);
        QVERIFY(surface);
        auto *renderer = qobject_cast<PathRenderer *>(itemIn(*w, "timingGuides", "pathRenderer"));
        QVERIFY(renderer);
        // Three strokes of eight points across the middle of the picture.
        const double cx = surface->width() / 2, cy = surface->height() / 2;
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 8; ++i)
                c->newPoint(i == 0 ? 0 : 1, cx - 140 + i * 40, cy - 60 + s * 60, s == 2 && i == 7);
        QTRY_COMPARE(c->count(), 24);
        QQuickItem *marker = nullptr;
        // Index 11 is the fourth point of the second stroke, 8 + 3.
        QTRY_VERIFY((marker = itemIn(*w, "timingGuides", "pathPoint11")));
        const QPoint at =
            marker->mapToScene(QPointF(marker->width() / 2, marker->height() / 2)).toPoint();
        // Moving from an offset onto the marker brings the pointer to rest on the point, and the
        // renderer then prepares its image before any press.
        QTest::mouseMove(w.get(), at - QPoint(30, 30));
        QTest::mouseMove(w.get(), at);
        QTRY_VERIFY(renderer->dragImageReady());
        QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, at);
        const QPointF start(c->get(11).value("x").toDouble(), c->get(11).value("y").toDouble());
        for (int step = 1; step <= 4; ++step) {
            // Four moves of (6, 4) reach (24, 16); the image must still be ready after each move.
            QTest::mouseMove(w.get(), at + QPoint(6 * step, 4 * step));
            QVERIFY2(renderer->dragImageReady(), qPrintable(QStringLiteral("move %1").arg(step)));
        }
        QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(24, 16));
        const QPointF end(c->get(11).value("x").toDouble(), c->get(11).value("y").toDouble());
        // The point must have moved by more than 10 and 5 in curve coordinates, lower than the 24
        // and 16 sent, to allow for scale between surface and curves.
        QVERIFY2(
            end.x() - start.x() > 10 && end.y() - start.y() > 5,
            qPrintable(
                QStringLiteral("moved %1, %2").arg(end.x() - start.x()).arg(end.y() - start.y())));
        noWarnings();
    }

    void deleteAllNeedsTwoClicks()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "delall", 3));
        QVERIFY(w);
        w->global()->setGuidesOn(true);
        Curves *c = w->curves();
        // Two points are added straight to the curves so there is something to delete.
        c->newPoint(0, 30, 30);
        c->newPoint(1, 90, 60);
        QTRY_COMPARE(c->count(), 2);
        QQuickItem *tool = itemIn(*w, "timingGuidesTools", "toolDeleteAll");
        QTRY_VERIFY(tool && tool->isVisible());
        // The first click only arms the tool; no point is removed.
        clickItem(*w, tool);
        QVERIFY(tool->property("armed").toBool());
        QCOMPARE(c->count(), 2);
        // Escape disarms the tool, and a right-click after arming does the same.
        uifix::key(*w, Qt::Key_Escape);
        QVERIFY(!tool->property("armed").toBool());
        clickItem(*w, tool);
        clickItem(*w, tool, Qt::RightButton);
        QVERIFY(!tool->property("armed").toBool());
        // Two left clicks in a row delete every point and leave the tool disarmed.
        clickItem(*w, tool);
        clickItem(*w, tool);
        QTRY_COMPARE(c->count(), 0);
        QVERIFY(!tool->property("armed").toBool());
        noWarnings();
    }

    // A key released in the middle of a freehand stroke ends it as a release would: the next
    // stroke is a path of its own.
    void strokeCutByAKeyRelease()
    {
        QTemporaryDir dir;
        auto w = openWindow(bigPictureProject(dir.path(), "stroke"));
        QVERIFY(w);
        Curves *c = w->curves();
        QQuickItem *surface = guideSurface(*w);
        QVERIFY(surface);
        const QPointF o = surface->mapToScene(QPointF(0, 0));
        const int x0 = int(surface->width() / 2) - 80;
        auto at = [&](int x, int y) { return (o + QPointF(x0 + x, y)).toPoint(); };
        // One stroke picks the freehand tool (mode 1), presses, makes twelve moves of 12 px with a
        // small zigzag, optionally presses Shift, then releases.
        auto stroke = [&](int y0, bool cutByKey) {
            clickItem(*w, itemIn(*w, "timingGuidesTools", "toolFreehand"));
            QCOMPARE(c->addNewNodeMode(), 1);
            QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, at(20, y0));
            for (int i = 1; i <= 12; ++i)
                QTest::mouseMove(w.get(), at(20 + i * 12, y0 + (i % 3) * 6));
            if (cutByKey)
                uifix::key(*w, Qt::Key_Shift);
            QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, at(20 + 12 * 12, y0));
            // After the release the hand-drawn point type and the mode both go back to 0, whether
            // or not a key cut the stroke first.
            QTRY_COMPARE(c->handDrawnPointType(), 0);
            QTRY_VERIFY(!c->busy());
            QCOMPARE(c->addNewNodeMode(), 0);
        };
        // The first stroke, above the middle, is cut by Shift; the second, below, ends with a
        // plain release.
        stroke(int(surface->height() / 2) - 60, true);
        const int afterFirst = c->count();
        QVERIFY(afterFirst >= 2);
        stroke(int(surface->height() / 2) + 40, false);
        QTRY_VERIFY(!c->busy());
        // Points with id 0 start paths: there must be exactly two, and the first point after the
        // first stroke must start the second.
        int moves = 0;
        for (int i = 0; i < c->count(); ++i)
            moves += c->get(i).value("id").toInt() == 0 ? 1 : 0;
        QCOMPARE(moves, 2);
        QCOMPARE(c->get(afterFirst).value("id").toInt(), 0);
        noWarnings();
    }

    // ---- the gate ----
    void everyPaneTabAndDialogWithoutWarnings_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("ru_RU") << "ru_RU";
    }
    void everyPaneTabAndDialogWithoutWarnings()
    {
        QFETCH(QString, locale);
        // The default locale is set before the window opens, as in typedRates, so the window loads
        // under each row's locale.
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "gate", 5));
        QVERIFY(w);
        // The C row gives the window the name en_US; other locales are passed as they are.
        w->setLocaleName(locale == "C" ? QStringLiteral("en_US") : locale);
        w->global()->setGuidesOn(true);
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(4);
        // Each of the four pane tabs is clicked in turn, so each is loaded at least once.
        for (const char *tab : {"paneTab0", "paneTab1", "paneTab2", "paneTab3"})
            click(*w, tab);
        // Playback runs for a short while and is stopped again, so the playing state of the
        // controls is shown too.
        click(*w, "playButton");
        QTRY_VERIFY(f->playing());
        QTest::qWait(300);
        click(*w, "playButton");
        QTRY_VERIFY(!f->playing());
        for (const char *dialog : {"ExportPolicyDialog_Video.qml", "ExportPolicyDialog_Sequence.qml",
                                   "PostProcessFiltersDialog.qml", "Empty.qml"}) {
            // Each dialog is loaded by its file name and then cleared, with a short pause for it
            // to build.
            w->setQmlDialogUrl(QString::fromLatin1(dialog));
            QTest::qWait(50);
            w->setQmlDialogUrl(QString());
        }
        // The main tabs are switched to the capture state last, so that view loads as well before
        // warnings are checked.
        w->global()->setMainTabsState(QStringLiteral("captureUIisOn"));
        QTest::qWait(50);
        // A warning from anything above fails the row.
        noWarnings();
    }
};

ZV_TEST_MAIN(TestTimingTab)
#include "tst_timingtab.moc"
