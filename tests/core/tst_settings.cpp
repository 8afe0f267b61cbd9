// Settings access: conversions of values that come back from the INI store as text, group
// settings, and the recent-projects check that drops and removes broken entries.
#include "core/settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// init replaces the temporary directory before each test function and each data row. Files written
// by one row never reach the next.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    // Relies on init having created m_tmp. Every helper path is built here.
    QString at(const QString &name) const { return m_tmp->path() + QLatin1Char('/') + name; }
    static bool writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        // Returns true only when the file opened and every byte of data was written.
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
    // A settings file as another process (or an older build) left it: every value is text.
    std::unique_ptr<QSettings> iniWith(const QByteArray &contents)
    {
        // The raw bytes go to disk unchanged, so each value is read back by the INI parser as
        // text. A failed write yields null, which the caller checks.
        const QString path = at("written-earlier.ini");
        if (!writeFile(path, contents))
            return nullptr;
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    // Rows that reopen the default "store.ini" see what an earlier writer synced there.
    std::unique_ptr<QSettings> freshIni(const QString &name = QStringLiteral("store.ini"))
    {
        return std::make_unique<QSettings>(at(name), QSettings::IniFormat);
    }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    // ---- conversions ----

    void conversionOfStoredText_data()
    {
        QTest::addColumn<QByteArray>("stored"); // INI text; empty: key absent
        QTest::addColumn<QVariant>("defval");
        QTest::addColumn<QVariant>("expected");

        // For bool, the default is used only when the key is absent. Unrecognised text such as
        // "maybe" gives false, even with a default of true.
        QTest::newRow("bool true") << QByteArray("true") << QVariant(false) << QVariant(true);
        QTest::newRow("bool false") << QByteArray("false") << QVariant(true) << QVariant(false);
        QTest::newRow("bool 1") << QByteArray("1") << QVariant(false) << QVariant(true);
        QTest::newRow("bool 0") << QByteArray("0") << QVariant(true) << QVariant(false);
        QTest::newRow("bool upper case") << QByteArray("TRUE") << QVariant(false) << QVariant(true);
        QTest::newRow("bool garbage") << QByteArray("maybe") << QVariant(true) << QVariant(false);
        QTest::newRow("bool absent") << QByteArray() << QVariant(true) << QVariant(true);

        QTest::newRow("int") << QByteArray("42") << QVariant(5) << QVariant(42);
        QTest::newRow("int negative") << QByteArray("-7") << QVariant(5) << QVariant(-7);
        // The quoted " 12 " reaches getSetting with its spaces and must still convert to 12.
        QTest::newRow("int padded") << QByteArray("\" 12 \"") << QVariant(5) << QVariant(12);
        // For int, any text that is not a whole number in range gives 0, not the default.
        // 99999999999 is above 2147483647, so it fails the same way.
        QTest::newRow("int from abc") << QByteArray("abc") << QVariant(5) << QVariant(0);
        QTest::newRow("int from fraction") << QByteArray("2.5") << QVariant(5) << QVariant(0);
        QTest::newRow("int overflow") << QByteArray("99999999999") << QVariant(5) << QVariant(0);
        QTest::newRow("int absent") << QByteArray() << QVariant(5) << QVariant(5);

        QTest::newRow("double") << QByteArray("0.25") << QVariant(1.5) << QVariant(0.25);
        QTest::newRow("double from int text") << QByteArray("3") << QVariant(1.5) << QVariant(3.0);
        QTest::newRow("double from abc") << QByteArray("abc") << QVariant(1.5) << QVariant(0.0);
        // "nan" must come back as 0.0, not as a NaN value.
        QTest::newRow("double nan") << QByteArray("nan") << QVariant(1.5) << QVariant(0.0);
        QTest::newRow("double absent") << QByteArray() << QVariant(1.5) << QVariant(1.5);

        QTest::newRow("text") << QByteArray("hello") << QVariant(QString("x"))
                              << QVariant(QString("hello"));
        // With a string default the text is kept as written, including leading zeros.
        QTest::newRow("text that looks like a number")
            << QByteArray("0042") << QVariant(QString()) << QVariant(QString("0042"));
        // The expected result is the single string "a, b", restored from what the INI reader
        // returns for unquoted comma text.
        QTest::newRow("text with comma, read as a list by the INI reader")
            << QByteArray("a, b") << QVariant(QString()) << QVariant(QString("a, b"));
        QTest::newRow("text absent")
            << QByteArray() << QVariant(QString("dflt")) << QVariant(QString("dflt"));
        // Any default type other than bool, int, double and string leaves the stored value as it
        // came back, here a QString.
        QTest::newRow("other type unchanged")
            << QByteArray("raw") << QVariant(QVariantMap{}) << QVariant(QString("raw"));
    }
    void conversionOfStoredText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, defval);
        QFETCH(QVariant, expected);
        // When stored is empty another key is written, so the file exists and only "key" is
        // missing.
        auto settings = iniWith(stored.isEmpty() ? QByteArray("[General]\nother=1\n")
                                                 : "[General]\nkey=" + stored + "\n");
        QVERIFY(settings);
        const QVariant got = SettingsStore::getSetting(*settings, QStringLiteral("key"), defval);
        // The type is compared first because QVariant can compare numbers of different types as
        // equal. This check makes "double from int text" require a double 3.0, not an int 3.
        QCOMPARE(got.typeId(), expected.typeId());
        QCOMPARE(got, expected);
    }

    void roundTripThroughTheStore_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("defval");
        QTest::newRow("bool") << QVariant(true) << QVariant(false);
        QTest::newRow("int") << QVariant(-123) << QVariant(0);
        QTest::newRow("double") << QVariant(0.125) << QVariant(1.0);
        // Comma, semicolon and equals sign all carry meaning in INI text and must survive the
        // write and read.
        QTest::newRow("text") << QVariant(QString("a, b; c=d")) << QVariant(QString());
        QTest::newRow("cyrillic text") << QVariant(QString("Фильм")) << QVariant(QString());
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}, {"b", "x"}})
                             << QVariant(QVariantMap{});
    }
    void roundTripThroughTheStore()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, defval);
        {
            // The scope ends the writer after sync, so the file is complete before it is read.
            auto writer = freshIni();
            SettingsStore::addSetting(*writer, QStringLiteral("k"), value);
            // In the same process the value is read before and after it reaches the file.
            QCOMPARE(SettingsStore::getSetting(*writer, QStringLiteral("k"), defval), value);
            writer->sync();
        }
        // A later process reads the file afresh.
        QFile file(at("store.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        QVERIFY(QFile::remove(at("store.ini")));
        QVERIFY(writeFile(at("later.ini"), text));
        QSettings later(at("later.ini"), QSettings::IniFormat);
        QCOMPARE(SettingsStore::getSetting(later, QStringLiteral("k"), defval), value);
    }

    void emptyKeyGivesDefault()
    {
        auto s = freshIni();
        // An empty key stores nothing, and reading it returns the given default.
        SettingsStore::addSetting(*s, QString(), 5);
        QVERIFY(s->allKeys().isEmpty());
        QCOMPARE(SettingsStore::getSetting(*s, QString(), 7), QVariant(7));
    }

    // ---- plain and group settings ----

    void clearSettingRemovesKeyAndChildren()
    {
        auto s = freshIni();
        SettingsStore::addSetting(*s, "a", 1);
        SettingsStore::addSetting(*s, "a/b", 2);
        SettingsStore::addSetting(*s, "c", 3);
        // Clearing "a" also removes its child "a/b" and leaves "c".
        SettingsStore::clearSetting(*s, "a");
        QCOMPARE(s->allKeys(), QStringList{"c"});
        // An empty key must not wipe the store.
        SettingsStore::clearSetting(*s, QString());
        QCOMPARE(s->allKeys(), QStringList{"c"});
        // clearSettings is the one call here that empties the whole store.
        SettingsStore::clearSettings(*s);
        QVERIFY(s->allKeys().isEmpty());
    }

    // The store collapses and trims slashes itself, so "/" and "//" would name the whole store.
    void slashKeysNeverNameTheWholeStore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("left"); // keys left after clearSetting and clearGroupSetting
        // Every row starts from these four keys.
        const QStringList all{"a/b", "c", "lastprojects/p1", "lastprojects/p2"};
        QTest::newRow("slash") << "/" << all;
        QTest::newRow("two slashes") << "//" << all;
        QTest::newRow("many slashes") << "////" << all;
        // "//c//" normalises to "c", so only that key goes.
        QTest::newRow("leading and trailing") << "//c//" << QStringList{"a/b", "lastprojects/p1", "lastprojects/p2"};
        // Doubled slashes inside collapse, so "a//b" names "a/b".
        QTest::newRow("doubled inside") << "a//b" << QStringList{"c", "lastprojects/p1", "lastprojects/p2"};
    }
    void slashKeysNeverNameTheWholeStore()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, left);
        // The same key is tried as a plain key and as a group, each in its own file.
        for (const bool group : {false, true}) {
            auto s = freshIni(group ? "group.ini" : "key.ini");
            for (const char *k : {"a/b", "c", "lastprojects/p1", "lastprojects/p2"})
                SettingsStore::addSetting(*s, k, 1);
            if (group)
                SettingsStore::clearGroupSetting(*s, key);
            else
                SettingsStore::clearSetting(*s, key);
            QStringList keys = s->allKeys();
            // Sorting makes the comparison independent of the order allKeys returns.
            keys.sort();
            QCOMPARE(keys, left);
        }
    }

    void slashKeysAreReadAndWrittenAsTheStoreSeesThem()
    {
        auto s = freshIni();
        // "/" and "//" normalise to an empty key, so neither write stores anything.
        SettingsStore::addSetting(*s, "/", 1);
        SettingsStore::addSetting(*s, "//", 2);
        QVERIFY(s->allKeys().isEmpty());
        QCOMPARE(SettingsStore::getSetting(*s, "/", 7), QVariant(7));
        // "/x//y/" is trimmed and collapsed to "x/y". It can then be read back under that plain
        // key.
        SettingsStore::addSetting(*s, "/x//y/", 3);
        QCOMPARE(s->allKeys(), QStringList{"x/y"});
        QCOMPARE(SettingsStore::getSetting(*s, "x/y", 0), QVariant(3));
        QCOMPARE(SettingsStore::normalizedKey("//a///b//"), QStringLiteral("a/b"));
    }

    void groupSettingsAreCleaned()
    {
        auto s = freshIni();
        // The slash is removed from the group name and the parentheses from the key. The colon and
        // spaces are kept.
        SettingsStore::setGroupSetting(*s, "book/marks", "my (film): take 2", 5);
        QCOMPARE(s->allKeys(), QStringList{"bookmarks/my film: take 2"});
        const QVariantMap group = SettingsStore::getGroupSetting(*s, "bookmarks");
        QCOMPARE(group, (QVariantMap{{"my film: take 2", 5}}));
        // Nothing is stored without a usable group or key.
        SettingsStore::setGroupSetting(*s, "()", "k", 1);
        SettingsStore::setGroupSetting(*s, "g", "{}", 1);
        QCOMPARE(s->allKeys().size(), 1);
    }

    void clearGroupSetting()
    {
        auto s = freshIni();
        SettingsStore::setGroupSetting(*s, "bookmarks", "a", 1);
        SettingsStore::setGroupSetting(*s, "bookmarks", "b", 2);
        SettingsStore::setGroupSetting(*s, "other", "a", 3);
        SettingsStore::addSetting(*s, "top", 4);
        // An empty group name clears nothing.
        SettingsStore::clearGroupSetting(*s, QString());
        QCOMPARE(s->allKeys().size(), 4);
        // Both bookmarks keys go, and the same key name "a" under "other" stays.
        SettingsStore::clearGroupSetting(*s, "bookmarks");
        QStringList keys = s->allKeys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"other/a", "top"}));
        QVERIFY(SettingsStore::getGroupSetting(*s, "bookmarks").isEmpty());
    }

    // ---- recent projects ----

    void recentProjects_data()
    {
        QTest::addColumn<QString>("entry");    // which fixture entry to store
        QTest::addColumn<bool>("returned");    // comes back from getGroupSetting
        QTest::addColumn<bool>("keptInStore"); // still in the settings afterwards
        QTest::addColumn<QString>("tmb");      // "tmb" of the returned entry ("=" unchanged)

        // An entry is returned only when it is a map with a name and with a text path to an
        // existing regular file.
        QTest::newRow("good") << "good" << true << true << "=";
        // A thumbnail given as a file URL is returned unchanged.
        QTest::newRow("thumbnail as URL") << "tmbUrl" << true << true << "=";
        // A thumbnail that is missing, a folder or a link is cleared to empty text. The entry
        // itself is still returned and kept in the store.
        QTest::newRow("thumbnail missing") << "tmbMissing" << true << true << "";
        QTest::newRow("thumbnail is a folder") << "tmbFolder" << true << true << "";
        QTest::newRow("thumbnail is a link") << "tmbLink" << true << true << "";
        // Entries with a bad shape are left out of the result but stay in the store.
        QTest::newRow("empty map") << "emptyMap" << false << true << "";
        QTest::newRow("not a map") << "notAMap" << false << true << "";
        QTest::newRow("no name") << "noName" << false << true << "";
        QTest::newRow("no path") << "noPath" << false << true << "";
        QTest::newRow("path not text") << "pathNotText" << false << true << "";
        QTest::newRow("empty path") << "emptyPath" << false << true << "";
        // A path that is missing, a folder or a link to the project drops the entry from the
        // result and removes it from the store.
        QTest::newRow("project deleted") << "deleted" << false << false << "";
        QTest::newRow("path is a folder") << "pathFolder" << false << false << "";
        QTest::newRow("path is a link") << "pathLink" << false << false << "";
    }
    void recentProjects()
    {
        QFETCH(QString, entry);
        QFETCH(bool, returned);
        QFETCH(bool, keptInStore);
        QFETCH(QString, tmb);

        const QString project = at("film/film.zoxx");
        const QString thumb = at("film/tmb.png");
        // Builds a real project file and thumbnail, plus links to both, so each case meets an
        // actual file system object.
        QVERIFY(QDir().mkpath(at("film")));
        QVERIFY(writeFile(project, "<ZoetrixProject/>"));
        QVERIFY(writeFile(thumb, "png"));
        QVERIFY(QFile::link(thumb, at("film/tmblink.png")));
        QVERIFY(QFile::link(project, at("film/link.zoxx")));

        // base yields a complete, valid entry. Each fixture changes one field from it.
        auto base = [&](const QString &path, const QString &t) {
            return QVariantMap{{"name", "film"}, {"path", path}, {"tmb", t},
                               {"frames", 12},   {"sortkey", 1}, {"suffix", "zoxx"}};
        };
        QVariantMap noName = base(project, thumb);
        noName.remove("name");
        QVariantMap noPath = base(project, thumb);
        noPath.remove("path");
        QVariantMap pathNotText = base(project, thumb);
        // "path" is present but holds a map, not text.
        pathNotText.insert("path", QVariantMap{{"x", 1}});
        const QHash<QString, QVariant> fixtures{
            {"good", base(project, thumb)},
            {"tmbUrl", base(project, QUrl::fromLocalFile(thumb).toString())},
            {"tmbMissing", base(project, at("film/none.png"))},
            {"tmbFolder", base(project, at("film"))},
            {"tmbLink", base(project, at("film/tmblink.png"))},
            {"emptyMap", QVariantMap{}},
            {"notAMap", QStringLiteral("just text")},
            {"noName", noName},
            {"noPath", noPath},
            {"pathNotText", pathNotText},
            {"emptyPath", base(QString(), thumb)},
            {"deleted", base(at("film/deleted.zoxx"), thumb)},
            {"pathFolder", base(at("film"), thumb)},
            {"pathLink", base(at("film/link.zoxx"), thumb)},
        };
        // Catches a data row that names no fixture.
        QVERIFY(fixtures.contains(entry));

        {
            auto writer = freshIni();
            SettingsStore::setGroupSetting(*writer, "lastprojects", "Film", fixtures.value(entry));
            // "Other" is always valid, so the test also checks that a bad "Film" does not affect
            // its neighbour in the same group.
            SettingsStore::setGroupSetting(*writer, "lastprojects", "Other", base(project, thumb));
            writer->sync();
        }
        // Read back by a later process.
        auto reader = freshIni();
        const QVariantMap got = SettingsStore::getGroupSetting(*reader, "lastprojects");
        QCOMPARE(got.contains("Other"), true);
        QCOMPARE(got.contains("Film"), returned);
        // This checks the store after getGroupSetting has run, so it sees any removal the getter
        // made.
        QCOMPARE(reader->contains("lastprojects/Film"), keptInStore);
        QVERIFY(reader->contains("lastprojects/Other"));
        if (returned) {
            const QVariantMap e = got.value("Film").toMap();
            const QVariantMap stored = fixtures.value(entry).toMap();
            // "=" in the data means the stored thumbnail must come back unchanged. Any other value
            // is the exact text expected.
            QCOMPARE(e.value("tmb").toString(),
                     tmb == QLatin1String("=") ? stored.value("tmb").toString() : tmb);
            QCOMPARE(e.value("path"), stored.value("path"));
            // The int field must come back as 12 after the INI round trip.
            QCOMPARE(e.value("frames"), QVariant(12));
        }
    }

    void otherGroupsAreNotChecked()
    {
        auto s = freshIni();
        // In a group other than "lastprojects", a missing path and an empty map are both returned
        // and kept.
        SettingsStore::setGroupSetting(*s, "bookmarks", "a", QVariantMap{{"path", at("gone")}});
        SettingsStore::setGroupSetting(*s, "bookmarks", "b", QVariantMap{});
        const QVariantMap got = SettingsStore::getGroupSetting(*s, "bookmarks");
        QCOMPARE(got.size(), 2);
        QVERIFY(s->contains("bookmarks/a"));
    }
};

ZV_TEST_MAIN_CORE(TestSettings)
#include "tst_settings.moc"
