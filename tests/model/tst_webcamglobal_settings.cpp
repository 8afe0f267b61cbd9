// Settings-backed WebcamGlobal properties outlive the program: one process changes them and
// stores them as the interface does, the next one starts a main window and finds them loaded.
#include "core/appidentity.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace
{

QSettings appSettings()
{
    return QSettings(QLatin1String(AppIdentity::OrganisationName),
                     QLatin1String(AppIdentity::ApplicationName));
}

const QStringList noProject{QStringLiteral("ZoetrixVemble")};

// Setting key, property, and the value a user picks (not the start value).
struct Persisted {
    const char *key;
    const char *property;
    QVariant chosen;
};

const QList<Persisted> &persisted()
{
    static const QList<Persisted> table = {
        {"soundsOn", "soundsOn", true}, // kept on so that beepWhenCaptured reads its flag
        {"beepWhenCaptured", "beepWhenCaptured", true},
        {"showToolTips", "showToolTips", false},
        {"inactivityWatcher", "inactivityWatchOn", true},
        {"jumpToLastFrame", "jumpToLastFrame", false},
        {"inactivityMax", "inactivityMaximum", 45},
    };
    return table;
}

} // namespace

class TestWebcamGlobalSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void chosenValuesDifferFromStartValues()
    {
        WebcamGlobal g;
        for (const Persisted &p : persisted()) {
            if (QByteArray(p.key) == "soundsOn")
                continue;
            QVERIFY2(g.property(p.property) != p.chosen, p.property);
        }
    }

    void settingsSurviveARestart()
    {
        appSettings().clear();
        appSettings().sync();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZV_CHILD_WRITE", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        appSettings().sync();

        MainWindow w(nullptr, noProject);
        for (const Persisted &p : persisted()) {
            const QVariant loaded = w.global()->property(p.property);
            QVERIFY2(loaded == p.chosen,
                     qPrintable(QStringLiteral("%1 is %2").arg(p.property, loaded.toString())));
        }
    }
};

// The first program run: the user changes the properties and the interface stores each one
// under its key when it changes.
static int writeSettingsAsChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WebcamGlobal g;
    QSettings settings = appSettings();
    for (const Persisted &p : persisted()) {
        if (!g.setProperty(p.property, p.chosen))
            return 2;
        settings.setValue(QLatin1String(p.key), g.property(p.property));
    }
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("ZV_CHILD_WRITE"))
        return writeSettingsAsChild(argc, argv);
    zvtest::isolateEnvironment();
    QApplication app(argc, argv);
    TestWebcamGlobalSettings tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_webcamglobal_settings.moc"
