// The tethered camera wrapper driving the real libgphoto2 against the PTP/IP test camera: the
// connection and model, live view pictures, shots downloaded byte for byte (RAW+JPEG too), the
// faults a camera can have, the settings, and the port texts.
#include "capture/tetheredcamera.h"
#include "ptpiptestcamera.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Registers both enums so they can be QTest data columns.
Q_DECLARE_METATYPE(PtpIpTestCamera::Failure)
Q_DECLARE_METATYPE(TetheredCamera::Fault)

namespace
{

// A photograph-like picture: a lit gradient with grain, so the JPEG has real detail.
QByteArray jpegPicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    // Seeded, so a given seed makes the same bytes on every run. Downloads and live frames are
    // compared byte for byte with these.
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Grain from 0 to 23 is added to the red and green channels.
            const int grain = int(rng.bounded(24));
            // Each channel wraps with % 256. The seed shifts red by 40 and blue by 17 per step, so
            // seeds 1, 2 and 3 give different live frames.
            line[x] = qRgb((x * 255 / width + seed * 40 + grain) % 256,
                           (y * 255 / height + grain) % 256, (x + y + seed * 17) % 256);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded at quality 90 into memory, never to disk.
    img.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray rawFile(int size)
{
    QByteArray raw("II*\0", 4); // a TIFF-based RAW starts like this
    QRandomGenerator rng(7);
    // Random bytes from seed 7 are added one at a time, so the result is exactly size bytes
    // whenever size is at least 4.
    while (raw.size() < size)
        raw.append(char(rng.bounded(256)));
    return raw;
}

PtpIpTestCamera::Options cameraOptions()
{
    PtpIpTestCamera::Options o;
    // Three different frames, so back-to-back previews can be told apart.
    o.liveFrames = {jpegPicture(160, 120, 1), jpegPicture(160, 120, 2), jpegPicture(160, 120, 3)};
    // Served at 200 pictures a second, so previews do not wait long.
    o.liveFps = 200;
    // The picture every good shot must download unchanged.
    o.shotJpeg = jpegPicture(640, 480, 4);
    return o;
}

constexpr int OpenTimeoutMs = 5000;
constexpr int CaptureTimeoutMs = 5000;

} // namespace

