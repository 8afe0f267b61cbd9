// Curve fitting: the two-point case, straight runs, the tolerance limits, degenerate input that
// must still end with finite numbers, and a drawn stroke staying within the tolerance.
#include "guides/curvefitter.h"
#include "guidesfixture.h"
#include "testsupport.h"

#include <QPainterPath>
#include <QtTest>

#include <cmath>

using zvguides::allFinite;
using zvguides::describe;

namespace {
// The fitter shifts every anchor by (-sin 4 deg, -cos 4 deg) x 0.5 with the model's values.
const QPointF shift(-std::sin(4 * M_PI / 180) * 0.5, -std::cos(4 * M_PI / 180) * 0.5);

// Turns positions into line points as the fitter takes them: each position fills the first two of
// the six values, and the other four stay zero.
QList<MPathPoint> stroke(const QList<QPointF> &positions)
{
    QList<MPathPoint> out;
    for (const QPointF &p : positions)
        out.append(MPathPoint::unclamped(MPathPoint::Line, {p.x(), p.y(), 0, 0, 0, 0}));
    return out;
}

// Positions 3 apart in x from 20, with y swinging around 200 by `amplitude` along sin(i / 7), one
// full swing every 44 positions or so; for example, i = 0 gives (20, 200) and i = 11 gives (53,
// 200 + amplitude x 1.0).
QList<QPointF> wave(int n, double amplitude = 40)
{
    QList<QPointF> out;
    for (int i = 0; i < n; ++i)
        out.append(QPointF(20 + i * 3.0, 200 + amplitude * std::sin(i / 7.0)));
    return out;
}

// Every test passes 4 and 1 as the last two arguments, so results differ only by input and
// tolerance; the output list starts empty each time.
QList<MPathPoint> fit(const QList<MPathPoint> &in, double tolerance)
{
    CurveFitter fitter;
    QList<MPathPoint> out;
    fitter.fit(out, in, tolerance, 4, 1);
    return out;
}

// The expected anchors carry the sine and cosine shift, so equality is checked to 1e-9 per axis
// rather than exactly.
void compareClose(QPointF actual, QPointF expected)
{
    QVERIFY2(std::abs(actual.x() - expected.x()) < 1e-9 && std::abs(actual.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("(%1, %2) != (%3, %4)")
                            .arg(actual.x()).arg(actual.y()).arg(expected.x()).arg(expected.y())));
}
} // namespace

// Each slot checks fitter output against positions it made itself, after adding the anchor shift
// the fitter applies.
class TestCurveFitter : public QObject
{
    Q_OBJECT
private slots:
    void twoPointsGiveOneCubicWithThirdHandles()
    {
        // The chord from (10, 10) to (40, 50) is (30, 40), so each handle is (10, 13.33) away from
        // its end: (20, 23.33) and (30, 36.67) before the shift.
        const QList<MPathPoint> out = fit(stroke({{10, 10}, {40, 50}}), 3);
        QCOMPARE(out.size(), 1);
        const MPathPoint &c = out.first();
        QCOMPARE(c.id, int(MPathPoint::Cubic));
        // Distance 50: each handle one third of it along its end's tangent.
        compareClose(QPointF(c.v[0], c.v[1]), QPointF(20, 10 + 40.0 / 3) + shift);
        compareClose(QPointF(c.v[2], c.v[3]), QPointF(30, 50 - 40.0 / 3) + shift);
        compareClose(QPointF(c.v[4], c.v[5]), QPointF(40, 50) + shift);
        // For a cubic, the anchor is the last pair of values, v[4] and v[5].
        QCOMPARE(c.anchor(), QPointF(c.v[4], c.v[5]));
    }

    void straightEvenRunIsOneSegment()
    {
        // 21 evenly spaced positions on one straight line; even the smallest tolerance needs only
        // one cubic, ending at the last position.
        QList<QPointF> line;
        for (int i = 0; i <= 20; ++i)
            line.append(QPointF(10 + 5 * i, 30 + 2 * i));
        const QList<MPathPoint> out = fit(stroke(line), 0.5);
        QCOMPARE(out.size(), 1);
        compareClose(out.first().anchor(), line.last() + shift);
    }

