// The capture pane on the real window with the file camera: resolutions, reading pace, camera
// property reports and writes, focus keys, capture modes, device names and the camera dialogs.
#include "capturefixture.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QScopeGuard>
#include <QSignalSpy>

// One window is shared by every test function except the ones that open their own, and QtTest runs
// the slots in declaration order, so each test starts from the state the one before left. Tests
// that change something shared put it back before they end: the pace, the capture count, the
// remembered camera.
class TestCapturePane : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Gathers QML warnings from the shared window. cleanup() fails any test after which it holds
    // one.
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    // Filled by capfix::openConnected in initTestCase. cleanupTestCase disconnects the camera
    // before it is destroyed.
    std::unique_ptr<MainWindow> m_w; // connected, with a project of twenty frames

    // Looks the item up by its objectName. Most tests find their items on camera tab 0, which
    // initTestCase shows.
    QQuickItem *controls() { return capfix::find(*m_w, "webCameraControls"); }
    // Sliders are named after the property id they drive, so each id maps to the name "slider_"
    // followed by that id.
    QQuickItem *slider(int propId) { return capfix::find(*m_w, QStringLiteral("slider_%1").arg(propId)); }
    // A QVERIFY inside a helper returns only from the helper, but QtTest still marks the calling
    // test as failed.
    void showCameraTab(int tab) { QVERIFY(capfix::click(*m_w, QStringLiteral("cameraTab%1").arg(tab))); }

