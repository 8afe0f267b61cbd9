// The main-view window on the real program: it plays the timeline's frames with controls of its
// own, in order and at the project's rate, without moving the animator's current frame; shows
// the live picture while the animator captures; fits its texts at the smallest size in both
// languages; and closes with Esc.
#include "app/subwindow.h"
#include "capturefixture.h"
#include "preview/rampreview.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>

#include <algorithm>

namespace
{

// The main window's sub-window list is searched for this group name by village(), so it must match
// the name the main view's window is given.
const char *const kGroup = "videoVillageWindow";
// kFrames matches the f0 to f5 names in the expected sequences. kFps of 10 gives a 100 ms period,
// which playsInOrderAtTheRate checks with an 80 to 250 ms window.
constexpr int kFrames = 6;
constexpr int kFps = 10;

// The window's Russian texts as its translation gives them, for the layout check: the program's
// translation files are compiled elsewhere, and the window must fit these words whatever they do.
class VillageRussian : public QTranslator
{
public:
    // Only the VideoVillageWindow context is answered. Any other context, and any source missing
    // from the table, returns an empty string, which Qt treats as no translation.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "VideoVillageWindow") != 0)
            return {};
        // The table is static, so it is built on the first call; its keys are the English source
        // texts.
        static const QHash<QString, QString> table{
            {"Live", QStringLiteral("Живое изображение")},
            {"Waiting for the camera's picture", QStringLiteral("Ожидание изображения с камеры")},
            {"No project", QStringLiteral("Нет проекта")},
            {"No frames", QStringLiteral("Нет кадров")},
            {"Frames captured by the animator play here",
             QStringLiteral("Здесь воспроизводятся кадры, снятые аниматором")},
            {"One frame back [Left]", QStringLiteral("На кадр назад [Left]")},
            {"Stop", QStringLiteral("Стоп")},
            {"Play", QStringLiteral("Пуск")},
            {"Play or stop [Space]", QStringLiteral("Воспроизвести или остановить [Space]")},
            {"One frame on [Right]", QStringLiteral("На кадр вперёд [Right]")},
            {"Loop", QStringLiteral("Повтор")},
            {"No Loop", QStringLiteral("Без повтора")},
            {"Start again after the last frame [L]",
             QStringLiteral("После последнего кадра начинать сначала [L]")},
            {"Frame %1 of %2", QStringLiteral("Кадр %1 из %2")},
            {"%1 fps", QStringLiteral("%1 к/с")},
        };
        return table.value(QString::fromUtf8(source));
    }
    // Nothing is loaded into this translator, so it is declared non-empty to keep it from being
    // reported as empty once installed.
    bool isEmpty() const override { return false; }
};

// Installed translators are found only as child objects of the application; a translator with
// another parent, or none, is not seen here.
void removeTranslators()
{
    for (QTranslator *t : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(t);
}

// Visible texts that are elided, or that reach past the window's sides.
void collectCutTexts(QQuickItem *item, double windowWidth, QStringList &out)
{
    // Hidden or fully transparent items are skipped together with their whole subtree, so texts in
    // parts the user cannot see never count as cut.
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return;
    // A text item with an empty text is not checked itself, but the walk still goes on into its
    // children.
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        const QString text = item->property("text").toString();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->property("truncated").toBool())
            out << QStringLiteral("\"%1\" elided at %2 px").arg(text).arg(item->width());
        // The right edge uses the larger of the laid-out and natural widths, so an overflowing
        // text counts even when it is not elided. Example: x 900, width 100, implicitWidth 150
        // gives 1050, past a 1024-wide window.
        const double right =
            r.x() + std::max<double>(item->width(), item->property("implicitWidth").toDouble());
        // Half a pixel of slack on each side absorbs rounding in scene coordinates.
        if (r.x() < -0.5 || right > windowWidth + 0.5)
            out << QStringLiteral("\"%1\" from %2 to %3 px").arg(text).arg(r.x()).arg(right);
    }
    for (QQuickItem *child : item->childItems())
        collectCutTexts(child, windowWidth, out);
}

} // namespace

