// The timeline and the preferences on the real main window: clicks, bands, drags, delete,
// copy and paste, the wheel, thumbnails, the overview, and every preference's stored value.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "picturefixtures.h"
#include "preview/timelineeditor.h"
#include "project/projectlayout.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace
{
// Calls the view's itemAtIndex for the delegate at index and looks inside it for the thumbnail
// image. Returns null when the view is missing or no delegate exists for that index, as happens
// for a frame outside the shown part of the strip.
QQuickItem *capThumbAt(MainWindow &w, int index)
{
    auto *view = uifix::item(w, "framesView");
    QQuickItem *delegate = nullptr;
    if (view)
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate),
                                  Q_ARG(int, index));
    return delegate ? delegate->findChild<QQuickItem *>("capThumb") : nullptr;
}

// Rounds an item's implicit size to whole pixels. For an image this is the size of the picture it
// loaded, which is how the placeholder is told apart from a real thumbnail.
QSize implicitSize(QQuickItem *item)
{
    return QSize(qRound(item->implicitWidth()), qRound(item->implicitHeight()));
}

// What the window shows a quarter into a thumbnail, beside the frame number drawn in the middle
// of uifix::picture.
QColor shownColour(const QImage &shot, QQuickItem *thumb)
{
    // A quarter of the width stays clear of the number drawn in the middle. The point is mapped to
    // scene coordinates and read from the grabbed window image at those same coordinates.
    const QPoint at = thumb->mapToScene(QPointF(thumb->width() / 4, thumb->height() / 2)).toPoint();
    return shot.pixelColor(at);
}

// Allows up to 16 steps in each of red, green and blue, so scaling a thumbnail does not fail a
// match; alpha is not compared.
bool nearColour(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 16 && qAbs(a.green() - b.green()) <= 16 &&
           qAbs(a.blue() - b.blue()) <= 16;
}

// The colour uifix::picture fills frame `n` with (around the number it draws).
QColor frameColour(int n)
{
    // Pixel (1,1) sits in the corner, away from the number, so it holds the fill colour for frame
    // n.
    return uifix::picture(n, QSize(90, 68)).pixelColor(1, 1);
}
} // namespace

