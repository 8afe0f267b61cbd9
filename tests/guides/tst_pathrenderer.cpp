// The guide-path item: width rules (zoom never wears the line down), what it paints into an
// image, and its registration under its import name with bindings to the model.
#include "guides/curves.h"
#include "guides/pathrenderer.h"
#include "testsupport.h"

#include "app/startup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The image takes the item's width and height cut to whole pixels and is filled with the
// background before the item paints. The painter is ended before the image is returned, so no
// painting is still open on it.
QImage paintItem(PathRenderer &item, QColor background = Qt::transparent)
{
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

int paintedPixels(const QImage &image, QRect area = QRect())
{
    // A default QRect is null, so a call without an area counts the whole image. The loops include
    // bottom and right because QRect's edges are inclusive.
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

// Rows painted in one column (between `top` and `bottom`): the width of a horizontal line there.
int rowsPainted(const QImage &image, int column, int top = 0, int bottom = -1)
{
    if (bottom < 0)
        bottom = image.height() - 1;
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        n += qAlpha(image.pixel(column, y)) != 0;
    return n;
}

// The line runs from x 10 to 190, so column 100, which the width checks read, always crosses it.
QPainterPath horizontal(double y)
{
    QPainterPath p(QPointF(10, y));
    p.lineTo(190, y);
    return p;
}

// A drawing of `points` points in strokes of 30 across a 320 x 200 view, lines and curves mixed.
void drawStrokes(Curves &curves, int points)
{
    // The canvas is set and reset before any point is added, so every run starts from an empty 320
    // × 200 drawing.
    curves.setCanvasWidth(320);
    curves.setCanvasHeight(200);
    curves.resetForProject();
    for (int i = 0; i < points; ++i) {
        // x falls in 8..307 and y in 8..187. For example, i = 50 gives x = 8 + 65 = 73 and y = 8 +
        // 155 = 163.
        const double x = 8 + std::fmod(i * 7.3, 300), y = 8 + std::fmod(i * 3.1, 180);
        // Every thirtieth point is a move, so 300 points make ten strokes starting at 0, 30, …,
        // 270. Between them, indices divisible by 3 are cubic and the rest are lines.
        const int kind =
            i % 30 == 0 ? MPathPoint::Move : (i % 3 ? MPathPoint::Line : MPathPoint::Cubic);
        // The fourth argument is true only for the last point of the whole drawing. The three
        // coordinate pairs place the controls just left of the anchor (x, y).
        curves.newPoint(kind, x, y, i == points - 1, -1, x - 4, y - 3, x - 2, y + 3, x, y);
    }
}

// The largest difference of any channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Only a's size is read, so callers must pass two images of equal size.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

std::unique_ptr<PathRenderer> makeItem()
{
    auto item = std::make_unique<PathRenderer>();
    item->setSize(QSizeF(200, 100));
    return item;
}
} // namespace

class TestPathRenderer : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase runs once before every other slot. That is what lets the QML test import the
    // item under the name "PathRenderer 1.0".
    void initTestCase() { Startup::registerQmlTypes(); }

    // Each expected width is the written width divided by the factor, held between 0.1 and 8. For
    // example, 3 at 0.5 gives 6, 20 at 1 is cut to 8, 0.05 is raised to 0.1, and the negative
    // quotient for factor -1 also becomes 0.1.
    void widthIsLimited_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("drawn");
        QTest::newRow("20 at 1") << 1.0 << 20.0 << 8.0;
        QTest::newRow("0.05 at 1") << 1.0 << 0.05 << 0.1;
        QTest::newRow("4 at 2") << 2.0 << 4.0 << 2.0;
        QTest::newRow("3 at 0.5") << 0.5 << 3.0 << 6.0;
        QTest::newRow("1 at -1") << -1.0 << 1.0 << 0.1;
    }
    void widthIsLimited()
    {
        QFETCH(double, factor);
        QFETCH(double, written);
        QFETCH(double, drawn);
        auto item = makeItem();
        item->setScaleFactor(factor);
        item->setPathSize(written);
        QCOMPARE(item->pathSize(), drawn);
    }

    // The written width is kept apart from the drawn one, and the drawn width is recomputed from
    // it on each factor change rather than from the last drawn value.
    void zoomNeverWearsTheLineDown()
    {
        auto item = makeItem();
        item->setPathSize(4);
        QSignalSpy order(item.get(), &PathRenderer::scaleFactorChanged);
        QList<QByteArray> seen;
        connect(item.get(), &PathRenderer::scaleFactorChanged, this, [&] { seen << "scale"; });
        connect(item.get(), &PathRenderer::pathSizeChanged, this, [&] { seen << "size"; });
        // 4 at factor 2 draws 2. The scale signal must arrive before the size signal.
        item->setScaleFactor(2);
        QCOMPARE(item->pathSize(), 2.0);
        QCOMPARE(seen, (QList<QByteArray>{"scale", "size"}));
        // Setting the same factor again must not divide a second time, so the width stays 2 and
        // does not become 1.
        item->setScaleFactor(2); // the same factor again
        QCOMPARE(item->pathSize(), 2.0);
        // After four more factors, ending at 1, the drawn width is back to the written 4, so no
        // rounding from the steps in between builds up.
        for (double f : {4.0, 0.5, 3.0, 1.0})
            item->setScaleFactor(f);
        QCOMPARE(item->pathSize(), 4.0);
        // Out to the limit and back: the written width was kept.
        item->setScaleFactor(100);
        // 4 / 100 = 0.04 is below the 0.1 floor. Only the drawn width is cut, so returning to
        // factor 1 gives 4 again.
        QCOMPARE(item->pathSize(), 0.1);
        item->setScaleFactor(1);
        QCOMPARE(item->pathSize(), 4.0);
        seen.clear();
        // The factor is already 1 here, and after asking for 0 it still reads 1 with neither
        // signal emitted.
        item->setScaleFactor(0);
        QCOMPARE(item->scaleFactor(), 1.0);
        QVERIFY(seen.isEmpty());
    }

    void scaleFactorTwiceDrawsTheSameWidth()
    {
        auto item = makeItem();
        item->setPath(horizontal(50));
        item->setPathSize(8);
        item->setScaleFactor(2);
        const int first = rowsPainted(paintItem(*item), 100);
        // A written 8 at factor 2 draws 4, which fills exactly four pixel rows at column 100 on
        // the line at y = 50.
        QCOMPARE(first, 4);
        // Repainting after the same factor must cover the same four rows, not two.
        item->setScaleFactor(2);
        QCOMPARE(rowsPainted(paintItem(*item), 100), first);
    }

    void markerIsAHundredth()
    {
        auto item = makeItem();
        QSignalSpy spy(item.get(), &PathRenderer::markerChanged);
        item->setMarker(37);
        // The stored value is the argument divided by 100, and the change signal fires once.
        QCOMPARE(item->marker(), 0.37);
        QCOMPARE(spy.size(), 1);
    }

    void defaultsDrawBlackAndThin()
    {
        auto item = makeItem();
        QCOMPARE(item->pathColor(), QColor(0, 255, 0));
        // No current-path colour is set by default; it reads as an invalid QColor.
        QVERIFY(!item->currentPathColor().isValid());
        QCOMPARE(item->pointSize(), 3.0);
        QVERIFY(item->active());
        QVERIFY(item->clip());
        QVERIFY(item->flags() & QQuickItem::ItemHasContents);
        item->setPath(horizontal(50));
        const QImage image = paintItem(*item);
        // With the default width, the horizontal line fills a single pixel row at column 100.
        QCOMPARE(rowsPainted(image, 100), 1);
        QCOMPARE(QColor(image.pixel(100, 50)), QColor(Qt::black));
    }

    void inactiveDrawsNothing()
    {
        auto item = makeItem();
        item->setPath(horizontal(50));
        item->setHandlers(horizontal(20));
        item->setDots(QPolygonF({QPointF(30, 80), QPointF(60, 80)}));
        item->setPointSize(6);
        // Something must be drawn while active, so the zero count that follows can only come from
        // the inactive flag.
        QVERIFY(paintedPixels(paintItem(*item)) > 0);
        item->setActive(false);
        const QImage image = paintItem(*item, QColor(200, 10, 10));
        QCOMPARE(paintedPixels(image), 0); // even what lay beneath is cleared to transparent
    }

    // Dots are painted in pathColor and handle lines in currentPathColor. The test reads one pixel
    // of each to tell the two apart.
    void hiddenPointsDrawNoDots()
    {
        auto item = makeItem();
        item->setPathColor(QColor(10, 20, 200));
        item->setCurrentPathColor(QColor(250, 250, 0));
        item->setPath(horizontal(50));
        item->setHandlers(horizontal(20));
        item->setPointSize(8);
        item->setDots(QPolygonF({QPointF(30, 80), QPointF(60, 80)}));
        // The area 20..69 × 70..89 holds both dots at (30, 80) and (60, 80) and neither line.
        const QRect dotArea(20, 70, 50, 20);
        QImage image = paintItem(*item);
        QVERIFY(paintedPixels(image, dotArea) > 2 * 30); // two discs of diameter 8
        // A dot's centre has the path colour, while the handle line at y = 20 has the current-path
        // colour.
        QCOMPARE(QColor(image.pixel(30, 80)), QColor(10, 20, 200));
        QCOMPARE(QColor(image.pixel(100, 20)), QColor(250, 250, 0));
        // Hiding points removes only the dots. The path at y 50 and the handles at y 20 are
        // checked below to still be drawn.
        item->setPointsVisible(false);
        image = paintItem(*item);
        QCOMPARE(paintedPixels(image, dotArea), 0);
        QVERIFY(paintedPixels(image, QRect(0, 45, 200, 10)) > 0); // paths still drawn
        QVERIFY(paintedPixels(image, QRect(0, 15, 200, 10)) > 0); // and handle lines
    }

    // The handle line must stay one pixel thick whatever the path width and with or without
    // antialiasing.
    void handleLinesStayOnePixel_data()
    {
        QTest::addColumn<double>("pathSize");
        QTest::addColumn<bool>("smooth");
        QTest::newRow("thin") << 0.5 << false;
        QTest::newRow("thick") << 8.0 << false;
        QTest::newRow("thick, antialiased") << 8.0 << true;
    }
    void handleLinesStayOnePixel()
    {
        QFETCH(double, pathSize);
        QFETCH(bool, smooth);
        auto item = makeItem();
        item->setSmooth(smooth);
        item->setPathSize(pathSize);
        item->setHandlers(horizontal(20.5)); // the centre of a pixel row
        item->setPath(horizontal(60));
        const QImage image = paintItem(*item);
        // Rows 0 to 40 hold only the handle line at y 20.5. From row 41 on lies the path at y 60,
        // drawn at its own width.
        QCOMPARE(rowsPainted(image, 100, 0, 40), 1);
        QVERIFY(rowsPainted(image, 100, 41) >= int(pathSize)); // the path has its own width
    }

    // While a point is dragged the item paints an image of the resting strokes plus the live ones;
    // the picture must be the one a full paint of the same drawing gives.
    void dragPaintsWhatAFullPaintDoes_data()
    {
        // row is the model index of the dragged point in the 300-point drawing made by
        // drawStrokes.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<double>("pathSize");
        QTest::addColumn<QColor>("background");
        // The press on a point before the drag: none, on the dragged point (the image is made
        // before the first move), or on a point of another stroke (a wrong guess is dropped).
        QTest::addColumn<int>("pressedRow");
        // pressedRow -1 means no press before the drag, so the image is built during the first
        // step.
        QTest::newRow("curve point, antialiased, 2")
            << 100 << true << 2.0 << QColor(Qt::transparent) << -1;
        QTest::newRow("line point, antialiased, 5, on grey")
            << 158 << true << 5.0 << QColor(60, 60, 60) << -1;
        // Index 120 is a move, since 120 % 30 == 0, so dragging it moves the start of the fifth
        // stroke.
        QTest::newRow("stroke start, aliased, 1")
            << 120 << false << 1.0 << QColor(Qt::transparent) << -1;
        // Index 149 is the last point before the move at 150, so it ends its stroke.
        QTest::newRow("stroke end, antialiased, 3")
            << 149 << true << 3.0 << QColor(Qt::white) << -1;
        QTest::newRow("first point, antialiased, 2")
            << 0 << true << 2.0 << QColor(Qt::transparent) << -1;
        QTest::newRow("pressed, curve point, antialiased, 2")
            << 100 << true << 2.0 << QColor(Qt::transparent) << 100;
        QTest::newRow("pressed, stroke start, aliased, 1")
            << 120 << false << 1.0 << QColor(Qt::transparent) << 120;
        // Index 30 starts the second stroke, while 158 lies in the stroke from 150 to 179. The
        // prepared image guesses the wrong stroke and must be replaced.
        QTest::newRow("pressed elsewhere, line point, 5, on grey")
            << 158 << true << 5.0 << QColor(60, 60, 60) << 30;
    }
    void dragPaintsWhatAFullPaintDoes()
    {
        QFETCH(int, row);
        QFETCH(bool, smooth);
        QFETCH(double, pathSize);
        QFETCH(QColor, background);
        QFETCH(int, pressedRow);
        Curves curves;
        drawStrokes(curves, 300);
        auto dragged = makeItem();
        dragged->setSize(QSizeF(320, 200));
        dragged->setSmooth(smooth);
        dragged->setPathSize(pathSize);
        dragged->setPathColor(QColor(20, 200, 120, 200));
        dragged->setPath(curves.path());
        const QImage resting = paintItem(*dragged, background);
        // Painting alone, with no press and no change, does not start a drag image.
        QVERIFY(!dragged->dragImageReady());
        // The start position is read from the model's row map, the same values the drag offsets
        // are added to.
        const QPointF start(curves.get(row).value("x").toDouble(),
                            curves.get(row).value("y").toDouble());
        const bool pressedOnIt = pressedRow == row;
        // prepareDrag takes the scene position of the pressed point. The image is built apart from
        // the paint, so readiness is polled with QTRY_VERIFY.
        if (pressedRow >= 0) {
            dragged->prepareDrag(curves.get(pressedRow).value("x").toDouble(),
                                 curves.get(pressedRow).value("y").toDouble());
            QTRY_VERIFY(dragged->dragImageReady());
            // A press changes nothing on screen (compositing the image rounds a level at most).
            QVERIFY(largestDifference(paintItem(*dragged, background), resting) <= 2);
        }
        QImage during;
        // Six steps of (+9, +5) move the point 54 right and 30 down in the end. Each step updates
        // the model first and then pushes its path and dots into the item.
        for (int step = 1; step <= 6; ++step) {
            curves.updatePos(row, start.x() + 9 * step, start.y() + 5 * step, Curves::XandY);
            dragged->setPath(curves.path());
            dragged->setDots(curves.dots());
            // Readiness is read before the paint, because the paint in step 1 is what starts
            // building the image when there was no matching press.
            const bool fromImage = dragged->dragImageReady();
            during = paintItem(*dragged, background);
            if (step == 1 && !pressedOnIt) // draws everything and has the image made meanwhile
                QTRY_VERIFY(dragged->dragImageReady());
            else
                QVERIFY(fromImage);
        }
        // A second item with the same settings, never dragged, paints the final drawing in one
        // full pass for comparison.
        auto whole = makeItem();
        whole->setSize(QSizeF(320, 200));
        whole->setSmooth(smooth);
        whole->setPathSize(pathSize);
        whole->setPathColor(QColor(20, 200, 120, 200));
        whole->setPath(curves.path());
        whole->setDots(curves.dots());
        const QImage full = paintItem(*whole, background);
        // More than 1000 painted pixels makes sure the comparison covers a real drawing, not two
        // nearly empty images.
        QVERIFY(paintedPixels(full) > 1000);
        // Up to two levels per channel are allowed, for rounding when the cached image is
        // composited.
        QVERIFY2(largestDifference(during, full) <= 2,
                 qPrintable(QString::number(largestDifference(during, full))));
    }

    // Anything but the dragged strokes changing drops the image: nothing stale is painted.
    void otherChangesDropTheDragImage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another stroke") << "stroke";
        QTest::newRow("a point removed") << "remove";
        QTest::newRow("line width") << "width";
        QTest::newRow("colour") << "colour";
    }
    // Each change below falls outside the dragged stroke. The next paint must match a fresh full
    // paint exactly, with no tolerance.
    void otherChangesDropTheDragImage()
    {
        QFETCH(QString, change);
        Curves curves;
        drawStrokes(curves, 300);
        auto item = makeItem();
        item->setSize(QSizeF(320, 200));
        item->setSmooth(true);
        item->setPathSize(2);
        item->setPathColor(QColor(0, 90, 250));
        item->setPath(curves.path());
        // The first paint draws the resting state. Moving point 40, in the stroke from 30 to 59,
        // then starts a drag and an image of the other strokes.
        paintItem(*item);
        curves.updatePos(40, 200, 100, Curves::XandY);
        item->setPath(curves.path());
        paintItem(*item);
        QTRY_VERIFY(item->dragImageReady());
        if (change == "stroke") {
            // Point 250 lies in the stroke from 240 to 269, so a stroke outside the dragged one
            // changes.
            curves.updatePos(250, 20, 20, Curves::XandY);
            item->setPath(curves.path());
        } else if (change == "remove") {
            // Removing index 200, in a stroke other than the dragged one, leaves 299 points.
            curves.setCurrentIndex(200);
            curves.removePoint();
            QCOMPARE(curves.count(), 299);
            item->setPath(curves.path());
        } else if (change == "width") {
            item->setPathSize(4);
        } else {
            item->setPathColor(Qt::red);
        }
        const QImage after = paintItem(*item);
        auto whole = makeItem();
        whole->setSize(QSizeF(320, 200));
        whole->setSmooth(true);
        whole->setPathSize(item->pathSize());
        whole->setPathColor(item->pathColor());
        whole->setPath(curves.path());
        // Zero difference means no stale image was composited over the new drawing.
        QCOMPARE(largestDifference(after, paintItem(*whole)), 0);
    }

    // The model is exposed as a context property, and the component binds the item's properties to
    // it the way the interface would.
    void loadsUnderItsImportNameAndBindsToTheModel()
    {
        Curves model;
        model.resetForProject();
        QQmlEngine engine;
        // Bindings must be in place before points are added, so the later checks see updates
        // arriving through them.
        engine.rootContext()->setContextProperty(QStringLiteral("CurvesModel"), &model);
        QQmlComponent c(&engine);
        // An empty URL is enough for setData because the QML text imports nothing by relative
        // path.
        c.setData(
            "import QtQuick\nimport PathRenderer 1.0\n"
            "PathRenderer { width: 200; height: 100\n"
            "  path: CurvesModel.path; handlers: CurvesModel.handlers; dots: CurvesModel.dots\n"
            "  pathColor: 'red'; pointSize: CurvesModel.pointSize / 2\n"
            "  pointsVisible: CurvesModel.pointsVisible }",
            QUrl());
        std::unique_ptr<PathRenderer> item(qobject_cast<PathRenderer *>(c.create()));
        QVERIFY2(item, qPrintable(c.errorString()));
        // A move at (10, 50) and a line to (190, 50). The bindings should carry the new path and
        // its two dots into the item without any direct call.
        model.newPoint(0, 10, 50);
        model.newPoint(1, 190, 50);
        QCOMPARE(item->path(), model.path());
        QCOMPARE(item->dots().size(), 2);
        // The binding halves the model's point size, so 5 here means the model reports 10.
        QCOMPARE(item->pointSize(), 5.0);
        const QImage image = paintItem(*item);
        QCOMPARE(QColor(image.pixel(100, 50)), QColor(Qt::red));
    }
};

ZV_TEST_MAIN(TestPathRenderer)
#include "tst_pathrenderer.moc"
