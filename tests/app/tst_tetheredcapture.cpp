// Tethered stills cameras on the real main window, through the real libgphoto2 and the PTP/IP
// test camera on loopback: the typed source "ptpip:127.0.0.1:PORT" is listed and connects, live
// view pictures reach the capture window, Return takes the camera's own shot (its picture
// downloaded and written as the frame, a RAW kept beside it), each camera fault gives its
// message and no frame, and camera settings travel both ways.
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
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>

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
        // A capture that never finishes is given up sooner than a real camera's 30 seconds.
        WebCamLiveViewThread::setTetheredShotTimeout(3000);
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
    }
};

ZV_TEST_MAIN(TestTetheredCapture)
#include "tst_tetheredcapture.moc"
