// The webcam view item driven through the file camera source: connect, steer, shoot and
// disconnect, and the refusals that keep the interface from waiting for ever.
#include "core/commandline.h"
#include "core/ov.h"
#include "app/startup.h"
#include "capture/webcamcapturewnd.h"
#include "capture/webcamwindow.h"
#include "capturefixtures.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace capturetest;

namespace
{

// Counts the entries in /proc/self/task, which on Linux lists one folder per thread of this
// process; the two destruction tests compare this count before and after deleting an item.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// Each spy entry holds the arguments of one message emission, the type as an int first and the
// text second; only the texts whose type matches are returned, in emission order, so a test can
// compare a whole list at once.
QStringList messagesOf(const QSignalSpy &spy, int type)
{
    QStringList out;
    for (const auto &args : spy) {
        if (args.at(0).toInt() == type)
            out << args.at(1).toString();
    }
    return out;
}

} // namespace

class TestWebCamWindow : public QObject
{
    Q_OBJECT

private:
    // Holds both generated frame sequences for the whole test case, so they are written once in
    // initTestCase and not again in each test.
    QTemporaryDir m_dir;
    // Forty frames written at writeSequence's default size; connectShootDisconnect reads the
    // coordinate system of this source as 1920 by 1080.
    QString m_sequence;
    // Three hundred frames of 640 by 480, enough that a connection does not run out of frames
    // during a test; sourceEndingDisconnects shows that a source that runs out ends the
    // connection.
    QString m_small; // long-lived and cheap to read

    // The active source is set through a static on CommandLine, so it is process-wide and must be
    // in place before connects() is called.
    void useSource(const QString &source) { CommandLine::setActiveCameraSource(source); }

    // The interface passes the camera index through the global state; without one the item
    // opens index 0, so these tests hand it a global that names the file source.
    void connectToFileSource(WebCamWindow &w)
    {
        // global() is used here without setGlobal in most tests, so the item supplies a global of
        // its own when none was set; the index is written by property name through the
        // meta-object.
        w.global()->setProperty("camindex", CommandLine::FileSourceDeviceIndex);
        // connects() returns before the camera has opened, so callers poll isConnected or
        // threadIsRunning afterwards.
        w.connects();
    }

private slots:
    void initTestCase()
    {
        // Every later path is built inside this folder, so nothing below can work if it was not
        // created.
        QVERIFY(m_dir.isValid());
        // writeSequence returns the string that useSource later hands to the file camera source.
        m_sequence = writeSequence(m_dir.filePath("seq"), 40);
        m_small = writeSequence(m_dir.filePath("small"), 300, 640, 480);
    }

    // Each test starts on the long small sequence unless it picks another, so a source chosen by
    // an earlier test never carries over.
    void init() { useSource(m_small); }

