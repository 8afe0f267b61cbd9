// The guide-path model through its public contract, with QAbstractItemModelTester watching every
// model: points and roles, selection and group edits, freehand drawing and smoothing, undo, the
// view-size rescale, background jobs meeting edits on the GUI thread, storage and SVG import.
#include "guides/curves.h"
#include "guides/pathtext.h"
#include "guidesfixture.h"
#include "testsupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThreadPool>
#include <QtTest>

#include <cmath>

using zvguides::describe;
using zvguides::Fixture;
using zvguides::pointAt;

namespace {
// The anchor is given twice: once as the point's position and again as the last pair of its six
// values.
void addCubic(Curves &m, double c1x, double c1y, double c2x, double c2y, double ax, double ay)
{
    m.newPoint(MPathPoint::Cubic, ax, ay, true, -1, c1x, c1y, c2x, c2y, ax, ay);
}

// A move point and line points along a wave, as a drawn stroke leaves them.
void drawStroke(Curves &m, int positions)
{
    // In mode 1, each fourth position given to appendToBuffer becomes a point, so `positions` 200
    // gives a move point and 50 line points.
    m.setAddNewNodeMode(1);
    m.newPoint(MPathPoint::Move, 20, 200);
    m.setHandDrawnPointType(MPathPoint::Line);
    // x steps by 1.5 from 20; y swings by 40 around 200 along sin(i / 12).
    for (int i = 1; i <= positions; ++i)
        m.appendToBuffer(20 + i * 1.5, 200 + 40 * std::sin(i / 12.0));
    // Mode 0 ends the stroke, so later appendToBuffer calls in the same test add nothing.
    m.setAddNewNodeMode(0);
}

QByteArray storedBytes(const QList<MPathPoint> &points)
{
    // encode returns Base64 text, while loadPathData takes raw bytes, so the text is decoded
    // first, just as the round-trip test decodes pathDataText.
    return QByteArray::fromBase64(PathText::encode(points).toLatin1());
}

// The same drawing element by element, exactly: a drag that patches the drawing in place must
// leave what a whole rebuild makes.
QString pathDifference(const QPainterPath &a, const QPainterPath &b)
{
    // An empty string means the two paths match, so callers compare against QString() and get the
    // first mismatch as the failure message.
    if (a.elementCount() != b.elementCount())
        return QStringLiteral("%1 elements against %2").arg(a.elementCount()).arg(b.elementCount());
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i), y = b.elementAt(i);
        // Coordinates are compared exactly: a patched path must equal a rebuilt one bit for bit,
        // not merely come close.
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return QStringLiteral("element %1: %2 (%3, %4) against %5 (%6, %7)")
                .arg(i).arg(x.type).arg(x.x).arg(x.y).arg(y.type).arg(y.x).arg(y.y);
    }
    return {};
}

// The drawing of the model's points built from scratch, as the model's whole rebuild does.
QPainterPath wholeDrawing(const Curves &m)
{
    // Moves and lines use v[0] and v[1], cubics use all six values, and every other kind draws as
    // a quadratic from v[0] to v[3].
    QPainterPath path;
    for (int row = 0; row < m.count(); ++row) {
        const MPathPoint p = pointAt(m, row);
        const auto &v = p.v;
        switch (p.id) {
        case MPathPoint::Move: path.moveTo(v[0], v[1]); break;
        case MPathPoint::Line: path.lineTo(v[0], v[1]); break;
        case MPathPoint::Cubic: path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]); break;
        default: path.quadTo(v[0], v[1], v[2], v[3]); break;
        }
    }
    return path;
}

// Points of the kinds named by `kinds` (M move, L line, C cubic, Q quadratic) along a wave.
void addKinds(Curves &m, const QString &kinds)
{
    // Point i sits at x = 20 + 30i and y = 100 + 40 sin(0.7i): i = 0 gives (20, 100), and i = 1
    // gives (50, 125.77).
    int i = 0;
    for (QChar k : kinds) {
        const double x = 20 + 30 * i, y = 100 + 40 * std::sin(i * 0.7);
        ++i;
        // Cubic controls lie at (x - 20, y - 30) and (x - 10, y + 30), and the quadratic control
        // at (x - 15, y - 25); any letter other than M, L or C adds a quadratic.
        if (k == QLatin1Char('M'))
            m.newPoint(MPathPoint::Move, x, y);
        else if (k == QLatin1Char('L'))
            m.newPoint(MPathPoint::Line, x, y);
        else if (k == QLatin1Char('C'))
            m.newPoint(MPathPoint::Cubic, x, y, true, -1, x - 20, y - 30, x - 10, y + 30, x, y);
        else
            m.newPoint(MPathPoint::Quad, x, y, true, -1, x - 15, y - 25, x, y);
    }
}

QList<MPathPoint> threePoints()
{
    // A move at (100, 50), a cubic with controls (120, 60) and (140, 80) ending at (160, 100), and
    // a line to (200, 150); kinds 0, 2 and 1 match the numbers describe prints. Unused values are
    // 5, the same as the model's new points.
    return {MPathPoint::unclamped(0, {100, 50, 5, 5, 5, 5}),
            MPathPoint::unclamped(2, {120, 60, 140, 80, 160, 100}),
            MPathPoint::unclamped(1, {200, 150, 5, 5, 5, 5})};
}
} // namespace

// Each slot builds its own Fixture or Fixtures, so no model state carries from one test to the
// next.
class TestCurves : public QObject
{
    Q_OBJECT
private slots:
    // ---- points and roles ----

