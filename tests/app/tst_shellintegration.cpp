// Showing files in the file manager over D-Bus (answered by a fake file manager on a private
// bus) and the fallbacks to the desktop's URL opener (caught by a URL handler).
#include "app/shellintegration.h"
#include "testsupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Stands in for the desktop file manager on the private bus and records each D-Bus call it
// receives, so tests can check what was asked of it.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each entry is the method name, a space, then the URIs joined by single spaces; the tests
    // compare whole strings against this exact form.
    QStringList calls; // "method uri..."
public slots:
    void ShowItems(const QStringList &uris, const QString &)
    {
        calls << QStringLiteral("ShowItems ") + uris.join(u' ');
    }
    void ShowFolders(const QStringList &uris, const QString &)
    {
        calls << QStringLiteral("ShowFolders ") + uris.join(u' ');
    }
};

// Set in initTestCase as the handler for "file" URLs, so a file URL opened through
// QDesktopServices lands in `urls` instead of reaching the desktop's opener.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Registered on the service connection only inside fileManagerShowsFileSelected, which unregisters
// it at the end so the next test finds no file manager.
const QString kService = QStringLiteral("org.freedesktop.FileManager1");

} // namespace

class TestShellIntegration : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    // Stays empty when dbus-daemon did not start or print an address in time; the bus tests then
    // skip.
    QString m_address;
    UrlCatcher m_urls;
    FakeFileManager m_fileManager;
    std::unique_ptr<QTemporaryDir> m_tmp;

    QString at(const QString &name) const { return m_tmp->path() + QLatin1Char('/') + name; }
    // Both accessors look up named connections opened in initTestCase; a separate client
    // connection makes each call cross the daemon to the fake.
    QDBusConnection serviceBus() const { return QDBusConnection(QStringLiteral("zv-fm")); }
    QDBusConnection clientBus() const { return QDBusConnection(QStringLiteral("zv-client")); }

private slots:
    void initTestCase()
    {
        // The slot name "open" must match UrlCatcher's slot.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
        // --print-address=1 makes the daemon write its address on standard output, read here as
        // the first line.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        // Returning without failing lets the tests that need no bus still run.
        if (m_address.isEmpty())
            return;
        QDBusConnection fm = QDBusConnection::connectToBus(m_address, QStringLiteral("zv-fm"));
        QDBusConnection::connectToBus(m_address, QStringLiteral("zv-client"));
        QVERIFY(fm.isConnected());
        // ExportAllSlots makes ShowItems and ShowFolders callable over D-Bus.
        QVERIFY(fm.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                                  QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("zv-fm"));
        QDBusConnection::disconnectFromBus(QStringLiteral("zv-client"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            // Kill only when terminating did not end the daemon within five seconds.
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    void init()
    {
        // Each test gets a fresh directory holding shots/frame #1.png; the space and '#' in the
        // name check how such characters reach the URIs.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_urls.urls.clear();
        m_fileManager.calls.clear();
        QVERIFY(QDir().mkpath(at("shots")));
        // Opening for writing creates the empty file; only its existence matters.
        QFile f(at("shots/frame #1.png"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    void fileManagerShowsFileSelected()
    {
        if (m_address.isEmpty())
            QSKIP("no private message bus available");
        QVERIFY(serviceBus().registerService(kService));
        QObject context;
        ShellIntegration::showInGraphicalShell(at("shots/frame #1.png"), &context, clientBus());
        // The D-Bus call arrives asynchronously, so the check retries while events run.
        QTRY_COMPARE(m_fileManager.calls,
                     QStringList{QStringLiteral("ShowItems ") +
                                 QUrl::fromLocalFile(at("shots/frame #1.png")).toString()});
        // A file URL to a folder is answered with ShowFolders rather than ShowItems.
        ShellIntegration::showInGraphicalShell(QUrl::fromLocalFile(at("shots")).toString(),
                                               &context, clientBus());
        QTRY_COMPARE(m_fileManager.calls.size(), 2);
        QCOMPARE(m_fileManager.calls.at(1),
                 QStringLiteral("ShowFolders ") + QUrl::fromLocalFile(at("shots")).toString());
        // A short wait gives a late fallback open time to arrive before checking that none did.
        QTest::qWait(50);
        QVERIFY(m_urls.urls.isEmpty());
        QVERIFY(serviceBus().unregisterService(kService));
    }

    void withoutFileManagerTheFolderOpens()
    {
        if (m_address.isEmpty())
            QSKIP("no private message bus available");
        // Holds only because the previous test unregistered the service.
        QVERIFY(!clientBus().interface()->isServiceRegistered(kService));
        QObject context;
        ShellIntegration::showInGraphicalShell(at("shots/frame #1.png"), &context, clientBus());
        // The fallback opens the folder holding the file, not the file itself.
        QTRY_COMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("shots"))});
        QVERIFY(m_fileManager.calls.isEmpty());
    }

    void withoutBusTheFolderOpens()
    {
        QObject context;
        // A connection under a name never connected is not connected; the plain QCOMPARE shows the
        // fallback opens the folder before the call returns.
        const QDBusConnection none(QStringLiteral("zv-not-connected"));
        ShellIntegration::showInGraphicalShell(at("shots/frame #1.png"), &context, none);
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("shots"))});
        m_urls.urls.clear();
        // A trailing slash still yields the folder URL without one.
        ShellIntegration::showInGraphicalShell(at("shots/"), &context, none);
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("shots"))});
    }

    void emptyPathDoesNothing()
    {
        QObject context;
        ShellIntegration::showInGraphicalShell(QString(), &context,
                                               QDBusConnection(QStringLiteral("zv-not-connected")));
        QVERIFY(m_urls.urls.isEmpty());
    }
};

ZV_TEST_MAIN(TestShellIntegration)
#include "tst_shellintegration.moc"
