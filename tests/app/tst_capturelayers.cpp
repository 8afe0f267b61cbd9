// The capture tab's layer stack on the real window: display tabs, the onion-skin strip, the
// rules between onion skin, flip-flop, blend, greyscale, playback and the connection, and the
// `ready` and `paused` states around strip rebuilds.
#include "capture/webcamcapturewnd.h"
#include "capture/webcamwindow.h"
#include "capturefixture.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QScopeGuard>
#include <QSignalSpy>

namespace {
// Reads the strip's own list of frame names from the onionSkinStack item. When the stack is
// missing it returns one marker entry rather than an empty list, so a missing strip cannot pass
// for a row that expects no names, such as "past 2 at 0".
QStringList stripNames(MainWindow &w)
{
    QQuickItem *stack = capfix::find(w, "onionSkinStack");
    return stack ? stack->property("names").toStringList() : QStringList{"<no strip>"};
}

// Only direct children of the stack named onionSkinPicture are counted; any other child is
// skipped, and a missing stack gives an empty list.
QList<QQuickItem *> stripPictures(MainWindow &w)
{
    QList<QQuickItem *> out;
    QQuickItem *stack = capfix::find(w, "onionSkinStack");
    if (!stack)
        return out;
    for (QQuickItem *child : stack->childItems())
        if (child->objectName() == QLatin1String("onionSkinPicture"))
            out << child;
    return out;
}

// A strip counts as loaded only when three things hold: it holds exactly count pictures, every
// picture reports the ready status, and the stack reports no pending loads.
bool stripLoaded(MainWindow &w, int count)
{
    const QList<QQuickItem *> pictures = stripPictures(w);
    if (pictures.size() != count)
        return false;
    for (QQuickItem *p : pictures)
        if (p->property("status").toInt() != 1) // Image.Ready
            return false;
    // The pictures' own statuses are not enough on their own: the stack's pendingLoads counter
    // must also be back at zero before the strip counts as settled.
    return capfix::find(w, "onionSkinStack")->property("pendingLoads").toInt() == 0;
}
} // namespace

// Every test function shares one window, so each test is expected to leave state that init's
// resetEffects can undo. Tests that change settings, zoom or the connection put them back
// themselves.
class TestCaptureLayers : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Watches the window's QML engine; cleanup fails any test function that left a warning in it.
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    // This window is shared by every test. disconnectingSwitchesEffectsOff therefore reconnects
    // before it returns, and cleanupTestCase disconnects at the end.
    std::unique_ptr<MainWindow> m_w; // connected, twenty frames
    WebcamGlobal *g() { return m_w->global(); }

    // Brings the shared window back to a known baseline before each test: every effect off and the
    // live view on top. It then waits for the animation and for readiness, so the next test never
    // sees a flip-flop cycle still fading.
    void resetEffects()
    {
        g()->setFlipFlop(Ov::NoFlipFlop);
        g()->setStackMode(Ov::NoStack);
        g()->setBlend(Ov::NoBlend);
        g()->setGrayscale(false);
        // tabCyclesTheLayers depends on this starting state: it checks for the live view before
        // its first Tab press.
        g()->setCamboxState("liveViewPreviewIsOn");
        // A stopped flip-flop ends its cycle first: a cycle that has not ticked yet still
        // reads full opacity, so wait for the animation itself.
        QQuickItem *box = capfix::find(*m_w, "cameraBox");
        QTRY_VERIFY_WITH_TIMEOUT(!box->property("flipFlopRunning").toBool(), 5000);
        QCOMPARE(box->property("flipOpacity").toReal(), 1.0);
        // Turning the stack mode off can rebuild the strip, so readiness is polled rather than
        // read once.
        QTRY_VERIFY(g()->ready());
    }

