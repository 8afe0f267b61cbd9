// Tethered stills cameras as camera sources: the texts that name one, the list indexes of
// cameras found on USB, the device list the program shows (the plug-in's list joined with the
// cameras found), and when a shot's JPEG is written as the camera made it.
#include "capture/camerasource.h"
#include "capture/shotwriter.h"
#include "capture/tetheredcamera.h"
#include "capture/tetheredcamerafinder.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "import/pictureimport.h"
#include "import/pictureimporter.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Builds one device-list entry in the shape the plug-in supplies: a name and an index, with no
// "kind" key, so listing() reads its kind as -1.
QVariantMap row(const QString &name, int index)
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("index"), index}};
}

} // namespace

class TestTetheredSource : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a typed text with the CameraSource kind that fromText must return. Network
    // texts take a host and an optional port, and 99999 lies outside the 16-bit port range. USB
    // texts take "bus,device", and a plain path remains a video file.
    void sourceTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        using S = CameraSource;
        QTest::newRow("network camera with port") << "ptpip:127.0.0.1:15740" << int(S::Tethered);
        QTest::newRow("network camera") << "ptpip:192.168.1.20" << int(S::Tethered);
        QTest::newRow("spaces around") << "  ptpip:10.0.0.2  " << int(S::Tethered);
        QTest::newRow("listed USB camera") << "usb:001,004" << int(S::Tethered);
        QTest::newRow("no host") << "ptpip:" << int(S::Invalid);
        QTest::newRow("port out of range") << "ptpip:127.0.0.1:99999" << int(S::Invalid);
        QTest::newRow("a video file stays one") << "/tmp/take.mp4" << int(S::VideoFile);
    }
    // A tethered source keeps the trimmed text as its port, so the "spaces around" row checks the
    // trimming. That port must resolve again through TetheredCamera::portForText, and the source
    // carries no camera properties. An invalid source must carry an error message.
    void sourceTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const CameraSource s = CameraSource::fromText(text);
        QCOMPARE(int(s.kind), kind);
        if (kind == CameraSource::Tethered) {
            QCOMPARE(s.port, text.trimmed());
            QVERIFY(!TetheredCamera::portForText(s.port).isEmpty());
            QVERIFY(!s.hasCameraProperties());
        } else if (kind == CameraSource::Invalid) {
            QVERIFY(!s.error.isEmpty());
        }
        // Typed in, the source is opened through the file source's index.
        QCOMPARE(int(CameraSource::forIndex(CommandLine::FileSourceDeviceIndex, text).kind), kind);
    }

    // The index is base + bus*1000 + device. For example, "usb:3,17" gives base + 3*1000 + 17 =
    // base + 3017, and opening that index gives back the zero-padded port "usb:003,017". Bus 255
    // with device 127 gives base + 255127. Bus 256, network ports and a port with no numbers all
    // give -1.
    void usbIndexes_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened"); // the port the index opens
        const int base = CameraSource::TetheredUsbIndexBase;
        QTest::newRow("first bus") << "usb:001,004" << base + 1004 << "usb:001,004";
        QTest::newRow("short numbers") << "usb:3,17" << base + 3017 << "usb:003,017";
        QTest::newRow("last bus") << "usb:255,127" << base + 255127 << "usb:255,127";
        QTest::newRow("bus out of range") << "usb:256,001" << -1 << "";
        QTest::newRow("network camera") << "ptpip:127.0.0.1" << -1 << "";
        QTest::newRow("not a port") << "usb:" << -1 << "";
    }
    // When the index is valid, forIndex must return a tethered source whose port is the padded
    // form. The video path passed alongside is not used for that index.
    void usbIndexes()
    {
        QFETCH(QString, port);
        QFETCH(int, index);
        QFETCH(QString, opened);
        QCOMPARE(CameraSource::indexForUsbPort(port), index);
        if (index < 0)
            return;
        // Far from the V4L2 nodes and the file source's index.
        QVERIFY(index > CommandLine::FileSourceDeviceIndex);
        const CameraSource s = CameraSource::forIndex(index, QStringLiteral("/tmp/x.mp4"));
        QCOMPARE(int(s.kind), int(CameraSource::Tethered));
        QCOMPARE(s.port, opened);
    }

    // Each row gives the plug-in's rows, the cameras found as "model|port" strings, the typed
    // source text, and the expected names, indexes and kinds in list order.
    void listing_data()
    {
        QTest::addColumn<QVariantList>("plugin");
        QTest::addColumn<QStringList>("found"); // "model|port"
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QList<int>>("kinds"); // -1: none given (the name decides)
        const int dslr = Ov::CapturingDeviceCanonEOS;
        const int base = CameraSource::TetheredUsbIndexBase;
        // The plug-in's entries come first and found cameras follow. Each found camera gets the
        // index base + bus*1000 + device, so usb:001,004 gives base + 1004, and it carries the
        // DSLR kind.
        QTest::newRow("webcam and a USB camera")
            << QVariantList{row("USB Cam", 0)} << QStringList{"Maker D750|usb:001,004"} << ""
            << QStringList{"USB Cam", "Maker D750"} << QList<int>{0, base + 1004}
            << QList<int>{-1, dslr};
        // When the typed source is a tethered text, the plug-in's virtual webcam at 1000 keeps its
        // index. It is renamed "Stills camera (port)" and gets the DSLR kind.
        QTest::newRow("network camera typed")
            << QVariantList{row("Virtual webcam (ptpip:127.0.0.1:15740)", 1000)} << QStringList{}
            << "ptpip:127.0.0.1:15740" << QStringList{"Stills camera (ptpip:127.0.0.1:15740)"}
            << QList<int>{1000} << QList<int>{dslr};
        // A typed file leaves the virtual webcam's name alone and gives it no kind, while found
        // USB cameras are still appended after it.
        QTest::newRow("file source stays a virtual webcam")
            << QVariantList{row("Virtual webcam (a.mp4)", 1000)} << QStringList{"M|usb:002,003"}
            << "/tmp/a.mp4" << QStringList{"Virtual webcam (a.mp4)", "M"}
            << QList<int>{1000, base + 2003} << QList<int>{-1, dslr};
        // An empty model makes the name fall back to "Stills camera (" + port + ")".
        QTest::newRow("camera without a model") << QVariantList{} << QStringList{"|usb:001,009"}
                                                << "" << QStringList{"Stills camera (usb:001,009)"}
                                                << QList<int>{base + 1009} << QList<int>{dslr};
        // A port that gives no USB index is dropped, so the joined list ends up empty.
        QTest::newRow("unknown port left out")
            << QVariantList{} << QStringList{"X|serial:/dev/ttyS0"} << "" << QStringList{}
            << QList<int>{} << QList<int>{};
    }
    // Each found string is split at the first '|'. Section 0 becomes the model, and section 1
    // through the end becomes the port. The joined entries are then compared one by one by name,
    // index and kind.
    void listing()
    {
        QFETCH(QVariantList, plugin);
        QFETCH(QStringList, found);
        QFETCH(QString, source);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, kinds);
        QList<TetheredCamera::Listed> cameras;
        for (const QString &f : found)
            cameras.append({f.section(u'|', 0, 0), f.section(u'|', 1)});
        const QVariantList list = TetheredCameraFinder::join(plugin, cameras, source);
        QCOMPARE(list.size(), names.size());
        for (int i = 0; i < list.size(); ++i) {
            const QVariantMap e = list.at(i).toMap();
            QCOMPARE(e.value("name").toString(), names.at(i));
            QCOMPARE(e.value("index").toInt(), indexes.at(i));
            QCOMPARE(e.contains("kind") ? e.value("kind").toInt() : -1, kinds.at(i));
        }
    }

    // Detection runs off the interface thread and its result joins later lists.
    void finderDetectsOnAWorker()
    {
        // The detector records whether it ran on the thread that created the finder. The flag is
        // atomic because it is written on another thread and read here only after the signal has
        // arrived.
        TetheredCameraFinder finder;
        std::atomic<bool> onInterfaceThread{true};
        const QThread *interface = QThread::currentThread();
        finder.setDetector([&] {
            onInterfaceThread = QThread::currentThread() == interface;
            return QList<TetheredCamera::Listed>{
                {QStringLiteral("Maker Z6"), QStringLiteral("usb:001,007")}};
        });
        // The spy is made before find() so the found signal cannot be missed. wait() runs the
        // event loop for up to 5 seconds.
        QSignalSpy found(&finder, &TetheredCameraFinder::found);
        finder.find();
        QVERIFY(found.wait(5000));
        QVERIFY(!onInterfaceThread);
        // joined() appends the stored detection result after the given plug-in rows, so the camera
        // is the second of the two entries.
        const QVariantList list = finder.joined({row("USB Cam", 0)});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).toMap().value("name").toString(), QStringLiteral("Maker Z6"));
    }

    // A stills camera's RAW kept in the frame's "raw" folder is found for developing again.
    void keptRawIsFound_data()
    {
        // A RAW counts as found only when its base name matches the frame's and its suffix is a
        // RAW one. Any other frame's RAW or a non-RAW file gives an empty string.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("found");
        QTest::newRow("nef") << "f0001.nef" << true;
        QTest::newRow("cr3") << "f0001.cr3" << true;
        QTest::newRow("arw") << "f0001.arw" << true;
        QTest::newRow("dng") << "f0001.dng" << true;
        QTest::newRow("cr2 as before") << "f0001.cr2" << true;
        QTest::newRow("another frame's") << "f0002.nef" << false;
        QTest::newRow("not a RAW") << "f0001.txt" << false;
    }
    void keptRawIsFound()
    {
        QFETCH(QString, kept);
        QFETCH(bool, found);
        QTemporaryDir dir;
        // The capture folder ends with a slash and is passed to findRawForFrame that way.
        const QString cap = dir.path() + QStringLiteral("/cap/");
        QVERIFY(QDir().mkpath(cap + QStringLiteral("raw")));
        QFile file(cap + QStringLiteral("raw/") + kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RAW");
        file.close();
        // When found, the result must be the absolute path of the file just written in cap/raw.
        QCOMPARE(PictureImporter::findRawForFrame(cap, QStringLiteral("f0001.png")),
                 found ? QFileInfo(file).absoluteFilePath() : QString());
        // The kept file is developed as a RAW (the suffix in any case).
        QCOMPARE(PictureImport::isRawSuffix(QFileInfo(kept).suffix().toUpper()),
                 !kept.endsWith(QLatin1String(".txt")));
    }

    // The camera's picture is 6000x4000. Its JPEG is kept only for a .jpg or .JPEG path, with no
    // grey and no turn, and with either no crop or a crop frame equal to the full picture. The
    // frame size does not matter without a crop, so the first row is still kept at 1920x1080.
    void keepsTheCamerasJpeg_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("crop");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<bool>("kept");
        const QSize full(6000, 4000);
        QTest::newRow("jpg as it is")
            << "/p/f.jpg" << false << QSize(1920, 1080) << false << false << true;
        QTest::newRow("crop to the whole picture")
            << "/p/f.JPEG" << true << full << false << false << true;
        QTest::newRow("crop smaller")
            << "/p/f.jpg" << true << QSize(1920, 1080) << false << false << false;
        QTest::newRow("grey") << "/p/f.jpg" << false << full << true << false << false;
        QTest::newRow("turned") << "/p/f.jpg" << false << full << false << true << false;
        QTest::newRow("png frames") << "/p/f.png" << false << full << false << false << false;
    }
    void keepsTheCamerasJpeg()
    {
        QFETCH(QString, path);
        QFETCH(bool, crop);
        QFETCH(QSize, frame);
        QFETCH(bool, grey);
        QFETCH(bool, rotate);
        QFETCH(bool, kept);
        // Only these request fields are set, and the rest keep their defaults.
        ShotRequest r;
        r.fullPath = path;
        r.crop = crop;
        r.frameWidth = frame.width();
        r.frameHeight = frame.height();
        r.grayscale = grey;
        r.rotate = rotate;
        // The second argument is the size of the picture the camera delivered, and the frame size
        // is compared against it.
        QCOMPARE(ShotWriter::keepsEncoded(r, QSize(6000, 4000)), kept);
    }
};

ZV_TEST_MAIN_CORE(TestTetheredSource)
#include "tst_tetheredsource.moc"