    void connectShootDisconnect()
    {
        useSource(m_sequence);
        WebCamWindow w;
        WebcamGlobal global;
        w.setGlobal(&global);
        // The item fits the source into this available area keeping its aspect ratio: 960/1920 =
        // 0.5 and 720/1080 ≈ 0.67, the smaller scale 0.5 wins, giving the 960 by 540 checked
        // below.
        w.setAvailWidth(960);
        w.setAvailHeight(720);
        w.setPowerFactor(100);
        QSignalSpy messages(&w, &WebCamWindow::message);
        QSignalSpy connectedChanged(&w, &WebCamWindow::connectedChanged);
        QSignalSpy busyChanged(&w, &WebCamWindow::busyChanged);
        QSignalSpy coord(&w, &WebCamWindow::coordSystemChanged);
        // Busy state and the single "Connecting..." message are set before connects() returns,
        // which is why they are checked without waiting.
        connectToFileSource(w);
        QVERIFY(w.threadIsRunning());
        QVERIFY(w.busy());
        QVERIFY(global.busy());
        QCOMPARE(messagesOf(messages, Ov::Info), QStringList{"Connecting..."});

        // The thread may take a while to open the source, hence the ten-second wait; once
        // connected, both busy flags have dropped.
        QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
        QVERIFY(!w.busy());
        QVERIFY(!global.busy());
        // The source's coordinate system is published both on the global and on the item itself.
        QCOMPARE(global.coordSystemWidth(), 1920.0);
        QCOMPARE(global.coordSystemHeight(), 1080.0);
        QCOMPARE(w.coordSystemWidth(), 1920.0);
        QCOMPARE(w.coordSystemHeight(), 1080.0);
        QCOMPARE(w.size(), QSizeF(960, 540));
        // The capture window takes on the new size later than the item, so its size is polled
        // rather than read once.
        QTRY_COMPARE(w.captureWindow()->size(), QSizeF(960, 540));
        // Waiting for 257 luminance entries shows that at least one frame has passed through the
        // histogram.
        QTRY_VERIFY(w.histogramDataY().size() == 257);

        QSignalSpy saved(&w, &WebCamWindow::frameSaved);
        QSignalSpy failed(&w, &WebCamWindow::frameSaveError);
        const QString full = m_dir.filePath("w_shot.jpg");
        const QString thumb = m_dir.filePath("w_thumb.jpg");
        // Asks for the full image at 1280 by 720; the reader check below shows the saved file
        // really has that size, and a thumbnail is written beside it.
        w.captureFrame("jpg", full, thumb, 1280, 720, true, false, false);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(QImageReader(full).size(), QSize(1280, 720));
        QVERIFY(QFileInfo::exists(thumb));
        // The progress total falls back to zero once the save has finished.
        QTRY_COMPARE(w.progressTotal(), 0);

        // A ".bmp" target gives both error texts and a failed save.
        w.captureFrame("bmp", m_dir.filePath("w.bmp"), m_dir.filePath("w_t.jpg"), 0, 0, false,
                       false, false);
        // A failed save announces frameSaveError and a single warning text; no Error-type message
        // appears anywhere in the run.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(messagesOf(messages, Ov::Warning),
                 QStringList{"Failed to receive image from camera"});

