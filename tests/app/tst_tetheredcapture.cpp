// Tethered stills cameras on the real main window, through the real libgphoto2 and the PTP/IP
// test camera on loopback: the typed source "ptpip:127.0.0.1:PORT" is listed and connects, live
// view pictures reach the capture window, Return takes the camera's own shot (its picture
// downloaded and written as the frame, a RAW kept beside it), each camera fault gives its
// message and no frame, and camera settings travel both ways.
#include "capture/camerasource.h"
#include "capture/helpercamera.h"
#include "capture/tetheredcamerafinder.h"
#include "capture/webcamcapturewnd.h"
#include "capture/webcamliveviewthread.h"
#include "capture/webcamwindow.h"
#include "capturefixture.h"
#include "import/pictureimporter.h"
#include "ptpiptestcamera.h"
#include "qmlgate.h"
#include "scopes/liveframestore.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>

#include <csignal>
#include <unistd.h>

namespace
{

QByteArray jpeg(const QImage &picture, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    return bytes;
}

// A picture with detail in it, so a wrong decode or a scaled copy shows.
QImage pattern(QSize size, int hue)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(hue, 180, 200));
    QPainter p(&img);
    for (int x = 0; x < size.width(); x += 37)
        p.fillRect(x, 0, 9, size.height(), QColor::fromHsv((hue + 120) % 360, 220, 90));
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(hue));
    return img;
}

// The camera helpers this process started (the program's children of that name).
QList<pid_t> helperPids()
{
    QList<pid_t> pids;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile stat(it.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (comm.startsWith("zoetrix-camera") && rest.value(1).toInt() == ::getpid())
            pids.append(pid_t(line.left(open).trimmed().toInt()));
    }
    return pids;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QImage decoded(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB888);
}

constexpr QSize kShotSize(1200, 800);
constexpr QSize kLiveSize(640, 424);

PtpIpTestCamera::Options options(bool liveView = true, bool raw = false)
{
    PtpIpTestCamera::Options o;
    if (liveView) {
        for (int hue : {0, 120, 240})
            o.liveFrames << jpeg(pattern(kLiveSize, hue));
    }
    o.liveFps = 25;
    o.shotJpeg = jpeg(pattern(kShotSize, 60), 95);
    if (raw) {
        QByteArray bytes(300 * 1024, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 977) & 0xff);
        o.shotRaw = bytes;
    }
    return o;
}

} // namespace

