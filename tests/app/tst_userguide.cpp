// The user guide without a window: the guide chosen for a locale, its table of contents, and the
// search through the text the window shows.
#include "app/userguide.h"
#include "testsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// Each test builds its own UserGuide; one left without a locale is searched as the English guide,
// since matchingSections expects an English title from it.
class TestUserGuide : public QObject
{
    Q_OBJECT

    static void checkMatches(const UserGuide &g, const QString &query)
    {
        // Each match position, read for the query's length and lowered, must equal the lowered
        // query; then the case-insensitive occurrence count in plainText must equal matchCount, so
        // a match skipped between two found ones also fails.
        for (const int at : g.matches())
            QCOMPARE(g.plainText().mid(at, query.size()).toLower(), query.toLower());
        // Nothing is missed between the matches.
        QCOMPARE(int(g.plainText().count(query, Qt::CaseInsensitive)), g.matchCount());
    }

private slots:
    // Only the language code before "_" or "-" decides, in any case; "rue_UA" shows that a longer
    // code beginning with "ru" is another language, and every other name, empty and "C" included,
    // falls back to "en".
    void languageForLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("ru_RU") << "ru_RU" << "ru";
        QTest::newRow("ru") << "ru" << "ru";
        QTest::newRow("ru-RU") << "ru-RU" << "ru";
        QTest::newRow("ru_UA") << "ru_UA" << "ru";
        QTest::newRow("upper case") << "RU_ru" << "ru";
        QTest::newRow("en_US") << "en_US" << "en";
        QTest::newRow("de_DE") << "de_DE" << "en";
        QTest::newRow("rue (another language)") << "rue_UA" << "en";
        QTest::newRow("empty") << "" << "en";
        QTest::newRow("C") << "C" << "en";
    }
    void languageForLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QCOMPARE(UserGuide::languageFor(locale), language);
        // The guide must hold exactly the resource file for the chosen language; the lambda
        // returns an empty string when the file cannot be opened, and the non-empty check before
        // it turns a missing resource into a failure.
        UserGuide g;
        g.setLocaleName(locale);
        QCOMPARE(g.language(), language);
        QVERIFY(!g.markdown().isEmpty());
        QCOMPARE(g.markdown(), [&] {
            QFile f(UserGuide::resourcePath(language));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }());
    }

    void changingLocaleReloads()
    {
        UserGuide g;
        // The spy is attached before the first setLocaleName, so the count covers three calls: a
        // switch to Russian emits once, the same locale again emits nothing, and English makes the
        // count two.
        QSignalSpy spy(&g, &UserGuide::guideChanged);
        g.setLocaleName(QStringLiteral("ru_RU"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(g.sections().first().title.startsWith(QStringLiteral("Руководство")));
        g.setLocaleName(QStringLiteral("ru_RU"));
        QCOMPARE(spy.count(), 1);
        g.setLocaleName(QStringLiteral("en_US"));
        QCOMPARE(spy.count(), 2);
        QVERIFY(g.sections().first().title.contains(QStringLiteral("user guide")));
    }

    // The headings in order, each at its own text in the shown text; the two languages have the
    // same outline, so the translation leaves no section out.
    void sections_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("keysTitle");
        QTest::newRow("English") << "en_US" << "Keyboard shortcuts";
        QTest::newRow("Russian") << "ru_RU" << "Клавиши";
    }
    void sections()
    {
        QFETCH(QString, locale);
        QFETCH(QString, keysTitle);
        UserGuide g;
        g.setLocaleName(locale);
        const QList<UserGuide::Section> s = g.sections();
        // The headings are compared across languages by index, so both guides need at least 15,
        // opening with a level-1 heading at position 0.
        QVERIFY(s.size() >= 15);
        QCOMPARE(s.first().level, 1);
        QCOMPARE(s.first().position, 0);
        int keys = -1;
        for (int i = 0; i < s.size(); ++i) {
            // Positions index plainText, the text the window shows, not the markdown: the title
            // must stand at its position there.
            QCOMPARE(g.plainText().mid(s[i].position, s[i].title.size()), s[i].title);
            QVERIFY(!s[i].title.contains(QLatin1Char('#')));
            QVERIFY(s[i].level >= 1 && s[i].level <= 3);
            QVERIFY(!s[i].anchor.isEmpty() && !s[i].anchor.contains(QLatin1Char(' ')));
            if (i > 0)
                QVERIFY(s[i].position > s[i - 1].position);
            // sectionAt gives the last section starting at or before a position: the heading's
            // first and second characters give i, the character just before it gives i - 1, and -1
            // gives -1.
            QCOMPARE(g.sectionAt(s[i].position), i);
            QCOMPARE(g.sectionAt(s[i].position + 1), i);
            if (i > 0)
                QCOMPARE(g.sectionAt(s[i].position - 1), i - 1);
            if (s[i].title == keysTitle)
                keys = i;
        }
        QVERIFY(keys > 0);
        QCOMPARE(s[keys].level, 2);
        QCOMPARE(g.sectionAt(-1), -1);
        // The table of keys is text, not markup.
        QVERIFY(g.plainText().contains(QStringLiteral("Ctrl+Shift+F2")));
        QVERIFY(!g.plainText().contains(QStringLiteral("|---|")));

        // The other language's guide must have the same number of sections with the same level at
        // each index, so a section left out of the translation shows as a mismatch.
        UserGuide other;
        other.setLocaleName(locale.startsWith(QLatin1String("ru")) ? QStringLiteral("en_US")
                                                                   : QStringLiteral("ru_RU"));
        QCOMPARE(other.sections().size(), s.size());
        for (int i = 0; i < s.size(); ++i)
            QCOMPARE(other.sections()[i].level, s[i].level);
        // sectionList mirrors sections as maps with "title" and "position" keys for each index.
        QCOMPARE(g.sectionList().size(), s.size());
        QCOMPARE(g.sectionList()[keys].toMap().value("title").toString(), keysTitle);
        QCOMPARE(g.sectionList()[keys].toMap().value("position").toInt(), s[keys].position);
    }

    void search_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("query");
        // sameAs is the query in another case; it must give the same list of match positions,
        // because the search ignores case for Cyrillic as well as Latin.
        QTest::addColumn<QString>("sameAs"); // another spelling that finds exactly the same
        QTest::addColumn<bool>("found");
        QTest::newRow("key name") << "en_US" << "return" << "RETURN" << true;
        QTest::newRow("mixed case") << "en_US" << "Stills Camera" << "stills camera" << true;
        QTest::newRow("Cyrillic") << "ru_RU" << "съёмка" << "СЪЁМКА" << true;
        QTest::newRow("Cyrillic, mixed") << "ru_RU" << "Звуковая Дорожка" << "звуковая дорожка"
                                         << true;
        QTest::newRow("Latin in Russian") << "ru_RU" << "ptp/ip" << "PTP/IP" << true;
        QTest::newRow("no match") << "en_US" << "zebra crossing" << "ZEBRA CROSSING" << false;
        QTest::newRow("no match, Cyrillic") << "ru_RU" << "жираф" << "ЖИРАФ" << false;
        QTest::newRow("spaces only") << "en_US" << "   " << " " << false;
    }
    void search()
    {
        QFETCH(QString, locale);
        QFETCH(QString, query);
        QFETCH(QString, sameAs);
        QFETCH(bool, found);
        UserGuide g;
        g.setLocaleName(locale);
        QSignalSpy matches(&g, &UserGuide::matchesChanged);
        g.setQuery(query);
        // Each setQuery emits matchesChanged exactly once, whether or not anything matches.
        QCOMPARE(matches.count(), 1);
        QCOMPARE(g.matchCount() > 0, found);
        // With no match, every index reads -1 and stepping leaves currentMatch at -1 rather than
        // moving to 0.
        if (!found) {
            QCOMPARE(g.currentMatch(), -1);
            QCOMPARE(g.matchStart(), -1);
            QCOMPARE(g.currentSection(), -1);
            QVERIFY(g.matchingSections().isEmpty());
            g.findNext();
            g.findPrevious();
            QCOMPARE(g.currentMatch(), -1);
            return;
        }
        checkMatches(g, query);
        // A new query makes the first match current, and matchEnd - matchStart is the query
        // length.
        QCOMPARE(g.currentMatch(), 0);
        QCOMPARE(g.matchStart(), g.matches().first());
        QCOMPARE(g.matchEnd() - g.matchStart(), query.size());
        QCOMPARE(g.currentSection(), g.sectionAt(g.matchStart()));
        QVERIFY(g.matchingSections().contains(g.currentSection()));
        const QList<int> first = g.matches();
        g.setQuery(sameAs);
        QCOMPARE(g.matches(), first);
    }

    // Next and previous walk the matches in order and wrap at both ends.
    void stepping()
    {
        UserGuide g;
        g.setQuery(QStringLiteral("frame"));
        const int n = g.matchCount();
        QVERIFY(n >= 10);
        // The spy starts after setQuery, so it counts only steps: n - 1 findNext calls, the
        // wrapping findNext and one findPrevious, n + 1 in all; with n = 10 that is 9 + 1 + 1 =
        // 11.
        QSignalSpy spy(&g, &UserGuide::currentMatchChanged);
        int last = g.matchStart();
        for (int i = 1; i < n; ++i) {
            g.findNext();
            QCOMPARE(g.currentMatch(), i);
            // Match positions rise strictly as findNext steps through them.
            QVERIFY(g.matchStart() > last);
            last = g.matchStart();
        }
        g.findNext();
        QCOMPARE(g.currentMatch(), 0);
        // findPrevious from match 0 wraps to the last match, at the position the forward walk
        // ended on.
        g.findPrevious();
        QCOMPARE(g.currentMatch(), n - 1);
        QCOMPARE(g.matchStart(), last);
        QCOMPARE(spy.count(), n + 1);
    }

    // Typing on keeps the search where it was instead of going back to the top.
    void refiningStaysInPlace()
    {
        UserGuide g;
        g.setQuery(QStringLiteral("sound"));
        for (int i = 0; i < 5; ++i)
            g.findNext();
        const int at = g.matchStart();
        // Five findNext calls leave match 5 current at position at; the longer query must keep the
        // current match at the first new match at or after at, which the loop below finds.
        g.setQuery(QStringLiteral("sound t"));
        QVERIFY(g.matchCount() > 0);
        QVERIFY(g.matchStart() >= at);
        int expected = -1;
        for (const int m : g.matches()) {
            if (m >= at) {
                expected = m;
                break;
            }
        }
        QVERIFY(expected >= 0);
        QCOMPARE(g.matchStart(), expected);
    }

    // Spacing the rendered guide moves no character: the same text at the same positions.
    void spacingKeepsPositions()
    {
        UserGuide g;
        QTextDocument doc;
        // The markdown is rendered into a separate QTextDocument so that spaceParagraphs can be
        // checked against the guide's own plainText.
        doc.setMarkdown(g.markdown());
        UserGuide::spaceParagraphs(&doc, 12);
        QCOMPARE(doc.toPlainText(), g.plainText());
        int spaced = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            // Only heading blocks get the top margin of 12, one per section.
            if (b.blockFormat().headingLevel() > 0) {
                QCOMPARE(b.blockFormat().topMargin(), 12.0);
                ++spaced;
            }
        }
        QCOMPARE(spaced, int(g.sections().size()));
        const int revision = doc.revision();
        // A second call on a document already spaced makes no edit, so its revision stays the
        // same.
        UserGuide::spaceParagraphs(&doc, 12);
        QCOMPARE(doc.revision(), revision);
    }

    // A guide section that holds a phrase is among the matching sections.
    void matchingSections()
    {
        UserGuide g;
        // "ptpip:" occurs in a single section, so the matching sections name that one title.
        g.setQuery(QStringLiteral("ptpip:"));
        QVERIFY(g.matchCount() > 0);
        QStringList titles;
        for (const QVariant &v : g.matchingSections())
            titles << g.sections().at(v.toInt()).title;
        QCOMPARE(titles, QStringList{QStringLiteral("Stills cameras (DSLR, mirrorless)")});
        // An empty query clears the search: no matches and no current match.
        g.setQuery(QString());
        QCOMPARE(g.matchCount(), 0);
        QCOMPARE(g.currentMatch(), -1);
    }
};

ZV_TEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
