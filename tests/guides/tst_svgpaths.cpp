// SVG import: the path-data grammar command by command, arcs (degenerate ones too), errors in
// the data, and documents (the 500-path cap, broken XML).
#include "guides/svgpaths.h"
#include "guidesfixture.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

using zvguides::allFinite;
using zvguides::describe;

namespace {

// Compares x and y separately, each within eps, rather than the distance between the points.
bool near(QPointF a, QPointF b, double eps = 1e-6)
{
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps;
}
} // namespace

class TestSvgPaths : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs path data with one describe() string per point; in these rows a move shows as
    // id 0, a line as 1, a cubic as 2 and a quadratic as 3, and unused fields, like the
    // coordinates 0 and -20, read 5.
    void pathData_data()
    {
        QTest::addColumn<QByteArray>("d");
        QTest::addColumn<QStringList>("expected");
        const QString m = QStringLiteral("0:10,10,5,5,5,5"); // "M10 10"
        QTest::newRow("move to the corner, line out")
            << QByteArray("M0 0 L100 100") << QStringList{"0:5,5,5,5,5,5", "1:100,100,5,5,5,5"};
        QTest::newRow("pairs after M are lines")
            << QByteArray("M10 10 20 20 30,30")
            << QStringList{m, "1:20,20,5,5,5,5", "1:30,30,5,5,5,5"};
        // Relative steps add to the current point: 10,10 plus 5,5 is 15,15, h10 gives 25,15, v-3
        // gives 25,12, and the extra numbers 5 and 6 repeat v, giving 25,17 and 25,23.
        QTest::newRow("relative")
            << QByteArray("m10 10 l5 5 h10 v-3 5 6")
            << QStringList{m, "1:15,15,5,5,5,5", "1:25,15,5,5,5,5", "1:25,12,5,5,5,5",
                           "1:25,17,5,5,5,5", "1:25,23,5,5,5,5"};
        QTest::newRow("relative pairs after m are relative lines")
            << QByteArray("m10 10 5 5") << QStringList{m, "1:15,15,5,5,5,5"};
        QTest::newRow("absolute H and V")
            << QByteArray("M10 10 H50 V60") << QStringList{m, "1:50,10,5,5,5,5", "1:50,60,5,5,5,5"};
        // z emits no point of its own but moves the current point back to 10,10, so l5 5 lands at
        // 15,15.
        QTest::newRow("Z returns to the start")
            << QByteArray("M10 10 l20 0 l0 20 z l5 5")
            << QStringList{m, "1:30,10,5,5,5,5", "1:30,30,5,5,5,5", "1:15,15,5,5,5,5"};
        QTest::newRow("second M starts another subpath")
            << QByteArray("M10 10 L20 20 M30 30 40 40")
            << QStringList{m, "1:20,20,5,5,5,5", "0:30,30,5,5,5,5", "1:40,40,5,5,5,5"};
        QTest::newRow("cubic") << QByteArray("M10 10 C20 20 30 30 40 40")
                               << QStringList{m, "2:20,20,30,30,40,40"};
        QTest::newRow("relative cubic") << QByteArray("M10 10 c10 10 20 20 30 30")
                                        << QStringList{m, "2:20,20,30,30,40,40"};
        // S reflects the previous second control, 30,20, through the end 40,40 to get its first
        // control, 50,60.
        QTest::newRow("smooth cubic reflects")
            << QByteArray("M10 10 C20 10 30 20 40 40 S60 70 80 80")
            << QStringList{m, "2:20,10,30,20,40,40", "2:50,60,60,70,80,80"};
        QTest::newRow("smooth cubic after a line starts at the point")
            << QByteArray("M10 10 L20 20 S30 30 40 40")
            << QStringList{m, "1:20,20,5,5,5,5", "2:20,20,30,30,40,40"};
        // T reflects the control 20,30 through 40,40 to get 60,50; quadratic entries hold the
        // control and then the end, leaving the last pair at 5.
        QTest::newRow("quadratic and smooth quadratic")
            << QByteArray("M10 10 Q20 30 40 40 T70 40")
            << QStringList{m, "3:20,30,40,40,5,5", "3:60,50,70,40,5,5"};
        QTest::newRow("smooth quadratic alone")
            << QByteArray("M10 10 t30 30") << QStringList{m, "3:10,10,40,40,5,5"};
        // A sign or a second decimal point starts a new number: -20 follows 100, and 30.5.25e2
        // splits into 30.5 and .25e2, which is 25.
        QTest::newRow("compact numbers")
            << QByteArray("M100-20L30.5.25e2")
            << QStringList{"0:100,5,5,5,5,5", "1:30.5,25,5,5,5,5"};
        QTest::newRow("incomplete group dropped")
            << QByteArray("M10 10 L20 20 30") << QStringList{m, "1:20,20,5,5,5,5"};
        QTest::newRow("unknown command stops")
            << QByteArray("M10 10 L20 20 X 40 40 L50 50") << QStringList{m, "1:20,20,5,5,5,5"};
        QTest::newRow("numbers without command") << QByteArray("10 10 L20 20") << QStringList{};
        QTest::newRow("numbers after Z") << QByteArray("M10 10 Z 5 5") << QStringList{m};
        // 1e999 overflows a double, so parsing stops there, and both the L holding it and the L
        // after it are dropped.
        QTest::newRow("number out of range stops")
            << QByteArray("M10 10 L1e999 5 L20 20") << QStringList{m};
        // A finite 1e300 is kept but limited, coming out as 1e+07.
        QTest::newRow("huge but finite is limited")
            << QByteArray("M10 10 L1e300 20") << QStringList{m, "1:1e+07,20,5,5,5,5"};
        QTest::newRow("exponent needs digits") << QByteArray("M10 10 L20e 5") << QStringList{m};
        QTest::newRow("zero-radius arc is a line")
            << QByteArray("M10 10 A0 20 0 0 1 50 50") << QStringList{m, "1:50,50,5,5,5,5"};
        // An arc ending where it starts adds nothing, yet parsing goes on with the next L.
        QTest::newRow("arc to its own start is omitted")
            << QByteArray("M10 10 A20 20 0 0 1 10 10 L30 30") << QStringList{m, "1:30,30,5,5,5,5"};
        QTest::newRow("empty") << QByteArray("") << QStringList{};
        // The non-Latin character acts like an unknown command: the move before it stays and the
        // rest is dropped.
        QTest::newRow("not Latin") << QByteArray("M10 10 \xd0\x96 20 20") << QStringList{m};
    }
    void pathData()
    {
        QFETCH(QByteArray, d);
        QFETCH(QStringList, expected);
        // Decoding as UTF-8 lets the non-Latin row reach the parser as one character rather than
        // as two Latin-1 ones.
        QCOMPARE(describe(SvgPaths::parsePathData(QString::fromUtf8(d))), expected);
    }

    // Each row gives the number of cubics the arc must become and the circle that every cubic end
    // must lie on.
    void arcsAreCutIntoQuarterTurns_data()
    {
        QTest::addColumn<QByteArray>("d");
        QTest::addColumn<int>("cubics");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("radius");
        // 10,100 to 110,100 is a diameter of the radius-50 circle about 60,100, so 180 degrees
        // make two quarter-turn cubics.
        QTest::newRow("half circle") << QByteArray("M10 100 A50 50 0 0 1 110 100") << 2
                                     << QPointF(60, 100) << 50.0;
        QTest::newRow("quarter circle") << QByteArray("M10 100 A50 50 0 0 1 60 50") << 1
                                        << QPointF(60, 100) << 50.0;
        // Negative radii count by their size, and the relative end 100,0 lands at 110,100, giving
        // the same half circle.
        QTest::newRow("relative, negative radii")
            << QByteArray("M10 100 a-50 -50 0 0 1 100 0") << 2 << QPointF(60, 100) << 50.0;
        // Ends 100 apart cannot be joined with radius 1, so the radii grow to 50, the least that
        // reaches both.
        QTest::newRow("radii too small are scaled up")
            << QByteArray("M10 100 A1 1 0 0 1 110 100") << 2 << QPointF(60, 100) << 50.0;
        // With large-arc 1 and sweep 0, the arc from 60,50 to 110,100 goes the long way round, 270
        // degrees, so it becomes three cubics.
        QTest::newRow("large arc three quarters")
            << QByteArray("M60 50 A50 50 0 1 0 110 100") << 3 << QPointF(60, 100) << 50.0;
        // Flags are single digits, so 10110 100 reads as large-arc 1, sweep 0, then the end
        // 110,100, as in the row above.
        QTest::newRow("compact flags") << QByteArray("M60 50A50 50 0 10110 100") << 3
                                       << QPointF(60, 100) << 50.0;
    }
    void arcsAreCutIntoQuarterTurns()
    {
        QFETCH(QByteArray, d);
        QFETCH(int, cubics);
        QFETCH(QPointF, centre);
        QFETCH(double, radius);
        const QList<MPathPoint> points = SvgPaths::parsePathData(QString::fromLatin1(d));
        QCOMPARE(points.size(), 1 + cubics);
        for (int i = 1; i < points.size(); ++i) {
            const MPathPoint &c = points.at(i);
            QCOMPARE(c.id, int(MPathPoint::Cubic));
            // Every part ends on the circle.
            QVERIFY2(std::abs(std::hypot(c.x - centre.x(), c.y - centre.y()) - radius) < 1e-6,
                     qPrintable(QStringLiteral("%1 %2").arg(c.x).arg(c.y)));
        }
        if (d == "M10 100 A50 50 0 0 1 110 100") // the top of the circle half way
            QVERIFY(near(points.at(1).anchor(), QPointF(60, 50)));
    }

    // The rows push the arc maths to zero radii, ends that coincide or nearly do, values near the
    // limits of a double and a huge rotation; only non-empty, finite output is required.
    void degenerateArcsGiveNumbers_data()
    {
        QTest::addColumn<QByteArray>("d");
        QTest::newRow("both radii zero") << QByteArray("M10 10 A0 0 0 0 0 20 20");
        QTest::newRow("equal ends, zero radii") << QByteArray("M10 10 A0 0 0 0 0 10 10");
        QTest::newRow("tiny radii") << QByteArray("M10 10 A1e-300 1e-300 45 1 1 20 20");
        QTest::newRow("tiny and huge") << QByteArray("M10 10 A1e-300 1e300 30 1 0 20 90");
        QTest::newRow("far ends") << QByteArray("M0 0 A1e7 1 90 0 0 1e7 1e7");
        QTest::newRow("almost equal ends") << QByteArray("M10 10 A5 5 0 0 1 10.0000000001 10");
        QTest::newRow("rotation huge") << QByteArray("M10 10 A5 7 1e300 1 1 40 10");
        QTest::newRow("relative overflow") << QByteArray("M1e300 1e300 l1e300 1e300 a1e300 1e300 0 0 1 1e300 1e300");
    }
    void degenerateArcsGiveNumbers()
    {
        QFETCH(QByteArray, d);
        const QList<MPathPoint> points = SvgPaths::parsePathData(QString::fromLatin1(d));
        QVERIFY(!points.isEmpty());
        QVERIFY(allFinite(points));
    }

    void documentPathsInOrderUpTo500()
    {
        QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 360\">";
        // 501 paths, each inside a g, so paths below the root's direct children are found too;
        // with no cap passed, 500 are kept.
        for (int i = 0; i < 501; ++i)
            svg += QStringLiteral("<g><path d=\"M%1 10 L%1 20\"/></g>").arg(10 + i).toLatin1();
        svg += "</svg>";
        const SvgPaths::Import imported = SvgPaths::importDocument(svg);
        QVERIFY(imported.ok);
        QCOMPARE(imported.pathElements, 500);
        // Each kept path gives a move and a line; the last one kept is i = 499, at x 10 + 499 =
        // 509, so the 501st is dropped and the order follows the document.
        QCOMPARE(imported.points.size(), 1000);
        QCOMPARE(imported.points.first().anchor(), QPointF(10, 10));
        QCOMPARE(imported.points.last().anchor(), QPointF(509, 20));
    }

    void documentElementsWithoutData()
    {
        const QByteArray svg = "<svg><path/><path id=\"a\"/><svg:path d=\"M50 50\"/>"
                               "<path d=\"M10 10 L20 20\" id=\"b\"/></svg>";
        // The last plain path is the third counted element and is still read, so an element at the
        // cap itself is kept.
        const SvgPaths::Import imported = SvgPaths::importDocument(svg, 3);
        QVERIFY(imported.ok);
        // The unnamed and unprefixed elements count towards the cap; the prefixed one is not a path.
        QCOMPARE(imported.pathElements, 3);
        QCOMPARE(describe(imported.points), QStringList({"0:10,10,5,5,5,5", "1:20,20,5,5,5,5"}));
        // The document element itself is not below the document element.
        QCOMPARE(SvgPaths::importDocument("<path d=\"M10 10\"/>").points.size(), 0);
    }

    void brokenDocumentsGiveNoPoints_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("unclosed") << QByteArray("<svg><path d=\"M10 10 L20 20\"/>");
        QTest::newRow("mismatched") << QByteArray("<svg><path d=\"M10 10\"></svg>");
        QTest::newRow("not xml") << QByteArray("M10 10 L20 20");
        QTest::newRow("blank") << QByteArray("   ");
        // 'unclosed' holds a whole path and 'trailing junk' a whole document followed by another
        // element; both must still fail.
        QTest::newRow("trailing junk") << QByteArray("<svg><path d=\"M1 1\"/></svg><x/>");
    }
    void brokenDocumentsGiveNoPoints()
    {
        QFETCH(QByteArray, svg);
        const SvgPaths::Import imported = SvgPaths::importDocument(svg);
        // A failed document keeps no points, not even those of a path read before the error.
        QVERIFY(!imported.ok);
        QVERIFY(!imported.error.isEmpty());
        QVERIFY(imported.points.isEmpty());
    }
};

ZV_TEST_MAIN_CORE(TestSvgPaths)
#include "tst_svgpaths.moc"