        w.disconnects();
        // The firmware version is cleared at once by disconnects(), while the thread stops only
        // later and is therefore polled.
        QCOMPARE(w.firmWareVer(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
        QVERIFY(!w.isConnected());
        QCOMPARE(w.fps(), 0);
        QVERIFY(!w.busy());
        // Exactly two changes over the whole test: connecting and disconnecting each announce
        // once.
        QCOMPARE(connectedChanged.count(), 2); // on, then off: once each
        QCOMPARE(messagesOf(messages, Ov::Error), QStringList());
        // The coordinate system may be announced more than once while connecting, so only a lower
        // bound is checked.
        QVERIFY(coord.count() >= 1);
        Q_UNUSED(busyChanged);
    }

    // A second connects() while the first is still in progress starts no second thread and posts
    // no second "Connecting..." message.
    void connectTwiceMakesOneThread()
    {
        WebCamWindow w;
        QSignalSpy running(&w, &WebCamWindow::threadIsRunningChanged);
        QSignalSpy messages(&w, &WebCamWindow::message);
        connectToFileSource(w);
        w.connects();
        QCOMPARE(running.count(), 1);
        QCOMPARE(messagesOf(messages, Ov::Info).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
        w.disconnects();
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
    }

    void missingCameraFailsCleanly()
    {
        // The pattern points into a folder that is never created, so the source cannot open any
        // frame.
        useSource(m_dir.filePath("none/frame_%04d.png"));
        WebCamWindow w;
        QSignalSpy messages(&w, &WebCamWindow::message);
        connectToFileSource(w);
        // The thread ends on its own after the failed open, and the one error text tells the user
        // to check the hardware.
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
        QCOMPARE(
            messagesOf(messages, Ov::Error),
            QStringList{
                "Camera not present, not connected or not supported. Check hardware connection"});
        QCOMPARE(w.fps(), 0);
        QVERIFY(!w.isConnected());
        QVERIFY(!w.busy());
        // After a failed connection the firmware version is empty, unlike the "?" an item shows
        // before any connection.
        QCOMPARE(w.firmWareVer(), QString());
    }

    void sourceEndingDisconnects()
    {
        // Five small frames run out quickly, which ends the connection without a call to
        // disconnects().
        useSource(writeSequence(m_dir.filePath("short"), 5, 320, 240));
        WebCamWindow w;
        QSignalSpy connectedChanged(&w, &WebCamWindow::connectedChanged);
        connectToFileSource(w);
        // Waiting for the first connected change before waiting for the thread to stop makes sure
        // the end seen is of a connection that really began.
        QTRY_VERIFY_WITH_TIMEOUT(connectedChanged.count() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
        QVERIFY(!w.isConnected());
        QCOMPARE(w.fps(), 0);
    }

    // With no connection the refusal is immediate: the error is counted without waiting and no
    // file is written.
    void captureWhileDisconnectedIsRefused()
    {
        WebCamWindow w;
        QSignalSpy failed(&w, &WebCamWindow::frameSaveError);
        QSignalSpy saved(&w, &WebCamWindow::frameSaved);
        w.captureFrame("jpg", m_dir.filePath("x.jpg"), m_dir.filePath("x_t.jpg"), 0, 0, false,
                       false, false);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("x.jpg")));
    }

    void captureWhilePausedIsRefused()
    {
        WebCamWindow w;
        // The power factor is set before connecting so that the value to restore after a pause is
        // known: 90.
        w.setPowerFactor(90);
        connectToFileSource(w);
        QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
        QSignalSpy pf(&w, &WebCamWindow::powerFactorChanged);
        // Pausing announces a power factor of 1000 exactly once.
        w.setPaused(true);
        QVERIFY(w.paused());
        QCOMPARE(pf.count(), 1);
        QCOMPARE(pf.at(0).at(0).toInt(), 1000);
        QSignalSpy failed(&w, &WebCamWindow::frameSaveError);
        w.captureFrame("jpg", m_dir.filePath("p.jpg"), m_dir.filePath("p_t.jpg"), 0, 0, false,
                       false, false);
        // The refusal while paused is polled for, and the later successful capture shows the
        // connection itself survived the pause.
        QTRY_COMPARE(failed.count(), 1);
        // Resuming brings back the pace in force before the pause.
        w.setPaused(false);
        // Resuming announces the power factor again, back to the 90 set before connecting.
        QCOMPARE(pf.count(), 2);
        QCOMPARE(pf.at(1).at(0).toInt(), 90);
        QSignalSpy saved(&w, &WebCamWindow::frameSaved);
        w.captureFrame("jpg", m_dir.filePath("p.jpg"), m_dir.filePath("p_t.jpg"), 0, 0, false,
                       false, false);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
        w.disconnects();
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
    }

    // While disconnected, writes to paused and histogramOn are dropped: no signal is emitted and
    // the values keep their defaults.
    void writesWhileDisconnected()
    {
        WebCamWindow w;
        QSignalSpy paused(&w, &WebCamWindow::pausedChanged);
        QSignalSpy histogram(&w, &WebCamWindow::histogramOnChanged);
        w.setPaused(true);
        w.setHistogramOn(false);
        QCOMPARE(paused.count(), 0);
        QVERIFY(!w.paused());
        QCOMPARE(histogram.count(), 0);
        QVERIFY(w.histogramOn());
        w.showSettingsDialog(1); // nothing to show while disconnected
        // The defaults of an item that never connected: zoom 1, size 360 by 250, 25 frames per
        // second and "?" as firmware version.
        QCOMPARE(w.zoomFactor(), 1);
        QCOMPARE(w.size(), QSizeF(360, 250));
        QCOMPARE(w.fps(), 25);
        QCOMPARE(w.firmWareVer(), QString("?"));
    }

    void availSizeAnnouncedOnChangeOnly()
    {
        WebCamWindow w;
        QSignalSpy aw(&w, &WebCamWindow::availWidthChanged);
        w.setAvailWidth(10);
        w.setAvailWidth(640);
        w.setAvailWidth(640);
        // Three calls give one announcement: neither the 10 nor the repeated 640 produces a
        // signal, and the one recorded carries 640.
        QCOMPARE(aw.count(), 1);
        QCOMPARE(aw.at(0).at(0).toInt(), 640);
    }

    void driverSettingsReportNotSupported()
    {
        WebCamWindow w;
        connectToFileSource(w);
        QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
        QSignalSpy messages(&w, &WebCamWindow::message);
        w.showSettingsDialog(1);
        // The file source has no driver settings dialog, so the request answers with exactly one
        // message saying it is not supported.
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.at(0).at(1).toString().contains("not supported"));
        w.disconnects();
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
    }