class TestTetheredCamera : public QObject
{
    Q_OBJECT

private slots:
    void openReadsModel_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        // The maker is put before a plain model name. The next row shows that a model which
        // already starts with its maker is not doubled.
        QTest::newRow("maker and model") << "Zoetrix"
                                         << "Test Camera"
                                         << "Zoetrix Test Camera";
        QTest::newRow("model already named with its maker") << "Orvalia"
                                                            << "Orvalia Z9"
                                                            << "Orvalia Z9";
    }
    void openReadsModel()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, model);
        QFETCH(QString, expected);
        PtpIpTestCamera::Options o = cameraOptions();
        o.manufacturer = manufacturer;
        o.model = model;
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QVERIFY(camera.isOpen());
        QCOMPARE(camera.model(), expected);
        // The port names the loopback address of the test server.
        QVERIFY(camera.port().startsWith(QLatin1String("ptpip:127.0.0.1:")));
        // Records whether descriptor 0 was open before close, so the check after close only runs
        // when there was something to keep.
        const bool stdinOpen = ::fcntl(0, F_GETFD) != -1;
        camera.close();
        QVERIFY(!camera.isOpen());
        // libgphoto2 closes descriptor 0 as the connection ends; the wrapper keeps it open.
        if (stdinOpen)
            QVERIFY(::fcntl(0, F_GETFD) != -1);
        // A second connection after the first has ended, as after a reconnect.
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        // The same model is read again on the second connection.
        QCOMPARE(camera.model(), expected);
    }

    void openWhereNoCameraAnswers()
    {
        // A port nobody listens on: the number of a socket just closed.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // sin_port is left 0 by the value-initialisation, so bind takes a free port, and
        // getsockname reads its number back.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        QCOMPARE(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len), 0);
        ::close(fd);
        TetheredCamera camera;
        TetheredCamera::Error error;
        // ntohs turns the port into host order for the port text.
        QVERIFY(!camera.open(QStringLiteral("ptpip:127.0.0.1:%1").arg(ntohs(addr.sin_port)),
                             OpenTimeoutMs, &error));
        // An unanswered port is NotFound with a message, and the camera stays closed.
        QCOMPARE(error.fault, TetheredCamera::Fault::NotFound);
        QVERIFY(!error.message.isEmpty());
        QVERIFY(!camera.isOpen());
    }

    void detectListsNoNetworkCamera()
    {
        // Autodetection looks at USB only: the camera on the network is named, never listed, and
        // the generic "usb:" entry that stands for no camera is left out.
        PtpIpTestCamera server(cameraOptions());
        QVERIFY(server.start());
        QString error;
        const QList<TetheredCamera::Listed> listed = TetheredCamera::detect(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const TetheredCamera::Listed &l : listed) {
            // Every listed port must be usb:bus,device in digits, so the running PTP/IP server
            // never shows up here.
            QVERIFY2(QRegularExpression(QStringLiteral("^usb:\\d+,\\d+$")).match(l.port).hasMatch(),
                     qPrintable(l.port));
            // Every listed camera carries a model name.
            QVERIFY(!l.model.isEmpty());
        }
    }

    void previewGivesServedFrames()
    {
        const PtpIpTestCamera::Options o = cameraOptions();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QByteArray previous;
        // Six previews over three served frames. Each must be one the server sent and must differ
        // from the one before.
        for (int i = 0; i < 6; ++i) {
            QByteArray jpeg;
            QVERIFY2(camera.preview(&jpeg, &error), qPrintable(error.message));
            QVERIFY2(o.liveFrames.contains(jpeg), "a live picture is one the camera served");
            QVERIFY(jpeg != previous); // each call is a new picture
            previous = jpeg;
        }
        // The server may have served more frames than were asked for, but never fewer.
        QVERIFY(server.liveFramesServed() >= 6);
        // Live view ends and starts again around a shot.
        camera.stopPreview();
        QList<TetheredCamera::ShotFile> files;
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QByteArray jpeg;
        QVERIFY2(camera.preview(&jpeg, &error), qPrintable(error.message));
        QVERIFY(o.liveFrames.contains(jpeg));
    }

    void previewWithoutLiveView()
    {
        PtpIpTestCamera::Options o = cameraOptions();
        // With no live frames the server offers no live view.
        o.liveFrames.clear();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QByteArray jpeg;
        QVERIFY(!camera.preview(&jpeg, &error));
        // Preview fails with NotSupported, but the connection stays open.
        QCOMPARE(error.fault, TetheredCamera::Fault::NotSupported);
        QVERIFY(!error.message.isEmpty());
        QVERIFY(camera.isOpen());
        camera.stopPreview(); // harmless without live view
    }

    void captureDownloads_data()
    {
        QTest::addColumn<bool>("withRaw");
        QTest::newRow("JPEG") << false;
        QTest::newRow("RAW+JPEG") << true;
    }
    void captureDownloads()
    {
        QFETCH(bool, withRaw);
        PtpIpTestCamera::Options o = cameraOptions();
        if (withRaw)
            o.shotRaw = rawFile(300 * 1024);
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        // Two shots on one connection. capturesTaken counts 1 and then 2, so each shot is a new
        // capture, not a repeat download.
        for (int shot = 1; shot <= 2; ++shot) {
            QList<TetheredCamera::ShotFile> files;
            QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
            QCOMPARE(files.size(), withRaw ? 2 : 1);
            int jpegs = 0;
            for (const TetheredCamera::ShotFile &f : files) {
                QVERIFY(!f.folder.isEmpty());
                // A RAW file must hold the RAW bytes and carry a .NEF name. Every other file must
                // be the JPEG.
                if (f.isRaw()) {
                    QVERIFY(f.data == o.shotRaw);
                    QVERIFY(f.name.endsWith(QLatin1String(".NEF")));
                } else {
                    QVERIFY(f.data == o.shotJpeg);
                    ++jpegs;
                }
            }
            QCOMPARE(jpegs, 1);
            QCOMPARE(server.capturesTaken(), shot);
        }
        // filesServed counts over both shots: 2 files, or 4 with RAW.
        QCOMPARE(server.filesServed().size(), withRaw ? 4 : 2);
    }

    void faults_data()
    {
        QTest::addColumn<PtpIpTestCamera::Failure>("failure");
        QTest::addColumn<TetheredCamera::Fault>("fault");
        QTest::addColumn<bool>("staysOpen");
        using F = PtpIpTestCamera::Failure;
        using T = TetheredCamera::Fault;
        // Only a dropped connection closes the camera. Every other fault leaves it open.
        QTest::newRow("dropped mid-download") << F::DropMidTransfer << T::Disconnected << false;
        QTest::newRow("card full") << F::CardFull << T::CardFull << true;
        QTest::newRow("busy") << F::Busy << T::Busy << true;
        QTest::newRow("capture never completes") << F::CaptureNeverCompletes << T::Timeout << true;
        // The camera's own general error, told apart from data it sends that cannot be read.
        QTest::newRow("general error") << F::GeneralError << T::Failed << true;
        QTest::newRow("malformed packet") << F::MalformedPacket << T::Malformed << true;
    }
    void faults()
    {
        QFETCH(PtpIpTestCamera::Failure, failure);
        QFETCH(TetheredCamera::Fault, fault);
        QFETCH(bool, staysOpen);
        const PtpIpTestCamera::Options o = cameraOptions();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QByteArray jpeg;
        // A preview first, so live view is running when the failing capture comes.
        QVERIFY2(camera.preview(&jpeg, &error), qPrintable(error.message));

        server.failNext(failure);
        QList<TetheredCamera::ShotFile> files;
        // A 1500 ms bound keeps the never-completing row short and makes it end as Timeout.
        QVERIFY(!camera.capture(&files, 1500, &error));
        QCOMPARE(error.fault, fault);
        QVERIFY(!error.message.isEmpty());
        // A failed capture hands back no files, not even part of one.
        QVERIFY(files.isEmpty()); // no half picture
        // Whether the connection survives depends on the fault, as set in the data.
        QCOMPARE(camera.isOpen(), staysOpen);

        // The program goes on: the same camera (connected again if it was lost) shoots again.
        if (!staysOpen)
            QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error),
                     qPrintable(error.message));
        // failNext spoils only the next capture, so this one on the same server succeeds.
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().data == o.shotJpeg);
    }

    // A stop ends the wait for a capture that never completes long before its bound.
    void stopEndsAHangingCapture()
    {
        const PtpIpTestCamera::Options o = cameraOptions();
        PtpIpTestCamera server(o);
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        server.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
        QList<TetheredCamera::ShotFile> files;
        int asked = 0;
        // A bound far beyond the test's own time limit: only the stop can end this wait.
        QVERIFY(!camera.capture(&files, 3600 * 1000, &error, [&asked]() { return ++asked > 3; }));
        // A stop is reported as Timeout.
        QCOMPARE(error.fault, TetheredCamera::Fault::Timeout);
        QVERIFY(asked > 3);
        QVERIFY(files.isEmpty());
        // The connection survives the stop, and the next shot works.
        QVERIFY(camera.isOpen());
        QVERIFY2(camera.capture(&files, CaptureTimeoutMs, &error), qPrintable(error.message));
        QVERIFY(files.first().data == o.shotJpeg);
    }

    void unplugged_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("live view") << "preview";
        QTest::newRow("shot") << "capture";
        QTest::newRow("reading settings") << "settings";
        QTest::newRow("changing a setting") << "setSetting";
    }
    void unplugged()
    {
        QFETCH(QString, call);
        PtpIpTestCamera server(cameraOptions());
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        QByteArray jpeg;
        QVERIFY2(camera.preview(&jpeg, &error), qPrintable(error.message));
        // Cut only after a good preview, so the connection is known to work before it is lost.
        server.disconnectAll();
        bool ok = true;
        if (call == QLatin1String("preview")) {
            ok = camera.preview(&jpeg, &error);
        } else if (call == QLatin1String("capture")) {
            QList<TetheredCamera::ShotFile> files;
            ok = camera.capture(&files, CaptureTimeoutMs, &error);
            QVERIFY(files.isEmpty());
        } else if (call == QLatin1String("settings")) {
            // settings returns an empty list on failure, so empty counts as failure.
            ok = !camera.settings(&error).isEmpty();
        } else {
            TetheredCamera::Setting readBack;
            ok = camera.setSetting(QStringLiteral("iso"), QStringLiteral("400"), &readBack, &error);
        }
        QVERIFY(!ok);
        // Each of the four calls reports a cut connection as Disconnected.
        QCOMPARE(error.fault, TetheredCamera::Fault::Disconnected);
        QVERIFY(!error.message.isEmpty());
        // Each of the four calls leaves the camera closed after the cut.
        QVERIFY(!camera.isOpen()); // the caller connects again
    }

    void settingsRead()
    {
        PtpIpTestCamera server(cameraOptions());
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        const QList<TetheredCamera::Setting> settings = camera.settings(&error);
        QCOMPARE(error.fault, TetheredCamera::Fault::None);
        QStringList keys;
        for (const TetheredCamera::Setting &s : settings) {
            keys.append(s.key);
            // Every value matches the server's, is among its own choices, has a label and is
            // writable.
            QCOMPARE(s.value, server.setting(s.key));
            QVERIFY(s.choices.contains(s.value));
            QVERIFY(!s.label.isEmpty());
            QVERIFY(!s.readOnly);
        }
        // The keys come back in the same order as settingKeys.
        QCOMPARE(keys, TetheredCamera::settingKeys());
    }

    void settingsSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<TetheredCamera::Fault>("fault");
        using T = TetheredCamera::Fault;
        QTest::newRow("iso") << "iso"
                             << "800" << T::None;
        QTest::newRow("shutter speed") << "shutterspeed"
                                       << "0.0250s" << T::None;
        QTest::newRow("aperture") << "aperture"
                                  << "f/5.6" << T::None;
        QTest::newRow("white balance") << "whitebalance"
                                       << "Daylight" << T::None;
        QTest::newRow("image format") << "imageformat"
                                      << "NEF+Fine" << T::None;
        QTest::newRow("focus mode") << "focusmode"
                                    << "Automatic" << T::None;
        // 123 and f/1.0 are not among the server's choices for those keys, so they are BadValue.
        QTest::newRow("iso not offered") << "iso"
                                         << "123" << T::BadValue;
        QTest::newRow("aperture not offered") << "aperture"
                                              << "f/1.0" << T::BadValue;
        // zoom is not one of the known keys, so it is NotSupported rather than BadValue.
        QTest::newRow("unknown setting") << "zoom"
                                         << "2" << T::NotSupported;
    }
    void settingsSet()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(TetheredCamera::Fault, fault);
        PtpIpTestCamera server(cameraOptions());
        QVERIFY(server.start());
        TetheredCamera camera;
        TetheredCamera::Error error;
        QVERIFY2(camera.open(server.portPath(), OpenTimeoutMs, &error), qPrintable(error.message));
        // Kept so a refused value can be shown to have changed nothing on the camera.
        const QString before = server.setting(key);
        TetheredCamera::Setting readBack;
        const bool ok = camera.setSetting(key, value, &readBack, &error);
        // The call succeeds exactly when no fault is expected.
        QCOMPARE(ok, fault == TetheredCamera::Fault::None);
        QCOMPARE(error.fault, fault);
        if (fault == TetheredCamera::Fault::None) {
            QCOMPARE(server.setting(key), value); // it reached the camera
            QCOMPARE(readBack.value, value);
        } else if (fault == TetheredCamera::Fault::BadValue) {
            QVERIFY(!error.message.isEmpty());
            QCOMPARE(server.setting(key), before);
            // Even on refusal, readBack carries the camera's current value.
            QCOMPARE(readBack.value, before); // the camera's own value is shown
        }
        // Neither kind of refusal closes the connection.
        QVERIFY(camera.isOpen());
    }

    void portTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("port");  // empty: not a tethered camera's port
        QTest::addColumn<bool>("hasError"); // looks like one but is malformed
        // The default port 15740 is filled in and written twice.
        QTest::newRow("network camera") << "ptpip:192.168.1.20"
                                        << "ptpip:192.168.1.20:15740:15740" << false;
        // Surrounding spaces are trimmed, and a given port is repeated.
        QTest::newRow("network camera with port") << " ptpip:10.0.0.5:15741 "
                                                  << "ptpip:10.0.0.5:15741:15741" << false;
        // A host name is resolved to its address.
        QTest::newRow("network camera by name") << "ptpip:localhost:9000"
                                                << "ptpip:127.0.0.1:9000:9000" << false;
        QTest::newRow("USB camera") << "usb:001,004"
                                    << "usb:001,004" << false;
        // Bus and device are padded to three digits.
        QTest::newRow("USB camera, short numbers") << "usb:1,12"
                                                   << "usb:001,012" << false;
        QTest::newRow("no host") << "ptpip:"
                                 << "" << true;
        QTest::newRow("no host before port") << "ptpip::15740"
                                             << "" << true;
        // Port 0 and port 70000 fall outside 1 to 65535, so both are errors.
        QTest::newRow("port zero") << "ptpip:10.0.0.5:0"
                                   << "" << true;
        QTest::newRow("port too large") << "ptpip:10.0.0.5:70000"
                                        << "" << true;
        QTest::newRow("port not a number") << "ptpip:10.0.0.5:x1"
                                           << "" << true;
        // The .invalid top-level domain never resolves, so the host lookup fails.
        QTest::newRow("unknown host") << "ptpip:no-such-camera.invalid"
                                      << "" << true;
        QTest::newRow("USB without device") << "usb:001"
                                            << "" << true;
        // Texts that are not tethered ports give no port and no error.
        QTest::newRow("webcam") << "/dev/video0"
                                << "" << false;
        QTest::newRow("stream") << "rtsp://cam.local/live"
                                << "" << false;
    }
    void portTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, port);
        QFETCH(bool, hasError);
        QString error;
        QCOMPARE(TetheredCamera::portForText(text, &error), port);
        QCOMPARE(!error.isEmpty(), hasError);
        // isTetheredText is true for any text that gives a port or an error, so malformed texts
        // such as "ptpip:" still count as tethered.
        QCOMPARE(TetheredCamera::isTetheredText(text), !port.isEmpty() || hasError);
    }
};

ZV_TEST_MAIN(TestTetheredCamera)
#include "tst_tetheredcamera.moc"
