// A tethered stills camera's settings in the real window, with the real libgphoto2 and the PTP/IP
// test camera: a value chosen in the capture pane reaches the camera and the pane shows what the
// camera read back; the project keeps it through a save, "Save As" and a reopen, and hands it to
// a fresh camera on connection; a stored value the camera refuses gives the camera's message.
#include "capture/webcamwindow.h"
#include "capturefixture.h"
#include "ptpiptestcamera.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QBuffer>
#include <QSignalSpy>

namespace
{

QByteArray jpeg(int n)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    uifix::picture(n, QSize(320, 240)).save(&buffer, "JPEG", 90);
    return out;
}

std::unique_ptr<PtpIpTestCamera> startCamera(const QString &maker = QStringLiteral("Zoetrix"))
{
    PtpIpTestCamera::Options o;
    o.manufacturer = maker;
    o.liveFrames = {jpeg(1), jpeg(2), jpeg(3)};
    o.liveFps = 10;
    o.shotJpeg = jpeg(9);
    auto camera = std::make_unique<PtpIpTestCamera>(o);
    if (!camera->start())
        return nullptr;
    CommandLine::setActiveCameraSource(camera->portPath());
    qputenv("ZOETRIX_CAMERA_SOURCE", camera->portPath().toUtf8());
    return camera;
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariantMap rowOf(MainWindow &w, const QString &key)
{
    for (const QVariant &v : w.cameraSettings()->settings())
        if (v.toMap().value(QStringLiteral("key")).toString() == key)
            return v.toMap();
    return {};
}

// The value the pane's row of `key` shows (looked up each time: a camera with other settings
// brings other rows).
QString shown(MainWindow &w, const QString &key)
{
    QQuickItem *row = capfix::find(w, QStringLiteral("cameraSetting_") + key);
    return row && row->isVisible() ? row->property("value").toString() : QString();
}

} // namespace

class TestTetheredSettingsWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The window on `project`, the test camera connected and its settings read.
    std::unique_ptr<MainWindow> open(const QString &project, zvtest::QmlWarningCollector &warnings)
    {
        auto w = capfix::openWindow(project);
        if (!w)
            return nullptr;
        warnings.watch(w->engine());
        if (!capfix::connectCamera(*w))
            return nullptr;
        if (!QTest::qWaitFor([&] { return !w->cameraSettings()->settings().isEmpty(); }, 15000))
            return nullptr;
        if (!capfix::click(*w, QStringLiteral("cameraTab0")))
            return nullptr;
        return w;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
    }

    void chosenInThePaneKeptWithTheProjectAndSetOnReconnection()
    {
        auto camera = startCamera();
        QVERIFY(camera);
        const QString path = uifix::makeProject(m_dir.path(), QStringLiteral("scene"), 2);
        zvtest::QmlWarningCollector warnings;
        auto w = open(path, warnings);
        QVERIFY(w);
        QVERIFY(w->cameraSettings()->tethered());

        // The camera's own rows stand where the driver's sliders stand for a webcam.
        QTRY_COMPARE(shown(*w, QStringLiteral("iso")), camera->setting(QStringLiteral("iso")));
        QCOMPARE(
            capfix::find(*w, QStringLiteral("cameraSetting_iso"))->property("title").toString(),
            QStringLiteral("ISO"));
        QVERIFY(!shown(*w, QStringLiteral("whitebalance")).isEmpty());
        QVERIFY(!capfix::find(*w, QStringLiteral("autofocusButton"))->isVisible());
        QVERIFY(!capfix::find(*w, QStringLiteral("readSettingsButton"))->isVisible());
        QVERIFY(!capfix::find(*w, QStringLiteral("slider_%1").arg(Ov::WebcamFocus))->isVisible());
        const QStringList choices =
            rowOf(*w, QStringLiteral("iso")).value(QStringLiteral("choices")).toStringList();
        const int chosen = choices.indexOf(QStringLiteral("800"));
        QVERIFY2(chosen >= 0, qPrintable(choices.join(u',')));
        QVERIFY(!w->global()->projectChanged());

        // Chosen with the mouse: the camera takes it, the row shows what it read back.
        QVERIFY(capfix::click(*w, QStringLiteral("cameraSetting_isoButton")));
        const QString choice = QStringLiteral("cameraSetting_isoChoice%1").arg(chosen);
        QTRY_VERIFY(capfix::find(*w, choice) && capfix::find(*w, choice)->isVisible());
        QVERIFY(capfix::click(*w, choice));
        QTRY_COMPARE(camera->setting(QStringLiteral("iso")), QStringLiteral("800"));
        QTRY_COMPARE(shown(*w, QStringLiteral("iso")), QStringLiteral("800"));
        QTRY_COMPARE(w->cameraSettings()->stored().values.value(QStringLiteral("iso")),
                     QStringLiteral("800"));
        QVERIFY(w->global()->projectChanged());
        QVERIFY(!w->cameraSettings()->model().isEmpty());
        QCOMPARE(w->cameraSettings()->stored().model, w->cameraSettings()->model());
        // Only what was chosen is kept: the camera's other values stay the camera's.
        QCOMPARE(w->cameraSettings()->stored().values.keys(), QStringList{"iso"});

        // A list left open on one row stays open while another setting is read back, and its
        // choice still reaches the camera.
        QVERIFY(capfix::click(*w, QStringLiteral("cameraSetting_whitebalanceButton")));
        const QStringList balances = rowOf(*w, QStringLiteral("whitebalance"))
                                         .value(QStringLiteral("choices"))
                                         .toStringList();
        const int daylight = balances.indexOf(QStringLiteral("Daylight"));
        QVERIFY2(daylight >= 0, qPrintable(balances.join(u',')));
        const QString balance = QStringLiteral("cameraSetting_whitebalanceChoice%1").arg(daylight);
        QTRY_VERIFY(capfix::find(*w, balance) && capfix::find(*w, balance)->isVisible());
        QVERIFY(w->cameraSettings()->setSetting(QStringLiteral("aperture"), QStringLiteral("f/4")));
        QTRY_COMPARE(shown(*w, QStringLiteral("aperture")), QStringLiteral("f/4"));
        QVERIFY(capfix::find(*w, balance) && capfix::find(*w, balance)->isVisible());
        QVERIFY(capfix::click(*w, balance));
        QTRY_COMPARE(camera->setting(QStringLiteral("whitebalance")), QStringLiteral("Daylight"));
        QTRY_COMPARE(w->cameraSettings()->stored().values.keys(),
                     (QStringList{"aperture", "iso", "whitebalance"}));

        QVERIFY(w->saveProjectXmlFile(Ov::SaveProject));
        QVERIFY(fileText(path).contains("<Setting key=\"iso\" value=\"800\"/>"));
        const QString copy = m_dir.filePath(QStringLiteral("copy.zoxx"));
        w->setProjectDialogHooks([&](const QString &) { return copy; },
                                 [](const QString &, const QString &) {});
        QVERIFY(w->saveProjectXmlFile(Ov::SaveProjectAs));
        QTRY_VERIFY(fileText(copy).contains("<Setting key=\"iso\" value=\"800\"/>"));
        QVERIFY(capfix::disconnectCamera(*w));
        w.reset();
        camera.reset();

        // A fresh camera at its own ISO takes the project's on connection; that is no edit.
        auto fresh = startCamera();
        QVERIFY(fresh);
        QCOMPARE(fresh->setting(QStringLiteral("iso")), QStringLiteral("100"));
        auto reopened = open(copy, warnings);
        QVERIFY(reopened);
        QTRY_COMPARE(fresh->setting(QStringLiteral("iso")), QStringLiteral("800"));
        QCOMPARE(fresh->setting(QStringLiteral("aperture")), QStringLiteral("f/4"));
        QCOMPARE(fresh->setting(QStringLiteral("whitebalance")), QStringLiteral("Daylight"));
        QTRY_COMPARE(
            rowOf(*reopened, QStringLiteral("iso")).value(QStringLiteral("value")).toString(),
            QStringLiteral("800"));
        QTRY_COMPARE(shown(*reopened, QStringLiteral("iso")), QStringLiteral("800"));
        QVERIFY(!reopened->global()->projectChanged());
        QVERIFY(capfix::disconnectCamera(*reopened));
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }

    // A camera names itself with whatever it likes: its words are shown as they are, never read
    // as markup.
    void cameraTextsArePlainText()
    {
        auto camera = startCamera(QStringLiteral("<b>Maker</b>"));
        QVERIFY(camera);
        const QString path = uifix::makeProject(m_dir.path(), QStringLiteral("plain"), 1);
        zvtest::QmlWarningCollector warnings;
        auto w = open(path, warnings);
        QVERIFY(w);
        QQuickItem *title = capfix::find(*w, QStringLiteral("tetheredSettingsTitle"));
        QVERIFY(title);
        QTRY_VERIFY2(title->property("text").toString().contains(QStringLiteral("(<b>Maker</b> ")),
                     qPrintable(title->property("text").toString()));
        QCOMPARE(title->property("textFormat").toInt(), 0); // Text.PlainText
        // The setting rows and the status line too.
        QQuickItem *row = capfix::find(*w, QStringLiteral("cameraSetting_iso"));
        QVERIFY(row);
        const QList<QQuickItem *> texts = row->findChildren<QQuickItem *>();
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QQuickItem *t) {
            return t->inherits("QQuickText") && t->property("textFormat").toInt() == 0;
        }));
        QVERIFY(std::none_of(texts.begin(), texts.end(), [](QQuickItem *t) {
            return t->inherits("QQuickText") && t->property("textFormat").toInt() != 0;
        }));
        QVERIFY(capfix::disconnectCamera(*w));
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }

    // A stored value this camera does not offer: the camera keeps its own, and its message goes
    // where the camera's messages go.
    void refusedValueGivesTheCamerasMessage()
    {
        auto camera = startCamera();
        QVERIFY(camera);
        const QString before = camera->setting(QStringLiteral("shutterspeed"));
        const QString path = uifix::makeProject(m_dir.path(), QStringLiteral("refused"), 1);
        ProjectFile::Document doc;
        QVERIFY(ProjectFile::read(fileText(path), doc).ok);
        doc.camera.values.insert(QStringLiteral("shutterspeed"), QStringLiteral("1/3"));
        doc.camera.values.insert(QStringLiteral("whitebalance"), QStringLiteral("Daylight"));
        QVERIFY(ProjectFile::save(path, doc));

        auto w = capfix::openWindow(path);
        QVERIFY(w);
        zvtest::QmlWarningCollector warnings;
        warnings.watch(w->engine());
        auto *item = qobject_cast<WebCamWindow *>(w->capturingDeviceObject().value<QObject *>());
        QVERIFY(item);
        QSignalSpy refused(item, &WebCamWindow::cameraSettingFailed);
        QVERIFY(capfix::connectCamera(*w));
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toString(), QStringLiteral("shutterspeed"));
        const QString message = refused.first().at(1).toString();
        QVERIFY(!message.isEmpty());
        QTRY_VERIFY(capfix::messages(*w).contains(QStringLiteral("Camera: ") + message));
        // The offered value is taken all the same; the refused one is left as the camera had it.
        QTRY_COMPARE(camera->setting(QStringLiteral("whitebalance")), QStringLiteral("Daylight"));
        QCOMPARE(camera->setting(QStringLiteral("shutterspeed")), before);
        // The project keeps what it had: another camera may offer it.
        QCOMPARE(w->cameraSettings()->stored().values.value(QStringLiteral("shutterspeed")),
                 QStringLiteral("1/3"));
        QVERIFY(capfix::disconnectCamera(*w));
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestTetheredSettingsWindow)
#include "tst_tetheredsettingswindow.moc"
