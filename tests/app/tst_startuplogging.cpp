// The real program started offscreen: its own debug lines (the "zv.*" categories) stay out of
// the terminal in normal use, and QT_LOGGING_RULES still brings them back.
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestStartupLogging : public QObject
{
    Q_OBJECT
private slots:
    void debugLinesOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("shown");
        QTest::newRow("normal use") << QString() << false;
        QTest::newRow("asked for") << QStringLiteral("zv.*.debug=true") << true;
    }
    void debugLinesOnlyWhenAsked()
    {
        QFETCH(QString, rules);
        QFETCH(bool, shown);
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.remove("ZOETRIX_CAMERA_SOURCE");
        // Each line says its level, so the debug lines are told from the rest.
        env.insert("QT_MESSAGE_PATTERN", "%{type} %{category}: %{message}");
        env.remove("QT_LOGGING_RULES");
        if (!rules.isEmpty())
            env.insert("QT_LOGGING_RULES", rules);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZV_PROGRAM), {QStringLiteral("--quit-after-first-frame")});
        QVERIFY(p.waitForFinished(90000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QStringList ours;
        for (const QString &line : err.split(u'\n'))
            if (line.startsWith(QLatin1String("debug zv.")))
                ours << line;
        // The main window says which edition it is, at debug level, on every start.
        QCOMPARE(ours.contains(QStringLiteral("debug zv.mainwindow: Application is Vemble")),
                 shown);
        if (!shown)
            QVERIFY2(ours.isEmpty(), qPrintable(ours.join(u'\n')));
    }
};

ZV_TEST_MAIN_CORE(TestStartupLogging)
#include "tst_startuplogging.moc"
