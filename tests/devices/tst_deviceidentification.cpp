// Naming the capturing device: the keyword test, the icons, the DSLR choice, translated words,
// and how the main window's state follows identifications and the camera in use.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "app/startup.h"
#include "capture/deviceidentification.h"
#include "testsupport.h"

#include <QApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace
{

// A translation of the two words the identification looks for, capitalised as a real
// translation would be.
class GermanWords : public QTranslator
{
public:
    // Answers only for the context "MainWindow" and the two words. A null string means no
    // translation, so Qt falls back to the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "MainWindow") != 0)
            return {};
        if (qstrcmp(sourceText, "camera") == 0)
            return QStringLiteral("Kamera");
        if (qstrcmp(sourceText, "device") == 0)
            return QStringLiteral("Gerät");
        return {};
    }
    // With no file loaded, the base class would report itself empty; this override reports that it
    // has content.
    bool isEmpty() const override { return false; }
};

// Passes the words of whatever translation is installed at the time of the call, so installing or
// removing a translator changes the result. Webcam is the default chosen kind.
int identify(const QString &name, int chosen = Ov::CapturingDeviceWebcam,
             const QString &cameraName = QString())
{
    return DeviceIdentification::identify(chosen, name, cameraName,
                                          DeviceIdentification::translatedWebcamWords());
}

} // namespace

