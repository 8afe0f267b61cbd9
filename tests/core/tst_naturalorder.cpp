// Name order of numbered files: numbers by value, letters without case, a total order.
#include "core/naturalorder.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

// Each data row gives a pair that must sort as a strictly before b.
class TestNaturalOrder : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("2 before 10") << "shot2.png"
                                     << "shot10.png";
        QTest::newRow("padded by value") << "shot_0009.png"
                                         << "shot_0010.png";
        // Equal values need a further rule to stay a total order. Here the shorter digit run, "7",
        // sorts before its padded form, "07".
        QTest::newRow("unpadded before padded of same value") << "a7.png"
                                                              << "a07.png";
        QTest::newRow("case ignored") << "Alpha2"
                                      << "alpha10";
        QTest::newRow("prefix first") << "shot"
                                      << "shot1";
        // A digit run sorts before a letter at the same position, so "1a" comes before "a1".
        QTest::newRow("letters after digits") << "1a"
                                              << "a1";
        QTest::newRow("second number decides") << "s1_f2"
                                               << "s1_f10";
        // Both numbers have 20 digits and exceed the range of a 64-bit unsigned integer. The row
        // passes only if digit runs of any length are compared by value.
        QTest::newRow("long numbers") << "f99999999999999999998"
                                      << "f99999999999999999999";
        // The names tie when case is ignored. The expected result puts "A1" first, which is the
        // plain code order, since 'A' is below 'a'.
        QTest::newRow("equal ignoring case: plain order") << "A1"
                                                          << "a1";
        QTest::newRow("folder part first") << "/p/b1/x9"
                                           << "/p/b2/x1";
    }
    void pairs()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Together the three checks require less to be strict: true one way, false the other way,
        // and false for a name compared with itself.
        QVERIFY(NaturalOrder::less(a, b));
        QVERIFY(!NaturalOrder::less(b, a));
        QVERIFY(!NaturalOrder::less(a, a));
    }

    // The names IMG_0.jpg to IMG_120.jpg hold 121 entries. A plain string sort would put IMG_10
    // before IMG_2, so only a by-value order gives back the expected list.
    void shuffledSequenceSortsBack()
    {
        QStringList expected;
        for (int i = 0; i <= 120; ++i)
            expected << QStringLiteral("IMG_%1.jpg").arg(i);
        QStringList names = expected;
        // This is a Fisher–Yates shuffle. bounded(i + 1) picks an index in [0, i], so each element
        // may stay in place.
        for (qsizetype i = names.size() - 1; i > 0; --i)
            names.swapItemsAt(i, QRandomGenerator::global()->bounded(i + 1));
        NaturalOrder::sort(names);
        QCOMPARE(names, expected);
    }
};

ZV_TEST_MAIN_CORE(TestNaturalOrder)
#include "tst_naturalorder.moc"