    void globalLinks()
    {
        WebCamWindow w;
        WebcamGlobal first, global;
        w.setGlobal(&first);
        QSignalSpy globalChanged(&w, &WebCamWindow::globalChanged);
        // Replacing the global announces once and stops listening to the previous one, as the
        // darken blend below shows.
        w.setGlobal(&global);
        QCOMPARE(globalChanged.count(), 1);
        QCOMPARE(w.global(), &global);

        global.setBlend(Ov::BlendScreen);
        // A blend chosen on the global reaches the capture window's effect and turns the effect
        // on.
        QCOMPARE(w.captureWindow()->effect().blendType(), int(Ov::BlendScreen));
        QVERIFY(w.captureWindow()->effect().isEnabled());
        first.setBlend(Ov::BlendDarken); // the previous global is no longer heard
        QCOMPARE(w.captureWindow()->effect().blendType(), int(Ov::BlendScreen));

        QVariantMap settings{{"brightness", "12"}};
        global.setCameraSettings(settings);
        // The item copies the global's camera settings when cameraSettingsJustLoaded is emitted,
        // so the snapshot equals the map just set.
        emit global.cameraSettingsJustLoaded();
        QCOMPARE(w.cameraSettingsSnapshot(), settings);

        // Property requests reach the camera and come back through the global.
        global.setCamindex(CommandLine::FileSourceDeviceIndex);
        // With a global set, connects() takes the camera index from it, here the file source
        // index.
        w.connects();
        QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
        QSignalSpy answered(&global, &WebcamGlobal::webCameraPropChanged);
        // The request travels to the camera and its answer comes back on the global as
        // webCameraPropChanged carrying the same property id.
        emit global.webCameraProperty(Ov::WebcamBrightness, -1);
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).toInt(), int(Ov::WebcamBrightness));
        w.disconnects();
        QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
    }

    void eyedropperSwitchReachesCaptureWindow()
    {
        WebCamWindow w;
        QSignalSpy enable(&w, &WebCamWindow::enableEyedropper);
        QSignalSpy changed(&w, &WebCamWindow::eyedropperOnChanged);
        w.setEyedropperOn(true);
        QCOMPARE(enable.count(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(w.captureWindow()->eyedropperOn());
    }

    void registeredForTheDocuments()
    {
        // Registration exposes the item to documents as WebCamera in the module WebCamera 1.0,
        // which the inline document below imports.
        Startup::registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport WebCamera 1.0\n"
                          "WebCamera { availWidth: 640; availHeight: 480; rotate: true }",
                          QUrl());
        // create() gives null when the document fails to load; the check below then prints the
        // component's error text.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *item = qobject_cast<WebCamWindow *>(object.get());
        QVERIFY(item);
        QCOMPARE(item->availWidth(), 640);
        QVERIFY(item->rotate());
        // zoomFactor and fps are read through the meta-object, so they are properties visible to
        // documents, with the defaults 1 and 25.
        QCOMPARE(item->property("zoomFactor").toInt(), 1);
        QCOMPARE(item->property("fps").toInt(), 25);
    }

    void destroyedWhileConnectedLeavesNoThread()
    {
        // Taken before the item exists, so any thread the connection starts and leaves behind
        // would raise the later count.
        const int before = threadCount();
        auto *w = new WebCamWindow;
        connectToFileSource(*w);
        QTRY_VERIFY_WITH_TIMEOUT(w->isConnected(), 10000);
        delete w;
        // Idle pool threads may expire meanwhile, so fewer is fine; more is a leaked thread.
        QTRY_VERIFY(threadCount() <= before);
    }

    void destroyedWhileConnecting()
    {
        const int before = threadCount();
        auto *w = new WebCamWindow;
        connectToFileSource(*w);
        // Deleted straight after connects(), before the connection can finish, so teardown must
        // also end a thread that is still opening the source.
        delete w;
        // Idle pool threads may expire meanwhile, so fewer is fine; more is a leaked thread.
        QTRY_VERIFY(threadCount() <= before);
    }
};

ZV_TEST_MAIN(TestWebCamWindow)
#include "tst_webcamwindow.moc"