    void toleranceIsLimited_data()
    {
        // The tolerance is held between 0.5 and 5: values below act as 0.5 and values above act as
        // 5, so the two columns must give identical output.
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("actsAs");
        QTest::newRow("0.3 acts as 0.5") << 0.3 << 0.5;
        QTest::newRow("0 acts as 0.5") << 0.0 << 0.5;
        QTest::newRow("negative acts as 0.5") << -4.0 << 0.5;
        QTest::newRow("12 acts as 5") << 12.0 << 5.0;
    }
    void toleranceIsLimited()
    {
        QFETCH(double, given);
        QFETCH(double, actsAs);
        // 120 positions of the wave span almost three swings, enough that 0.5 and 5 give different
        // point counts.
        const QList<MPathPoint> in = stroke(wave(120));
        QCOMPARE(describe(fit(in, given)), describe(fit(in, actsAs)));
        // The stroke is sensitive to the tolerance, so the comparison above means something.
        QVERIFY(fit(in, 0.5).size() > fit(in, 5).size());
    }

    void degenerateInputEndsWithFiniteNumbers_data()
    {
        QTest::addColumn<QList<QPointF>>("positions");
        // Twelve copies of one position, and then two equal ones: the chord has no length, so no
        // tangent direction exists.
        QTest::newRow("one spot") << QList<QPointF>(12, QPointF(50, 50));
        QTest::newRow("two equal") << QList<QPointF>{{7, 7}, {7, 7}};
        // 40 positions in 8 runs of 5 identical ones, the runs 30 apart in x and alternating
        // between y 10 and 35.
        QList<QPointF> runs;
        for (int i = 0; i < 40; ++i)
            runs.append(QPointF(10 + (i / 5) * 30, 10 + ((i / 5) % 2) * 25));
        QTest::newRow("repeated runs") << runs;
        QList<QPointF> back;
        // 30 positions alternating between x 10 and 100 on y 40, so every tangent reverses.
        for (int i = 0; i < 30; ++i)
            back.append(QPointF(i % 2 ? 100 : 10, 40));
        QTest::newRow("back and forth") << back;
        // Coordinates of 1e7 test that large spans still give finite handles.
        QTest::newRow("far apart") << QList<QPointF>{{1e7, 1e7}, {-1e7, 1e7}, {1e7, -1e7}, {0, 0}};
    }
    void degenerateInputEndsWithFiniteNumbers()
    {
        // Whatever the input, the fit must give at least one point, only finite numbers, and an
        // end at the last position plus the shift.
        QFETCH(QList<QPointF>, positions);
        const QList<MPathPoint> out = fit(stroke(positions), 0.5);
        QVERIFY(!out.isEmpty());
        QVERIFY(allFinite(out));
        compareClose(out.last().anchor(), positions.last() + shift);
    }

    void pointsThatAreNotNumbersAreSkipped()
    {
        QList<MPathPoint> in = stroke({{10, 10}, {20, 20}, {30, 30}});
        // A point whose x is NaN sits between the three valid positions; the fitter must skip it
        // and fit the other three.
        in.insert(1, MPathPoint::unclamped(MPathPoint::Line, {std::nan(""), 0, 0, 0, 0, 0}));
        const QList<MPathPoint> out = fit(in, 1);
        QVERIFY(allFinite(out));
        QCOMPARE(out.size(), 1);
        // No points, or a single point, give no output at all.
        QVERIFY(fit({}, 1).isEmpty());
        QVERIFY(fit(stroke({{1, 1}}), 1).isEmpty());
    }

    void drawnStrokeStaysWithinTheTolerance()
    {
        // A 200-position wave with amplitude 60 and tolerance 2 must shrink to between 2 and 39
        // cubics.
        const QList<QPointF> drawn = wave(200, 60);
        const double tolerance = 2;
        const QList<MPathPoint> out = fit(stroke(drawn), tolerance);
        QVERIFY(out.size() > 1);
        QVERIFY(out.size() < 40); // far fewer points than drawn
        // The chain starts at the shifted first position, because fitted points hold only where
        // each segment goes, not where the first one starts.
        QPainterPath chain(drawn.first() + shift);
        for (const MPathPoint &c : out)
            chain.cubicTo(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
        // 4001 samples spread along the chain's length stand in for the curve itself.
        QList<QPointF> samples;
        for (int i = 0; i <= 4000; ++i)
            samples.append(chain.pointAtPercent(i / 4000.0));
        // Every drawn position, once shifted, must lie within the tolerance of some sample; the
        // extra 0.2 allows for the gaps between samples.
        for (const QPointF &p : drawn) {
            double nearest = 1e9;
            for (const QPointF &s : samples)
                nearest = std::min(nearest, std::hypot(s.x() - p.x() - shift.x(), s.y() - p.y() - shift.y()));
            QVERIFY2(nearest < tolerance + 0.2, qPrintable(QString::number(nearest)));
        }
    }
};

ZV_TEST_MAIN_CORE(TestCurveFitter)
#include "tst_curvefitter.moc"