// All cases share one main window and main view opened in initTestCase. init rewinds the player,
// and cleanup checks that the animator's frame never moved and that no QML warning came up. Slots
// run in declaration order, and emptyProjectSaysNoFrames replaces the shared window.
class TestVillageWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Each watched QML engine feeds this collector, and cleanup fails a case on any warning.
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w; // a connected camera, kFrames frames, on the timing tab
    int m_current = -1;              // the animator's current frame, which nothing here moves
    // Watches the frames model's currentIndexChanged; cleanup requires zero emissions in every
    // case.
    std::unique_ptr<QSignalSpy> m_moved;

    FramesModel *f() { return m_w->framesModel(); }

    // The view is looked up again on every call rather than kept, because closing and reopening it
    // makes a new SubWindow. Returns null while it is closed.
    SubWindow *village()
    {
        for (SubWindow *s : m_w->subWindows())
            if (s->groupName() == QLatin1String(kGroup))
                return s;
        return nullptr;
    }
    // A missing item is logged by name, so a later null dereference in the calling case can be
    // traced.
    QQuickItem *item(const char *name)
    {
        SubWindow *v = village();
        QQuickItem *found = v ? uifix::findItem(v->rootObject(), QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no item %s in the main view", name);
        return found;
    }
    // Found with QObject::findChild under the root item; null when the window or its root object
    // is missing.
    QObject *player()
    {
        SubWindow *v = village();
        return v && v->rootObject() ? v->rootObject()->findChild<QObject *>("villagePlayer")
                                    : nullptr;
    }
    RamPreview *picture() { return qobject_cast<RamPreview *>(item("villagePicture")); }
    bool playing() { return player() && player()->property("playing").toBool(); }
    // imageName is the name the picture is set to, such as f0.png; the tests check shownImageName
    // separately, where the picture drawn matters.
    QString shown() { return picture() ? picture()->imageName() : QStringLiteral("<none>"); }
    QString counter() { return item("villageCounter")->property("text").toString(); }

    // Press and release on the main view, as the window system delivers them.
    void press(int key)
    {
        // The events go straight to the window with sendEvent instead of QTest::keyClick. The
        // following processEvents runs queued reactions, so callers can read the new state right
        // after press returns.
        SubWindow *v = village();
        QVERIFY(v);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &up);
        QCoreApplication::processEvents();
    }
    // The click lands at the item's centre, mapped to scene coordinates; the case fails first if
    // the item is missing, hidden or disabled.
    void clickOn(const char *name)
    {
        QQuickItem *i = item(name);
        QVERIFY(i && i->isVisible() && i->isEnabled());
        QTest::mouseClick(village(), Qt::LeftButton, Qt::NoModifier,
                          i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
        QCoreApplication::processEvents();
    }

    // The view must be closed beforehand. Its new QML engine is watched for warnings before it is
    // checked.
    void openVillage()
    {
        QVERIFY(!m_w->videoVillageWndwVisible());
        m_w->subWindow(Ov::VideoVillageWindow);
        QVERIFY(m_w->videoVillageWndwVisible());
        QVERIFY(village());
        m_collector->watch(village()->engine());
        QVERIFY(QTest::qWaitForWindowExposed(village()));
        // Status must already be Ready once the window is exposed; there is no retry here.
        QCOMPARE(village()->status(), QQuickView::Ready);
        QVERIFY(player());
    }
    // Waits both for the main window's flag to clear and for the sub-window to leave the list.
    void closeVillage()
    {
        press(Qt::Key_Escape);
        QTRY_VERIFY(!m_w->videoVillageWndwVisible());
        QTRY_VERIFY(!village());
    }
    // The tab is chosen through the state string, then the wait lasts until currentActiveTab
    // reports the matching tab number.
    void toTab(const char *state, int tab)
    {
        m_w->global()->setMainTabsState(QLatin1String(state));
        QTRY_COMPARE(m_w->global()->currentActiveTab(), tab);
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        // Fills m_w and m_collector through their references; a project of kFrames frames with a
        // connected camera.
        QVERIFY(capfix::openConnected(m_dir.path(), "village", kFrames, true, m_w, m_collector));
        // The timeline moves to the last frame a moment after the project loads.
        QTest::qWait(1500);
        // The rate is set before the view opens, so its rate text reads "10 fps".
        f()->setTimelineFps(kFps);
        toTab("timingUIisOn", Ov::TimingTab);
        // Frame 2 is neither the first nor the last, so any move the main view causes shows up.
        // The spy starts only after this deliberate move.
        f()->setCurrentIndex(2);
        m_current = f()->currentIndex();
        QCOMPARE(m_current, 2);
        m_moved = std::make_unique<QSignalSpy>(f(), &FramesModel::currentIndexChanged);
        openVillage();
    }
    void cleanupTestCase()
    {
        // The spy goes before the model it watches, and the camera is disconnected before the
        // window is destroyed.
        m_moved.reset();
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void init()
    {
        // Nothing to reset while the main view is closed.
        if (!village())
            return;
        // Every case starts stopped, not looping, with no frame hidden and on f0. Without loop,
        // stepping back stops at the first frame, so kFrames steps reach row 0 from any row.
        QMetaObject::invokeMethod(player(), "stop");
        player()->setProperty("loop", false);
        for (int i = 0; i < f()->framesCount(); ++i)
            f()->setValue(i, Ov::Hidden, false);
        for (int i = 0; i < kFrames; ++i)
            QMetaObject::invokeMethod(player(), "stepBack");
        QCOMPARE(shown(), QStringLiteral("f0.png"));
        // Cleared after the reset, so only moves made during the case are counted.
        m_moved->clear();
    }
    void cleanup()
    {
        // Whatever the main view did, the animator's current frame stayed.
        QCOMPARE(f()->currentIndex(), m_current);
        // The signal count also catches a move that came back to the same index, which the index
        // comparison alone would miss.
        QCOMPARE(m_moved->count(), 0);
        // The animator's own playback must not have been started by the main view's keys.
        QVERIFY(!f()->playing());
        const QStringList warnings = m_collector->warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void showsTheTimelineOnTheTimingTab()
    {
        // On the timing tab the frames area and the bar show; the live area and the no-frames note
        // stay hidden.
        QVERIFY(item("villageFramesArea")->isVisible());
        QVERIFY(!item("villageLiveArea")->isVisible());
        QVERIFY(item("villageBar")->isVisible());
        QVERIFY(!item("villageNoFrames")->isVisible());
        // The picture itself comes up, not only its name.
        QTRY_COMPARE(picture()->shownImageName(), QStringLiteral("f0.png"));
        // A non-null picture shows the image was really loaded, not only named.
        QVERIFY(!picture()->shownPicture().isNull());
        // The counter is one-based: row 0 reads "Frame 1 of 6".
        QCOMPARE(counter(), QStringLiteral("Frame 1 of %1").arg(kFrames));
        QCOMPARE(item("villageRate")->property("text").toString(), QStringLiteral("10 fps"));
        QCOMPARE(item("villageStepBack")->property("toolTip").toString(),
                 QStringLiteral("One frame back [Left]"));
        QCOMPARE(item("villagePlay")->property("toolTip").toString(),
                 QStringLiteral("Play or stop [Space]"));
    }

    void playsInOrderAtTheRate_data()
    {
        // hidden lists the rows hidden before play; expected is the space-joined names seen from
        // the start until the player stops.
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every frame") << QList<int>{} << "f0 f1 f2 f3 f4 f5";
        QTest::newRow("hidden frames skipped") << QList<int>{1, 4} << "f0 f2 f3 f5";
        // With row 0 hidden the picture already shows f1 before play starts, so the sequence
        // begins there.
        QTest::newRow("hidden first frame") << QList<int>{0} << "f1 f2 f3 f4 f5";
    }
    void playsInOrderAtTheRate()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(QString, expected);
        for (int row : hidden)
            f()->setValue(row, Ov::Hidden, true);
        QElapsedTimer clock;
        // The first entry is the picture shown before play; each later entry and its time come
        // from imageNameChanged.
        QStringList seen{QFileInfo(shown()).completeBaseName()};
        QList<qint64> at;
        // Tying the connection to this local object disconnects the lambda, which captures locals,
        // when the function returns.
        QObject context;
        connect(picture(), &RamPreview::imageNameChanged, &context, [&] {
            seen << QFileInfo(shown()).completeBaseName();
            at << clock.elapsed();
        });
        clock.start();
        press(Qt::Key_Space);
        QVERIFY(playing());
        QCOMPARE(item("villagePlay")->property("text").toString(), QStringLiteral("Stop"));
        // Without loop the player stops by itself at the last visible frame.
        QTRY_VERIFY_WITH_TIMEOUT(!playing(), 15000);
        QCOMPARE(seen.join(u' '), expected);
        QCOMPARE(counter(), QStringLiteral("Frame %1 of %2").arg(kFrames).arg(kFrames));
        // One period apart at 10 frames a second: the median, so one late timer does not count.
        QList<qint64> gaps;
        for (int i = 1; i < at.size(); ++i)
            gaps << at[i] - at[i - 1];
        // At least three timed changes are needed for two gaps: "f0 f2 f3 f5" gives three changes
        // and two gaps.
        QVERIFY(gaps.size() >= 2);
        std::sort(gaps.begin(), gaps.end());
        // The upper middle of the sorted gaps. Gaps 98, 101, 103, 240 give index 2, so 103, and
        // one late tick does not fail the case.
        const qint64 median = gaps.at(gaps.size() / 2);
        QVERIFY2(median >= 80 && median <= 250, qPrintable(QString::number(median)));
        // The last frame is on the screen, not only named.
        QTRY_COMPARE(picture()->shownImageName(), QStringLiteral("f5.png"));
    }

    void stepsAndLoops_data()
    {
        // Each character is one key press; the picture name is recorded after each press.
        QTest::addColumn<QString>("keys"); // > right, < left, l loop
        QTest::addColumn<QString>("expected");
        // Three steps on give f1 f2 f3, and one back returns to f2.
        QTest::newRow("steps") << ">>><"
                               << "f1 f2 f3 f2";
        // Left at f0 stays on f0, and the sixth step right stays on f5.
        QTest::newRow("stops at both ends") << "<>>>>>>"
                                            << "f0 f1 f2 f3 f4 f5 f5";
        // L turns the loop on and leaves f0 shown; with loop, left from f0 wraps to f5, and right
        // from f5 wraps to f0.
        QTest::newRow("loop goes round") << "l<>>"
                                         << "f0 f5 f0 f1";
    }
    void stepsAndLoops()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QStringList seen;
        for (QChar k : keys) {
            press(k == u'>' ? Qt::Key_Right : k == u'<' ? Qt::Key_Left : Qt::Key_L);
            seen << QFileInfo(shown()).completeBaseName();
        }
        QCOMPARE(seen.join(u' '), expected);
        // The counter must agree with the player's row, one-based.
        const int row = player()->property("row").toInt();
        QCOMPARE(counter(), QStringLiteral("Frame %1 of %2").arg(row + 1).arg(kFrames));
        // Stepping never starts playback.
        QVERIFY(!playing());
    }

    void loopPlaysRound()
    {
        // L turns the loop on from init's off state; the loop button then reads "Loop" and is
        // checked.
        press(Qt::Key_L);
        QVERIFY(player()->property("loop").toBool());
        QCOMPARE(item("villageLoop")->property("text").toString(), QStringLiteral("Loop"));
        QVERIFY(item("villageLoop")->property("checked").toBool());
        QStringList seen{QFileInfo(shown()).completeBaseName()};
        QObject context;
        connect(picture(), &RamPreview::imageNameChanged, &context,
                [&] { seen << QFileInfo(shown()).completeBaseName(); });
        press(Qt::Key_Space);
        // Nine names, f0 to f5 and then f0 f1 f2, prove playback went round; it must still be
        // playing before Space stops it.
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 9, 15000);
        QVERIFY(playing());
        press(Qt::Key_Space);
        QVERIFY(!playing());
        // Only the first nine are compared, since more names may arrive before the stop.
        QCOMPARE(seen.mid(0, 9).join(u' '), QStringLiteral("f0 f1 f2 f3 f4 f5 f0 f1 f2"));
    }

    void buttonsDoWhatTheKeysDo()
    {
        // Each button is clicked at its centre and must change the player exactly as the matching
        // key does.
        clickOn("villageStepForward");
        QCOMPARE(shown(), QStringLiteral("f1.png"));
        clickOn("villageStepBack");
        QCOMPARE(shown(), QStringLiteral("f0.png"));
        clickOn("villageLoop");
        QVERIFY(player()->property("loop").toBool());
        clickOn("villagePlay");
        QVERIFY(playing());
        QTRY_COMPARE(shown(), QStringLiteral("f1.png"));
        clickOn("villagePlay");
        QVERIFY(!playing());
    }

    // The animator captures with a camera connected: the live picture, and no playback.
    void showsTheLivePictureWhileCapturing()
    {
        // Playback is running when the capture tab opens, so the switch itself must stop it.
        press(Qt::Key_Space);
        QVERIFY(playing());
        toTab("captureUIisOn", Ov::CaptureTab);
        QVERIFY(m_w->global()->connected());
        QTRY_VERIFY(item("villageLiveArea")->isVisible());
        QVERIFY(!item("villageFramesArea")->isVisible());
        QVERIFY(!item("villageBar")->isVisible());
        QVERIFY(item("villageLiveLabel")->isVisible());
        QVERIFY(!playing());
        // The live item may take up to 10 s to report connected after the switch.
        QTRY_VERIFY_WITH_TIMEOUT(item("villageLive")->property("connected").toBool(), 10000);
        // The live picture fits the window.
        QQuickItem *live = item("villageLive");
        const QRectF r = live->mapRectToScene(QRectF(0, 0, live->width(), live->height()));
        QVERIFY2(r.width() > 100 && r.right() <= village()->width() + 1 &&
                     r.bottom() <= village()->height() + 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())));
        // The keys are the animator's business here.
        const QString before = shown();
        // While capturing, Space and Right must change neither playback nor the picture.
        press(Qt::Key_Space);
        press(Qt::Key_Right);
        QVERIFY(!playing());
        QCOMPARE(shown(), before);
        toTab("timingUIisOn", Ov::TimingTab);
        QTRY_VERIFY(item("villageFramesArea")->isVisible());
        QVERIFY(!item("villageLiveArea")->isVisible());
        // Back on the timing tab the keys work again: Right moves off the picture held before.
        press(Qt::Key_Right);
        QVERIFY(shown() != before);
    }

    void survivesTheMainWindowsResizeAndTabs()
    {
        // The view must remain the same SubWindow object through resizes and tab changes, not be
        // made again.
        SubWindow *v = village();
        const QList<QSize> sizes{{1024, 600}, {1600, 900}, {1280, 800}};
        for (const QSize &size : sizes) {
            m_w->resize(size);
            toTab("captureUIisOn", Ov::CaptureTab);
            // Each 50 ms wait processes events, so every switch is handled before the next resize.
            QTest::qWait(50);
            toTab("timingUIisOn", Ov::TimingTab);
            QTest::qWait(50);
        }
        QCOMPARE(village(), v);
        QVERIFY(v->isVisible());
        QVERIFY(m_w->videoVillageWndwVisible());
        press(Qt::Key_Space);
        QVERIFY(playing());
        QTRY_COMPARE(shown(), QStringLiteral("f1.png"));
        press(Qt::Key_Space);
        QVERIFY(!playing());
    }

    void noTextCutAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Russian") << "ru_RU";
    }
    void noTextCutAtTheSmallestSize()
    {
        QFETCH(QString, language);
        // Closing first means the reopened document is built after the language is installed, as
        // at start-up.
        closeVillage();
        // The language is chosen before the document is made, as at start-up.
        removeTranslators();
        VillageRussian russian;
        if (language != QLatin1String("en_US")) {
            QVERIFY(Startup::setInterfaceLanguage(qApp, language) > 0);
            // Installed after setInterfaceLanguage; Qt asks the most recently installed translator
            // first, so this table wins for its context.
            QCoreApplication::installTranslator(&russian);
        }
        // The guard removes the translators on every exit, including a failed check.
        auto restore = qScopeGuard([] { removeTranslators(); });
        openVillage();
        village()->resize(1024, 600);
        QTRY_COMPARE(village()->rootObject()->width(), 1024.0);
        if (language == QLatin1String("ru_RU"))
            QVERIFY(counter().startsWith(QStringLiteral("Кадр")));
        // The longest words of the bar: playing, without loop, at a four-digit frame number.
        player()->setProperty("loop", false);
        // Playing switches Play to "Stop", and loop stays off for "No Loop", the longer words.
        press(Qt::Key_Space);
        // 100 ms lets the bar lay out again with the playing texts before measuring.
        QTest::qWait(100);
        QStringList cut;
        collectCutTexts(village()->contentItem(), village()->width(), cut);
        QQuickItem *buttons = item("villageButtons");
        QQuickItem *info = item("villageInfo");
        const double buttonsEnd = buttons->mapToScene(QPointF(buttons->width(), 0)).x();
        const double infoStart = info->mapToScene(QPointF(0, 0)).x();
        // Room for a timeline of thousands of frames: "Frame 1234 of 5678" is 6 digits longer.
        const QFont counterFont = item("villageCounter")->property("font").value<QFont>();
        // "Frame 1 of 6" becomes "Frame 1234 of 5678" with three more digits in each number, so
        // six zeros in the counter's font must fit between the buttons and the counter.
        const double digits =
            QFontMetricsF(counterFont).horizontalAdvance(QStringLiteral("000000"));
        if (buttonsEnd + digits > infoStart)
            cut << QStringLiteral("the buttons end at %1, the counter starts at %2 (%3 px spare)")
                       .arg(buttonsEnd)
                       .arg(infoStart)
                       .arg(infoStart - buttonsEnd);
        // Playback stops before the assertion, so it ends even when the check fails.
        press(Qt::Key_Space);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void escapeCloses()
    {
        QVERIFY(village());
        // Closing must emit the visibility signal exactly once.
        QSignalSpy flag(m_w.get(), &MainWindow::videoVillageWndwVisibleChanged);
        closeVillage();
        QCOMPARE(flag.count(), 1);
        // Asked again, it opens again.
        openVillage();
    }

    // A project without frames: a clear note, and nothing to play.
    void emptyProjectSaysNoFrames()
    {
        // The spy is dropped before the frames model it watches, and the camera is disconnected
        // before the old window goes.
        m_moved.reset();
        capfix::disconnectCamera(*m_w);
        m_w.reset();
        m_w = uifix::openWindow(uifix::makeProject(m_dir.path(), QStringLiteral("empty"), 0));
        QVERIFY(m_w);
        // The new window's engine is watched so its warnings also fail cleanup.
        m_collector->watch(m_w->engine());
        toTab("timingUIisOn", Ov::TimingTab);
        // The baseline index is taken from the new model, which cleanup compares against.
        m_current = f()->currentIndex();
        m_moved = std::make_unique<QSignalSpy>(f(), &FramesModel::currentIndexChanged);
        openVillage();
        QQuickItem *note = item("villageNoFrames");
        QVERIFY(note->isVisible());
        QCOMPARE(note->property("text").toString(), QStringLiteral("No frames"));
        QVERIFY(!item("villageCounter")->isVisible());
        // With no frames, Play is disabled, the keys do nothing and no picture name is set.
        QVERIFY(!item("villagePlay")->isEnabled());
        press(Qt::Key_Space);
        press(Qt::Key_Right);
        QVERIFY(!playing());
        QCOMPARE(shown(), QString());
    }
};

ZV_TEST_MAIN(TestVillageWindow)
#include "tst_villagewindow.moc"
