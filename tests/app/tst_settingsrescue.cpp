// The real program started offscreen on a settings file it would die reading: it starts with
// default settings, the old file is kept beside under a "broken" name, and the user is told
// where it went. A good file is read as before and not touched.
#include "brokensettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out, err;
};

} // namespace

class TestSettingsRescue : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString configDir() const { return m_home->path() + QStringLiteral("/config/Orvalia LTD"); }
    QString settingsFile() const { return configDir() + QStringLiteral("/Zoetrix Vemble.conf"); }

    Run startProgram()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home->path());
        env.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.remove("ZOETRIX_CAMERA_SOURCE");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZV_PROGRAM), {QStringLiteral("--quit-after-first-frame")});
        Run r;
        r.finished = p.waitForFinished(90000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    QStringList brokenFiles() const
    {
        return QDir(configDir()).entryList({QStringLiteral("Zoetrix Vemble.conf.broken-*")},
                                           QDir::Files);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool writeSettings(const QByteArray &contents)
    {
        QDir().mkpath(configDir());
        QFile f(settingsFile());
        return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    void brokenFileIsMovedAsideAndTheProgramStarts()
    {
        const QByteArray broken = zvtest::brokenSettingsFile();
        QVERIFY(writeSettings(broken));
        const Run r = startProgram();
        QVERIFY2(r.finished && r.exitCode == 0, r.err.right(2000).constData());
        QVERIFY(r.out.contains("first-frame-ms"));

        const QStringList moved = brokenFiles();
        QCOMPARE(moved.size(), 1);
        QVERIFY(QRegularExpression("^Zoetrix Vemble\\.conf\\.broken-\\d{8}-\\d{6}$")
                    .match(moved.first())
                    .hasMatch());
        const QString movedPath = configDir() + "/" + moved.first();
        QCOMPARE(readFile(movedPath), broken);
        // Started with defaults: the file written at the end holds none of the old values.
        const QByteArray fresh = readFile(settingsFile());
        QVERIFY(fresh != "<missing>");
        QVERIFY(!fresh.contains("nested"));
        QVERIFY(!fresh.contains("localename"));
        QVERIFY(!fresh.contains("autosaveDelay=17"));
        // Told where the old file went.
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(movedPath), r.err.right(2000).constData());

        // The next start finds a good file and leaves everything as it is.
        const Run again = startProgram();
        QVERIFY2(again.finished && again.exitCode == 0, again.err.right(2000).constData());
        QCOMPARE(brokenFiles(), moved);
        QVERIFY(!again.err.contains(".broken-"));
    }

    void goodFileIsReadAndKept()
    {
        QVERIFY(writeSettings("[General]\nlocalename=en_US\nautosaveDelay=17\n"
                              "[lastprojects]\nfilm=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n"));
        const Run r = startProgram();
        QVERIFY2(r.finished && r.exitCode == 0, r.err.right(2000).constData());
        QVERIFY(brokenFiles().isEmpty());
        QVERIFY(readFile(settingsFile()).contains("localename=en_US"));
        QVERIFY(!r.err.contains(".broken-"));
    }
};

ZV_TEST_MAIN_CORE(TestSettingsRescue)
#include "tst_settingsrescue.moc"
