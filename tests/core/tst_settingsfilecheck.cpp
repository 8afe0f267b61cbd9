// The settings file is checked before the first read: a file QSettings would die reading is
// moved aside with the time in its name, a good one is left alone and read as before.
#include "brokensettings.h"
#include "core/settingsfilecheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each slot runs in its own temporary directory, which init makes before every test, so files one
// test writes or moves never reach the next test.
class TestSettingsFileCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    // Joins a file name onto the current test's directory; this is only valid once init has set
    // m_tmp.
    QString at(const QString &name) const { return m_tmp->path() + QLatin1Char('/') + name; }
    // Returns true only when the file opened and every byte was written, so a short write fails
    // the QVERIFY around the call instead of leaving a partial fixture.
    static bool writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // The sentinel "<missing>" lets a comparison tell an absent file from an empty one, and
        // verdicts relies on that.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous directory, which QTemporaryDir removes with
        // its files by default.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void theFilesAreTheOnesTheStoreReads()
    {
        // The list holds two paths. The first is the application's file and must equal the file
        // QSettings opens for the same pair of names; the last is the organisation's file.
        const QStringList files = SettingsFileCheck::userSettingsFiles("Orvalia LTD", "Zoetrix Vemble");
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.first(), QSettings("Orvalia LTD", "Zoetrix Vemble").fileName());
        QVERIFY(files.last().endsWith("/Orvalia LTD.conf"));
    }

    // The fixture's encoding is the INI reader's: shallow nesting reads back as lists.
    void shallowNestingReadsBack()
    {
        QVERIFY(writeFile(at("shallow.conf"), "[General]\n" + zvtest::nestedVariantLine("k", 3)));
        QSettings s(at("shallow.conf"), QSettings::IniFormat);
        QVariant v = s.value("k");
        // Each pass unwraps one level, so three one-element lists are peeled off around the value
        // 0; a depth of 3 still counts as Usable.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(v.typeId(), int(QMetaType::QVariantList));
            QCOMPARE(v.toList().size(), 1);
            v = v.toList().first();
        }
        QCOMPARE(v, QVariant(0));
        QCOMPARE(SettingsFileCheck::check(at("shallow.conf")), SettingsFileCheck::Verdict::Usable);
    }

    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file
        QTest::addColumn<int>("verdict");
        using V = SettingsFileCheck::Verdict;
        QTest::newRow("missing") << QByteArray() << int(V::Missing);
        QTest::newRow("ordinary") << QByteArray("[General]\nlocalename=en_US\n"
                                                "[lastprojects]\nfilm=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n")
                                  << int(V::Usable);
        // The length is given explicitly because the bytes hold NULs. The row shows that a binary
        // file QSettings can't parse still counts as Usable.
        QTest::newRow("not an INI file at all") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16)
                                                << int(V::Usable);
        QTest::newRow("lists nested too deep") << zvtest::brokenSettingsFile() << int(V::Unreadable);
        QTest::newRow("maps nested too deep") << zvtest::brokenSettingsFile(100000, true)
                                              << int(V::Unreadable);
        // The 10-byte "[General]\n" header plus MaxFileSize '#' bytes puts the file 10 bytes over
        // the limit.
        QTest::newRow("larger than any settings file")
            << QByteArray("[General]\n") + QByteArray(SettingsFileCheck::MaxFileSize, '#')
            << int(V::TooLarge);
    }
    void verdicts()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, verdict);
        const QString path = at("Zoetrix Vemble.conf");
        // An empty row writes nothing, so the path stays absent and the expected verdict is
        // Missing.
        if (!contents.isEmpty())
            QVERIFY(writeFile(path, contents));
        QCOMPARE(int(SettingsFileCheck::check(path)), verdict);
        // check must leave the file as it found it for every verdict: the same bytes, or still
        // absent.
        QCOMPARE(readFile(path), contents.isEmpty() ? QByteArray("<missing>") : contents);
    }

    void movedAsideUnderAFreeName()
    {
        const QString path = at("Zoetrix Vemble.conf");
        // A fixed time makes the suffix predictable: after ".broken-" the time is written as
        // yyyyMMdd-HHmmss.
        const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5));
        QVERIFY(writeFile(path, "one"));
        QCOMPARE(SettingsFileCheck::moveAside(path, when), path + ".broken-20250102-030405");
        QVERIFY(writeFile(path, "two"));
        // At the same time the first name is already taken, so "-1" is appended rather than
        // overwriting the first copy.
        QCOMPARE(SettingsFileCheck::moveAside(path, when), path + ".broken-20250102-030405-1");
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readFile(path + ".broken-20250102-030405"), QByteArray("one"));
        QCOMPARE(readFile(path + ".broken-20250102-030405-1"), QByteArray("two"));
        // A source that doesn't exist yields an empty string, not a path.
        QCOMPARE(SettingsFileCheck::moveAside(at("missing.conf"), when), QString());
    }

    // Only the unusable file moves; the store then reads defaults where it was, and the user is
    // told where the old file went.
    void rescueMovesOnlyTheUnusableFile()
    {
        const QString bad = at("app.conf");
        const QString good = at("org.conf");
        const QByteArray broken = zvtest::brokenSettingsFile();
        QVERIFY(writeFile(bad, broken));
        QVERIFY(writeFile(good, "[General]\nshared=1\n"));
        // Three paths go in: one broken, one good and one absent. Only the broken one yields a
        // Rescue entry.
        const QList<SettingsFileCheck::Rescue> rescued =
            SettingsFileCheck::rescue({bad, good, at("none.conf")});
        QCOMPARE(rescued.size(), 1);
        QCOMPARE(rescued.first().path, bad);
        QCOMPARE(rescued.first().verdict, SettingsFileCheck::Verdict::Unreadable);
        QVERIFY(rescued.first().movedTo.startsWith(bad + ".broken-"));
        QCOMPARE(readFile(rescued.first().movedTo), broken);
        QVERIFY(!QFileInfo::exists(bad));
        QCOMPARE(readFile(good), QByteArray("[General]\nshared=1\n"));
        // The message for the user names the new location.
        QVERIFY(SettingsFileCheck::describe(rescued.first()).contains(rescued.first().movedTo));
        // A fresh QSettings finds no file at the old path, so the default passed to value comes
        // back.
        QSettings s(bad, QSettings::IniFormat);
        QCOMPARE(s.value("localename", "default").toString(), QStringLiteral("default"));
    }
};

ZV_TEST_MAIN_CORE(TestSettingsFileCheck)
#include "tst_settingsfilecheck.moc"