    void newPointStartsAwayFromTheEdges()
    {
        // The handler reads the row while rowsInserted is emitted, which shows what the point
        // holds before newPoint writes its anchor.
        Fixture f;
        QString atInsert;
        connect(f.model.get(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first) { atInsert = describe(pointAt(*f.model, first)); });
        QSignalSpy count(f.model.get(), &Curves::countChanged);
        f->newPoint(MPathPoint::Line, 100, 50);
        QCOMPARE(atInsert, QStringLiteral("1:5,5,5,5,5,5")); // before its anchor is written
        QCOMPARE(describe(*f.model), QStringList{"1:100,50,5,5,5,5"});
        QCOMPARE(count.size(), 1);
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->count(), 1);
        const QModelIndex i = f->index(0);
        // IX is the marker's top-left: the anchor minus pointSizeHalf, which is 5 by default, so
        // 100 becomes 95.
        QCOMPARE(f->data(i, Curves::IX).toDouble(), 95.0); // marker top-left = anchor - half
        QCOMPARE(f->data(i, Curves::IY).toDouble(), 45.0);
        QCOMPARE(f->data(i, Curves::Id).toInt(), 1);
        QCOMPARE(f->data(i, Curves::ParentGuid).toInt(), 0);
        QVERIFY(!f->data(i, Curves::Store).isValid());
        QCOMPARE(f->roleNames().value(Curves::IX), QByteArray("x"));
        // Not a kind, or not a number: nothing is added.
        f->newPoint(7, 10, 10);
        f->newPoint(MPathPoint::Line, std::nan(""), 10);
        QCOMPARE(f->rowCount(), 1);
    }

    void pointSizeIsLimited_data()
    {
        // Sizes are held between 6 and 32, and the half is always size / 2: 4 becomes 6 with half
        // 3, and 40 becomes 32 with half 16.
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("half");
        QTest::newRow("4") << 4.0 << 6.0 << 3.0;
        QTest::newRow("6") << 6.0 << 6.0 << 3.0;
        QTest::newRow("6.5") << 6.5 << 6.5 << 3.25;
        QTest::newRow("10") << 10.0 << 10.0 << 5.0;
        QTest::newRow("32") << 32.0 << 32.0 << 16.0;
        QTest::newRow("40") << 40.0 << 32.0 << 16.0;
    }
    void pointSizeIsLimited()
    {
        QFETCH(double, written);
        QFETCH(double, size);
        QFETCH(double, half);
        Fixture f;
        f->newPoint(MPathPoint::Line, 100, 50);
        // Each write emits both signals once, even when the size is clamped, and IX moves to 100 -
        // half straight away.
        QSignalSpy sizeSpy(f.model.get(), &Curves::pointSizeChanged);
        QSignalSpy halfSpy(f.model.get(), &Curves::pointSizeHalfChanged);
        f->setPointSize(written);
        QCOMPARE(f->pointSize(), size);
        QCOMPARE(f->pointSizeHalf(), half);
        QCOMPARE(sizeSpy.size(), 1);
        QCOMPARE(halfSpy.size(), 1);
        QCOMPARE(f->data(f->index(0), Curves::IX).toDouble(), 100 - half);
    }

    void roleWritesFollowTheKind_data()
    {
        // Writes go by role and kind: Id takes a number truncated to an int (3.7 gives quadratic
        // 3), but ignores 4 and the text "2" while still returning true.
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("returned");
        // A line that becomes a cubic takes controls at its anchor and at the anchor plus (20,
        // 20); one that becomes a quadratic takes its control at the anchor.
        QTest::newRow("line to cubic") << int(Curves::Id) << QVariant(2) << "2:100,50,120,70,100,50" << true;
        QTest::newRow("line to quadratic") << int(Curves::Id) << QVariant(3.7) << "3:100,50,100,50,5,5" << true;
        QTest::newRow("kind out of range") << int(Curves::Id) << QVariant(4) << "1:100,50,5,5,5,5" << true;
        QTest::newRow("kind as text") << int(Curves::Id) << QVariant("2") << "1:100,50,5,5,5,5" << true;
        QTest::newRow("anchor x") << int(Curves::IX) << QVariant(30) << "1:30,50,5,5,5,5" << true;
        QTest::newRow("anchor y text") << int(Curves::IY) << QVariant("a") << "1:100,50,5,5,5,5" << true;
        // Only V4 changes here, and a NaN write leaves the value as it was.
        QTest::newRow("v4") << int(Curves::V4) << QVariant(12.5) << "1:100,50,5,12.5,5,5" << true;
        QTest::newRow("v4 not a number") << int(Curves::V4) << QVariant(std::nan("")) << "1:100,50,5,5,5,5" << true;
        // GUID, Store and XandY writes through setData return false, change no value and emit
        // nothing.
        QTest::newRow("guid") << int(Curves::GUID) << QVariant(1) << "1:100,50,5,5,5,5" << false;
        QTest::newRow("store") << int(Curves::Store) << QVariant() << "1:100,50,5,5,5,5" << false;
        QTest::newRow("pair role") << int(Curves::XandY) << QVariant(1) << "1:100,50,5,5,5,5" << false;
    }
    void roleWritesFollowTheKind()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QFETCH(bool, returned);
        Fixture f;
        f->newPoint(MPathPoint::Line, 100, 50);
        QSignalSpy changed(f.model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy needSave(f.model.get(), &Curves::needSave);
        // One dataChanged and one needSave are expected exactly when setData returns true.
        QCOMPARE(f->setData(f->index(0), value, role), returned);
        QCOMPARE(describe(pointAt(*f.model, 0)), expected);
        QCOMPARE(changed.size(), returned ? 1 : 0);
        QCOMPARE(needSave.size(), changed.size());
        // Whatever the kind becomes, anchor() must read the pair at anchorIndex(id), so a kind
        // change keeps values and anchor in step.
        const MPathPoint p = pointAt(*f.model, 0);
        QCOMPARE(p.anchor(), QPointF(p.v[size_t(MPathPoint::anchorIndex(p.id))],
                                     p.v[size_t(MPathPoint::anchorIndex(p.id)) + 1]));
    }

    void movePointsKeepTheirKind()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 50);
        // setData reports success, but a move point's kind stays 0.
        QVERIFY(f->setData(f->index(0), 2, Curves::Id));
        QCOMPARE(pointAt(*f.model, 0).id, 0);
    }

    void removingASubpathStartKeepsTheNextAnchor()
    {
        Fixture f;
        // Move, cubic, line: removing the move at row 0 turns the cubic into the subpath's move at
        // its own anchor, (40, 45).
        f->newPoint(MPathPoint::Move, 10, 10);
        addCubic(*f.model, 20, 20, 30, 30, 40, 45);
        f->newPoint(MPathPoint::Line, 80, 80);
        f->setCurrentIndex(0);
        f->removePoint();
        // The cubic becomes the subpath's start, where its anchor was.
        QCOMPARE(f->rowCount(), 2);
        const MPathPoint start = pointAt(*f.model, 0);
        QCOMPARE(start.id, 0);
        QCOMPARE(start.anchor(), QPointF(40, 45));
        QCOMPARE(f->path().elementAt(0).x, 40.0);
        QCOMPARE(f->path().elementAt(0).y, 45.0);
        // Removing the current point clears the current index.
        QCOMPARE(f->currentIndex(), -1);
    }

    void newRectDrawsAZigZag()
    {
        Fixture f;
        // Corners (10, 20) and (40, 80): x steps by a third of the width (10), and y runs top,
        // bottom, middle, bottom, so the rows are (10, 20), (20, 80), (30, 50), (40, 80).
        f->newRect(10, 20, 40, 80);
        QCOMPARE(describe(*f.model), QStringList({"0:10,20,5,5,5,5", "1:20,80,5,5,5,5",
                                                  "1:30,50,5,5,5,5", "1:40,80,5,5,5,5"}));
        QCOMPARE(f->dots().size(), 4);
    }

    void duplicateGoesAfterTheCurrentPoint()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 10, 10);
        addCubic(*f.model, 20, 20, 30, 30, 40, 45);
        f->newPoint(MPathPoint::Line, 80, 80);
        f->setCurrentIndex(0);
        // With the current point at row 0, duplicatePoint(1) leaves rows 1 and 2 equal in value,
        // but with separate guids, and the current index unchanged.
        f->duplicatePoint(1);
        QCOMPARE(f->rowCount(), 4);
        QCOMPARE(describe(pointAt(*f.model, 1)), describe(pointAt(*f.model, 2)));
        QVERIFY(pointAt(*f.model, 1).guid != pointAt(*f.model, 2).guid);
        QCOMPARE(f->currentIndex(), 0);
    }

    void drawingFollowsThePoints()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 10, 10);
        addCubic(*f.model, 20, 20, 30, 30, 40, 45);
        f->newPoint(MPathPoint::Quad, 60, 60, true, -1, 50, 40, 60, 60);
        QSignalSpy handlers(f.model.get(), &Curves::handlersChanged);
        // Selecting the cubic emits handlersChanged once.
        f->setCurrentIndex(1);
        QCOMPARE(handlers.size(), 1);
        // Handle lines of the current cubic end in the markers' centres.
        const QPainterPath h = f->handlers();
        QCOMPARE(h.elementCount(), 3);
        // Controls are stored as marker top-left corners and drawn at their centres, so (20, 20)
        // gives (25, 25) and (30, 30) gives (35, 35); the anchor (40, 45) is drawn as it stands,
        // between them.
        QCOMPARE(QPointF(h.elementAt(0)), QPointF(25, 25));
        QCOMPARE(QPointF(h.elementAt(1)), QPointF(40, 45));
        QCOMPARE(QPointF(h.elementAt(2)), QPointF(35, 35));
        f->setCurrentIndex(2);
        // A quadratic has one control, so its handle drawing has two elements; dots are the
        // anchors in row order.
        QCOMPARE(f->handlers().elementCount(), 2);
        QCOMPARE(f->dots(), QPolygonF({QPointF(10, 10), QPointF(40, 45), QPointF(60, 60)}));
        QCOMPARE(f->path().currentPosition(), QPointF(60, 60));
    }

    // Dragging one point rebuilds only the segments it touches; the drawing must be what a
    // whole rebuild gives, also where Qt changes the path's layout (a segment of no length is
    // left out, consecutive moves merge) and the whole drawing has to be built.
    void draggingAPointDrawsWhatAWholeRebuildDraws_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QPointF>("to");
        // The row, the role moved (anchor or one control pair) and where it goes; QPointF(-100,
        // -100) is a marker for "onto the previous anchor", replaced in the test.
        const int xy = Curves::XandY;
        QTest::newRow("line in a line") << "MLLL" << 2 << xy << QPointF(77, 33);
        QTest::newRow("last point") << "MLLC" << 3 << xy << QPointF(200, 20);
        QTest::newRow("cubic anchor") << "MCCC" << 1 << xy << QPointF(61, 88);
        QTest::newRow("cubic control 1") << "MCCC" << 2 << int(Curves::V1andV2) << QPointF(9, 9);
        QTest::newRow("cubic control 2") << "MCCC" << 2 << int(Curves::V3andV4) << QPointF(300, 7);
        QTest::newRow("before a quadratic") << "MLQL" << 1 << xy << QPointF(40, 160);
        QTest::newRow("quadratic control") << "MLQL" << 2 << int(Curves::V1andV2) << QPointF(5, 90);
        QTest::newRow("first move") << "MLCQ" << 0 << xy << QPointF(12, 140);
        QTest::newRow("move inside") << "MLLMLL" << 3 << xy << QPointF(120, 20);
        QTest::newRow("move after move") << "MMLL" << 1 << xy << QPointF(66, 66);
        // Moving a line onto the previous anchor gives a segment of no length, which Qt's path can
        // drop, so the patch must meet a changed element layout.
        QTest::newRow("line onto the previous anchor") << "MLLL" << 2 << xy << QPointF(-100, -100);
    }

    void draggingAPointDrawsWhatAWholeRebuildDraws()
    {
        QFETCH(QString, kinds);
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QPointF, to);
        Fixture f;
        addKinds(*f.model, kinds);
        // updatePos takes marker top-left coordinates, so the previous anchor minus half puts the
        // anchor exactly on it.
        QPointF target = to;
        if (to == QPointF(-100, -100)) // onto the previous point's anchor: a line of no length
            target = QPointF(pointAt(*f.model, row - 1).x, pointAt(*f.model, row - 1).y) -
                     QPointF(f->pointSizeHalf(), f->pointSizeHalf());
        // One drag must emit exactly one pathChanged.
        QSignalSpy changed(f.model.get(), &Curves::pathChanged);
        f->updatePos(row, target.x(), target.y(), role);
        QCOMPARE(changed.size(), 1);
        const QPainterPath patched = f->path();
        const QPolygonF patchedDots = f->dots();
        // updateRenderPaths rebuilds the whole drawing; both its path and its dots must equal what
        // the patch left.
        f->updateRenderPaths();
        QCOMPARE(pathDifference(patched, f->path()), QString());
        QCOMPARE(patchedDots, f->dots());
    }

    // A long drag over many points in turn, with edits between that change the layout.
    void manyDragsDrawWhatAWholeRebuildDraws()
    {
        Fixture f;
        addKinds(*f.model, QStringLiteral("MLCQLCMCCQLLMQCL"));
        // 16 points; 7 and 16 share no factor, so row = 7 x step mod 16 visits every row once in
        // each 16 steps.
        const int n = f->count();
        for (int step = 0; step < 200; ++step) {
            const int row = (step * 7) % n;
            // The role cycles between anchor, first control pair and second control pair, and
            // positions stay inside 10..409 by 10..309.
            const int role = step % 3 == 0 ? int(Curves::XandY)
                                           : (step % 3 == 1 ? int(Curves::V1andV2) : int(Curves::V3andV4));
            f->updatePos(row, 10 + (step * 37) % 400, 10 + (step * 53) % 300, role);
            // Row 5 of "MLCQLC…" is a cubic; turning it into a line mid-drag changes how many
            // elements the path holds.
            if (step == 80)
                f->updateData(5, 1, Curves::Id, true); // a cubic turns into a line
            // At step 140 a line point is added, so from then on dots() has one more entry than
            // the 16 counted in `n`.
            if (step == 140)
                f->newPoint(MPathPoint::Line, 33, 44, true, 4);
            // Patched drag after drag, never rebuilt whole in between.
            const QString difference = pathDifference(f->path(), wholeDrawing(*f.model));
            // The path is compared with the test's own rebuild, wholeDrawing, after every step, so
            // each patch builds on the patches before it.
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("step %1: ").arg(step) + difference));
            QCOMPARE(f->dots().size(), n + (step >= 140 ? 1 : 0));
            // The dot at the dragged row must be that row's anchor.
            QCOMPARE(f->dots().at(row), QPointF(pointAt(*f.model, row).x, pointAt(*f.model, row).y));
        }
    }

    void dragMarkerMeasuresAlongThePath()
    {
        // On a path 100 long from (10, 10) to (110, 10), the result is 100 times the distance
        // along it: x 60 gives 5000, and one unit off the line still counts.
        Fixture f;
        f->newPoint(MPathPoint::Move, 10, 10);
        f->newPoint(MPathPoint::Line, 110, 10);
        QCOMPARE(f->dragMarker(60, 10), 50 * 100.0);
        QCOMPARE(f->dragMarker(60, 11), 50 * 100.0);
        // x 35.2 gives 2500, not 2520, so the measure is not the exact distance.
        QCOMPARE(f->dragMarker(35.2, 10), 25 * 100.0);
        // Forty units off the path gives minus its length, -100.
        QCOMPARE(f->dragMarker(60, 50), -100.0); // away from the path: minus its length
    }

    // ---- selection and group edits ----

    void selectInRectFramesTheAnchors()
    {
        Fixture f;
        // The anchors are (100, 100), (200, 150) and (300, 300); the rectangle takes the first two
        // and leaves out the third.
        f->newPoint(MPathPoint::Move, 100, 100);
        f->newPoint(MPathPoint::Line, 200, 150);
        f->newPoint(MPathPoint::Line, 300, 300);
        // The width and height are given as they were dragged, and the first two anchors are
        // framed.
        f->selectInRect(250, 160, 90, 90); // dragged up and to the left
        QCOMPARE(f->selectedCount(), 2);
        // P = 10, s = 1: x = int(100 - 2.5 - 5), width = int(100 + 5 + 10).
        const QVariantMap r = f->selectedRect();
        // y follows the same formula as x: int(100 - 2.5 - 5) = 92, and the height is int(50 + 5 +
        // 10) = 65 for a span of 50.
        QCOMPARE(r.value("x").toDouble(), 92.0);
        QCOMPARE(r.value("y").toDouble(), 92.0);
        QCOMPARE(r.value("width").toDouble(), 115.0);
        QCOMPARE(r.value("height").toDouble(), 65.0);
        QVERIFY(pointAt(*f.model, 0).ingroup && pointAt(*f.model, 1).ingroup);
        QVERIFY(!pointAt(*f.model, 2).ingroup);
        // Selecting again does not count a point twice.
        f->selectInRect(90, 90, 110, 110);
        QCOMPARE(f->selectedCount(), 2);
        f->clearSelected();
        QCOMPARE(f->selectedCount(), 0);
        // An empty selection reports x -100000; the group edits below take that as "no frame".
        QCOMPARE(f->selectedRect().value("x").toDouble(), -100000.0);
        QVERIFY(!pointAt(*f.model, 0).ingroup);
    }

    void selectLineTakesOneSubpath()
    {
        Fixture f;
        // Two zig-zags, rows 0..3 and 4..7; selectLine(6) selects the subpath that row 6 belongs
        // to.
        f->newRect(10, 20, 40, 80);
        f->newRect(100, 20, 140, 80);
        f->setInterfaceScale(2);
        f->selectLine(6);
        QCOMPARE(f->selectedCount(), 4);
        for (int row = 0; row < 8; ++row)
            QCOMPARE(pointAt(*f.model, row).ingroup, row >= 4);
        // s = 2: x = int(100 - 2.5 - 10).
        QCOMPARE(f->selectedRect().value("x").toDouble(), 87.0);
        // The width is the anchor span 40, plus 2 x 2.5, plus 10 x the scale of 2.
        QCOMPARE(f->selectedRect().value("width").toDouble(), 40 + 5 + 20.0);
        f->clearSelected();
        // A click inside the first zig-zag's bounds selects that subpath, rows 0..3.
        f->guessClicked(20, 30); // inside the first zig-zag's bounds
        QCOMPARE(f->selectedCount(), 4);
        QVERIFY(pointAt(*f.model, 0).ingroup && !pointAt(*f.model, 4).ingroup);
    }

    void lineupAndCurveToLine()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 10, 10);
        addCubic(*f.model, 20, 20, 30, 30, 40, 45);
        addCubic(*f.model, 50, 50, 60, 60, 70, 75);
        // lineupVertical sets every selected x to the first point's x (10) and then clears the
        // selection, so each lineup needs selectLine again.
        f->selectLine(0);
        f->lineupVertical();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(pointAt(*f.model, row).x, 10.0);
        QCOMPARE(f->selectedCount(), 0);
        f->selectLine(0);
        f->lineupHorizontal();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(pointAt(*f.model, row).y, 10.0);
        // setData writes IX as the anchor itself, so row 1's x becomes 70 exactly; updateData adds
        // half, as the lock test shows.
        f->setData(f->index(1), 70, Curves::IX);
        f->selectLine(0);
        // curveToLine turns the selected cubics into lines at their anchors; the move point keeps
        // its kind.
        f->curveToLine();
        QCOMPARE(pointAt(*f.model, 0).id, 0);
        QCOMPARE(describe(pointAt(*f.model, 1)).left(7), QStringLiteral("1:70,10"));
        QCOMPARE(pointAt(*f.model, 2).id, 1);
        QCOMPARE(pointAt(*f.model, 2).anchor(), QPointF(10, 10));
        // The store before each change can be undone.
        f->undo();
        QCOMPARE(pointAt(*f.model, 2).id, 2);
    }

    void moveAndDeformTheSelection()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 100);
        addCubic(*f.model, 120, 110, 140, 130, 200, 150);
        f->newPoint(MPathPoint::Move, 300, 300); // another subpath
        // Rows 0 and 1 form a subpath; the move at row 2 starts another, so it is not selected.
        f->selectLine(0);
        const QRectF frame(f->selectedRect().value("x").toDouble(), f->selectedRect().value("y").toDouble(),
                           f->selectedRect().value("width").toDouble(), f->selectedRect().value("height").toDouble());
        // moveSelectdPoints takes the frame's new top-left, so every selected value moves by (10,
        // 20), and the job runs on the pool until settle.
        f->moveSelectdPoints(frame.x() + 10, frame.y() + 20);
        QVERIFY(f->operationRunning());
        QVERIFY(f.settle());
        // The cubic (120, 110, 140, 130, 200, 150) moves by (10, 20) in every pair.
        QCOMPARE(describe(pointAt(*f.model, 1)), QStringLiteral("2:130,130,150,150,210,170"));
        QCOMPARE(f->selectedRect().value("x").toDouble(), frame.x() + 10);
        QCOMPARE(f->selectedRect().value("width").toDouble(), frame.width());

        QSignalSpy undoFlag(f.model.get(), &Curves::storeForUndoChanged);
        const double fx = frame.x() + 10;
        // Twice the width with the same height scales x about the frame's left, x' = fx + (x - fx)
        // x 2, and leaves y as it is.
        f->deformSelectdPoints(frame.width() * 2, frame.height());
        // storeForUndo reads false while the job runs and true again after it; each change emits
        // one signal.
        QVERIFY(!f->storeForUndo());
        QVERIFY(f.settle());
        QVERIFY(f->storeForUndo());
        QCOMPARE(undoFlag.size(), 2);
        QCOMPARE(pointAt(*f.model, 0).x, fx + (110 - fx) * 2);
        QCOMPARE(pointAt(*f.model, 1).v[4], fx + (210 - fx) * 2);
        QCOMPARE(pointAt(*f.model, 1).v[5], 170.0);
        QCOMPARE(pointAt(*f.model, 2).x, 300.0); // not selected
        QCOMPARE(f->selectedRect().value("width").toDouble(), frame.width() * 2);
    }

    void editsDuringAJobKeepOnlyTheNewest()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 100);
        f->newPoint(MPathPoint::Line, 200, 150);
        f->selectLine(0);
        const double x = f->selectedRect().value("x").toDouble();
        const double y = f->selectedRect().value("y").toDouble();
        f->moveSelectdPoints(x + 1, y);
        // A move given while one runs is queued, and a later one replaces the queued one, so only
        // the first and the last apply: the last frame is x + 30, taking 100 to 130.
        f->moveSelectdPoints(x + 2, y);  // while the first runs: kept
        f->moveSelectdPoints(x + 30, y); // replaces it
        QVERIFY(f.settle());
        QCOMPARE(pointAt(*f.model, 0).x, 130.0);
        QCOMPARE(f->selectedRect().value("x").toDouble(), x + 30);
    }

    void groupEditsWithoutAFrameDoNothing()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 100);
        // No current point: nothing is added to the selection.
        f->addCurrentToSeleted(); // no current point: nothing
        f->setCurrentIndex(0);
        f->addCurrentToSeleted();
        QCOMPARE(f->selectedCount(), 1);
        // Adding the current point leaves the frame at its -100000 sentinel, so move and deform
        // must do nothing rather than jump.
        f->moveSelectdPoints(50, 50); // the frame is empty: no jump by 100000
        f->deformSelectdPoints(10, 10);
        QVERIFY(!f->operationRunning());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(100, 100));
        // A frame of width 0 has nothing to scale from, so the deform starts no job.
        f->setSelectedRect(0, 0, 0, 10);
        f->deformSelectdPoints(10, 10); // no width to scale from
        QVERIFY(!f->operationRunning());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(100, 100));
        f->removeCurrentFromSeleted();
        QCOMPARE(f->selectedCount(), 0);
        QVERIFY(!pointAt(*f.model, 0).ingroup);
    }

    void removeSelectedPoints()
    {
        Fixture f;
        f->newRect(10, 20, 40, 80);
        f->newRect(100, 20, 140, 80);
        // selectLine(1) selects the first zig-zag, and removePoint removes the whole selection;
        // the second zig-zag moves up to row 0, still starting with a move.
        f->selectLine(1);
        f->removePoint();
        QCOMPARE(f->rowCount(), 4);
        QCOMPARE(f->selectedCount(), 0);
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(100, 20));
        QCOMPARE(pointAt(*f.model, 0).id, 0);
        f->clearAll();
        QCOMPARE(f->rowCount(), 0);
        QVERIFY(f->path().isEmpty());
    }

    // ---- freehand ----

    void everyFourthPositionBecomesAPoint()
    {
        Fixture f;
        f->setAddNewNodeMode(1);
        f->setHandDrawnPointType(MPathPoint::Line);
        // 24 positions give 6 points, one per fourth position: (14, 24) from the 4th and (34, 44)
        // from the 24th.
        for (int i = 1; i <= 24; ++i)
            f->appendToBuffer(10 + i, 20 + i);
        QCOMPARE(f->rowCount(), 6);
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(14, 24));
        QCOMPARE(pointAt(*f.model, 5).anchor(), QPointF(34, 44));
        // A position of exactly (0, 0) is skipped, and drawing goes on after it.
        for (QPointF p : {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3), QPointF(0, 0)})
            f->appendToBuffer(p.x(), p.y());
        // (1, 1), (2, 2) and (3, 3) are buffered, (0, 0) is not, so the next position, (50, 60),
        // is the fourth and becomes a point.
        QCOMPARE(f->rowCount(), 6);
        f->appendToBuffer(50, 60);
        QCOMPARE(f->rowCount(), 7);
        QCOMPARE(pointAt(*f.model, 6).anchor(), QPointF(50, 60));
    }

    void shortStrokeStaysAsDrawn()
    {
        Fixture f;
        drawStroke(*f.model, 20); // a move point and 5 line points
        QCOMPARE(f->rowCount(), 6);
        const QStringList drawn = describe(*f.model);
        // A move and 5 line points are too few to smooth: no job starts, and the points stay as
        // drawn.
        f->smoothOut();
        QVERIFY(!f->operationRunning());
        QCOMPARE(describe(*f.model), drawn);
        QVERIFY(!f->_optimize(2)); // fewer than three points to fit
    }

    void longStrokeIsSmoothed()
    {
        Fixture f;
        // The rectangle fills rows 0..3; the stroke follows at rows 4..54, and smoothing must
        // touch only the stroke.
        f->newRect(400, 20, 440, 80); // an earlier path stays untouched
        const QStringList before = describe(*f.model);
        drawStroke(*f.model, 200); // a move point and 50 line points
        QCOMPARE(f->rowCount(), 4 + 51);
        const MPathPoint start = pointAt(*f.model, 4);
        // smoothOut starts a job on the pool; afterwards the stroke's move stays and every later
        // row is a cubic, fewer than 20 in all.
        f->smoothOut(12345); // the length given is ignored
        QVERIFY(f->operationRunning());
        QVERIFY(f.settle());
        QVERIFY(f->rowCount() < 4 + 20);
        QCOMPARE(describe(*f.model).mid(0, 4), before);
        QCOMPARE(describe(pointAt(*f.model, 4)), describe(start)); // starts at its move point
        for (int row = 5; row < f->rowCount(); ++row)
            QCOMPARE(pointAt(*f.model, row).id, int(MPathPoint::Cubic));
        // The stroke ends close to where it was drawn.
        const QPointF end = pointAt(*f.model, f->rowCount() - 1).anchor();
        // The last drawn position is (320, 200 + 40 sin(200 / 12)); the fitted end must lie within
        // 1 of it.
        QVERIFY(std::hypot(end.x() - (20 + 200 * 1.5), end.y() - (200 + 40 * std::sin(200 / 12.0))) < 1);
    }

    void smoothingToleranceFollowsTheInterfaceScale()
    {
        auto smoothed = [](double scale, int value) {
            Fixture f;
            f->setInterfaceScale(scale);
            f->setSmoothValue(value);
            drawStroke(*f.model, 240);
            f->smoothOut();
            f.settle();
            return describe(*f.model);
        };
        // The tolerance goes by value times scale: 100 at scale 2 equals 200 at scale 1, while 100
        // and 200 at the same scale differ.
        QCOMPARE(smoothed(2, 100), smoothed(1, 200));
        QVERIFY(smoothed(1, 100) != smoothed(1, 200));
    }

    void smoothValueIsStoredAsWritten()
    {
        Fixture f;
        // A scale like 1.6923 would turn a converted value into a fraction; the value must still
        // read back as written.
        f->setInterfaceScale(1.6923);
        QSignalSpy spy(f.model.get(), &Curves::smoothValueChanged);
        f->setSmoothValue(300);
        QCOMPARE(f->smoothValue(), 300);
        // Writing back the value just read emits no signal; 450 emits one.
        f->setSmoothValue(f->smoothValue()); // read back and written again, as a load does
        QCOMPARE(f->smoothValue(), 300);
        QCOMPARE(spy.size(), 0);
        f->setSmoothValue(450);
        QCOMPARE(f->smoothValue(), 450);
        QCOMPARE(spy.size(), 1);
    }

    // ---- undo ----

    void undoRestoresStoredPoints()
    {
        Fixture f;
        f->newPoint(MPathPoint::Line, 100, 50);
        // A Store write records the point as it is; the undo afterwards restores x 100.
        f->setData(f->index(0), QVariant(), Curves::Store);
        f->setData(f->index(0), 180, Curves::IX);
        QCOMPARE(pointAt(*f.model, 0).x, 180.0);
        f->undo();
        QCOMPARE(pointAt(*f.model, 0).x, 100.0);
        // Nothing is recorded while storeForUndo is off.
        f->setStoreForUndo(false);
        f->setData(f->index(0), 20, Curves::IX);
        f->setData(f->index(0), QVariant(), Curves::Store);
        f->setStoreForUndo(true);
        f->setData(f->index(0), 30, Curves::IX);
        f->undo();
        QCOMPARE(pointAt(*f.model, 0).x, 100.0);
    }

    void historyAndJournalKeepTheirCaps()
    {
        Fixture f;
        // Each point takes 50 snapshots and then ends at x 7: 600 snapshots in all.
        constexpr int points = 12, stores = 50;
        for (int i = 0; i < points; ++i)
            f->newPoint(MPathPoint::Line, 10 + i, 10);
        // 600 stores in all: P0 50 times, then P1 50 times, ...
        for (int i = 0; i < points; ++i) {
            for (int k = 0; k < stores; ++k) {
                f->setData(f->index(i), 1000 * (i + 1) + k, Curves::IX);
                f->setData(f->index(i), QVariant(), Curves::Store);
            }
            f->setData(f->index(i), 7, Curves::IX);
        }
        // The journal holds 500 entries, so the oldest 100 (P0's and P1's) are gone and those
        // points stay at 7; every other point returns to its first snapshot, 1000 x (i + 1).
        for (int n = 0; n < points * stores; ++n)
            f->undo();
        // The journal kept the newest 500 entries: P0 and P1 cannot be undone any more.
        QCOMPARE(pointAt(*f.model, 0).x, 7.0);
        QCOMPARE(pointAt(*f.model, 1).x, 7.0);
        for (int i = 2; i < points; ++i)
            QCOMPARE(pointAt(*f.model, i).x, 1000.0 * (i + 1));

        // One point stored 60 times keeps its newest 50 snapshots.
        Fixture g;
        // Each point keeps only its newest 50 snapshots: of 100..159, only 110..159 remain, so 60
        // undos end at 110.
        g->newPoint(MPathPoint::Line, 10, 10);
        for (int k = 0; k < 60; ++k) {
            g->setData(g->index(0), 100 + k, Curves::IX);
            g->setData(g->index(0), QVariant(), Curves::Store);
        }
        for (int n = 0; n < 60; ++n)
            g->undo();
        QCOMPARE(pointAt(*g.model, 0).x, 110.0);
    }

    void undoGoesOnPastARemovedPoint()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 50);
        f->newPoint(MPathPoint::Line, 200, 50);
        f->setData(f->index(0), QVariant(), Curves::Store);
        f->setData(f->index(0), 150, Curves::IX);
        f->setData(f->index(1), QVariant(), Curves::Store);
        f->setData(f->index(1), 250, Curves::IX);
        const int removed = pointAt(*f.model, 1).guid;
        // Undo passes over the removed point's entries to restore row 0 to 100, and does not bring
        // the point back.
        f->removePointByGuid(removed, true);
        f->undo();
        QCOMPARE(pointAt(*f.model, 0).x, 100.0);
        QCOMPARE(f->rowCount(), 1);
    }

    void lockedRefusesEdits()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 50);
        f->newPoint(MPathPoint::Line, 200, 50);
        f->setData(f->index(0), QVariant(), Curves::Store);
        // While locked, setData returns false, and each refused edit emits layoutIsLocked.
        f->setLocked(true);
        QSignalSpy refused(f.model.get(), &Curves::layoutIsLocked);
        QVERIFY(!f->setData(f->index(0), 150, Curves::IX));
        f->updateData(0, 140, Curves::IX);
        f->updatePos(0, 1, 2, Curves::XandY);
        f->undo();
        f->redo();
        // setData, updateData, undo and redo each emit once; updatePos emits twice.
        QCOMPARE(refused.size(), 5); // updatePos writes x and y through updateData
        f->setCurrentIndex(1);
        // setCurrentIndex is refused too, so the index stays -1.
        QCOMPARE(f->currentIndex(), -1);
        QCOMPARE(pointAt(*f.model, 0).x, 100.0);
        f->setLocked(false);
        // updateData takes a marker top-left and stores x plus half; updatePos with V3andV4 writes
        // v[2] and v[3] as given.
        f->updateData(0, 140, Curves::IX);
        QCOMPARE(pointAt(*f.model, 0).x, 140.0 + f->pointSizeHalf());
        f->updatePos(1, 30, 40, Curves::V3andV4);
        QCOMPARE(pointAt(*f.model, 1).v[2], 30.0);
        QCOMPARE(pointAt(*f.model, 1).v[3], 40.0);
    }

    // ---- view size ----

    void canvasWritesWithinTheDelayGiveOneRefresh()
    {
        Fixture f(640, 360);
        f->newPoint(MPathPoint::Move, 100, 50);
        QSignalSpy busy(f.model.get(), &Curves::busyChanged);
        // Size writes close together make a single refresh: busy turns on once and off once, and
        // the points are scaled once, by 1280 / 640 = 2 and 720 / 360 = 2.
        f->setCanvasWidth(700);
        f->setCanvasWidth(900);
        f->setCanvasHeight(720);
        f->setCanvasWidth(1280);
        QVERIFY(f->busy());
        QVERIFY(f.settle());
        QCOMPARE(busy.size(), 2); // on once, off once
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(200, 100)); // scaled once, by 2
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
    }

    void doublingTheCanvasDoublesTheCoordinates()
    {
        Fixture f(640, 360);
        f->newPoint(MPathPoint::Move, 100, 50);
        addCubic(*f.model, 120, 60, 140, 80, 160, 100);
        // A quadratic with control (190, 170) and anchor (210, 200).
        f->newPoint(MPathPoint::Quad, 210, 200, true, -1, 190, 170);
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        QVERIFY(f.settle());
        // Every value doubles, the filler 5s included, which become 10.
        QCOMPARE(describe(*f.model), QStringList({"0:200,100,10,10,10,10", "2:240,120,280,160,320,200",
                                                  "3:380,340,420,400,10,10"}));
        // And back: the same numbers as before.
        f->setCanvasWidth(640);
        f->setCanvasHeight(360);
        QVERIFY(f.settle());
        QCOMPARE(describe(pointAt(*f.model, 1)), QStringLiteral("2:120,60,140,80,160,100"));
    }

    void unknownReferenceAdoptsTheCanvas()
    {
        // Stored text without a viewport, loaded before the view has a size.
        Fixture f(-1, -1);
        f->loadPathData(storedBytes(threePoints()));
        QCOMPARE(f->referenceSize(), QSizeF(-1, -1));
        const QStringList loaded = describe(*f.model);
        QCOMPARE(loaded.at(1), QStringLiteral("2:120,60,140,80,160,100"));
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        QVERIFY(f.settle());
        QCOMPARE(describe(*f.model), loaded); // not multiplied by the canvas size
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
        // A known reference and an unknown canvas leave the coordinates too.
        Fixture g(-1, -1);
        // A known reference with an unknown canvas also leaves the coordinates as loaded.
        g->setViewport(320, 180);
        g->loadPathData(storedBytes(threePoints()));
        QVERIFY(g.settle());
        QCOMPARE(describe(*g.model), loaded);
        QCOMPARE(g->referenceSize(), QSizeF(320, 180));
    }

    void rescaleWaitsForARunningJob()
    {
        Fixture f(640, 360);
        f->newPoint(MPathPoint::Move, 100, 50);
        f->newPoint(MPathPoint::Line, 200, 150);
        f->selectLine(0);
        // The move job (+10 in x) is still running when the canvas doubles and refresh is called.
        f->moveSelectdPoints(f->selectedRect().value("x").toDouble() + 10,
                             f->selectedRect().value("y").toDouble());
        QVERIFY(f->operationRunning());
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        f->refresh(); // the view settles while the move job still runs
        // The rescale waits for the move and then doubles its result: (110, 50) becomes (220,
        // 100), and (210, 150) becomes (420, 300).
        QVERIFY(f->busy());
        QVERIFY(f.settle());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(220, 100));
        QCOMPARE(pointAt(*f.model, 1).anchor(), QPointF(420, 300));
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
    }

    void rescaleAppliesWhileLocked()
    {
        Fixture f(640, 360);
        f->newPoint(MPathPoint::Move, 100, 50);
        // Unlike edits, the rescale is applied even while the model is locked.
        f->setLocked(true);
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        QVERIFY(f.settle());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(200, 100));
    }

    // ---- jobs meeting edits ----

    void editsDuringJobsKeepTheModelSound()
    {
        Fixture f(640, 360);
        f->newRect(300, 20, 340, 80);
        drawStroke(*f.model, 200);
        const int strokeStart = 4;
        f->smoothOut();
        QVERIFY(f->operationRunning());
        // The interface goes on editing while the fit runs on the pool.
        f->newPoint(MPathPoint::Move, 500, 300);
        f->setData(f->index(1), 333, Curves::IX);
        f->removePointByGuid(pointAt(*f.model, 2).guid, true);
        QVERIFY(f.settle());
        // The edit to row 1 survives the fit's result; with the rectangle down to three rows, the
        // stroke's move sits at row 3, followed by cubics and then the new move.
        QCOMPARE(pointAt(*f.model, 1).x, 333.0);
        QCOMPARE(pointAt(*f.model, strokeStart - 1).id, int(MPathPoint::Move)); // the stroke start
        QCOMPARE(pointAt(*f.model, f->rowCount() - 1).anchor(), QPointF(500, 300));
        for (int row = strokeStart; row < f->rowCount() - 1; ++row)
            QCOMPARE(pointAt(*f.model, row).id, int(MPathPoint::Cubic));

        // A point removed during a rescale stays removed; the others are scaled.
        const int count = f->rowCount();
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        f->refresh();
        QVERIFY(f->operationRunning());
        // Row 0 is removed while the rescale runs; the rest double, so the last move (500, 300)
        // becomes (1000, 600).
        f->removePointByGuid(pointAt(*f.model, 0).guid, true);
        QVERIFY(f.settle());
        QCOMPARE(f->rowCount(), count - 1);
        QCOMPARE(pointAt(*f.model, f->rowCount() - 1).anchor(), QPointF(1000, 600));
    }

    void clearingDuringAJobDropsItsResult()
    {
        Fixture f;
        drawStroke(*f.model, 200);
        f->smoothOut();
        QVERIFY(f->operationRunning());
        // clearAll while the fit runs: the fit's result must not bring points back.
        f->clearAll();
        QVERIFY(f.settle());
        QCOMPARE(f->rowCount(), 0);
    }

    // ---- storage ----

    void storedTextRoundTrip()
    {
        Fixture f;
        // describe prints 6 significant digits, so 100.123456 shows as 100.123 and 1234.5678 as
        // 1234.57; the stored text itself is not compared this way.
        f->newPoint(MPathPoint::Move, 100.123456, 50);
        addCubic(*f.model, 120, 60, 140, 80, 1234.5678, 100);
        f->newPoint(MPathPoint::Line, 2, 3); // an anchor written by hand is not clamped
        f->setData(f->index(2), 2, Curves::IX);
        const QString text = f->pathDataText();

        Fixture g;
        QSignalSpy disconnect(g.model.get(), &Curves::disconnectModel);
        QSignalSpy connect(g.model.get(), &Curves::connectModel);
        g->setViewport(640, 360);
        // Loading emits disconnectModel once and then connectModel once.
        g->loadPathData(QByteArray::fromBase64(text.toLatin1()));
        QCOMPARE(disconnect.size(), 1);
        QCOMPARE(connect.size(), 1);
        QVERIFY(g->loaded());
        QCOMPARE(describe(*g.model), QStringList({"0:100.123,50,5,5,5,5", "2:120,60,140,80,1234.57,100",
                                                  "1:2,3,5,5,5,5"}));
        // After a load, pathDataText is the encoding of the loaded points.
        QCOMPARE(g->pathDataText(), QString(PathText::encode({pointAt(*g.model, 0), pointAt(*g.model, 1),
                                                              pointAt(*g.model, 2)})));
        // Empty and broken stored data give an empty, usable drawing.
        g->loadPathData(QByteArray());
        QVERIFY(g->loaded());
        QCOMPARE(g->rowCount(), 0);
        // Empty bytes, and bytes that do not decode, both leave a loaded model with no rows, ready
        // to draw on.
        g->loadPathData(QByteArray("\0\0\0\x10garbage", 11));
        QVERIFY(g->loaded());
        QCOMPARE(g->rowCount(), 0);
    }

    void svgImport()
    {
        // The view box is 640 x 360 and the canvas 1280 x 720, so coordinates are doubled.
        Fixture f(1280, 720);
        QSignalSpy failed(f.model.get(), &Curves::unableToLoadSvg);
        f->setSvgData("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 360\">"
                      "<path d=\"M0 0 L100 100\"/></svg>");
        QVERIFY(f.settle());
        QCOMPARE(failed.size(), 0);
        // The document's view box is the reference: the canvas is twice its size.
        QCOMPARE(describe(*f.model), QStringList({"0:10,10,10,10,10,10", "1:200,200,10,10,10,10"}));
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
    }

    void svgTheRendererRejectsKeepsItsCoordinates()
    {
        Fixture f(1280, 720);
        // A root that is not svg is not scaled: its coordinates stay as written, and the reference
        // stays the canvas.
        f->setSvgData("<notsvg><path d=\"M10 10 L100 100\"/></notsvg>");
        QVERIFY(f.settle());
        QCOMPARE(describe(*f.model), QStringList({"0:10,10,5,5,5,5", "1:100,100,5,5,5,5"}));
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
    }

    void brokenSvgIsReported()
    {
        Fixture f;
        f->newPoint(MPathPoint::Move, 100, 50);
        QSignalSpy failed(f.model.get(), &Curves::unableToLoadSvg);
        // An unclosed document emits unableToLoadSvg once and empties the model.
        f->setSvgData("<svg><path d=\"M10 10\">");
        QCOMPARE(failed.size(), 1);
        QCOMPARE(f->rowCount(), 0);
        QVERIFY(f->loaded()); // the user can still draw
        f->newPoint(MPathPoint::Move, 10, 10);
        QCOMPARE(f->dots().size(), 1);
    }

    void projectResetForgetsTheViewport()
    {
        Fixture f(640, 360);
        // The viewport 320 x 180 against the canvas 640 x 360 doubles the loaded points: (100, 50)
        // becomes (200, 100).
        f->setViewport(320, 180);
        f->loadPathData(storedBytes(threePoints()));
        QVERIFY(f.settle());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(200, 100)); // 320 -> 640
        f->setSmoothValue(120);
        // resetForProject clears the rows and sets the viewport back to -1 by -1.
        f->resetForProject();
        QCOMPARE(f->rowCount(), 0);
        QCOMPARE(f->viewport(), QSizeF(-1, -1));
        // The next project has no viewport: its coordinates are taken as they are.
        f->loadPathData(storedBytes(threePoints()));
        QVERIFY(f.settle());
        QCOMPARE(pointAt(*f.model, 0).anchor(), QPointF(100, 50));
    }

    // The project's stored paths are read on the pool; meanwhile the model is not loaded and a
    // save gets the stored value back as it was read.
    void backgroundLoadKeepsTheStoredValueUntilItArrives_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("expected");
        // The stored-text row expects the Base64 text while the load is pending; the SVG row
        // expects empty text.
        const QByteArray stored = storedBytes(threePoints());
        QTest::newRow("stored text")
            << stored << QByteArray() << QString::fromLatin1(stored.toBase64())
            << QStringList{"0:100,50,5,5,5,5", "2:120,60,140,80,160,100", "1:200,150,5,5,5,5"};
        // The SVG attribute is written back as it was read; the text must stay empty for the
        // next open to take the SVG form again.
        QTest::newRow("older SVG form")
            << QByteArray()
            << QByteArray("<svg viewBox=\"0 0 640 360\"><path d=\"M10 10 L100 100\"/></svg>")
            << QString() << QStringList{"0:10,10,5,5,5,5", "1:100,100,5,5,5,5"};
    }
    void backgroundLoadKeepsTheStoredValueUntilItArrives()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, svg);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, expected);
        Fixture f(640, 360);
        f->newPoint(MPathPoint::Move, 300, 300); // the project before
        f->setViewport(640, 360);
        QSignalSpy connected(f.model.get(), &Curves::connectModel);
        // Until the pool's result arrives, the model is not loaded, has no rows, returns the
        // stored value from pathDataText, and keeps the viewport as its reference.
        f->loadStoredInBackground(text, svg);
        QVERIFY(!f->loaded());
        QVERIFY(f->loadPending());
        QCOMPARE(f->rowCount(), 0);
        QCOMPARE(f->pathDataText(), meanwhile);
        QCOMPARE(f->referenceSize(), QSizeF(640, 360));
        // Once loaded, connectModel fires once, and the text becomes the encoding of the points as
        // they now stand.
        QTRY_VERIFY(f->loaded());
        QVERIFY(!f->loadPending());
        QCOMPARE(connected.size(), 1);
        QCOMPARE(describe(*f.model), expected);
        QList<MPathPoint> now;
        for (int r = 0; r < f->rowCount(); ++r)
            now.append(pointAt(*f.model, r));
        QCOMPARE(f->pathDataText(), PathText::encode(now));
    }

    void resetDropsTheBackgroundLoad()
    {
        Fixture f(640, 360);
        f->loadStoredInBackground(storedBytes(threePoints()), {});
        // A reset during the background load marks the model loaded straight away.
        f->resetForProject();
        QVERIFY(f->loaded());
        // Waiting for the pool and then processing events delivers the late result, which must be
        // dropped: the model stays empty.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(f->loaded());
        QCOMPARE(f->rowCount(), 0);
    }

    // A million points from 30 kB: the first MaxPoints arrive, the user is told, and rescaling
    // them all applies by guid in one pass (a search per point took minutes).
    void largeLoadIsLimitedReportedAndRescaled()
    {
        Fixture f(640, 360);
        QSignalSpy problem(f.model.get(), &Curves::loadProblem);
        f->setViewport(640, 360);
        // Sixteen bytes repeated a million times compress to very little but give far more points
        // than MaxPoints.
        f->loadStoredInBackground(qCompress(QByteArray("1,10,20,5,5,5,5;").repeated(1000000), 9),
                                  {});
        // Only MaxPoints rows arrive; loadProblem fires once, and its first argument names the
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(f->loaded(), 60000);
        QCOMPARE(f->rowCount(), PathText::MaxPoints);
        QCOMPARE(problem.size(), 1);
        QVERIFY(problem.at(0).at(0).toString().contains(QString::number(PathText::MaxPoints)));
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        f->refresh();
        QVERIFY(f.settle(60000));
        // Doubling reaches the last point too: (10, 20) becomes (20, 40).
        QCOMPARE(pointAt(*f.model, PathText::MaxPoints - 1).anchor(), QPointF(20, 40));
        QCOMPARE(f->referenceSize(), QSizeF(1280, 720));
    }

    // Saves reuse the stored form while the drawing is unchanged; every kind of edit makes the
    // next save encode the points as they are then.
    void storedFormFollowsEveryEdit()
    {
        Fixture f(640, 360);
        // Encodes the rows as they stand, to compare with the model's own pathDataText.
        auto current = [&] {
            QList<MPathPoint> now;
            for (int r = 0; r < f->rowCount(); ++r)
                now.append(pointAt(*f.model, r));
            return PathText::encode(now);
        };
        auto same = [&] { return f->pathDataText() == current(); };
        QVERIFY(same());
        // Each step below is a different kind of edit: role writes, kind changes, duplicates, undo
        // and redo, a pool move, a rescale, a removal, a load and a clear.
        f->newRect(20, 20, 200, 120);
        QVERIFY(same());
        f->setData(f->index(1), 77.5, Curves::IX);
        QVERIFY(same());
        f->updateData(2, 33.0, Curves::V1);
        QVERIFY(same());
        f->setData(f->index(3), 2, Curves::Id);
        QVERIFY(same());
        f->setCurrentIndex(1);
        f->duplicatePoint(1);
        QVERIFY(same());
        f->setData(f->index(2), true, Curves::Store);
        f->setData(f->index(2), 150.0, Curves::IX);
        QVERIFY(same());
        f->undo();
        QVERIFY(same());
        f->redo();
        QVERIFY(same());
        f->selectLine(0);
        f->moveSelectdPoints(f->selectedRect().value("x").toDouble() + 15,
                             f->selectedRect().value("y").toDouble() + 5);
        QVERIFY(f.settle());
        QVERIFY(same());
        f->setCanvasWidth(1280);
        f->setCanvasHeight(720);
        QVERIFY(f.settle());
        QVERIFY(same());
        f->clearSelected();
        f->setCurrentIndex(0);
        f->removePoint();
        QVERIFY(same());
        f->loadPathData(storedBytes(threePoints()));
        QVERIFY(same());
        f->clearAll();
        QVERIFY(same());
    }

    // The guid index follows every row change: inserts, removals, duplicates, a reload.
    void rowOfGuidFollowsRowChanges()
    {
        Fixture f(640, 360);
        for (int i = 0; i < 20; ++i)
            f->newPoint(i % 5 ? MPathPoint::Line : MPathPoint::Move, 10 + i, 20 + i);
        // Every row's guid must map back to that row; each guid is asked twice, so a repeated
        // lookup must agree too.
        auto consistent = [&] {
            for (int r = 0; r < f->rowCount(); ++r) {
                const int guid = pointAt(*f.model, r).guid;
                if (f->rowOfGuid(guid) != r || f->rowOfGuid(guid) != r)
                    return false;
            }
            return true;
        };
        QVERIFY(consistent());
        const int gone = pointAt(*f.model, 3).guid;
        f->removePointByGuid(gone, true);
        // A removed guid gives -1, on the first lookup and on the second.
        QCOMPARE(f->rowOfGuid(gone), -1);
        QCOMPARE(f->rowOfGuid(gone), -1);
        QVERIFY(consistent());
        // An inserted point, a duplicate, and a reload of three points must all keep the index in
        // step with the rows.
        f->newPoint(MPathPoint::Line, 50, 60, true, 2);
        QVERIFY(consistent());
        f->setCurrentIndex(7);
        f->duplicatePoint(7);
        QVERIFY(consistent());
        f->loadPathData(storedBytes(threePoints()));
        QCOMPARE(f->rowCount(), 3);
        QVERIFY(consistent());
        QCOMPARE(f->rowOfGuid(gone), -1);
    }

    // ---- documents ----

    void documentHandlersReachBothCountSignals()
    {
        Curves model;
        // A plain model with no Fixture, exposed to a QML context as CurvesModel.
        model.resetForProject();
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("CurvesModel"), &model);
        QQmlComponent c(&engine);
        // The Connections object handles both countChanged and rowsCountChanged; the second
        // handler takes parent, first and last, and records first-last for each row change.
        c.setData("import QtQml\n"
                  "QtObject {\n"
                  "  property int counted: 0\n"
                  "  property string rows: ''\n"
                  "  property Connections c: Connections {\n"
                  "    target: CurvesModel\n"
                  "    function onCountChanged() { counted = CurvesModel.count }\n"
                  "    function onRowsCountChanged(parent, first, last) { rows += first + '-' + last + ' ' }\n"
                  "  }\n"
                  "}\n",
                  QUrl());
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        model.newPoint(MPathPoint::Move, 10, 10);
        model.newPoint(MPathPoint::Line, 20, 20);
        QCOMPARE(o->property("counted").toInt(), 2);
        // Two newPoint calls: count reaches 2, and the row handler sees rows 0-0 and then 1-1.
        QCOMPARE(o->property("rows").toString(), QStringLiteral("0-0 1-1 "));
    }
};

ZV_TEST_MAIN(TestCurves)
#include "tst_curves.moc"