class TestTimelineDocument : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the camera source made at start, handed both to CommandLine and to the environment.
    QString m_cameraSource;

    // Passes the project path on to uifix::openWindow; the preference tests call it with no path.
    std::unique_ptr<MainWindow> openWindow(const QString &project = {})
    {
        return uifix::openWindow(project);
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        // The camera source is made inside the test's temporary folder, so it is removed with that
        // folder.
        m_cameraSource = uifix::makeCameraSource(m_dir.path() + "/camera", 40);
        CommandLine::setActiveCameraSource(m_cameraSource);
        // The device list reads it from the environment, as the program hands it on.
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(m_cameraSource));
    }

    // ---- timeline ----
    void clicks_data()
    {
        // Each row holds the modifiers held while frame 3 is clicked with frame 1 current, then
        // the current index and selected count expected. A plain click makes 3 current and selects
        // nothing; Shift keeps 1 current and selects 1 to 3, three frames; Ctrl keeps 1 current
        // and selects only the clicked frame.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("selected");
        QTest::newRow("plain") << int(Qt::NoModifier) << 3 << 0;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 1 << 3;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 1 << 1;
    }

    void clicks()
    {
        QFETCH(int, modifiers);
        QFETCH(int, current);
        QFETCH(int, selected);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "clicks", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setCurrentIndex(1);
        // Scrolling to the start gives frame 3 a delegate on screen; frameCentre returns a null
        // point when it has none, which the check below catches.
        uifix::call(w->rootObject()->findChild<QObject *>("timelineDocument"), "scrollToStart");
        const QPoint p = uifix::frameCentre(*w, 3);
        QVERIFY(!p.isNull());
        QTest::mouseClick(w.get(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers), p);
        QCOMPARE(f->currentIndex(), current);
        QCOMPARE(f->selectedCount(), selected);
    }

    // The thumbnails keep their size whether or not the frames fit: a strip that shrank when the
    // overview appeared made the frames fit again, and the layout swung between the two forever.
    void stripKeepsItsHeightAsFramesGrow()
    {
        QTemporaryDir dir;
        // Starts from a single frame, so the overview is hidden at first.
        auto w = openWindow(uifix::makeProject(dir.path(), "grow", 1, false));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        auto *view = uifix::item(*w, "framesView");
        auto *overview = uifix::item(*w, "overviewStrip");
        QVERIFY(view && overview);
        const qreal height = view->height();
        QVERIFY(height > 0);
        QVERIFY(!overview->isVisible());
        // Adds one frame at a time from 2 to 40, so the height is checked at every count,
        // including the one at which the overview appears.
        for (int n = 2; n <= 40; ++n) {
            f->appendFrame({}, false, f->framesCount(), false);
            QCOMPARE(f->framesCount(), n);
            // The short wait lets the layout react to the new frame before its height is read.
            QTest::qWait(1);
            QCOMPARE(view->height(), height);
        }
        // By 40 frames they no longer fit and the overview shows, while the strip height has
        // stayed the same.
        QVERIFY(overview->isVisible());
    }

    // A right click opens the frame menu at the pointer; each entry makes its command's call.
    void contextMenu_data()
    {
        // Each row holds the menu entry clicked, the dialog URL expected afterward, and whether
        // frame 2 ends up mirrored or hidden. An empty entry clicks at scene point (5,5), outside
        // the menu, which must close it with no effect.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("properties") << "menuFrameProperties"
                                    << "FramePropertiesDialog.qml" << false << false;
        QTest::newRow("mirror") << "menuMirror"
                                << "" << true << false;
        QTest::newRow("hide") << "menuHide"
                              << "" << false << true;
        QTest::newRow("click outside") << ""
                                       << "" << false << false;
    }

    void contextMenu()
    {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        QFETCH(bool, mirrored);
        QFETCH(bool, hidden);
        QTemporaryDir dir;
        zvtest::QmlWarningCollector collector;
        auto w = openWindow(uifix::makeProject(dir.path(), "menu", 5));
        QVERIFY(w);
        // Warnings from this window's engine fail the test at its end.
        collector.watch(w->engine());
        FramesModel *f = w->framesModel();
        f->setCurrentIndex(0);
        uifix::call(w->rootObject()->findChild<QObject *>("timelineDocument"), "scrollToStart");
        const QPoint p = uifix::frameCentre(*w, 2);
        QVERIFY(!p.isNull());
        auto *menu = uifix::item(*w, "contextMenu");
        QVERIFY(menu && !menu->isVisible());
        // The right click also makes frame 2 current before the menu appears.
        QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier, p);
        QCOMPARE(f->currentIndex(), 2);
        QTRY_VERIFY(menu->isVisible());
        QPoint target(5, 5);
        if (!entry.isEmpty()) {
            auto *button = uifix::item(*w, entry.toLatin1().constData());
            QVERIFY(button);
            target =
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        }
        QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, target);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(w->qmlDialogUrl(), dialog);
        QCOMPARE(f->get(2).value("mirrored").toBool(), mirrored);
        QCOMPARE(f->get(2).value("hidden").toBool(), hidden);
        // No menu entry may add or remove a frame.
        QCOMPARE(f->framesCount(), 5);
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void bandAndDrags_data()
    {
        // Each row holds the gesture, the order of capFull names expected after release, and the
        // selected count. A band from frame 1 to 3 selects 3. The moving gestures start on frame 0
        // and end on frame 3, so f0 lands after f3. The copy adds a second f0 there, making six
        // frames. The short band travels only 8 pixels inside frame 0 and selects nothing.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("selected");
        const QStringList same{"f0.png", "f1.png", "f2.png", "f3.png", "f4.png"};
        QTest::newRow("band selects") << "band" << same << 3;
        QTest::newRow("alt drag moves")
            << "alt" << QStringList{"f1.png", "f2.png", "f3.png", "f0.png", "f4.png"} << 0;
        QTest::newRow("middle drag moves")
            << "middle" << QStringList{"f1.png", "f2.png", "f3.png", "f0.png", "f4.png"} << 0;
        QTest::newRow("ctrl alt drag copies")
            << "ctrlalt" << QStringList{"f0.png", "f1.png", "f2.png", "f3.png", "f0.png", "f4.png"}
            << 0;
        QTest::newRow("band on one frame") << "short" << same << 0;
    }

    void bandAndDrags()
    {
        QFETCH(QString, gesture);
        QFETCH(QStringList, order);
        QFETCH(int, selected);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "drag", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        uifix::call(w->rootObject()->findChild<QObject *>("timelineDocument"), "scrollToStart");
        // The band starts on frame 1, while every other gesture starts on frame 0.
        const QPoint a = uifix::frameCentre(*w, gesture == "band" ? 1 : 0);
        QPoint b = uifix::frameCentre(*w, 3);
        if (gesture == "short")
            b = a + QPoint(8, 0);
        QVERIFY(!a.isNull() && !b.isNull());
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        Qt::MouseButton button = Qt::LeftButton;
        if (gesture == "alt")
            mods = Qt::AltModifier;
        if (gesture == "ctrlalt")
            mods = Qt::AltModifier | Qt::ControlModifier;
        if (gesture == "middle")
            button = Qt::MiddleButton;
        QTest::mousePress(w.get(), button, mods, a);
        // Moving in five steps lets the view see a drag in progress rather than a single jump.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w.get(), a + (b - a) * i / 5);
        // While the pointer moves: a band over the frames it selects, or, for a move or a copy,
        // only a marker in the gap after the frame the dragged frame lands after.
        QQuickItem *band = uifix::item(*w, "selectionBand");
        QQuickItem *marker = uifix::item(*w, "insertMarker");
        QVERIFY(band && marker);
        const bool moves = gesture == "alt" || gesture == "middle" || gesture == "ctrlalt";
        // For the short gesture neither the band nor the marker is checked during the move.
        if (gesture != "short") {
            QCOMPARE(band->isVisible(), !moves);
            QCOMPARE(marker->isVisible(), moves);
        }
        if (moves) {
            QQuickItem *target = uifix::frameItem(*w, 3);
            QVERIFY(target);
            // The gap is the right edge of frame 3 in scene coordinates, and the marker's centre
            // must lie within one pixel of it.
            const double gap = target->mapToScene(QPointF(target->width(), 0)).x();
            const double shown = marker->mapToScene(QPointF(marker->width() / 2, 0)).x();
            QVERIFY2(qAbs(gap - shown) <= 1.0,
                     qPrintable(QStringLiteral("marker at %1, gap at %2").arg(shown).arg(gap)));
        }
        QTest::mouseRelease(w.get(), button, mods, b);
        // Both must be hidden as soon as the button is released.
        QVERIFY(!band->isVisible() && !marker->isVisible());
        QTRY_COMPARE(f->framesCount(), order.size());
        QStringList now;
        for (int i = 0; i < f->framesCount(); ++i)
            now << f->get(i).value("capFull").toString();
        QCOMPARE(now, order);
        // A move or a copy leaves nothing selected.
        QCOMPARE(f->selectedCount(), selected);
    }

    void deleteTwiceAndCancel()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "del", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // Frames 1 and 2 are selected, so a delete removes two of the five.
        f->addRangeToGroup(1, 2);
        QCOMPARE(f->selectedCount(), 2);
        auto *editor = w->rootObject()->findChild<TimelineEditor *>("timelineEditor");
        QVERIFY(editor);
        // The first call only arms the delete: the count stays at 5 and deletionConfirmed turns
        // true.
        editor->deleteFrames();
        QCOMPARE(f->framesCount(), 5);
        QVERIFY(f->deletionConfirmed());
        // A right click on the delete button cancels.
        auto *button = uifix::item(*w, "deleteButton");
        QVERIFY(button);
        QTest::mouseClick(w.get(), Qt::RightButton, {},
                          button->mapToScene(QPointF(5, 5)).toPoint());
        QVERIFY(!f->deletionConfirmed());
        // After the cancel, one call arms the delete again and the next one deletes: 5 - 2 = 3.
        editor->deleteFrames();
        editor->deleteFrames();
        QTRY_COMPARE(f->framesCount(), 3);
    }

    // An armed Delete says which frames it will delete, and brings the current frame into view
    // when that is what it deletes.
    void armedDeleteSaysWhatItDeletes_data()
    {
        // In both rows the frames to delete are off screen when Delete is pressed. The selection
        // row selects 40 to 42 and scrolls to the start; the other row makes frame 2 current and
        // scrolls to the end.
        QTest::addColumn<bool>("selection");
        QTest::newRow("current frame, scrolled away") << false;
        QTest::newRow("selection, scrolled away") << true;
    }
    void armedDeleteSaysWhatItDeletes()
    {
        QFETCH(bool, selection);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "armed", 60));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QObject *timeline = w->rootObject()->findChild<QObject *>("timelineDocument");
        if (selection) {
            f->addRangeToGroup(40, 42);
            uifix::call(timeline, "scrollToStart");
        } else {
            f->setCurrentIndex(2);
            uifix::call(timeline, "scrollToEnd");
        }
        // Lets the scroll take effect before the key is sent.
        QTest::qWait(100);
        uifix::key(*w, Qt::Key_Delete);
        QVERIFY(f->deletionConfirmed());
        QQuickItem *label = uifix::item(*w, "armedDeleteText");
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible() && label->parentItem()->isVisible());
        const QString text = label->property("text").toString();
        // The label must mention 3 for the three selected frames, or 2 for the current index.
        QVERIFY2(text.contains(selection ? QStringLiteral("3") : QStringLiteral("2")),
                 qPrintable(text));
        // Only for the current frame must the strip scroll back, until the whole cell lies inside
        // the view.
        if (!selection) {
            QQuickItem *view = uifix::item(*w, "framesView");
            QTRY_VERIFY(uifix::frameItem(*w, 2) != nullptr);
            const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
            QQuickItem *cell = uifix::frameItem(*w, 2);
            QTRY_VERIFY(
                shown.contains(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()))));
        }
        // Escape disarms the delete, and no frame is removed.
        uifix::key(*w, Qt::Key_Escape);
        QTRY_VERIFY(!f->deletionConfirmed());
        QTRY_VERIFY(!label->parentItem()->isVisible());
        QCOMPARE(f->framesCount(), 60);
    }

    // After select all, duplicate and deselect by the keys, only the current frame looks
    // current and none looks selected, on every frame the strip shows; also when the deselect
    // comes while the model is still busy with the selection (it was at the window's pace).
    void marksFollowBulkEdits_data()
    {
        // The row says whether Escape is sent while the model is still running a pass over the
        // selection.
        QTest::addColumn<bool>("whileBusy");
        QTest::newRow("deselect when idle") << false;
        QTest::newRow("deselect while busy") << true;
    }
    void marksFollowBulkEdits()
    {
        QFETCH(bool, whileBusy);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "marks", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setCurrentIndex(3);
        QTest::qWait(100);
        // Ctrl+A selects all eight frames. Ctrl+D then duplicates them to 16, and the wait lasts
        // until the model reports that no action is running.
        uifix::key(*w, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(f->selectedCount(), 8);
        uifix::key(*w, Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(f->framesCount() == 16 && f->currentAction() == Ov::ActNoAction,
                                 20000);
        QTest::qWait(300);
        if (whileBusy) {
            // Frames 2 to 9 are selected and a mirror pass is started. The check that the action
            // is not yet ActNoAction confirms that the Escape below arrives while the pass runs.
            f->addRangeToGroup(2, 9);
            f->setSelectedMirrored(); // a pass over the selection, in slices
            QVERIFY(f->currentAction() != Ov::ActNoAction);
            // Press and release go through sendEvent, which delivers them at once, so the event
            // loop gets no turn in which the pass could finish first.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &release);
        } else {
            uifix::key(*w, Qt::Key_Escape);
        }
        // Either way, the deselect must end with nothing selected and no action running.
        QTRY_VERIFY_WITH_TIMEOUT(f->selectedCount() == 0 && f->currentAction() == Ov::ActNoAction,
                                 20000);
        QTest::qWait(300);
        uifix::call(w->rootObject()->findChild<QObject *>("timelineDocument"), "scrollToStart");
        QTest::qWait(200);
        // Lists every shown frame cell whose marks disagree with the model: a current mark that
        // differs from the current index, any selected mark, or an index property other than its
        // row. The model's own Ingroup value is added to tell a stale cell from a wrong model, and
        // an empty string means every cell agrees.
        auto check = [&] {
            QStringList wrong;
            for (int i = 0; i < f->framesCount(); ++i) {
                QQuickItem *cell = uifix::frameItem(*w, i);
                if (!cell || !cell->isVisible())
                    continue;
                const bool current = cell->property("isCurrent").toBool();
                const bool selected = cell->property("ingroup").toBool();
                if (current != (i == f->currentIndex()) || selected ||
                    cell->property("index").toInt() != i)
                    wrong << QStringLiteral("%1 (current %2, selected %3, in the model %4)")
                                 .arg(i)
                                 .arg(current)
                                 .arg(selected)
                                 .arg(f->data(f->index(i), Ov::Ingroup).toBool());
            }
            return wrong.join(QLatin1String(", "));
        };
        QTRY_COMPARE(check(), QString());
        // Five steps to the right move the current frame and can bring other delegates into use;
        // their marks must agree with the model too.
        for (int step = 0; step < 5; ++step)
            uifix::key(*w, Qt::Key_Right);
        QTRY_COMPARE(check(), QString());
    }

    // Resizing the window keeps the current frame on the strip.
    void currentFrameStaysInViewOnResize()
    {
        QTemporaryDir dir;
        // 200 frames, so frame 150 is far from the start of the strip.
        auto w = openWindow(uifix::makeProject(dir.path(), "resize", 200));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QQuickItem *view = uifix::item(*w, "framesView");
        QVERIFY(view);
        // True when the centre of the frame's cell lies inside the view's rectangle in scene
        // coordinates; false when the frame has no visible cell.
        auto inView = [&](int index) {
            QQuickItem *cell = uifix::frameItem(*w, index);
            if (!cell || !cell->isVisible())
                return false;
            const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
            return shown.contains(
                cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).center());
        };
        f->setCurrentIndex(150);
        QTRY_VERIFY(inView(150));
        // A smaller, a larger and an in-between size, each checked only after the window has
        // actually taken it.
        for (QSize size : {QSize(1024, 600), QSize(1920, 1080), QSize(1100, 700)}) {
            w->resize(size);
            QTRY_COMPARE(w->size(), size);
            QTRY_VERIFY2(inView(150),
                         qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
    }

    void copyCutPaste_data()
    {
        // Each row holds what is done with frame 1, the order after pasting at frame 3, and
        // whether the project is then marked changed. Copy puts a second f1 after f3; cut moves f1
        // after f3; with nothing copied or cut, the paste changes nothing.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("changed");
        QTest::newRow("copy") << "copy" << QStringList{"f0.png", "f1.png", "f2.png",
                                                       "f3.png", "f1.png", "f4.png"}
                              << true;
        QTest::newRow("cut") << "cut"
                             << QStringList{"f0.png", "f2.png", "f3.png", "f1.png", "f4.png"}
                             << true;
        QTest::newRow("nothing") << "none"
                                 << QStringList{"f0.png", "f1.png", "f2.png", "f3.png", "f4.png"}
                                 << false;
    }

    void copyCutPaste()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, order);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "clip", 5));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        // Cleared first, so projectChanged reports only what the paste did.
        w->global()->setProjectChanged(false);
        f->setCurrentIndex(1);
        if (mode == "copy")
            uifix::key(*w, Qt::Key_C, Qt::ControlModifier);
        else if (mode == "cut")
            uifix::key(*w, Qt::Key_X, Qt::ControlModifier);
        f->setCurrentIndex(3);
        uifix::key(*w, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(f->framesCount(), order.size());
        QStringList now;
        for (int i = 0; i < f->framesCount(); ++i)
            now << f->get(i).value("capFull").toString();
        QCOMPARE(now, order);
        QCOMPARE(w->global()->projectChanged(), changed);
        // A paste ends both copy mode and cut mode.
        QVERIFY(!f->copyModeOn() && !f->cutModeOn());
    }

    void wheelStepMovesOneFrame()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "wheel", 40, true));
        QVERIFY(w);
        auto *timeline = uifix::item(*w, "timelineDocument");
        uifix::call(timeline, "scrollToStart");
        QCOMPARE(timeline->property("leftMostIndex").toInt(), 0);
        auto *strip = uifix::item(*w, "strip");
        const QPoint p =
            strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2)).toPoint();
        // A y angle delta of 120 is one wheel notch; it must scroll the strip by exactly one
        // frame, and -120 must scroll it back.
        QWheelEvent down(p, w->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.get(), &down);
        QTRY_COMPARE(timeline->property("leftMostIndex").toInt(), 1);
        QWheelEvent up(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.get(), &up);
        QTRY_COMPARE(timeline->property("leftMostIndex").toInt(), 0);
    }

    void thumbnailsWithUnusualPaths_data()
    {
        QTest::addColumn<QString>("folder");
        // Folder names containing #, ? and %, characters that have a meaning in URLs; the project
        // name contains # and ? as well.
        QTest::newRow("hash") << "take #1";
        QTest::newRow("question") << "why?";
        QTest::newRow("percent") << "100% done";
    }

    void thumbnailsWithUnusualPaths()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/" + folder);
        auto w = openWindow(uifix::makeProject(dir.path() + "/" + folder, "odd #?", 3));
        QVERIFY(w);
        for (int i = 0; i < 3; ++i) {
            auto *thumb = capThumbAt(*w, i);
            QVERIFY(thumb);
            QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
        }
        // Each shows its own picture, not the placeholder of a picture that was not found.
        const QImage shot = w->grabWindow();
        for (int i = 0; i < 3; ++i) {
            const QColor shown = shownColour(shot, capThumbAt(*w, i));
            QVERIFY2(nearColour(shown, frameColour(i)),
                     qPrintable(QString::number(i) + ": " + shown.name()));
        }
    }

    // A project whose thumbnail is a picture bomb (341 bytes whose header declares 30000 x 30000,
    // progressive: the image plug-ins behind a file URL took 1.7 GB and seconds to show it) opens
    // with the timeline showing the missing-picture placeholder for that frame: the picture is
    // refused from its header. The frames beside it show their own pictures.
    void bombThumbnailShowsThePlaceholder()
    {
        QTemporaryDir dir;
        const QString project = uifix::makeProject(dir.path(), "bomb", 3);
        // Frame 1's thumbnail file in the project's thumbnail folder is replaced by the fixture.
        const QString bomb = ProjectLayout::forProjectFile(project).capturedThumbDir + "f1_t.png";
        QVERIFY(QFile::remove(bomb));
        QVERIFY(QFile::copy(zvtest::pictureFixture("jpeg_bomb_30000_progressive.jpg"), bomb));
        auto w = openWindow(project);
        QVERIFY(w);
        for (int i = 0; i < 3; ++i) {
            auto *thumb = capThumbAt(*w, i);
            QVERIFY(thumb);
            // Every thumbnail reaches Ready, including the refused one, because the placeholder
            // itself loads.
            QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
        }
        // The placeholder's size is read from the resource, so the comparison does not rest on a
        // fixed number.
        const QSize placeholder = QImage(QStringLiteral(":/images/empty_96.png")).size();
        QVERIFY(!placeholder.isEmpty());
        QCOMPARE(implicitSize(capThumbAt(*w, 1)), placeholder);
        const QImage shot = w->grabWindow();
        // The frames on either side must show pictures of their own size and colour.
        for (int i : {0, 2}) {
            QVERIFY(implicitSize(capThumbAt(*w, i)) != placeholder);
            const QColor shown = shownColour(shot, capThumbAt(*w, i));
            QVERIFY2(nearColour(shown, frameColour(i)),
                     qPrintable(QString::number(i) + ": " + shown.name()));
        }
    }

    void totalShowsFrameCount()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "total", 5));
        QVERIFY(w);
        auto *label = uifix::item(*w, "totalLabel");
        QVERIFY(label->property("text").toString().endsWith(QStringLiteral(": 5")));
        // For 5 frames the label ends with ": 5", while the framesTotal property reads 4, one less
        // than the count.
        QCOMPARE(uifix::item(*w, "timelineDocument")->property("framesTotal").toInt(), 4);
    }

    void overviewFollowsTheModel()
    {
        QTemporaryDir dir;
        // 60 frames, enough for the overview to appear.
        auto w = openWindow(uifix::makeProject(dir.path(), "ov", 60, false));
        QVERIFY(w);
        auto *overview = uifix::item(*w, "overviewStrip");
        QVERIFY(overview);
        QTRY_VERIFY(overview->isVisible());
        QCOMPARE(overview->property("count").toInt(), 60);
        // After the selection is switched on frame 7, flagsAt(7) must have the bit with value 2
        // set.
        w->framesModel()->switchSelectionOnSingleFrame(7);
        int flags = 0;
        QMetaObject::invokeMethod(overview, "flagsAt", Q_RETURN_ARG(int, flags), Q_ARG(int, 7));
        QCOMPARE(flags & 2, 2);
    }

    // ---- preferences ----
    void preferences_data()
    {
        // Each row holds the button clicked in the preferences dialog, the settings key, and the
        // value expected under that key afterward; an invalid QVariant means the key must be gone.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("English") << "langEnglish"
                                 << "localename" << QVariant("en_US");
        QTest::newRow("Russian") << "langRussian"
                                 << "localename" << QVariant("ru_RU");
        QTest::newRow("Auto") << "langAuto"
                              << "localename" << QVariant();
        QTest::newRow("500 %") << "fontSize500"
                               << "fontsize" << QVariant(7);
        QTest::newRow("100 %") << "fontSize100"
                               << "fontsize" << QVariant(0);
    }

    void preferences()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        auto w = openWindow();
        QVERIFY(w);
        // localename is set to ru_RU first, so the English and Auto rows have to change or remove
        // it.
        w->settings().setValue(QStringLiteral("localename"), QStringLiteral("ru_RU"));
        // Opens the preferences dialog directly by its URL.
        w->setQmlDialogUrl(QStringLiteral("PropertiesDialog.qml"));
        QQuickItem *b = nullptr;
        // Waits for the button to exist and then to be laid out before clicking its centre.
        QTRY_VERIFY((b = uifix::item(*w, button.toLatin1().constData())));
        QTRY_VERIFY(b->isVisible() && b->width() > 0);
        QTest::mouseClick(w.get(), Qt::LeftButton, {},
                          b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint());
        // sync flushes what the click wrote, so the checks read the stored value.
        w->settings().sync();
        if (stored.isValid())
            QCOMPARE(w->settings().value(key).toString(), stored.toString());
        else
            QVERIFY(!w->settings().contains(key));
        // A font size choice must also reach the global fontSize value at once.
        if (key == "fontsize")
            QCOMPARE(w->global()->fontSize(), stored.toInt());
        // After each of these clicks the restart note must be shown.
        QVERIFY(uifix::item(*w, "restartNote")->isVisible());
    }

    void preferencesSaveOnEveryClose_data()
    {
        // Each row holds how the dialog is closed and whether an autosave must follow. Every way
        // of closing saves once; closing with Escape leads to no autosave.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("autosave");
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("button") << "button" << true;
    }

    void preferencesSaveOnEveryClose()
    {
        QFETCH(QString, how);
        QFETCH(bool, autosave);
        auto w = openWindow();
        QVERIFY(w);
        w->setQmlDialogUrl(QStringLiteral("PropertiesDialog.qml"));
        QTRY_VERIFY(uifix::item(*w, "propertiesDialog"));
        // The spies are set up before the close, so they count only what closing does.
        QSignalSpy saves(w->global(), &WebcamGlobal::globalSave);
        QSignalSpy autosaves(w->global(), &WebcamGlobal::autosave);
        if (how == "escape") {
            uifix::key(*w, Qt::Key_Escape);
        } else if (how == "return") {
            uifix::key(*w, Qt::Key_Return);
        } else {
            auto *b = uifix::item(*w, "saveAndCloseButton");
            QTest::mouseClick(w.get(), Qt::LeftButton, {},
                              b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint());
        }
        QCOMPARE(saves.count(), 1);
        QCOMPARE(autosaves.count() > 0, autosave);
        // Every way of closing also clears the dialog URL.
        QCOMPARE(w->qmlDialogUrl(), QString());
    }
};

ZV_TEST_MAIN(TestTimelineDocument)
#include "tst_timelinedocument.moc"