private slots:
    // QML types are registered before any window loads its QML. Tab 0 is shown because the
    // controls, sliders and pace row the tests use are found there.
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QVERIFY(capfix::openConnected(m_dir.path(), "pane", 20, true, m_w, m_collector));
        showCameraTab(0);
        // The camera's answers to the questions asked on connection arrive first.
        QTest::qWait(1000);
    }
    // m_w is null if openConnected failed, so the disconnect is guarded.
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    // Runs after each test function and after each data row. Clearing the dialog URL means the
    // next test starts with no QML dialog open, whatever the last one left.
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
        if (m_w)
            m_w->setQmlDialogUrl(QString());
    }

    // Each entry of "resolutions" is a list of name, width, height and aspect. It is formatted
    // back into text so that both the values and their order are checked.
    void resolutionsInOrder()
    {
        const QVariantList list = controls()->property("resolutions").toList();
        const QStringList expected{"VGA 640x480 (4:3)", "SVGA 800x600 (4:3)", "XGA 1024x768 (4:3)",
            "HD 720p 1280x720 (16:9)", "SXGA 1280x1024 (5:4)", "HD+ 1600x900 (16:9)",
            "Full HD 1080p 1920x1080 (16:9)", "WUXGA 1920x1200 (16:10)", "QWXGA 2048x1152 (16:9)",
            "QXGA 2048x1536 (4:3)", "WQXGA 2560x1600 (8:5)", "WQXGA+ 3200x1800 (16:9)",
            "Ultra HD 3840x2160 (16:9)", "WQUXGA 3840x2400 (16:10)", "DCI 4K 3996x2160 (1.85:1)",
            "4K Ultra HD 4096x2160 (1.90:1)"};
        QStringList shown;
        for (const QVariant &v : list) {
            const QVariantList e = v.toList();
            // For example, the entry {"VGA", 640, 480, "(4:3)"} becomes "VGA 640x480 (4:3)".
            shown << QStringLiteral("%1 %2x%3 %4").arg(e[0].toString()).arg(e[1].toInt()).arg(e[2].toInt()).arg(e[3].toString());
        }
        QCOMPARE(shown, expected);
    }

    // Once the picture comes, the status line no longer says the camera is connecting.
    void connectedIsTheNewestCameraMessage()
    {
        // Index 0 is the newest message. The loop walks back until it finds an empty message or
        // reaches 23, keeping only camera messages, so first is the newest and last is the oldest.
        QStringList camera;
        for (int i = 0; i < 23 && !capfix::newestMessage(*m_w, i).isEmpty(); ++i)
            if (capfix::newestMessage(*m_w, i).startsWith(QStringLiteral("Camera: ")))
                camera << capfix::newestMessage(*m_w, i);
        QVERIFY(camera.size() >= 2);
        QCOMPARE(camera.first(), QStringLiteral("Camera: Connected"));
        QCOMPARE(camera.last(), QStringLiteral("Camera: Connecting..."));
    }

    // resolution6 is the seventh entry of the list above, "Full HD 1080p 1920x1080", so exactly
    // one setFrameSize(1920, 1080) is expected. The popup must close after the choice.
    void choosingAResolutionSetsTheFrameSize()
    {
        QSignalSpy spy(m_w->global(), &WebcamGlobal::setFrameSize);
        QVERIFY(capfix::click(*m_w, "resolutionButton"));
        QTRY_VERIFY(capfix::find(*m_w, "resolution6") && capfix::find(*m_w, "resolution6")->isVisible());
        QVERIFY(capfix::click(*m_w, "resolution6"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1920);
        QCOMPARE(spy.at(0).at(1).toInt(), 1080);
        QTRY_VERIFY(!capfix::find(*m_w, "resolution6") || !capfix::find(*m_w, "resolution6")->isVisible());
    }

    // Each row maps a pace button index to the powerFactor the capturing item then holds: 0→300,
    // 1→90, 2→20. By the comment further down, 300 is one picture every 300 ms.
    void readingPace_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("factor");
        QTest::newRow("Min") << 0 << 300;
        QTest::newRow("Middle") << 1 << 90;
        QTest::newRow("Max") << 2 << 20;
    }
    void readingPace()
    {
        QFETCH(int, button);
        QFETCH(int, factor);
        QVERIFY(capfix::click(*m_w, QStringLiteral("powerFactor%1").arg(button)));
        QObject *item = m_w->capturingDeviceObject().value<QObject *>();
        QVERIFY(item);
        QCOMPARE(item->property("powerFactor").toInt(), factor);
        // Reopened, the row shows the item's value, whatever it showed before.
        QQuickItem *row = capfix::find(*m_w, "powerFactorRow");
        // (button + 1) % 3 always names a different button (for button 2 it is 0). So the later
        // compare only passes if leaving the tab and coming back re-reads the item's value.
        row->setProperty("selected", (button + 1) % 3);
        showCameraTab(2);
        showCameraTab(0);
        QCOMPARE(row->property("selected").toInt(), button);
    }

    // The reading pace chosen stays chosen over a reconnection (the row shows the item's value,
    // and the new connection runs at it), and the status line says the camera went.
    void paceSurvivesAReconnection()
    {
        // The item pointer is taken before the disconnect. The checks after the reconnect
        // therefore read the same object, and it still holds 300.
        QVERIFY(capfix::click(*m_w, "powerFactor0")); // Min: one picture every 300 ms
        QObject *item = m_w->capturingDeviceObject().value<QObject *>();
        QVERIFY(item);
        QVERIFY(capfix::disconnectCamera(*m_w));
        QTRY_COMPARE(capfix::newestMessage(*m_w), QStringLiteral("Camera: Disconnected"));
        QVERIFY(capfix::connectCamera(*m_w));
        QCOMPARE(capfix::find(*m_w, "powerFactorRow")->property("selected").toInt(), 0);
        QCOMPARE(item->property("powerFactor").toInt(), 300);
        // The first rate report comes after four seconds of reading: about 3 a second at
        // this pace, about 30 at the default one.
        QTRY_VERIFY_WITH_TIMEOUT(item->property("fps").toInt() > 0, 15000);
        // At this pace about 3 pictures a second are read, so 5 leaves a margin. The default pace
        // of about 30 would fail this check.
        QVERIFY2(item->property("fps").toInt() <= 5, qPrintable(item->property("fps").toString()));
        // Puts back the Max pace (20) so later tests read pictures at full speed.
        QVERIFY(capfix::click(*m_w, "powerFactor2"));
    }

    // webCameraPropChanged stands for a report from the camera, and webCameraProperty is a write
    // to it. Only writes whose value is -1 are allowed here; any other value means a report was
    // sent back to the camera.
    void reportsMoveSlidersWithoutWritingBack()
    {
        QSignalSpy writes(m_w->global(), &WebcamGlobal::webCameraProperty);
        QQuickItem *brightness = slider(Ov::WebcamBrightness);
        QVERIFY(brightness);
        emit m_w->global()->webCameraPropChanged(Ov::WebcamBrightness, 77);
        QCOMPARE(brightness->property("value").toInt(), 77);
        // A refusal (-1) and a value out of range leave the slider where it is.
        emit m_w->global()->webCameraPropChanged(Ov::WebcamBrightness, -1);
        emit m_w->global()->webCameraPropChanged(Ov::WebcamBrightness, 300);
        QCOMPARE(brightness->property("value").toInt(), 77);
        // Another property's report is not this slider's.
        emit m_w->global()->webCameraPropChanged(Ov::WebcamContrast, 12);
        QCOMPARE(brightness->property("value").toInt(), 77);
        for (const QList<QVariant> &w : std::as_const(writes))
            QVERIFY2(w.at(1).toInt() == -1, "a reported value was written back");
    }

    // Clicking at the slider's right edge (x = width - 1) sets a value near its top, which is why
    // the value must end above 200.
    void draggingASliderWritesIt()
    {
        QQuickItem *sharp = slider(Ov::WebcamSharpness);
        QVERIFY(sharp && sharp->isVisible());
        QSignalSpy writes(m_w->global(), &WebcamGlobal::webCameraProperty);
        // The last slider sits at the foot of the page: scroll it into view.
        QQuickItem *page = capfix::find(*m_w, "cameraTabPage");
        // contentY = max(0, contentHeight - height) scrolls to the foot of the page. qMax keeps it
        // at 0 when the page is shorter than its view.
        page->setProperty("contentY", qMax(0.0, page->property("contentHeight").toReal() - page->height()));
        // Lets the scroll take effect before the slider's scene position is read. Otherwise the
        // click could land where the slider used to be.
        QCoreApplication::processEvents();
        const QPoint at = sharp->mapToScene(QPointF(sharp->width() - 1, sharp->height() - 4)).toPoint();
        QTest::mouseClick(m_w.get(), Qt::LeftButton, Qt::NoModifier, at);
        // One click may write more than once, so only the last write is checked against the value
        // the slider settles on.
        QVERIFY(writes.count() >= 1);
        QCOMPARE(writes.last().at(0).toInt(), int(Ov::WebcamSharpness));
        QCOMPARE(writes.last().at(1).toInt(), sharp->property("value").toInt());
        QVERIFY(sharp->property("value").toInt() > 200);
    }

    // A report of -1 means the camera has no auto-focus: the button is disabled. A report of 0
    // enables it, unchecked.
    void autofocusFollowsReports()
    {
        QQuickItem *button = capfix::find(*m_w, "autofocusButton");
        QVERIFY(button);
        emit m_w->global()->webCameraPropChanged(Ov::WebcamAutofocus, -1);
        QVERIFY(!button->isEnabled());
        emit m_w->global()->webCameraPropChanged(Ov::WebcamAutofocus, 0);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->property("checked").toBool(), false);
        // The value sent is what the button shows after the click: ON sends 1.
        QSignalSpy writes(m_w->global(), &WebcamGlobal::webCameraProperty);
        QVERIFY(capfix::click(*m_w, "autofocusButton"));
        QCOMPARE(button->property("checked").toBool(), true);
        QVERIFY(button->property("text").toString().endsWith("ON"));
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0), (QList<QVariant>{int(Ov::WebcamAutofocus), 1}));
        // The file camera has no focus: it refuses the write, and the button goes off.
        QTRY_VERIFY(!button->isEnabled());
        // A camera reporting auto-focus on: the click turns it off and sends 0.
        emit m_w->global()->webCameraPropChanged(Ov::WebcamAutofocus, 1);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->property("checked").toBool(), true);
        QVERIFY(capfix::click(*m_w, "autofocusButton"));
        QCOMPARE(writes.count(), 2);
        QCOMPARE(writes.at(1), (QList<QVariant>{int(Ov::WebcamAutofocus), 0}));
        QVERIFY(button->property("text").toString().endsWith("OFF"));
    }

    // Each row sends one Ctrl key. Ctrl+= adds 5 and Ctrl+- subtracts 5, and the rows expect the
    // focus never to go below 0 or above 40. Even a step that is held at a limit still makes
    // exactly one write, carrying the held value.
    void focusKeysStepTheFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ctrl+= nearer") << int(Qt::Key_Equal) << 0 << 5;
        QTest::newRow("Ctrl+- farther") << int(Qt::Key_Minus) << 10 << 5;
        QTest::newRow("held at 40") << int(Qt::Key_Equal) << 40 << 40;
        QTest::newRow("held at 0") << int(Qt::Key_Minus) << 0 << 0;
    }
    void focusKeysStepTheFocus()
    {
        QFETCH(int, key);
        QFETCH(int, start);
        QFETCH(int, expected);
        QQuickItem *focus = slider(Ov::WebcamFocus);
        QQuickItem *zoom = slider(Ov::WebcamZoom);
        // Zoom is set to 50 and checked afterwards, which proves the focus keys move only the
        // focus slider.
        emit m_w->global()->webCameraPropChanged(Ov::WebcamFocus, start);
        emit m_w->global()->webCameraPropChanged(Ov::WebcamZoom, 50);
        QSignalSpy writes(m_w->global(), &WebcamGlobal::webCameraProperty);
        uifix::key(*m_w, key, Qt::ControlModifier);
        QCOMPARE(focus->property("value").toInt(), expected);
        QCOMPARE(zoom->property("value").toInt(), 50);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0), (QList<QVariant>{int(Ov::WebcamFocus), expected}));
    }

    // The file camera has no settings dialog of its own. The button only leaves a status message.
    void cameraSettingsSaysNotSupported()
    {
        QVERIFY(capfix::click(*m_w, "cameraSettingsButton"));
        QTRY_VERIFY(capfix::newestMessage(*m_w).contains("not supported"));
    }

    // Choosing 3 stores it both in the frames model and in the "framestocapture" setting, and the
    // button label then shows one more, "(4)". A right click clears both back to 0.
    void framesToCaptureIsStored()
    {
        QVERIFY(capfix::click(*m_w, "capmodesButton"));
        QVERIFY(capfix::click(*m_w, "framesToCapture3"));
        QCOMPARE(m_w->framesModel()->shootMultipleFrames(), 3);
        QCOMPARE(m_w->getSetting("framestocapture", -1).toInt(), 3);
        QVERIFY(capfix::find(*m_w, "capmodesButton")->property("text").toString().contains("(4)"));
        QVERIFY(capfix::click(*m_w, "capmodesButton", Qt::RightButton));
        QCOMPARE(m_w->framesModel()->shootMultipleFrames(), 0);
        QCOMPARE(m_w->getSetting("framestocapture", -1).toInt(), 0);
        QVERIFY(capfix::click(*m_w, "capmodesButton"));
    }

    // While connected, the connect button asks whether to disconnect. answer1 is Cancel: it closes
    // the dialog and leaves the camera connected.
    void connectedDialogs()
    {
        QVERIFY(capfix::click(*m_w, "connectButton"));
        QCOMPARE(m_w->qmlDialogUrl(), QStringLiteral("CamDisconnectConfirmDialog.qml"));
        QTRY_VERIFY(capfix::find(*m_w, "camDisconnectConfirmDialog"));
        // Cancel keeps the connection.
        QVERIFY(capfix::click(*m_w, "answer1"));
        QCOMPARE(m_w->qmlDialogUrl(), QString());
        QVERIFY(m_w->global()->connected());
    }

    // ---- rows with their own window ----

    void replaceRule_data()
    {
        // With framestocapture at 3, the rows fit min(current, frames - 4), held at 0. Ten frames
        // at index 8 go back to 6, so the four frames to be replaced fit. Index 3 has room and
        // stays. Two frames give -2, which is held at 0.
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("9th of 10") << 10 << 8 << 6;
        QTest::newRow("room enough") << 10 << 3 << 3;
        QTest::newRow("2 frames: held at 0") << 2 << 1 << 0;
    }
    void replaceRule()
    {
        QFETCH(int, frames);
        QFETCH(int, current);
        QFETCH(int, expected);
        QTemporaryDir dir;
        // The setting is written through the shared window, yet the new window starts with
        // shootMultipleFrames 3, so it reads the same settings. The value is set back to 0 at the
        // end so later tests capture single frames.
        m_w->addSetting("framestocapture", 3);
        auto w = capfix::openWindow(uifix::makeProject(dir.path(), "replace", frames, false), QSize(1920, 1080));
        QVERIFY(w);
        w->framesModel()->setCaptureMode(Ov::CaptureModeAppend);
        w->framesModel()->setCurrentIndex(current);
        QVERIFY(capfix::click(*w, "capmodesButton"));
        QVERIFY(capfix::click(*w, "modeReplace"));
        QCOMPARE(w->framesModel()->captureMode(), int(Ov::CaptureModeReplace));
        QCOMPARE(w->framesModel()->shootMultipleFrames(), 3);
        QCOMPARE(w->framesModel()->currentIndex(), expected);
        m_w->addSetting("framestocapture", 0);
    }

    // A remembered camera that is not listed now is never shown under a made-up name: the
    // first listed device takes its place, and with nothing listed no device is chosen.
    void cameraName_data()
    {
        // Rows give the remembered lastWebcamIndex, the device values listed, and the camindex and
        // name expected. A listed index is kept; an unlisted one gives way to the first device.
        // With nothing listed, camindex stays as remembered and the name is empty.
        QTest::addColumn<int>("camindex");
        QTest::addColumn<QList<int>>("devices");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("expected"); // empty: no device
        QTest::newRow("index past two devices") << 3 << QList<int>{0, 1} << 0 << "Cam A #0";
        QTest::newRow("sparse indexes") << 2 << QList<int>{0, 2, 1000} << 2 << "Cam B #2";
        QTest::newRow("file source") << 1000 << QList<int>{0, 2, 1000} << 1000 << "Cam C #1000";
        QTest::newRow("file source gone") << 1000 << QList<int>{4, 2} << 4 << "Cam A #4";
        QTest::newRow("nothing listed") << 1000 << QList<int>{} << 1000 << "";
        QTest::newRow("FireWire not listed") << 300 << QList<int>{0} << 0 << "Cam A #0";
    }
    void cameraName()
    {
        QFETCH(int, camindex);
        QFETCH(QList<int>, devices);
        QFETCH(int, chosen);
        QFETCH(QString, expected);
        auto w = capfix::openWindow();
        QVERIFY(w);
        // The real list arrives first; the table's list then stands in for it.
        QTRY_VERIFY_WITH_TIMEOUT(!w->rootObject()->property("camerasList").toList().isEmpty(), 10000);
        QVariantList list;
        const QStringList names{"Cam A", "Cam B", "Cam C"};
        for (int i = 0; i < devices.size(); ++i)
            list << QVariantMap{{"name", QStringLiteral("%1 #%2").arg(names[i]).arg(devices[i])}, {"value", devices[i]}};
        w->addSetting("lastWebcamIndex", camindex);
        w->rootObject()->setProperty("camerasList", list);
        // The list is set directly on the root object, so the change signal is emitted by hand to
        // make the global choose again.
        emit w->global()->capturingDevicesListChanged();
        QCOMPARE(w->global()->camindex(), chosen);
        QCOMPARE(w->global()->cameraName(), expected);
        // An empty camera name is shown as "No device" both in the name text and on the device
        // button.
        const QString shown = expected.isEmpty() ? QStringLiteral("No device") : expected;
        QCOMPARE(capfix::find(*w, "cameraNameText")->property("text").toString(), shown);
        QCOMPARE(capfix::find(*w, "deviceNameButton")->property("text").toString(), shown);
    }

    // The program started once with a file camera and now without one: the source it chose
    // then is gone, and the real list (whatever devices this machine has) takes its place.
    void rememberedFileSourceIsGone()
    {
        // The guard puts back the environment variable, the active camera source and the shared
        // window's remembered index. It runs even when a QVERIFY returns early.
        const QByteArray source = qgetenv("ZOETRIX_CAMERA_SOURCE");
        const auto restore = qScopeGuard([&] {
            qputenv("ZOETRIX_CAMERA_SOURCE", source);
            CommandLine::setActiveCameraSource(QString::fromLocal8Bit(source));
            m_w->addSetting("lastWebcamIndex", CommandLine::FileSourceDeviceIndex);
        });
        m_w->addSetting("lastWebcamIndex", CommandLine::FileSourceDeviceIndex);
        qunsetenv("ZOETRIX_CAMERA_SOURCE");
        CommandLine::setActiveCameraSource(QString());
        // Built directly, with no file camera set up, so this window lists only what the machine
        // has.
        auto w =
            std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("ZoetrixVemble")});
        QSignalSpy listed(w->global(), &WebcamGlobal::capturingDevicesListChanged);
        w->resize(1280, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The extra 100 ms lets whatever handles the list change run before the list and the name
        // are read.
        QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
        QTest::qWait(100);
        const QVariantList devices = w->rootObject()->property("camerasList").toList();
        for (const QVariant &d : devices)
            QVERIFY(d.toMap().value("value").toInt() != CommandLine::FileSourceDeviceIndex);
        const QString name = w->global()->cameraName();
        QVERIFY2(!name.contains(QStringLiteral("#1000")), qPrintable(name));
        // A machine may have no camera at all, so both outcomes are accepted, as long as the name
        // never refers to the file source.
        if (devices.isEmpty()) {
            QCOMPARE(name, QString());
            QCOMPARE(capfix::find(*w, "cameraNameText")->property("text").toString(),
                     QStringLiteral("No device"));
        } else {
            const QVariantMap first = devices.first().toMap();
            QCOMPARE(w->global()->camindex(), first.value("value").toInt());
            QCOMPARE(name, first.value("name").toString());
        }
    }

    // While disconnected, a right click on the connect button asks to reload the device, and
    // answer0 confirms it, which emits exactly one reloadCapturingDevice. The device list button
    // is then waited for before it is clicked.
    void disconnectedDialogs()
    {
        auto w = capfix::openWindow();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->rootObject()->property("camerasList").toList().isEmpty(), 10000);
        QVERIFY(capfix::click(*w, "connectButton", Qt::RightButton));
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("CamReloadDeviceConfirmDialog.qml"));
        QTRY_VERIFY(capfix::find(*w, "camReloadDeviceConfirmDialog"));
        QSignalSpy reload(w->global(), &WebcamGlobal::reloadCapturingDevice);
        QVERIFY(capfix::click(*w, "answer0"));
        QCOMPARE(reload.count(), 1);
        QTRY_COMPARE(w->qmlDialogUrl(), QString());

        QTRY_VERIFY_WITH_TIMEOUT(capfix::find(*w, "deviceListButton") && capfix::find(*w, "deviceListButton")->isVisible(), 5000);
        QVERIFY(capfix::click(*w, "deviceListButton"));
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("DeviceSelectionDialog.qml"));
        QTRY_VERIFY(capfix::find(*w, "deviceEntry0"));
        const int listed = w->rootObject()->property("camerasList").toList().first().toMap().value("value").toInt();
        // -5 matches no listed value, so finding the first entry's value afterwards, in camindex
        // and in the setting, proves the click chose it.
        w->global()->setCamindex(-5);
        QVERIFY(capfix::click(*w, "deviceEntry0"));
        QCOMPARE(w->global()->camindex(), listed);
        QCOMPARE(w->getSetting("lastWebcamIndex", -1).toInt(), listed);
        QCOMPARE(w->qmlDialogUrl(), QString());
    }
};

ZV_TEST_MAIN(TestCapturePane)
#include "tst_capturepane.moc"
