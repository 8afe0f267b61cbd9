// What a camera source text opens: a picture sequence, a video file or a stream, and the texts
// that are refused. Only a device has camera controls.
#include "capture/camerasource.h"
#include "core/commandline.h"
#include "testsupport.h"

#include <QtTest>

#include <opencv2/videoio.hpp>

class TestCameraSource : public QObject
{
    Q_OBJECT

private slots:
    void sourceTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target"); // empty: not checked
        using S = CameraSource;
        QTest::newRow("sequence") << "/tmp/shots/frame_%04d.png" << int(S::ImageSequence)
                                  << "/tmp/shots/frame_%04d.png";
        QTest::newRow("sequence as file URL") << "file:///tmp/shots/frame_%04d.png"
                                              << int(S::ImageSequence)
                                              << "/tmp/shots/frame_%04d.png";
        QTest::newRow("file URL with an escaped space")
            << "file:///tmp/my%20shots/frame_%05d.jpg" << int(S::ImageSequence)
            << "/tmp/my shots/frame_%05d.jpg";
        QTest::newRow("numbered picture") << "/tmp/shots/0001.jpg" << int(S::ImageSequence)
                                          << "/tmp/shots/0001.jpg";
        QTest::newRow("video file") << "/tmp/clip.mp4" << int(S::VideoFile) << "/tmp/clip.mp4";
        QTest::newRow("stream") << "rtsp://admin:secret@cam.local:554/live" << int(S::Stream)
                                << "rtsp://admin:secret@cam.local:554/live";
        QTest::newRow("password with an unencoded @")
            << "rtsp://admin:p@ss@cam.local/" << int(S::Stream)
            << "rtsp://admin:p%40ss@cam.local/";
        QTest::newRow("password with two unencoded @")
            << "http://admin:a@b@c@cam.local:8080/mjpg?x=1" << int(S::Stream)
            << "http://admin:a%40b%40c@cam.local:8080/mjpg?x=1";
        QTest::newRow("unknown scheme") << "gopher://host/x" << int(S::Invalid) << "";
        QTest::newRow("two number fields") << "/tmp/%04d_%04d.png" << int(S::Invalid) << "";
        QTest::newRow("format injection") << "/tmp/frame_%s%n.png" << int(S::Invalid) << "";
        QTest::newRow("empty") << "  " << int(S::Invalid) << "";
    }
    void sourceTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, target);
        const CameraSource s = CameraSource::fromText(text);
        QCOMPARE(int(s.kind), kind);
        QCOMPARE(s.error.isEmpty(), kind != CameraSource::Invalid);
        if (!target.isEmpty())
            QCOMPARE(QString::fromStdString(s.target), target);
        if (kind == CameraSource::ImageSequence)
            QCOMPARE(s.apiPreference, int(cv::CAP_IMAGES));
        QVERIFY(!s.hasCameraProperties());
    }

    void onlyDevicesHaveCameraProperties()
    {
        QVERIFY(CameraSource::forIndex(0, QString()).hasCameraProperties());
        QVERIFY(!CameraSource::forIndex(CommandLine::FileSourceDeviceIndex, "/tmp/clip.mp4")
                     .hasCameraProperties());
        QVERIFY(!CameraSource::forIndex(-1, QString()).hasCameraProperties());
    }

    // "--camera-source=" chooses no source, even when the environment offered one; the device
    // list, which reads the environment, must not offer it either.
    void emptyChoiceTakesAwayTheEnvironmentSource_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("joined") << QStringList{"prog", "--camera-source="};
        QTest::newRow("separate") << QStringList{"prog", "--camera-source", ""};
    }
    void emptyChoiceTakesAwayTheEnvironmentSource()
    {
        QFETCH(QStringList, arguments);
        qputenv("ZOETRIX_CAMERA_SOURCE", "/tmp/from-environment/%04d.png");
        const CommandLine cl = CommandLine::parse(arguments);
        QCOMPARE(cl.action, CommandLine::Action::Run);
        QCOMPARE(cl.cameraSource, QString());
        CommandLine::setActiveCameraSource(cl.cameraSource);
        QCOMPARE(CommandLine::activeCameraSource(), QString());
        QVERIFY(!qEnvironmentVariableIsSet("ZOETRIX_CAMERA_SOURCE"));

        // A chosen source reaches the environment too.
        CommandLine::setActiveCameraSource("/tmp/x/%04d.png");
        QCOMPARE(qEnvironmentVariable("ZOETRIX_CAMERA_SOURCE"), QStringLiteral("/tmp/x/%04d.png"));
        QCOMPARE(CommandLine::activeCameraSource(), QStringLiteral("/tmp/x/%04d.png"));
    }

    void doubleDashEndsTheOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("project");
        QTest::newRow("alone") << QStringList{"prog", "--"} << QString();
        QTest::newRow("before a project") << QStringList{"prog", "--", "a.zoxx"} << "a.zoxx";
        QTest::newRow("project named like an option")
            << QStringList{"prog", "--", "--help.zoxx"} << "--help.zoxx";
        QTest::newRow("after an option")
            << QStringList{"prog", "--camera-source", "/tmp/c.mp4", "--", "-x.zoxx"} << "-x.zoxx";
    }
    void doubleDashEndsTheOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, project);
        const CommandLine cl = CommandLine::parse(arguments);
        QCOMPARE(cl.action, CommandLine::Action::Run);
        QCOMPARE(cl.projectPath, project);
    }
};

ZV_TEST_MAIN_CORE(TestCameraSource)
#include "tst_camerasource.moc"