private slots:
    // QML types must be registered before any window is created. openConnected fills both m_w and
    // m_collector with a connected twenty-frame project called "layers".
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QVERIFY(capfix::openConnected(m_dir.path(), "layers", 20, true, m_w, m_collector));
    }
    // The guard covers an initTestCase that failed before a window existed. The camera is
    // disconnected before the window is destroyed.
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    // Runs before every test function and before every data row, so each row starts from the same
    // baseline.
    void init() { resetEffects(); }
    void cleanup()
    {
        // All collected warnings are joined with newlines into the failure message.
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    // Each Tab press moves to the next display state. The layer that state names must then be
    // above both other layers in z order.
    void tabCyclesTheLayers()
    {
        QCOMPARE(g()->camboxState(), QStringLiteral("liveViewPreviewIsOn"));
        // These are the states seen after each press, starting from the live view that
        // resetEffects set. Three presses therefore come back round to the live view.
        const QStringList order{"capturePreviewIsOn", "referencePreviewIsOn", "liveViewPreviewIsOn"};
        QQuickItem *live = capfix::find(*m_w, "cameraLoader");
        QQuickItem *captured = capfix::find(*m_w, "capturedLayer");
        QQuickItem *reference = capfix::find(*m_w, "referenceLayer");
        for (const QString &state : order) {
            uifix::key(*m_w, Qt::Key_Tab);
            QCOMPARE(g()->camboxState(), state);
            // The layer named by the state is on top.
            QQuickItem *top = state.startsWith("capture") ? captured : state.startsWith("reference") ? reference : live;
            for (QQuickItem *other : {live, captured, reference})
                if (other != top)
                    QVERIFY(top->z() > other->z());
        }
        // Not while flip-flop runs.
        g()->setFlipFlop(Ov::FlashFlipFlop);
        // With a flash flip-flop running, neither the Tab key nor a direct emission of the display
        // tab signal may change the state.
        const QString before = g()->camboxState();
        uifix::key(*m_w, Qt::Key_Tab);
        QCOMPARE(g()->camboxState(), before);
        emit g()->displayTabShowCaptiured();
        QCOMPARE(g()->camboxState(), before);
    }

    // The expected names show that frame i's picture is f<i>.png. For example, past depth 2 at
    // frame 5 lists f3 then f4, oldest first. Future depth 2 at 3 lists f5 then f4, farthest
    // first. Future depth 4 at 18 gives only f19, because frame 19 is the last of twenty. Past at
    // frame 0 gives nothing.
    void onionSkinStrip_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("past 2 at 0") << int(Ov::StackPast) << 2 << 0 << QStringList{};
        QTest::newRow("past 2 at 5") << int(Ov::StackPast) << 2 << 5 << QStringList{"f3.png", "f4.png"};
        QTest::newRow("future 4 at last but one") << int(Ov::StackFuture) << 4 << 18 << QStringList{"f19.png"};
        QTest::newRow("future 2 at 3") << int(Ov::StackFuture) << 2 << 3 << QStringList{"f5.png", "f4.png"};
    }
    // Depth and current frame are set before the stack mode is turned on, so the strip is built
    // with its final values. The names are compared at once, while the pictures themselves load
    // asynchronously and are awaited afterwards.
    void onionSkinStrip()
    {
        QFETCH(int, mode);
        QFETCH(int, depth);
        QFETCH(int, current);
        QFETCH(QStringList, expected);
        g()->setStackDepth(depth);
        m_w->framesModel()->setCurrentIndex(current);
        g()->setStackMode(mode);
        QCOMPARE(stripNames(*m_w), expected);
        QTRY_VERIFY_WITH_TIMEOUT(stripLoaded(*m_w, expected.size()), 10000);
        QTRY_VERIFY(g()->ready());
    }

    // The stored value is text. The valid "30" is used as is, while an absent value, one above 100
    // or non-numeric text each fall back to 50.
    void onionSkinOpacities_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qreal>("captured");
        QTest::newRow("30") << "30" << 30.0;
        QTest::newRow("absent") << "" << 50.0;
        QTest::newRow("above 100") << "150" << 50.0;
        QTest::newRow("text") << "abc" << 50.0;
    }
    // Turning onion skin on brings the captured layer to the top at the stored opacity and pushes
    // the live view to 100. Each strip picture gets half the layer's opacity: with 30 stored the
    // layer reads 0.3 and each picture 0.15.
    void onionSkinOpacities()
    {
        QFETCH(QString, stored);
        QFETCH(qreal, captured);
        // An empty row stores an invalid QVariant, so the setting is absent. The line at the end
        // clears the setting again so later tests on the shared window see the default.
        m_w->addSetting("opacityCaptured_onionskin", stored.isEmpty() ? QVariant() : QVariant(stored));
        g()->setOpacityLiveView(40);
        g()->setStackDepth(2);
        m_w->framesModel()->setCurrentIndex(5);
        g()->setStackMode(Ov::StackPast);
        QCOMPARE(g()->opacityCaptured(), captured);
        QCOMPARE(g()->opacityLiveView(), 100.0);
        QCOMPARE(g()->camboxState(), QStringLiteral("capturePreviewIsOn"));
        QQuickItem *layer = capfix::find(*m_w, "capturedLayer");
        QCOMPARE(layer->property("layerOpacity").toReal(), captured / 100);
        QTRY_VERIFY_WITH_TIMEOUT(stripLoaded(*m_w, 2), 10000);
        for (QQuickItem *p : stripPictures(*m_w))
            QCOMPARE(p->opacity(), captured / 200);
        // The reference tab is off while onion skin is on, and back after.
        QVERIFY(!capfix::find(*m_w, "displayTab2")->isEnabled());
        g()->setStackMode(Ov::NoStack);
        // Switching onion skin off puts the captured layer back to full opacity and enables the
        // reference tab again.
        QCOMPARE(g()->opacityCaptured(), 100.0);
        QVERIFY(capfix::find(*m_w, "displayTab2")->isEnabled());
        m_w->addSetting("opacityCaptured_onionskin", QVariant());
    }

    // before and action are keyword strings that apply interprets. The remaining columns give the
    // state expected once both have been applied, with stackMode written as "on" or "off".
    void mutualRules_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stackMode");
        QTest::addColumn<int>("flipFlop");
        QTest::addColumn<int>("blend");
        QTest::addColumn<bool>("grayscale");
        const int no = Ov::NoFlipFlop;
        QTest::newRow("flip-flop turns onion skin off") << "onion" << "flash" << "off" << int(Ov::FlashFlipFlop) << 0 << false;
        QTest::newRow("onion skin turns flip-flop off") << "fade" << "onion" << "on" << no << 0 << false;
        QTest::newRow("blend turns greyscale off") << "grey" << "blend" << "off" << no << int(Ov::BlendMultiply) << false;
        QTest::newRow("greyscale turns blend off") << "blend" << "grey" << "off" << no << 0 << true;
        QTest::newRow("blend turns flip-flop off") << "fade" << "blend" << "off" << no << int(Ov::BlendMultiply) << false;
        QTest::newRow("flip-flop turns blend off") << "blend" << "fade" << "off" << int(Ov::FadeFlipFlop) << 0 << false;
        QTest::newRow("playing switches all off") << "onion+blend" << "play" << "off" << no << 0 << false;
    }
    void mutualRules()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QString, stackMode);
        QFETCH(int, flipFlop);
        QFETCH(int, blend);
        QFETCH(bool, grayscale);
        // Keywords are matched as substrings, so "onion+blend" turns on onion skin and then blend.
        // "play" alone is an exact match.
        auto apply = [this](const QString &what) {
            if (what.contains("onion"))
                g()->setStackMode(Ov::StackPast);
            if (what.contains("flash"))
                g()->setFlipFlop(Ov::FlashFlipFlop);
            if (what.contains("fade"))
                g()->setFlipFlop(Ov::FadeFlipFlop);
            if (what.contains("blend"))
                g()->setBlend(Ov::BlendMultiply);
            if (what.contains("grey"))
                g()->setGrayscale(true);
            // Playback runs at 12 frames a second over the whole range, from frame 0 to the last
            // frame.
            if (what == "play") {
                FramesModel *f = m_w->framesModel();
                f->setTimelineFps(12);
                f->setTimelineRangeStart(0);
                f->setTimelineRangeEnd(f->last());
                f->play();
            }
        };
        // Frame 3 has frames before it, so past-mode onion skin has a strip to show when a row
        // turns it on.
        m_w->framesModel()->setCurrentIndex(3);
        apply(before);
        apply(action);
        // For playback the checks wait until the model reports playing. The effects are expected
        // to be off by that point.
        if (action == "play")
            QTRY_VERIFY_WITH_TIMEOUT(m_w->framesModel()->playing(), 10000);
        QCOMPARE(g()->stackMode() != Ov::NoStack, stackMode == "on");
        QCOMPARE(g()->flipFlop(), flipFlop);
        QCOMPARE(g()->blend(), blend);
        QCOMPARE(g()->grayscale(), grayscale);
        // This runs for every row, so no playback carries over into the next test on the shared
        // window.
        m_w->framesModel()->stop();
    }

    // Chosen on the Layers tab, a blend mode has the live window paint the current frame
    // beneath the live picture, and the frame layer stays transparent over the result.
    void blendComposesTheLiveViewOntoTheFrame()
    {
        // From no blend, the Layers tab's next button selects Darken. The live window then paints
        // the current frame beneath the camera picture, and the frame layer goes fully
        // transparent.
        auto *camera = qobject_cast<WebCamWindow *>(capfix::find(*m_w, "webCamera"));
        QVERIFY(camera);
        QQuickItem *captured = capfix::find(*m_w, "capturedLayer");
        m_w->framesModel()->setCurrentIndex(2);
        QVERIFY(capfix::click(*m_w, "cameraTab1"));
        QVERIFY(capfix::click(*m_w, "blendNext"));
        QCOMPARE(g()->blend(), int(Ov::BlendDarken));
        QCOMPARE(capfix::find(*m_w, "blendName")->property("text").toString(), QStringLiteral("Darken"));
        QTRY_VERIFY(camera->captureWindow()->hasBlendUnderlay());
        QCOMPARE(captured->property("layerOpacity").toReal(), 0.0);

        // The next frame's picture follows.
        QSignalSpy shown(captured->property("preview").value<QObject *>(), SIGNAL(pictureShown(QImage)));
        m_w->framesModel()->setCurrentIndex(3);
        QTRY_VERIFY(shown.count() > 0);
        QVERIFY(camera->captureWindow()->hasBlendUnderlay());

        // Switching blend off removes the underlay and returns the frame layer to full opacity.
        QVERIFY(capfix::click(*m_w, "blendOff"));
        QCOMPARE(g()->blend(), int(Ov::NoBlend));
        QVERIFY(!camera->captureWindow()->hasBlendUnderlay());
        QCOMPARE(captured->property("layerOpacity").toReal(), 1.0);
        QVERIFY(capfix::click(*m_w, "blendPrevious")); // wraps to the last mode
        QCOMPARE(g()->blend(), int(Ov::BlendXor));
        g()->setGrayscale(true); // grey takes the blend away, and with it the frame beneath
        QVERIFY(!camera->captureWindow()->hasBlendUnderlay());
    }

    // Frames of half the camera's size cover half the live picture: the layers take the live
    // picture's own scale, which never enlarges a small camera and follows the zoom.
    void frameLayersMatchTheLivePicture()
    {
        QQuickItem *live = capfix::find(*m_w, "webCamera");
        auto *frame = qobject_cast<QQuickItem *>(capfix::find(*m_w, "capturedLayer")->property("preview").value<QObject *>());
        QVERIFY(live && frame);
        m_w->framesModel()->setCurrentIndex(1);
        const bool resize = g()->resize();
        // The guard puts zoom back to 1.0 and restores the original resize choice even if a check
        // returns early, so the shared window is left as it was found.
        auto restore = qScopeGuard([this, resize] {
            g()->setCamScaleFactor(1.0);
            g()->setResize(resize);
        });
        // "Resize" lets the display scale enlarge this 320 x 240 camera; its picture is not.
        for (auto [enlarge, zoom] : {std::pair{false, 1.0}, {false, 2.0}, {true, 1.0}, {true, 2.0}}) {
            g()->setResize(enlarge);
            g()->setCamScaleFactor(zoom);
            // A new scale reaches the layers after their settling delay (one second).
            QTest::qWait(1500);
            // Checking that the live width is above zero keeps an unsized live item from being
            // measured. Width is retried for up to five seconds, and height is checked once width
            // has settled.
            QTRY_VERIFY2_WITH_TIMEOUT(live->width() > 0 && qAbs(frame->width() / live->width() - 0.5) < 0.02,
                                      qPrintable(QStringLiteral("resize %6 zoom %1: frame %2 x %3, live %4 x %5")
                                                     .arg(zoom).arg(frame->width()).arg(frame->height())
                                                     .arg(live->width()).arg(live->height()).arg(enlarge)),
                                      5000);
            QVERIFY(qAbs(frame->height() / live->height() - 0.5) < 0.02);
        }
    }

    // The display state decides which layer the fade shows while it runs.
    void flipFlopShowsLayersByState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<bool>("reference");
        QTest::newRow("captured") << "capturePreviewIsOn" << true << false;
        QTest::newRow("reference") << "referencePreviewIsOn" << false << true;
    }
    // During the fade only the layer named by the state is shown. Once the fade is stopped, both
    // layers are shown at full opacity.
    void flipFlopShowsLayersByState()
    {
        QFETCH(QString, state);
        QFETCH(bool, captured);
        QFETCH(bool, reference);
        g()->setCamboxState(state);
        g()->setFlipFlop(Ov::FadeFlipFlop);
        QQuickItem *box = capfix::find(*m_w, "cameraBox");
        QCOMPARE(box->property("capturedShown").toBool(), captured);
        QCOMPARE(box->property("referenceShown").toBool(), reference);
        // The fade runs, and stopping it ends its cycle with the layers fully shown.
        QTRY_VERIFY(box->property("flipOpacity").toReal() < 1.0);
        g()->setFlipFlop(Ov::NoFlipFlop);
        QTRY_COMPARE_WITH_TIMEOUT(box->property("flipOpacity").toReal(), 1.0, 5000);
        QVERIFY(box->property("capturedShown").toBool());
        QVERIFY(box->property("referenceShown").toBool());
    }

    // Pause is set before the rapid frame steps, so each rebuild has to keep it. The last frame is
    // 8, so a past strip of depth 4 must settle with four pictures.
    void rebuildKeepsPauseAndReadiness()
    {
        g()->setStackDepth(4);
        m_w->framesModel()->setCurrentIndex(6);
        g()->setStackMode(Ov::StackPast);
        g()->setPaused(true);
        // Quick steps: strips are dropped while their pictures load.
        for (int i : {7, 5, 9, 4, 8})
            m_w->framesModel()->setCurrentIndex(i);
        QVERIFY(g()->paused());
        QTRY_VERIFY_WITH_TIMEOUT(stripLoaded(*m_w, 4), 10000);
        QTRY_VERIFY(g()->ready());
        QVERIFY(g()->paused());
        g()->setPaused(false);
    }

    // Flip-flop is tested in a second round because the mutual rules switch it off when onion skin
    // or blend is on. The final reconnect leaves the shared window connected for the tests that
    // follow and for cleanupTestCase.
    void disconnectingSwitchesEffectsOff()
    {
        g()->setStackMode(Ov::StackFuture);
        g()->setBlend(Ov::BlendScreen);
        g()->setEyedropperOn(true);
        QVERIFY(capfix::disconnectCamera(*m_w));
        QCOMPARE(g()->stackMode(), int(Ov::NoStack));
        QCOMPARE(g()->blend(), int(Ov::NoBlend));
        QCOMPARE(g()->flipFlop(), int(Ov::NoFlipFlop));
        QVERIFY(!g()->eyedropperOn());
        QVERIFY(capfix::connectCamera(*m_w));
        g()->setFlipFlop(Ov::FlashFlipFlop);
        QVERIFY(capfix::disconnectCamera(*m_w));
        QCOMPARE(g()->flipFlop(), int(Ov::NoFlipFlop));
        QVERIFY(capfix::connectCamera(*m_w));
    }

    // Characters that end or escape a URL still name the file.
    void specialCharactersInTheProjectPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("#") << "take#1";
        QTest::newRow("?") << "what?now";
        QTest::newRow("%") << "100%";
    }
    // Each row builds its own six-frame project inside a folder named with the character. A past
    // strip of depth 2 at frame 4 names f2 and f3, and loading those pictures shows that the path
    // still resolves.
    void specialCharactersInTheProjectPath()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + "/" + folder));
        auto w = capfix::openWindow(uifix::makeProject(dir.path() + "/" + folder, "odd", 6));
        QVERIFY(w);
        w->global()->setStackDepth(2);
        w->framesModel()->setCurrentIndex(4);
        w->global()->setStackMode(Ov::StackPast);
        QCOMPARE(stripNames(*w), (QStringList{"f2.png", "f3.png"}));
        QTRY_VERIFY_WITH_TIMEOUT(stripLoaded(*w, 2), 10000);
    }
};

// QtTest runs the private slots in the order they are declared, and all of them share the window
// built in initTestCase.
QTEST_MAIN(TestCaptureLayers)
#include "tst_capturelayers.moc"
