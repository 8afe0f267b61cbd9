// The settings writer: writes apply in order, are seen by the program's other settings objects
// once applied, reach the disk without the caller's thread syncing anything, and are all on the
// disk when the writer ends.
#include "core/settingsstore.h"
#include "core/settingswriter.h"
#include "testsupport.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

namespace
{
const QString kOrg = QStringLiteral("ZoetrixTest");
const QString kApp = QStringLiteral("writer");

// Returns an empty array when the file can't be opened, so the polling loop treats a missing file
// as not yet written.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSettingsWriter : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_file;

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // The user-scope paths of both formats point into the temporary directory. The writer and
        // every QSettings built from kOrg and kApp then use a file there instead of the user's
        // own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_tmp->path());
        m_file = QSettings(kOrg, kApp).fileName();
        QVERIFY(m_file.startsWith(m_tmp->path()));
    }

    void writesApplyInOrderAndAreSeenByOtherObjects()
    {
        SettingsWriter writer(kOrg, kApp);
        QSettings reader(kOrg, kApp);
        writer.write([](QSettings &s) { SettingsStore::addSetting(s, "a", 1); });
        writer.write([](QSettings &s) { SettingsStore::setGroupSetting(s, "g", "k", "first"); });
        // "a" is added and then cleared, and "g/k" is set twice. Only writes applied in order
        // leave no "a" and "second" in "g/k".
        writer.write([](QSettings &s) { SettingsStore::clearSetting(s, "a"); });
        writer.write([](QSettings &s) { SettingsStore::setGroupSetting(s, "g", "k", "second"); });
        writer.write([](QSettings &s) { SettingsStore::addSetting(s, "b", "kept"); });
        writer.waitForWrites();
        QVERIFY(!writer.pending());
        QVERIFY(!reader.contains("a"));
        QCOMPARE(reader.value("g/k").toString(), QStringLiteral("second"));
        QCOMPARE(reader.value("b").toString(), QStringLiteral("kept"));
    }

    // The caller never runs its event loop here, so nothing it owns can have synced the file.
    void reachesTheDiskOnItsOwnThread()
    {
        SettingsWriter writer(kOrg, kApp);
        writer.write([](QSettings &s) { SettingsStore::addSetting(s, "shot", 42); });
        bool written = false;
        // Reads the raw file text up to 500 times, 10 ms apart, for about five seconds in all.
        for (int i = 0; i < 500 && !written; ++i) {
            written = fileText(m_file).contains("shot=42");
            if (!written)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On failure the message shows the file's text at that moment.
        QVERIFY2(written, fileText(m_file).constData());
    }

    void endingWritesEverythingQueued()
    {
        {
            // The writer goes out of scope at the closing brace, before the file is read, so its
            // destructor must leave all 200 queued writes on disk.
            SettingsWriter writer(kOrg, kApp);
            for (int i = 0; i < 200; ++i)
                writer.write([i](QSettings &s) {
                    SettingsStore::setGroupSetting(s, "recent", QStringLiteral("p%1").arg(i), i);
                });
        }
        const QByteArray text = fileText(m_file);
        // Checking the first and last keys shows that both ends of the queue reached the disk.
        QVERIFY(text.contains("p0=0"));
        QVERIFY(text.contains("p199=199"));
    }
};

ZV_TEST_MAIN_CORE(TestSettingsWriter)
#include "tst_settingswriter.moc"
