// The main window's contract with the documents: title, sizes, additional windows, the close
// protocol, drops and settings that outlive the process.
#include "core/appidentity.h"
#include "app/mainwindow.h"
#include "app/subwindow.h"
#include "app/windowgeometry.h"
#include "core/ov.h"
#include "app/startup.h"
#include "project/projectlayout.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Each call builds a fresh QSettings over the same store, keyed by the organisation and
// application identity; a value written through one is seen by the next once it is synced.
QSettings appSettings()
{
    return QSettings(QLatin1String(AppIdentity::OrganisationName), QLatin1String(AppIdentity::ApplicationName));
}
// The argument list handed to every MainWindow in this file, including the child process.
const QStringList noProject{QStringLiteral("ZoetrixVemble")};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    // Runs before every test function, so values stored by one cannot leak into the next; sync
    // writes the cleared store out at once.
    void init()
    {
        appSettings().clear();
        appSettings().sync();
    }

    void titleNamesDeviceKindAndThreads_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("kind");
        QTest::newRow("webcam") << int(Ov::CapturingDeviceWebcam) << "Webcam";
        QTest::newRow("dslr") << int(Ov::CapturingDeviceCanonEOS) << "DSLR";
        QTest::newRow("hdmi") << int(Ov::CapturingDeviceHDMITethering) << "Video Capture Device";
        QTest::newRow("sony") << int(Ov::CapturingDeviceSony) << "";
    }
    void titleNamesDeviceKindAndThreads()
    {
        QFETCH(int, device);
        QFETCH(QString, kind);
        MainWindow w(nullptr, noProject);
        // Resetting to no device first makes the next call a change from a known state.
        w.setCurrentCapturingDevice(Ov::NoCapturingDevice);
        w.setCurrentCapturingDevice(device);
        QCOMPARE(w.currentCapturingDeviceType(), kind);
        // The title is the fixed program name and version followed by the device kind and the
        // thread count in brackets; a device without a kind name, as in the last row, gives an
        // empty first bracket.
        QCOMPARE(w.QQuickView::title(), QStringLiteral("Zoetrix Vemble 3.9.9.6 [%1] [%2]").arg(kind).arg(QThread::idealThreadCount()));
    }

    void storedFontSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("normal");
        // The offscreen screen reports 96 dpi, so the automatic step is 0.
        QTest::newRow("3") << "3" << 3 << 18;
        QTest::newRow("9 is unusable") << "9" << 0 << 13;
        QTest::newRow("abc is unusable") << "abc" << 0 << 13;
        QTest::newRow("missing") << QString() << 0 << 13;
    }
    void storedFontSize()
    {
        QFETCH(QString, stored);
        QFETCH(int, step);
        QFETCH(int, normal);
        // The null row writes no key at all, which is a different case from a stored empty value.
        if (!stored.isNull()) {
            QSettings s = appSettings();
            s.setValue("fontsize", stored);
            s.sync();
        }
        MainWindow w(nullptr, noProject);
        QCOMPARE(w.global()->fontSize(), step);
        QCOMPARE(w.rootContext()->contextProperty("DefFontSizeNormal").toInt(), normal);
        // DpiScale is the normal size over 13: 18 / 13 ≈ 1.385 for step 3, and exactly 1 when the
        // stored value is unusable.
        QCOMPARE(w.rootContext()->contextProperty("DpiScale").toDouble(), normal / 13.0);
    }

    void thumbSizeAndDialogUrl()
    {
        MainWindow w(nullptr, noProject);
        QSignalSpy thumb(&w, &MainWindow::scaledThumbSizeChanged);
        // 0.45 and 1.01 lie outside the accepted range and emit nothing; 1.0 is taken, emits once,
        // and gives a 90 x 60 thumbnail.
        w.changeScaledThumbSize(0.45);
        w.changeScaledThumbSize(1.01);
        QCOMPARE(thumb.count(), 0);
        w.changeScaledThumbSize(1.0);
        QCOMPARE(thumb.count(), 1);
        QCOMPARE(w.property("scaledThumbSize").toSizeF(), QSizeF(90, 60));

        // Setting the dialog's url makes it visible, and clearing the url hides it again.
        w.exportSequencePolicyDialog();
        QCOMPARE(w.qmlDialogUrl(), QStringLiteral("ExportPolicyDialog_Sequence.qml"));
        QVERIFY(w.qmlDialogVisible());
        w.setQmlDialogUrl(QString());
        QVERIFY(!w.qmlDialogVisible());
    }

    void localeIsValidatedAndStored()
    {
        MainWindow w(nullptr, noProject);
        QSignalSpy spy(&w, &MainWindow::localeNameChanged);
        // A locale the program does not offer is refused without a signal; an offered one is
        // announced and stored under "localename" straight away.
        w.setLocaleName("de_DE");
        QCOMPARE(spy.count(), 0);
        w.setLocaleName("ru_RU");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(appSettings().value("localename").toString(), QStringLiteral("ru_RU"));
        QCOMPARE(w.appInfo().value("runningOS").toInt(), int(Ov::LinuxOS));
        QCOMPARE(w.appInfo().value("buildDate").toString(), QStringLiteral("10_07_2025"));
        QCOMPARE(w.appInfo().value("appVersion").toInt(), 3);
    }

    // A stored locale the program cannot speak is not shown as the one in use.
    void storedLocaleIsValidatedAtStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // empty: the system's
        QTest::newRow("junk") << "xx_JUNK" << QString();
        QTest::newRow("unsupported") << "de_DE" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("russian") << "ru_RU" << "ru_RU";
        QTest::newRow("english") << "en_US" << "en_US";
    }
    void storedLocaleIsValidatedAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (expected.isEmpty())
            expected = QLocale::system().name();
        {
            QSettings s = appSettings();
            // The settings object is destroyed at the end of this block, and that writes the value
            // out before the window reads it.
            s.setValue("localename", stored);
        }
        MainWindow w(nullptr, noProject);
        QCOMPARE(w.localeName(), expected);
        const bool ru = expected == QLatin1String("ru_RU");
        // The docs file and the website follow the locale: Russian gets "_ru.xml" and a site
        // ending in "/ru", every other locale the English ones.
        QVERIFY(w.docsFile().endsWith(ru ? "_ru.xml" : "_en.xml"));
        QCOMPARE(w.appInfo().value("appWebsite").toString().endsWith("/ru"), ru);
    }

    // A stored geometry comes back only where the connected screen can show it (this test's
    // offscreen screen is 1920 x 1080 at the origin).
    void storedGeometryIsPlacedOnAScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected"); // null: maximized
        QTest::newRow("fits") << QRect(40, 50, 1100, 700) << QRect(40, 50, 1100, 700);
        // 1500 + 1000 overruns the width 1920, so x moves to 1920 - 1000 = 920; 900 + 600 overruns
        // 1080, so y moves to 1080 - 600 = 480.
        QTest::newRow("partly off the screen")
            << QRect(1500, 900, 1000, 600) << QRect(920, 480, 1000, 600);
        QTest::newRow("above and left of the screen")
            << QRect(-300, -200, 1100, 700) << QRect(0, 0, 1100, 700);
        QTest::newRow("larger than the screen")
            << QRect(0, 0, 12000, 12000) << QRect(0, 0, 1920, 1080);
        // The rectangle starts at x = 2100, past the screen's right edge at 1920, so the window
        // opens maximized instead.
        QTest::newRow("on a monitor that is gone") << QRect(2100, 100, 1200, 800) << QRect();
        QTest::newRow("far away and huge") << QRect(-90000, 5000, 12000, 12000) << QRect();
    }
    void storedGeometryIsPlacedOnAScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        // Guards the screen size that every expected rectangle above depends on.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1920, 1080));
        {
            QSettings s = appSettings();
            s.setValue("mainwindow/geometry", WindowGeometry::encode(stored));
            // Maximized is stored as false, so only the stored geometry decides the placement.
            s.setValue("mainwindow/maximized", false);
        }
        MainWindow w(nullptr, noProject);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (expected.isNull()) {
            QVERIFY(w.windowStates() & Qt::WindowMaximized);
            QVERIFY(screen.contains(w.geometry()));
        } else {
            QVERIFY(!(w.windowStates() & Qt::WindowMaximized));
            QCOMPARE(w.geometry(), expected);
        }
    }

    void oneWindowPerKind()
    {
        MainWindow w(nullptr, noProject);
        QSignalSpy spy(&w, &MainWindow::prevWndwVisibleChanged);
        w.subWindow(Ov::PreviewWindow);
        // A second request for the same kind opens nothing new, and 42 and -1 are not kinds, so
        // one window stays open and the visibility signal fires once.
        w.subWindow(Ov::PreviewWindow);
        w.subWindow(42);
        w.subWindow(-1);
        QCOMPARE(w.subWindows().size(), 1);
        QVERIFY(w.prevWndwVisible());
        QCOMPARE(spy.count(), 1);
        w.subWindow(Ov::VideoPlayerWindow); // an "own" kind: its own global state object
        const auto views = w.subWindows();
        QCOMPARE(views.size(), 2);
        QObject *ownGlobal = nullptr;
        // Every engine serves the project pictures buildImagePath names.
        QVERIFY(w.engine()->imageProvider(ProjectLayout::pictureProvider()));
        for (SubWindow *v : views) {
            QVERIFY(v->engine()->imageProvider(ProjectLayout::pictureProvider()));
            QObject *g = v->rootContext()->contextProperty("WebcamGlobal").value<QObject *>();
            // The main window's global object is shared; a context property that differs from it
            // is the own-kind window's object.
            if (g != w.global())
                ownGlobal = g;
        }
        QVERIFY(ownGlobal);
        // Closing a window frees its kind for another open.
        views.first()->close();
        // The closed window is only deleted once deferred deletes are delivered, and only then
        // does it leave the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.subWindows().size(), 1);
    }

    void sixRefusedClosesThenTheSeventhQuits()
    {
        MainWindow w(nullptr, noProject);
        // With quiet exit off, each of the first six quits only asks for confirmation and records
        // Quit as the action to take afterwards; the seventh closes without asking.
        w.setAllowQuietExit(false);
        QSignalSpy confirm(&w, &MainWindow::confirmClose);
        QSignalSpy closing(&w, &MainWindow::aboutToCloseApp);
        for (int i = 0; i < 6; ++i)
            w.quit();
        QCOMPARE(confirm.count(), 6);
        QCOMPARE(closing.count(), 0);
        QVERIFY(!w.isClosing());
        QCOMPARE(w.global()->afterConfirmAction(), int(Ov::QuitAfterConfirm));
        w.quit();
        QCOMPARE(confirm.count(), 6);
        QVERIFY(w.isClosing());
        QCOMPARE(closing.count(), 1);
    }

    void refusedCloseWithConnectedCamera()
    {
        MainWindow w(nullptr, noProject);
        // With a camera connected, quit asks the capture side to disconnect, marks the window to
        // close once that happens, and pauses capture instead of closing.
        w.global()->setConnected(true);
        QSignalSpy disconnect(w.global(), &WebcamGlobal::capturingDeviceDisconnect);
        QSignalSpy closing(&w, &MainWindow::aboutToCloseApp);
        w.quit();
        QCOMPARE(disconnect.count(), 1);
        QVERIFY(w.global()->closeWhenDisconnected());
        QVERIFY(!w.isClosing());
        QCOMPARE(closing.count(), 0);
        QVERIFY(w.global()->paused());
        // Once the capture side has disconnected, the close goes through.
        w.global()->setConnected(false);
        w.quit();
        QVERIFY(w.isClosing());
        QCOMPARE(closing.count(), 1);
    }

    void refusedClosesKeepTheFrames()
    {
        MainWindow w(nullptr, noProject);
        // Each frame is appended at the current count, so the three land in order at the end.
        for (int i = 0; i < 3; ++i)
            w.framesModel()->appendFrame({{QStringLiteral("capFull"), QString::number(i)}}, false,
                                         w.framesModel()->framesCount(), false);
        QCOMPARE(w.framesModel()->framesCount(), 3);
        w.global()->setConnected(true);
        w.quit();
        QCOMPARE(w.framesModel()->framesCount(), 3);
        QVERIFY(!w.isClosing());
        // The camera's disconnection asks the root document to finish the close; a busy
        // interface refuses that one too.
        w.global()->setBusy(true);
        // The disconnection would finish the pending close, but the busy flag set just before
        // refuses it, and the frames stay.
        w.global()->setConnected(false);
        QVERIFY(!w.isClosing());
        QCOMPARE(w.framesModel()->framesCount(), 3);
        w.quit();
        QCOMPARE(w.framesModel()->framesCount(), 3);
        w.global()->setBusy(false);
        w.quit();
        QVERIFY(w.isClosing());
        // Only a close that goes through empties the frames model; every refused one left all
        // three frames in place.
        QCOMPARE(w.framesModel()->framesCount(), 0);
    }

    void busyRefusesTheClose()
    {
        MainWindow w(nullptr, noProject);
        // While busy, quit is refused and the window stays open; it closes once the flag is
        // cleared.
        w.global()->setBusy(true);
        w.quit();
        QVERIFY(!w.isClosing());
        w.global()->setBusy(false);
        w.quit();
        QVERIFY(w.isClosing());
    }

    void drops()
    {
        QTemporaryDir dir;
        // The space, '#' and '%' in the name check that the dropped URL turns back into the same
        // local path.
        const QString video = dir.path() + "/take #1 50%.mp4";
        const QString other = dir.path() + "/b.mp4";
        for (const QString &p : {video, other}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        MainWindow w(nullptr, noProject);
        w.global()->setCurrentActiveTab(Ov::VideoTab);
        QVERIFY(w.canAcceptDrag({"text/uri-list"}));
        QVERIFY(!w.canAcceptDrag({"text/plain"}));
        // A drop of two files is refused as a whole and leaves the player source unchanged.
        QVERIFY(!w.dropUrls({QUrl::fromLocalFile(video), QUrl::fromLocalFile(other)}));
        QCOMPARE(w.global()->playerSource(), QString());
        QVERIFY(!w.dropUrls({QUrl::fromLocalFile(dir.path() + "/missing.mp4")}));
        QVERIFY(w.dropUrls({QUrl::fromLocalFile(video)}));
        QCOMPARE(w.global()->playerSource(), video);
        w.global()->setCurrentActiveTab(Ov::CaptureTab);
        // Outside the video tab the same kind of drop is refused.
        QVERIFY(!w.dropUrls({QUrl::fromLocalFile(other)}));
    }

    void errorsAreCountedAndAnnounced()
    {
        MainWindow w(nullptr, noProject);
        QSignalSpy msg(w.global(), &WebcamGlobal::appendMessage);
        // Without a level the message is counted as an error; the announcement carries the message
        // type first and the level second.
        w.setErrorString("one");
        w.setErrorString("two", Ov::Warning);
        QCOMPARE(w.robotErrorCount(), 2);
        QCOMPARE(w.errorString(), QStringLiteral("two"));
        QCOMPARE(msg.count(), 2);
        QCOMPARE(msg.at(1).at(0).toInt(), int(Ov::RobotMessage));
        QCOMPARE(msg.at(1).at(1).toInt(), int(Ov::Warning));
    }

    void settingsOutliveTheProcess()
    {
        // A child process (this program with ZV_CHILD_WRITE set) writes through its own main
        // window and quits; a new window here must read back what it wrote.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZV_CHILD_WRITE", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        // Waits up to 60 seconds for the child to write its settings and exit.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // Re-reads the store, which the child process changed on disk.
        appSettings().sync();
        MainWindow w(nullptr, noProject);
        QCOMPARE(w.localeName(), QStringLiteral("en_US"));
        QCOMPARE(w.autosaveDelay(), 17);
        QCOMPARE(w.global()->soundsOn(), false);
        QCOMPARE(w.normalGeometry(), QRect(40, 50, 1100, 700));
    }
};

