// Name cleaning, transliteration and number formatting used for file names and settings keys.
#include "core/textutils.h"
#include "testsupport.h"

#include <QtTest>

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    void cleanStr_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("isFilename");
        QTest::addColumn<bool>("removeSeparators");
        QTest::addColumn<QString>("expected");

        // Every flag combination over one text holding every kind of character.
        const QString all = QStringLiteral("  my shot-1 {a}#!~(b)+/\\$@^&? :*|=; []<>`'\",end  ");
        QTest::newRow("all, plain") << all << false << true << "my shot-1 ab  end";
        // Filename mode turns each space and '-' into '_', so the double space becomes "__" and
        // "shot-1" becomes "shot_1".
        QTest::newRow("all, filename") << all << true << true << "my_shot_1_ab__end";
        QTest::newRow("all, keep separators") << all << false << false << "my shot-1 ab :*|=; end";
        QTest::newRow("all, filename, keep separators")
            << all << true << false << "my_shot_1_ab_:*|=;_end";

        // The text is trimmed, inner runs of spaces are cut to one, and then the parentheses are
        // dropped: "a (b) c" becomes "a b c".
        QTest::newRow("collapse") << "  a (b)  c " << false << true << "a b c";
        QTest::newRow("filename") << "my shot-1" << true << true << "my_shot_1";
        QTest::newRow("colon removed") << "a:b" << false << true << "ab";
        QTest::newRow("colon kept") << "a:b" << false << false << "a:b";
        // Tabs and newlines count as whitespace too, so each run of them becomes one space.
        QTest::newRow("tabs and newlines") << "a\t\tb\nc" << false << true << "a b c";
        QTest::newRow("case kept") << "AbC" << true << true << "AbC";
        // Letters outside ASCII stay; only the space changes.
        QTest::newRow("unicode kept") << "Кадр 1" << true << true << "Кадр_1";
        QTest::newRow("empty") << "" << true << true << "";
        QTest::newRow("only removed") << "{}()" << false << true << "";
        // Removal happens after collapsing, so a removed character can leave two spaces.
        QTest::newRow("space around removed") << "a ( b" << false << true << "a  b";
    }
    void cleanStr()
    {
        QFETCH(QString, input);
        QFETCH(bool, isFilename);
        QFETCH(bool, removeSeparators);
        QFETCH(QString, expected);
        QCOMPARE(TextUtils::cleanStr(input, isFilename, removeSeparators), expected);
    }

    void cleanStrDefaults()
    {
        // With one argument the text is not treated as a file name and separators are removed: ';'
        // goes while '-' stays.
        QCOMPARE(TextUtils::cleanStr(QStringLiteral("a-b c;d")), QStringLiteral("a-b cd"));
        // Passing only isFilename keeps separator removal on, while '-' and the space become '_'.
        QCOMPARE(TextUtils::cleanStr(QStringLiteral("a-b c;d"), true), QStringLiteral("a_b_cd"));
    }

    void transliterateTable_data()
    {
        QTest::addColumn<QString>("cyrillic");
        QTest::addColumn<QString>("latin");
        // The table has 31 letters, without Ъ and Ь, which transliterate drops. Ш and Щ both give
        // "Sh", and И and Ы both give "I".
        const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
        const QStringList latin =
            QStringLiteral("A B V G D E Jo Zh Z I J K L M N O P R S T U F H C Ch Sh Sh I E Ju Ja")
                .split(u' ');
        // Letter i pairs with word i, so a missing word would shift every later pair; the two
        // sizes must match.
        QCOMPARE(latin.size(), upper.size());
        for (int i = 0; i < upper.size(); ++i) {
            // Each row is named after its letter, so a failure names it. The lower-case letter
            // expects the lower-cased Latin, for example "zh".
            QTest::addRow("%s", qPrintable(upper.at(i))) << QString(upper.at(i)) << latin.at(i);
            const QChar lower = upper.at(i).toLower();
            QTest::addRow("%s", qPrintable(QString(lower)))
                << QString(lower) << latin.at(i).toLower();
        }
    }
    void transliterateTable()
    {
        QFETCH(QString, cyrillic);
        QFETCH(QString, latin);
        QCOMPARE(TextUtils::transliterate(cyrillic), latin);
    }

    void transliterateTexts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // ASCII letters, digits and this punctuation pass through unchanged.
        const QString kept = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz12"
                                            "34567890-_,.()[]{}<>~!@#$%^&*+=?");
        QTest::newRow("kept set") << kept << kept;
        // Each space becomes '_' with no collapsing, so two spaces give "__".
        QTest::newRow("spaces") << "a b  c"
                                << "a_b__c";
        // Щ gives "Sh", Ё and ж give "Jo" and "zh", and spaces become '_', producing
        // "Shuka_i_Jozh".
        QTest::newRow("word") << "Щука и Ёж"
                              << "Shuka_i_Jozh";
        // Ъ and ь vanish but the spaces around them stay: "obekt" + "_" + "" + "_" + "".
        QTest::newRow("signs dropped") << "объект Ъ ь"
                                       << "obekt__";
        // Letters outside the table and the kept set are dropped, as are slashes, the colon and
        // the semicolon.
        QTest::newRow("other scripts dropped") << "naïve/日本\\:;"
                                               << "nave";
        // When nothing survives, and also for empty input, the result is "file".
        QTest::newRow("only dropped") << "ЪЬъь/\\:"
                                      << "file";
        QTest::newRow("empty") << ""
                               << "file";
        // Ї is not in the table, so only "жак" is converted.
        QTest::newRow("ukrainian letters dropped") << "Їжак"
                                                   << "zhak";
    }
    void transliterateTexts()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextUtils::transliterate(input), expected);
    }

    void formatNumber_data()
    {
        // Pads to size with leading zeros and keeps only the last size digits of a longer number:
        // 123456789 at size 6 gives "456789".
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << 7 << 6 << "000007";
        QTest::newRow("0") << 0 << 6 << "000000";
        QTest::newRow("exact") << 123456 << 6 << "123456";
        QTest::newRow("cut") << 123456789 << 6 << "456789";
        QTest::newRow("size 3") << 1 << 3 << "001";
        // At most eight zeros are added, so 5 at size 12 gives nine characters, not twelve.
        QTest::newRow("at most eight zeros") << 5 << 12 << "000000005";
        QTest::newRow("size 1") << 42 << 1 << "2";
        // Size 0 keeps no digits.
        QTest::newRow("size 0") << 42 << 0 << "";
    }
    void formatNumber()
    {
        QFETCH(int, value);
        QFETCH(int, size);
        QFETCH(QString, expected);
        QCOMPARE(TextUtils::formatNumber(value, size), expected);
    }

    void formatNumberDefaultSize()
    {
        // The default size is 6.
        QCOMPARE(TextUtils::formatNumber(7), QStringLiteral("000007"));
    }

    void formatSetOfNumbers_data()
    {
        // Each item holding a whole number is formatted at size, whether it is an int, a double, a
        // long long or numeric text. Other items are skipped.
        QTest::addColumn<QVariantList>("list");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers then a word")
            << QVariantList{1, 2, QStringLiteral("a")} << ", " << 3 << "001, 002,";
        QTest::newRow("one char separator") << QVariantList{1, 2} << "," << 3 << "001,002";
        QTest::newRow("empty") << QVariantList{} << "," << 3 << "";
        // With no numbers at all the result is empty.
        QTest::newRow("none are numbers")
            << QVariantList{QStringLiteral("x"), QVariantMap{}} << "," << 3 << "";
        QTest::newRow("script numbers")
            << QVariantList{3.0, qlonglong(4), QStringLiteral("5")} << ";" << 2 << "03;04;05";
        // 1.5 is not whole, so only 2 is written.
        QTest::newRow("fractions skipped") << QVariantList{1.5, 2} << ";" << 2 << "02";
        QTest::newRow("no separator") << QVariantList{12, 34} << "" << 2 << "123";
    }
    void formatSetOfNumbers()
    {
        QFETCH(QVariantList, list);
        QFETCH(QString, separator);
        QFETCH(int, size);
        QFETCH(QString, expected);
        QCOMPARE(TextUtils::formatSetOfNumbers(list, separator, size), expected);
    }

    void strContains_data()
    {
        QTest::addColumn<QString>("string");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("expected");
        // Matching ignores case, Cyrillic included.
        QTest::newRow("case") << "ABC"
                              << "b" << true;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        // An empty sub never matches, unlike stringEndsWith, where an empty suffix does.
        QTest::newRow("empty sub") << "abc"
                                   << "" << false;
        QTest::newRow("empty string") << ""
                                      << "a" << false;
        QTest::newRow("absent") << "abc"
                                << "d" << false;
        QTest::newRow("cyrillic case") << "КАДР"
                                       << "кадр" << true;
    }
    void strContains()
    {
        QFETCH(QString, string);
        QFETCH(QString, sub);
        QFETCH(bool, expected);
        QCOMPARE(TextUtils::strContains(string, sub), expected);
    }

    void stringEndsWith_data()
    {
        QTest::addColumn<QString>("str");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("expected");
        // The suffix test ignores case.
        QTest::newRow("suffix") << "clip.AVI"
                                << ".avi" << true;
        QTest::newRow("not at end") << "clip.avi.bak"
                                    << ".avi" << false;
        // A suffix longer than the string can't match.
        QTest::newRow("longer") << "a"
                                << "ba" << false;
        QTest::newRow("empty sub") << "abc"
                                   << "" << true;
    }
    void stringEndsWith()
    {
        QFETCH(QString, str);
        QFETCH(QString, sub);
        QFETCH(bool, expected);
        QCOMPARE(TextUtils::stringEndsWith(str, sub), expected);
    }

    void xmlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<QString>("replaced");
        // r is the replacement character U+FFFD, which toXmlText puts in place of anything XML
        // can't carry.
        const QString r(QChar::ReplacementCharacter);
        // Tab, CR and LF are allowed in XML text, so this string passes unchanged.
        QTest::newRow("plain") << QStringLiteral("Ёжик\tin\r\nfog") << true
                               << QStringLiteral("Ёжик\tin\r\nfog");
        QTest::newRow("emoji pair") << QStringLiteral("🎬") << true << QStringLiteral("🎬");
        // A surrogate half without its partner is not a character, so each lone half becomes
        // U+FFFD.
        QTest::newRow("high half alone") << QStringLiteral("a") + QChar(0xD83D) << false
                                         << QStringLiteral("a") + r;
        QTest::newRow("low half alone") << QString(QChar(0xDE00)) + QStringLiteral("b") << false
                                        << r + QStringLiteral("b");
        // The first high half has no low half after it and is replaced. The second high half pairs
        // with the low half into one character.
        QTest::newRow("two high halves") << QString(QChar(0xD83D)) + QChar(0xD83D)
                                         + QChar(0xDE00) << false
                                         << r + QStringLiteral("😀");
        // Control characters below U+0020, other than tab, CR and LF, are not XML characters.
        QTest::newRow("NUL") << QString(QChar(0)) << false << r;
        QTest::newRow("U+0001") << QString(QChar(1)) << false << r;
        QTest::newRow("U+001F") << QString(QChar(0x1F)) << false << r;
        // XML excludes U+FFFE and U+FFFF, while U+FFFD itself is allowed.
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << false << r;
        QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << false << r;
        QTest::newRow("U+FFFD") << r << true << r;
        QTest::newRow("empty") << QString() << true << QString();
    }
    void xmlText()
    {
        QFETCH(QString, text);
        QFETCH(bool, carried);
        QFETCH(QString, replaced);
        QCOMPARE(TextUtils::isXmlText(text), carried);
        QCOMPARE(TextUtils::toXmlText(text), replaced);
        // Whatever the input, the replaced text must pass the check.
        QVERIFY(TextUtils::isXmlText(TextUtils::toXmlText(text)));
    }
};

ZV_TEST_MAIN_CORE(TestTextUtils)
#include "tst_textutils.moc"
