// A stills camera through the helper process, against the PTP/IP test camera on loopback and the
// real libgphoto2: the same calls as in process (model, live view, shots byte for byte, settings),
// and what a damaged or hostile camera does to them. Each misbehaviour (a 254-character name,
// folders 1,250 characters deep, a size that lies either way, a drip, a capture that never ends)
// costs at most the helper: the call fails with its fault and no file, this process goes on with
// its memory bounded, and a new connection shoots again. Killing the helper (SIGKILL) during
// live view or a shot is seen the same way.
#include "capture/helpercamera.h"
#include "ptpiptestcamera.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <thread>

Q_DECLARE_METATYPE(PtpIpTestCamera::Failure)
Q_DECLARE_METATYPE(TetheredCamera::Fault)

namespace
{

QByteArray jpegPicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] =
                qRgb((x + seed * 40 + int(rng.bounded(24))) % 256, (y * 3) % 256, (x + y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 90);
    return bytes;
}

PtpIpTestCamera::Options cameraOptions()
{
    PtpIpTestCamera::Options o;
    o.liveFrames = {jpegPicture(160, 120, 1), jpegPicture(160, 120, 2)};
    o.liveFps = 100;
    o.shotJpeg = jpegPicture(800, 600, 4); // a few hundred kilobytes: a drip takes its time
    return o;
}

// This process's resident memory, in kilobytes.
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

constexpr int OpenTimeoutMs = 10000;
constexpr int CaptureTimeoutMs = 5000;

} // namespace

class TestHelperCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(HelperCamera::helperProgram()).isExecutable(),
                 qPrintable(HelperCamera::helperProgram()));
        // A stalled download is given up sooner than a real camera's ten seconds.
        HelperCamera::Limits limits;
        limits.stallMs = 2000;
        HelperCamera::setLimits(limits);
    }

    void callsGoThroughTheHelper()
    {
        PtpIpTestCamera::Options o = cameraOptions();
        o.manufacturer = QStringLiteral("<b>Maker</b>");
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        HelperCamera camera;
        HelperCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QVERIFY(camera.helperPid() > 0);
        QVERIFY(camera.helperPid() != ::getpid());
        // The camera's words, as it wrote them.
        QCOMPARE(camera.model(), QStringLiteral("<b>Maker</b> Test Camera"));
        QByteArray jpeg;
        QVERIFY2(camera.preview(&jpeg, &error), qPrintable(error.message));
        QVERIFY(o.liveFrames.contains(jpeg));
        QList<HelperCamera::ShotFile> files;
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().data == o.shotJpeg);
        const QList<HelperCamera::Setting> settings = camera.settings(&error);
        QCOMPARE(settings.size(), TetheredCamera::settingKeys().size());
        HelperCamera::Setting readBack;
        QVERIFY2(camera.setSetting(QStringLiteral("iso"), QStringLiteral("800"), &readBack, &error),
                 qPrintable(error.message));
        QCOMPARE(readBack.value, QStringLiteral("800"));
        QCOMPARE(server.setting(QStringLiteral("iso")), QStringLiteral("800"));
        QVERIFY(
            !camera.setSetting(QStringLiteral("iso"), QStringLiteral("12345"), &readBack, &error));
        QCOMPARE(error.fault, TetheredCamera::Fault::BadValue);
        const pid_t pid = camera.helperPid();
        camera.close();
        QCOMPARE(camera.helperPid(), pid_t(-1));
        // Reaped: no such process any more.
        QCOMPARE(::kill(pid, 0), -1);
    }

    void misbehavingCameraCostsOnlyTheHelper_data()
    {
        QTest::addColumn<PtpIpTestCamera::Failure>("failure");
        QTest::addColumn<TetheredCamera::Fault>("fault");
        using F = PtpIpTestCamera::Failure;
        using T = TetheredCamera::Fault;
        QTest::newRow("254-character name") << F::LongName << T::HelperLost;
        QTest::newRow("five folders of 250 characters") << F::DeepFolders << T::HelperLost;
        QTest::newRow("declares 4 GB, sends 10 KB") << F::DeclaresMoreThanSent << T::BadDownload;
        QTest::newRow("declares 10 KB, sends 64 MB") << F::DeclaresLessThanSent << T::BadDownload;
        QTest::newRow("sends 1 KB a second") << F::Drip << T::BadDownload;
        QTest::newRow("never completes") << F::CaptureNeverCompletes << T::Timeout;
    }
    void misbehavingCameraCostsOnlyTheHelper()
    {
        QFETCH(PtpIpTestCamera::Failure, failure);
        QFETCH(TetheredCamera::Fault, fault);
        const PtpIpTestCamera::Options o = cameraOptions();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        HelperCamera camera;
        HelperCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QList<HelperCamera::ShotFile> files;
        // Pictures downloaded before the fault: the memory they took is the baseline.
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        const qint64 before = residentKb();

        server.failNext(failure);
        QVERIFY(!camera.capture(&files, 1500, &error));
        QCOMPARE(error.fault, fault);
        QVERIFY(!error.message.isEmpty());
        QVERIFY(files.isEmpty());
        // Whatever the camera sent stayed in the helper.
        QVERIFY2(residentKb() - before < 32 * 1024,
                 qPrintable(QStringLiteral("%1 KB -> %2 KB").arg(before).arg(residentKb())));

        // A new connection where the helper has gone, and the next shot is good.
        if (camera.helperPid() < 0)
            QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error),
                     qPrintable(error.message));
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().data == o.shotJpeg);
    }

    void killedHelperIsSeen_data()
    {
        QTest::addColumn<bool>("duringShot");
        QTest::newRow("during live view") << false;
        QTest::newRow("during a shot") << true;
    }
    void killedHelperIsSeen()
    {
        QFETCH(bool, duringShot);
        const PtpIpTestCamera::Options o = cameraOptions();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        HelperCamera camera;
        HelperCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        const pid_t pid = camera.helperPid();
        QByteArray jpeg;
        QList<HelperCamera::ShotFile> files;
        if (duringShot)
            server.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
        // Killed from outside once the call is under way.
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            while (duringShot ? server.capturesRequested() == 0 && !killed
                              : server.liveFramesServed() < 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (duringShot)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, SIGKILL);
            killed = true;
        });
        bool ok = true;
        if (duringShot) {
            ok = camera.capture(&files, 60000, &error);
        } else {
            while (ok && !killed)
                ok = camera.preview(&jpeg, &error);
            if (ok)
                ok = camera.preview(&jpeg, &error);
        }
        killed = true;
        killer.join();
        QVERIFY(!ok);
        QCOMPARE(error.fault, TetheredCamera::Fault::HelperLost);
        QVERIFY(files.isEmpty());
        QCOMPARE(camera.helperPid(), pid_t(-1));
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QVERIFY(files.first().data == o.shotJpeg);
    }

    // A stop ends a call at once and the helper with it.
    void stopEndsTheHelper()
    {
        PtpIpTestCamera server(cameraOptions());
        QVERIFY(server.start());
        HelperCamera camera;
        std::atomic<bool> stop{false};
        camera.setStopCheck([&stop] { return stop.load(); });
        HelperCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        server.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
        std::thread stopper([&] {
            while (server.capturesRequested() == 0 && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stop = true;
        });
        QList<HelperCamera::ShotFile> files;
        // A bound far beyond the test's own time limit: only the stop can end this wait.
        QVERIFY(!camera.capture(&files, 3600 * 1000, &error));
        stop = true;
        stopper.join();
        QCOMPARE(error.fault, TetheredCamera::Fault::Timeout);
        QCOMPARE(camera.helperPid(), pid_t(-1));
    }

    void missingHelperIsSaid()
    {
        HelperCamera::setHelperProgram(QStringLiteral("/nonexistent/zoetrix-camera-helper"));
        HelperCamera camera;
        HelperCamera::Error error;
        QVERIFY(!camera.open(QStringLiteral("ptpip:127.0.0.1:1"), 1000, &error));
        HelperCamera::setHelperProgram(QString());
        QVERIFY2(error.message.contains(QStringLiteral("/nonexistent/zoetrix-camera-helper")),
                 qPrintable(error.message));
    }
};

ZV_TEST_MAIN_CORE(TestHelperCamera)
#include "tst_helpercamera.moc"