// Runs instead of the tests in the child process; the two values written directly are read back by
// the parent, and the geometry and locale must be stored by the window itself during its close.
static int writeSettingsAsChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    {
        QSettings s = appSettings();
        s.setValue("autosaveDelay", 17);
        s.setValue("soundsOn", false);
    }
    MainWindow w(nullptr, noProject);
    // Clears any window state, so the geometry set next is the normal geometry that gets stored.
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(40, 50, 1100, 700);
    w.setLocaleName("en_US");
    w.quit(true);
    // Exit code 0 only if the close went through, which the parent checks.
    return w.isClosing() ? 0 : 1;
}

int main(int argc, char **argv)
{
    // Child mode is chosen before any test setup runs.
    if (qEnvironmentVariableIsSet("ZV_CHILD_WRITE"))
        return writeSettingsAsChild(argc, argv);
    zvtest::isolateEnvironment();
    // One full-HD offscreen screen (the default one is 800 x 600, smaller than the window's
    // minimum), inherited by the child process.
    const QString screens = qEnvironmentVariable("HOME") + QStringLiteral("/screens.json");
    {
        QFile f(screens);
        // A failure to create or write the screens file ends the run with 1 before the application
        // is built.
        if (!f.open(QIODevice::WriteOnly)
            || f.write(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 1920,)"
                       R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   < 0)
            return 1;
    }
    // Must be set before QApplication is built so the offscreen platform reads the screen file;
    // the child gets it through the system environment copied at 773.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    TestMainWindow tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mainwindow.moc"