class TestDeviceIdentification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void kindByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cameraName");
        QTest::addColumn<int>("kind");
        // A name holding any keyword is a webcam, and any other name an HDMI grabber. Matching
        // ignores case and finds keywords inside words, such as "tec" in "Technology".
        const int web = Ov::CapturingDeviceWebcam;
        const int hdmi = Ov::CapturingDeviceHDMITethering;
        QTest::newRow("logi and web") << "Logi HD Webcam #0"
                                      << "" << web;
        QTest::newRow("usb") << "USB2.0 HD UVC Camera"
                             << "" << web;
        QTest::newRow("no keyword") << "HD Capture 4K #1"
                                    << "" << hdmi;
        QTest::newRow("camera word") << "Integrated Camera"
                                     << "" << web;
        QTest::newRow("upper case keyword") << "RAZER KIYO"
                                            << "" << web;
        QTest::newRow("last keyword") << "Genius FaceCam 1000X"
                                      << "" << web;
        QTest::newRow("tec inside a word") << "Elgato Game Capture Technology"
                                           << "" << web;
        QTest::newRow("grabber") << "Cam Link 4K"
                                 << "" << hdmi;
        QTest::newRow("device keyword") << "Video Capture Device"
                                        << "" << web;
        // "webcam" in a file source's name still makes it a webcam.
        QTest::newRow("file source of the plug-in") << "Virtual webcam (clip.mp4)"
                                                    << "" << web;
        // With an empty name the camera in use decides; with neither known the result is a
        // grabber.
        QTest::newRow("empty name uses the camera in use") << ""
                                                           << "Microsoft LifeCam" << web;
        QTest::newRow("empty name, grabber in use") << ""
                                                    << "AVerMedia Live Gamer" << hdmi;
        QTest::newRow("nothing known") << ""
                                       << "" << hdmi;
        // A non-empty name is used alone and the camera in use is ignored.
        QTest::newRow("given name wins over the camera in use") << "HD Capture"
                                                                << "Logi" << hdmi;
    }
    void kindByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, cameraName);
        QFETCH(int, kind);
        QCOMPARE(identify(name, Ov::CapturingDeviceWebcam, cameraName), kind);
        // The kind the user chose does not matter unless it is the DSLR.
        QCOMPARE(identify(name, Ov::CapturingDeviceHDMITethering, cameraName), kind);
    }

    void icons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("icon");
        // The DSLR and the grabber each have an icon of their own. Every other kind, including
        // none, gets the webcam icon.
        QTest::newRow("dslr") << int(Ov::CapturingDeviceCanonEOS) << "images/photocam.svg";
        QTest::newRow("grabber") << int(Ov::CapturingDeviceHDMITethering) << "images/dongle.svg";
        QTest::newRow("webcam") << int(Ov::CapturingDeviceWebcam) << "images/webcam.svg";
        QTest::newRow("other") << int(Ov::CapturingDeviceSony) << "images/webcam.svg";
        QTest::newRow("none") << int(Ov::NoCapturingDevice) << "images/webcam.svg";
    }
    void icons()
    {
        QFETCH(int, kind);
        QFETCH(QString, icon);
        QCOMPARE(DeviceIdentification::iconForKind(kind), icon);
        // The documents find the icon among the program's resources.
        QImageReader reader(QStringLiteral(":/") + icon);
        const QImage picture = reader.read();
        // On failure the message names the icon and the reader's error.
        QVERIFY2(!picture.isNull(), qPrintable(icon + QStringLiteral(": ") + reader.errorString()));
    }

    void dslrKeepsItsKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("webcam") << "Logi HD Webcam";
        QTest::newRow("grabber") << "HD Capture 4K";
        QTest::newRow("empty") << "";
    }
    void dslrKeepsItsKind()
    {
        QFETCH(QString, name);
        // Once the DSLR is chosen, neither the name nor the camera in use changes the kind.
        QCOMPARE(identify(name, Ov::CapturingDeviceCanonEOS, QStringLiteral("Logi")),
                 int(Ov::CapturingDeviceCanonEOS));
    }

    // Translated words are compared in lower case on both sides: a capitalised translation
    // still finds the word in the lower-cased name.
    void translatedWords()
    {
        GermanWords german;
        QVERIFY(QCoreApplication::installTranslator(&german));
        // Both translations come back lower-cased.
        QCOMPARE(DeviceIdentification::translatedWebcamWords(),
                 (QStringList{QStringLiteral("gerät"), QStringLiteral("kamera")}));
        QCOMPARE(identify(QStringLiteral("Integrierte Kamera")), int(Ov::CapturingDeviceWebcam));
        QCOMPARE(identify(QStringLiteral("Externes Gerät")), int(Ov::CapturingDeviceWebcam));
        // "camera" is not a keyword of its own: with another translation it is a grabber.
        QCOMPARE(identify(QStringLiteral("Integrated Camera")),
                 int(Ov::CapturingDeviceHDMITethering));
        // Removing the translator brings back the English words, so "Integrated Camera" is a
        // webcam again.
        QVERIFY(QCoreApplication::removeTranslator(&german));
        QCOMPARE(identify(QStringLiteral("Integrated Camera")), int(Ov::CapturingDeviceWebcam));
    }

    // ---- the main window ----

    void listingLeavesTheLastKind()
    {
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        // Each of the three lookups below is expected to emit currentDeviceTypeChanged once.
        QSignalSpy spy(&window, &MainWindow::currentDeviceTypeChanged);
        QCOMPARE(window.getDeviceTypeByName(QStringLiteral("Logi HD Webcam #0")),
                 int(Ov::CapturingDeviceWebcam));
        QCOMPARE(window.getDeviceTypeByName(QStringLiteral("HD Capture 4K #1")),
                 int(Ov::CapturingDeviceHDMITethering));
        // Looking up names leaves the type of the last name looked up.
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceHDMITethering));
        // Asking for an icon also identifies the name and updates the type.
        QCOMPARE(window.getIconByDeviceName(QStringLiteral("USB2.0 HD UVC Camera")),
                 QStringLiteral("images/webcam.svg"));
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceWebcam));
        QCOMPARE(spy.count(), 3);
        // The property reads the same value through the meta-object.
        QCOMPARE(window.property("currentDeviceType").toInt(), int(Ov::CapturingDeviceWebcam));
    }

    void cameraInUseDrivesIconAndType()
    {
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        // Before any camera name is set, the icon is the webcam's.
        QCOMPARE(window.property("currentCapturingDeviceIcon").toString(),
                 QStringLiteral("images/webcam.svg"));
        QSignalSpy icon(&window, &MainWindow::currentCapturingDeviceIconChanged);
        QSignalSpy device(&window, &MainWindow::currentCapturingDeviceChanged);
        // Setting the camera name identifies it again. The icon and type follow, and each signal
        // is emitted once.
        window.global()->setCameraName(QStringLiteral("HD Capture 4K"));
        QCOMPARE(window.property("currentCapturingDeviceIcon").toString(),
                 QStringLiteral("images/dongle.svg"));
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceHDMITethering));
        QCOMPARE(icon.count(), 1);
        QCOMPARE(device.count(), 1);
        window.global()->setCameraName(QStringLiteral("Logi C920"));
        QCOMPARE(window.property("currentCapturingDeviceIcon").toString(),
                 QStringLiteral("images/webcam.svg"));
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceWebcam));

        // A listed grabber changes the type; a new capture object brings back the camera's.
        window.getDeviceTypeByName(QStringLiteral("HD Capture"));
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceHDMITethering));
        // Emitting the signal by hand identifies the camera in use again, which is a webcam, so it
        // replaces the grabber type left by the lookup.
        emit window.global()->capturingDeviceObjectChanged();
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceWebcam));
    }

    void choosingTheDslr()
    {
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        window.global()->setCameraName(QStringLiteral("Logi C920"));
        QSignalSpy device(&window, &MainWindow::currentCapturingDeviceChanged);
        // setProperty returns true only when the declared property was written, and the choice is
        // announced once.
        QVERIFY(window.setProperty("currentCapturingDevice", int(Ov::CapturingDeviceCanonEOS)));
        QCOMPARE(device.count(), 1);
        QCOMPARE(window.currentCapturingDevice(), int(Ov::CapturingDeviceCanonEOS));
        QCOMPARE(window.property("currentCapturingDeviceIcon").toString(),
                 QStringLiteral("images/photocam.svg"));
        QCOMPARE(window.currentDeviceType(), int(Ov::CapturingDeviceCanonEOS));
        // While the DSLR is chosen, every lookup by name returns the DSLR and its icon, whatever
        // the name.
        QCOMPARE(window.getDeviceTypeByName(QStringLiteral("Logi HD Webcam")),
                 int(Ov::CapturingDeviceCanonEOS));
        QCOMPARE(window.getIconByDeviceName(QStringLiteral("HD Capture")),
                 QStringLiteral("images/photocam.svg"));
        // The type text and the window title both name the DSLR.
        QCOMPARE(window.currentCapturingDeviceType(), QStringLiteral("DSLR"));
        QVERIFY(window.title().contains(QLatin1String("[DSLR]")));

        // Choosing the webcam again brings back its icon, type text and title.
        QVERIFY(window.setProperty("currentCapturingDevice", int(Ov::CapturingDeviceWebcam)));
        QCOMPARE(window.property("currentCapturingDeviceIcon").toString(),
                 QStringLiteral("images/webcam.svg"));
        QCOMPARE(window.currentCapturingDeviceType(), QStringLiteral("Webcam"));
        QVERIFY(window.title().contains(QLatin1String("[Webcam]")));
    }
};

ZV_TEST_MAIN(TestDeviceIdentification)
#include "tst_deviceidentification.moc"