class TestTetheredCapture : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w;
    QString m_mark;
    int m_marks = 0;
    WebcamGlobal *g() { return m_w->global(); }
    FramesModel *f() { return m_w->framesModel(); }
    WebCamWindow *item()
    {
        return qobject_cast<WebCamWindow *>(m_w->capturingDeviceObject().value<QObject *>());
    }

    QString field(int row, const char *name)
    {
        return f()->get(row).value(QLatin1String(name)).toString();
    }
    QStringList capturedFiles()
    {
        return QDir(m_w->capFullDirPath()).entryList(QDir::Files, QDir::Name);
    }

    // Names `text` in the device dialog's camera address field and takes it.
    bool typeSource(const QString &text)
    {
        m_w->setQmlDialogUrl(QStringLiteral("DeviceSelectionDialog.qml"));
        if (!QTest::qWaitFor(
                [&] { return capfix::find(*m_w, QStringLiteral("cameraSourceInput")); }, 5000))
            return false;
        capfix::find(*m_w, QStringLiteral("cameraSourceInput"))->setProperty("text", text);
        return capfix::click(*m_w, QStringLiteral("cameraSourceUse"));
    }

    // Connects the window to `camera` through its address typed in the device dialog.
    bool connectTo(PtpIpTestCamera &camera)
    {
        if (g()->connected() && !capfix::disconnectCamera(*m_w))
            return false;
        if (!typeSource(camera.portPath()))
            return false;
        if (!capfix::click(*m_w, QStringLiteral("deviceDialogClose")))
            return false;
        const QString listed = QStringLiteral("Stills camera (%1) #%2")
                                   .arg(camera.portPath())
                                   .arg(CommandLine::FileSourceDeviceIndex);
        const bool inList = QTest::qWaitFor(
            [&] {
                for (const QVariant &e : m_w->rootObject()->property("camerasList").toList()) {
                    if (e.toMap().value(QStringLiteral("name")).toString() == listed)
                        return true;
                }
                return false;
            },
            10000);
        if (!inList) {
            qWarning("the typed camera is not listed as %s", qPrintable(listed));
            return false;
        }
        return capfix::connectCamera(*m_w);
    }

    // The status line's messages name their sender first ("Camera: ...").
    bool hasMessage(const QString &text)
    {
        const QStringList all = capfix::messages(*m_w);
        return std::any_of(all.begin(), all.end(), [&](const QString &m) {
            return m.endsWith(QStringLiteral(": ") + text);
        });
    }
    // Marks the status line's list now; messageSinceMark() looks only at what comes after.
    void markMessages()
    {
        m_mark = QStringLiteral("mark %1").arg(++m_marks);
        emit g()->appendMessage(Ov::CameraMessage, Ov::Info, m_mark);
    }
    bool messageSinceMark(const QString &text)
    {
        for (const QString &m : capfix::messages(*m_w)) {
            if (m.endsWith(QStringLiteral(": ") + m_mark))
                return false;
            if (m.endsWith(QStringLiteral(": ") + text))
                return true;
        }
        return false;
    }
    // A message since the mark that begins with `start` (one that names sizes or times).
    bool hasMessageStarting(const QString &start)
    {
        for (const QString &m : capfix::messages(*m_w)) {
            if (!m_mark.isEmpty() && m.endsWith(QStringLiteral(": ") + m_mark))
                return false;
            if (m.contains(QStringLiteral(": ") + start))
                return true;
        }
        return false;
    }

    // Return, then the shot's end.
    void shoot()
    {
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 30000);
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 40000);
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        // A capture that never finishes is given up sooner than a real camera's 30 seconds, and
        // a stalled download sooner than in ten.
        WebCamLiveViewThread::setTetheredShotTimeout(3000);
        HelperCamera::Limits limits;
        limits.stallMs = 2000;
        HelperCamera::setLimits(limits);
        m_collector = std::make_unique<zvtest::QmlWarningCollector>();
        m_w = capfix::openWindow(
            uifix::makeProject(m_dir.path(), QStringLiteral("tethered"), 0, false));
        QVERIFY(m_w);
        m_collector->watch(m_w->engine());
        f()->setCaptureMode(Ov::CaptureModeAppend);
        f()->setShootMultipleFrames(0);
    }
    void cleanupTestCase()
    {
        if (m_w && g()->connected())
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(),
                 qPrintable(m_collector->warnings().join(u'\n')));
    }

    // Stills cameras found on USB join the device list by model when one is plugged in and on
    // "Update list", and leave it when unplugged (the detection itself stands in: no USB here).
    void usbCamerasJoinTheList()
    {
        auto *finder =
            m_w->rootObject()->findChild<TetheredCameraFinder *>(QStringLiteral("stillsCameras"));
        QObject *watch = m_w->rootObject()->findChild<QObject *>(QStringLiteral("deviceWatch"));
        QVERIFY(finder);
        QVERIFY(watch);
        QVERIFY(!g()->connected());
        auto listed = [this](const QString &name) {
            for (const QVariant &e : m_w->rootObject()->property("camerasList").toList()) {
                if (e.toMap().value(QStringLiteral("name")).toString() == name)
                    return true;
            }
            return false;
        };
        const QString entry =
            QStringLiteral("Maker D850 #%1")
                .arg(CameraSource::indexForUsbPort(QStringLiteral("usb:002,005")));
        auto plugged = std::make_shared<std::atomic<bool>>(true);
        finder->setDetector([plugged] {
            return *plugged ? QList<TetheredCamera::Listed>{{QStringLiteral("Maker D850"),
                                                             QStringLiteral("usb:002,005")}}
                            : QList<TetheredCamera::Listed>{};
        });
        QVERIFY(QMetaObject::invokeMethod(watch, "deviceInserted"));
        QTRY_VERIFY(listed(entry));
        *plugged = false;
        QVERIFY(QMetaObject::invokeMethod(watch, "deviceRemoved"));
        QTRY_VERIFY(!listed(entry));
        // "Update list" in the device dialog looks again.
        *plugged = true;
        m_w->setQmlDialogUrl(QStringLiteral("DeviceSelectionDialog.qml"));
        QTRY_VERIFY(capfix::find(*m_w, QStringLiteral("deviceListUpdate")));
        QVERIFY(capfix::click(*m_w, QStringLiteral("deviceListUpdate")));
        QTRY_VERIFY(listed(entry));
        *plugged = false;
        QVERIFY(capfix::click(*m_w, QStringLiteral("deviceListUpdate")));
        QTRY_VERIFY(!listed(entry));
        QVERIFY(capfix::click(*m_w, QStringLiteral("deviceDialogClose")));
    }

    // A malformed address is refused in the dialog and changes nothing.
    void badAddressIsRefused()
    {
        const QString before = CommandLine::activeCameraSource();
        QVERIFY(typeSource(QStringLiteral("ptpip:")));
        QQuickItem *error = capfix::find(*m_w, QStringLiteral("cameraSourceError"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(),
                 QStringLiteral("This camera source cannot be used: ptpip:"));
        QCOMPARE(CommandLine::activeCameraSource(), before);
        QVERIFY(capfix::click(*m_w, QStringLiteral("deviceDialogClose")));
    }

    void liveViewReachesTheCaptureWindow()
    {
        PtpIpTestCamera camera(options());
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QVERIFY(item());
        QVERIFY(item()->tethered());
        QVERIFY2(item()->cameraModel().contains(QStringLiteral("Test Camera")),
                 qPrintable(item()->cameraModel()));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 10, 10000);
        QTRY_VERIFY(item()->captureWindow()->hasImage());
        // The live picture is the camera's, at its own size.
        QCOMPARE(item()->coordSystemWidth(), qreal(kLiveSize.width()));
        QCOMPARE(item()->coordSystemHeight(), qreal(kLiveSize.height()));
        QImage live;
        {
            QMutexLocker lock(&LiveFrameStore::instance().mutex);
            live = LiveFrameStore::instance().picture;
        }
        QVERIFY(!live.isNull());
        const int hue = live.pixelColor(4, 4).hsvHue();
        QVERIFY2(hue <= 6 || std::abs(hue - 120) <= 6 || std::abs(hue - 240) <= 6 || hue >= 354,
                 qPrintable(QString::number(hue)));
        QVERIFY(capfix::disconnectCamera(*m_w));
        QVERIFY(!item()->tethered());
    }

    void shotIsTheCamerasFullPicture_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("JPEG") << false;
        QTest::newRow("RAW+JPEG") << true;
    }
    void shotIsTheCamerasFullPicture()
    {
        QFETCH(bool, raw);
        const PtpIpTestCamera::Options o = options(true, raw);
        PtpIpTestCamera camera(o);
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        const int before = f()->framesCount();
        QSignalSpy shown(item(), &WebCamWindow::shotShown);
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 1);
        QCOMPARE(shown.count(), 1);
        QTRY_COMPARE(camera.capturesTaken(), 1);
        const QString name = field(before, "capFull");
        QCOMPARE(field(before, "capfullmiss"), QStringLiteral("false"));
        // The camera's picture was downloaded whole and is the frame's picture, full size.
        const QStringList served = camera.filesServed();
        QVERIFY2(std::any_of(served.begin(), served.end(),
                             [](const QString &n) { return n.endsWith(QLatin1String(".JPG")); }),
                 qPrintable(served.join(u' ')));
        const QImage onDisk =
            QImage(m_w->capFullDirPath() + name).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(onDisk.size(), kShotSize);
        QVERIFY(onDisk == decoded(o.shotJpeg));
        QVERIFY(QFileInfo::exists(m_w->capTumbDirPath() + field(before, "capTumb")));
        // A RAW shot keeps the camera's RAW file with the picture, byte for byte, where the
        // frame's RAW is looked for when it is developed again.
        const QString rawPath = m_w->capFullDirPath() + QStringLiteral("raw/") +
                                QFileInfo(name).completeBaseName() + QStringLiteral(".nef");
        QCOMPARE(QFileInfo::exists(rawPath), raw);
        QCOMPARE(PictureImporter::findRawForFrame(m_w->capFullDirPath(), name),
                 raw ? QFileInfo(rawPath).absoluteFilePath() : QString());
        if (raw) {
            QFile file(rawPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == o.shotRaw);
        }
        QVERIFY(capfix::disconnectCamera(*m_w));
    }

    void cameraWithoutLiveViewStillShoots()
    {
        const PtpIpTestCamera::Options o = options(false);
        PtpIpTestCamera camera(o);
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY(
            hasMessage(QStringLiteral("This camera offers no live view: shots still work")));
        const int before = f()->framesCount();
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 1);
        const QImage onDisk = QImage(m_w->capFullDirPath() + field(before, "capFull"))
                                  .convertToFormat(QImage::Format_RGB888);
        QVERIFY(onDisk == decoded(o.shotJpeg));
        QVERIFY(g()->connected());
        QVERIFY(capfix::disconnectCamera(*m_w));
    }

    void faultsGiveTheirMessageAndNoFrame_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("staysConnected");
        using F = PtpIpTestCamera::Failure;
        QTest::newRow("card full") << int(F::CardFull)
                                   << "The camera's memory card is full. Free some space on it "
                                      "and shoot again"
                                   << true;
        QTest::newRow("busy") << int(F::Busy) << "The camera is busy. Wait a moment and shoot again"
                              << true;
        QTest::newRow("capture never completes")
            << int(F::CaptureNeverCompletes)
            << "The camera did not finish the shot in time. Check the camera and shoot again"
            << true;
        QTest::newRow("unplugged mid-transfer")
            << int(F::DropMidTransfer)
            << "The camera was disconnected. Check its cable or network and connect again" << false;
    }
    void faultsGiveTheirMessageAndNoFrame()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(bool, staysConnected);
        PtpIpTestCamera camera(options(true, false));
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        const int before = f()->framesCount();
        const QStringList filesBefore = capturedFiles();
        QSignalSpy failed(item(), &WebCamWindow::shotFailed);
        markMessages();
        camera.failNext(PtpIpTestCamera::Failure(failure));
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(hasMessage(message), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 20000);
        // No frame names a picture that is not there.
        QCOMPARE(f()->framesCount(), before);
        QCOMPARE(capturedFiles(), filesBefore);
        QCOMPARE(failed.count(), 1);
        if (staysConnected) {
            // The program goes on: the next shot works.
            QVERIFY(g()->connected());
            shoot();
            QTRY_COMPARE(f()->framesCount(), before + 1);
            QVERIFY(capfix::disconnectCamera(*m_w));
        } else {
            // A lost camera ends the connection like an unplugged webcam.
            QTRY_VERIFY_WITH_TIMEOUT(!g()->connected(), 15000);
            QTRY_VERIFY(!item()->threadIsRunning());
        }
    }

    // A camera that misbehaves the way a damaged or hostile device can costs at most its helper
    // process: the program goes on with its memory bounded, says what happened, keeps every frame
    // and makes none of the bad download, connects again by itself and the next shot is good.
    void misbehavingCameraKeepsTheProgram_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("newHelper"); // the helper ended with the fault
        using F = PtpIpTestCamera::Failure;
        const QString failed = QStringLiteral("The camera's connection failed; reconnecting…");
        QTest::newRow("254-character name") << int(F::LongName) << failed << true;
        QTest::newRow("five folders of 250 characters") << int(F::DeepFolders) << failed << true;
        // Refused from its declared size before a byte is sent: the connection stays.
        QTest::newRow("declares 4 GB, sends 10 KB")
            << int(F::DeclaresMoreThanSent)
            << "The camera's file DSC_0002.JPG is larger than 512 MB: it was not taken" << false;
        QTest::newRow("declares 10 KB, sends 64 MB")
            << int(F::DeclaresLessThanSent)
            << "The camera sent more of DSC_0002.JPG than it said the file holds: it was not "
               "taken"
            << true;
        QTest::newRow("sends 1 KB a second")
            << int(F::Drip) << "The camera sends DSC_0002.JPG too slowly" << true;
    }
    void misbehavingCameraKeepsTheProgram()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(bool, newHelper);
        const PtpIpTestCamera::Options o = options(true, false);
        PtpIpTestCamera camera(o);
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        // A frame from before the fault, which must survive it.
        const int before = f()->framesCount();
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 1);
        const QString kept = m_w->capFullDirPath() + field(before, "capFull");
        QVERIFY(QFileInfo::exists(kept));
        const QStringList filesBefore = capturedFiles();
        // Detections of USB cameras run helpers of their own for a moment.
        QTRY_COMPARE(helperPids().size(), 1);
        const QList<pid_t> helpers = helperPids();
        const qint64 memoryBefore = residentKb();

        QSignalSpy failed(item(), &WebCamWindow::shotFailed);
        camera.failNext(PtpIpTestCamera::Failure(failure));
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(hasMessageStarting(message), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 30000);
        QCOMPARE(failed.count(), 1);
        // No frame of the bad download, every frame before it kept.
        QCOMPARE(f()->framesCount(), before + 1);
        QCOMPARE(capturedFiles(), filesBefore);
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY2(residentKb() - memoryBefore < 48 * 1024,
                 qPrintable(QStringLiteral("%1 KB -> %2 KB").arg(memoryBefore).arg(residentKb())));

        // Connected again by itself where the helper ended, and the next shot is good.
        if (newHelper)
            QTRY_VERIFY_WITH_TIMEOUT(!helperPids().isEmpty() && helperPids() != helpers, 20000);
        else
            QCOMPARE(helperPids(), helpers);
        QVERIFY(g()->connected());
        const int served = camera.liveFramesServed();
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() > served + 3, 20000);
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 2);
        const QImage onDisk = QImage(m_w->capFullDirPath() + field(before + 1, "capFull"))
                                  .convertToFormat(QImage::Format_RGB888);
        QVERIFY(onDisk == decoded(o.shotJpeg));
        QVERIFY(capfix::disconnectCamera(*m_w));
        QTRY_VERIFY(helperPids().isEmpty());
    }

    // The helper killed from outside, during live view and during a shot: the program says the
    // connection failed, the shot in flight fails without a frame, the camera is connected again
    // and the next shot works.
    void killedHelperReconnects_data()
    {
        QTest::addColumn<bool>("duringShot");
        QTest::newRow("during live view") << false;
        QTest::newRow("during a shot") << true;
    }
    void killedHelperReconnects()
    {
        QFETCH(bool, duringShot);
        const PtpIpTestCamera::Options o = options(true, false);
        PtpIpTestCamera camera(o);
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        // Detections of USB cameras run helpers of their own for a moment.
        QTRY_COMPARE(helperPids().size(), 1);
        const QList<pid_t> helpers = helperPids();
        const int before = f()->framesCount();
        QSignalSpy failed(item(), &WebCamWindow::shotFailed);
        if (duringShot) {
            camera.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
            uifix::key(*m_w, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(camera.capturesRequested() == 1, 10000);
        }
        markMessages();
        QCOMPARE(::kill(helpers.first(), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            messageSinceMark(QStringLiteral("The camera's connection failed; reconnecting…")),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(messageSinceMark(QStringLiteral("The camera is connected again")),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 20000);
        QCOMPARE(failed.count(), duringShot ? 1 : 0);
        QCOMPARE(f()->framesCount(), before);
        QVERIFY(g()->connected());
        QVERIFY(!helperPids().isEmpty() && helperPids() != helpers);
        const int served = camera.liveFramesServed();
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() > served + 3, 20000);
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 1);
        QVERIFY(capfix::disconnectCamera(*m_w));
    }

    // A RAW object the library will not download (format 0x3000, "undefined") costs the RAW, not
    // the shot: the JPEG is the frame and the status line says the RAW could not be taken.
    void undownloadableRawKeepsTheJpeg()
    {
        PtpIpTestCamera::Options o = options(true, true);
        o.rawFormat = 0x3000;
        PtpIpTestCamera camera(o);
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        const int before = f()->framesCount();
        shoot();
        QTRY_COMPARE(f()->framesCount(), before + 1);
        QTRY_VERIFY(hasMessageStarting(QStringLiteral("The camera's RAW file could not be taken")));
        const QString name = field(before, "capFull");
        const QImage onDisk =
            QImage(m_w->capFullDirPath() + name).convertToFormat(QImage::Format_RGB888);
        QVERIFY(onDisk == decoded(o.shotJpeg));
        QVERIFY(!QFileInfo::exists(m_w->capFullDirPath() + QStringLiteral("raw/") +
                                   QFileInfo(name).completeBaseName() + QStringLiteral(".nef")));
        QVERIFY(capfix::disconnectCamera(*m_w));
    }

    // "Reconnect" in the F5 dialog connects the stills camera again (through a new helper).
    void reconnectFromTheDialog()
    {
        PtpIpTestCamera camera(options());
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        // Detections of USB cameras run helpers of their own for a moment.
        QTRY_COMPARE(helperPids().size(), 1);
        const QList<pid_t> helpers = helperPids();
        m_w->setQmlDialogUrl(QStringLiteral("CamReconnectConfirmDialog.qml"));
        QTRY_VERIFY(capfix::find(*m_w, QStringLiteral("answer0")));
        QVERIFY(capfix::click(*m_w, QStringLiteral("answer0")));
        QTRY_VERIFY_WITH_TIMEOUT(!g()->connected(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(g()->connected(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(item() && item()->tethered(), 20000);
        QTRY_COMPARE(helperPids().size(), 1);
        QVERIFY(helperPids() != helpers);
        const int served = camera.liveFramesServed();
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() > served + 3, 20000);
        QVERIFY(capfix::disconnectCamera(*m_w));
    }

    void settingsReachTheCameraAndAreReadBack()
    {
        PtpIpTestCamera camera(options());
        QVERIFY(camera.start());
        // Applied right after the connection, before anything else.
        item()->setCameraSettingsToApply({{QStringLiteral("iso"), QStringLiteral("400")}});
        QVERIFY(connectTo(camera));
        QTRY_COMPARE(camera.setting(QStringLiteral("iso")), QStringLiteral("400"));
        auto valueOf = [this](const QString &key) {
            for (const QVariant &v : item()->cameraSettings()) {
                const QVariantMap m = v.toMap();
                if (m.value(QStringLiteral("key")).toString() == key)
                    return m.value(QStringLiteral("value")).toString();
            }
            return QString();
        };
        QTRY_COMPARE(valueOf(QStringLiteral("iso")), QStringLiteral("400"));

        // A change from the interface reaches the camera and comes back.
        QVariantMap aperture;
        for (const QVariant &v : item()->cameraSettings()) {
            if (v.toMap().value(QStringLiteral("key")).toString() == QLatin1String("aperture"))
                aperture = v.toMap();
        }
        const QStringList choices = aperture.value(QStringLiteral("choices")).toStringList();
        QVERIFY(choices.size() > 1);
        const QString wanted = choices.first() == aperture.value(QStringLiteral("value"))
                                   ? choices.last()
                                   : choices.first();
        QSignalSpy changed(item(), &WebCamWindow::cameraSettingsChanged);
        item()->setCameraSetting(QStringLiteral("aperture"), wanted);
        QTRY_COMPARE(valueOf(QStringLiteral("aperture")), wanted);
        QCOMPARE(camera.setting(QStringLiteral("aperture")), wanted);

        // A value the camera does not offer is refused with a message; the camera's value stays.
        QSignalSpy refused(item(), &WebCamWindow::cameraSettingFailed);
        changed.clear();
        item()->setCameraSetting(QStringLiteral("iso"), QStringLiteral("12345"));
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("iso"));
        QVERIFY(!refused.at(0).at(1).toString().isEmpty());
        QTRY_VERIFY(changed.count() >= 1);
        QCOMPARE(valueOf(QStringLiteral("iso")), QStringLiteral("400"));
        QCOMPARE(camera.setting(QStringLiteral("iso")), QStringLiteral("400"));
        item()->setCameraSettingsToApply({});
        QVERIFY(capfix::disconnectCamera(*m_w));
        // Without a stills camera a setting is refused at once, and nothing is left to show.
        QTRY_VERIFY(item()->cameraSettings().isEmpty());
        QVERIFY(!item()->tethered());
        refused.clear();
        item()->setCameraSetting(QStringLiteral("iso"), QStringLiteral("200"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(1).toString(), QStringLiteral("No stills camera is connected"));
    }

    // Closing the program while a shot waits for a camera that never delivers: the shot is given
    // up (long before its own bound), fails without a frame, and the close goes on. Last: the
    // window closes.
    void closingDoesNotWaitForAHangingCamera()
    {
        PtpIpTestCamera camera(options());
        QVERIFY(camera.start());
        QVERIFY(connectTo(camera));
        QTRY_VERIFY_WITH_TIMEOUT(camera.liveFramesServed() >= 3, 10000);
        // Far beyond the test's own time limit: only the close can end this wait.
        WebCamLiveViewThread::setTetheredShotTimeout(3600 * 1000);
        // The close may unload the project's frames; the hanging shot must add none.
        QSignalSpy inserted(f(), &QAbstractItemModel::rowsInserted);
        QSignalSpy failed(item(), &WebCamWindow::shotFailed);
        camera.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(camera.capturesRequested() == 1, 10000);
        m_w->quit(true);
        WebCamLiveViewThread::setTetheredShotTimeout(3000);
        QCOMPARE(g()->shotsInProgress(), 0);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!g()->connected(), 10000);
        QTRY_VERIFY(helperPids().isEmpty());
    }
};

ZV_TEST_MAIN(TestTetheredCapture)
#include "tst_tetheredcapture.moc"
