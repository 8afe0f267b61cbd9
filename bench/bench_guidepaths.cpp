// The guide paths of a project as it opens: a drawing of 1,000 to 100,000 points read from its
// stored form on the pool, put into the model, and rescaled to a view of twice the size (every
// point's new coordinates applied by guid), against the bare cost of inflating and parsing the
// same text; and the longest GUI-thread pass meanwhile, which is what the user feels.
//   bench_guidepaths
#include "benchfigures.h"
#include "guides/curves.h"
#include "guides/pathrenderer.h"
#include "guides/pathtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
QByteArray drawing(int points)
{
    QList<MPathPoint> list;
    list.reserve(points);
    for (int i = 0; i < points; ++i) {
        const double x = i % 600;
        list.append(MPathPoint::unclamped(
            i % 50 ? MPathPoint::Cubic : MPathPoint::Move,
            {x + 10.25, std::sin(i / 40.0) * 100 + 170, x + 15, 30.5, x + 20, 40.75}));
    }
    return QByteArray::fromBase64(PathText::encode(list).toLatin1());
}

// Longest gap between two turns of the GUI thread's event loop while `done` is false.
double longestPass(const std::function<bool()> &done, int timeoutMs = 600000)
{
    QElapsedTimer clock, total;
    clock.start();
    total.start();
    double longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        clock.restart();
    });
    tick.start();
    while (!done() && total.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}
} // namespace

// Dragging one point among 5,000 (lines and curves in subpaths of 50), as the marker does: each
// move writes the point and redraws, one move a display frame (16.7 ms, the event loop running in
// between). The model's part of each move, against a whole rebuild of the drawing, and the guide
// item's paint of the result into a 1280 x 720 surface (what the software renderer does on the
// GUI thread for each frame): the press on the point has the image of the resting strokes made on
// a worker, and the moves paint that image and the live stroke (a move that finds the image not
// yet ready paints everything, counted apart).
void dragAmong5000()
{
    Curves curves;
    curves.setCanvasWidth(1280);
    curves.setCanvasHeight(720);
    curves.resetForProject();
    // A drawn look: strokes of 50 points across the view, every third point a gentle curve.
    for (int i = 0; i < 5000; ++i) {
        const double x = 10 + std::fmod(i * 7.3, 1250), y = 10 + std::fmod(i * 3.1, 700);
        const int kind =
            i % 50 == 0 ? MPathPoint::Move : (i % 3 ? MPathPoint::Line : MPathPoint::Cubic);
        curves.newPoint(kind, x, y, i == 4999, -1, x - 4, y - 3, x - 2, y + 3, x, y);
    }
    PathRenderer renderer;
    renderer.setSize(QSizeF(1280, 720));
    renderer.setPathSize(2);
    renderer.setSmooth(true);
    QImage surface(1280, 720, QImage::Format_ARGB32_Premultiplied);
    // The view at rest, then the press on the point: the item learns which stroke will move and
    // has the others drawn on a worker. A hand crosses the drag threshold (2 px) no sooner than
    // a few frames after the press; the moves start 50 ms after it.
    curves.updateRenderPaths();
    renderer.setPath(curves.path());
    renderer.setDots(curves.dots());
    {
        QPainter p(&surface);
        renderer.paint(&p);
    }
    QElapsedTimer press;
    press.start();
    renderer.prepareDrag(10 + std::fmod(2500 * 7.3, 1250), 10 + std::fmod(2500 * 3.1, 700));
    const double pressMs = press.nsecsElapsed() / 1e6;
    while (!renderer.dragImageReady() && press.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double imageMs = press.nsecsElapsed() / 1e6;
    while (press.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::printf("press on a point: %.2f ms on the GUI thread; image of the resting strokes ready "
                "%.1f ms after the press\n",
                pressMs, imageMs);
    std::vector<double> model, whole, paint, paintFull, paintImage;
    for (int step = 0; step < 200; ++step) {
        const int row = 2500 + (step % 7);
        QElapsedTimer t;
        t.start();
        curves.updatePos(row, 300 + step, 200 + (step % 40), Curves::XandY);
        model.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        curves.updateRenderPaths();
        whole.push_back(t.nsecsElapsed() / 1e6);
        renderer.setPath(curves.path());
        renderer.setDots(curves.dots());
        const bool fromImage = renderer.dragImageReady();
        t.restart();
        surface.fill(Qt::transparent);
        QPainter p(&surface);
        renderer.paint(&p);
        p.end();
        paint.push_back(t.nsecsElapsed() / 1e6);
        (fromImage ? paintImage : paintFull).push_back(paint.back());
        QElapsedTimer frame;
        frame.start();
        while (frame.nsecsElapsed() < 16'700'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    auto longest = [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::printf("drag one point among %d: model per move %.2f ms median, %.2f ms longest "
                "(whole rebuild %.2f ms median, %.2f ms longest); guide item paint %.2f ms "
                "median, %.2f ms longest; longest turn (move + paint) %.2f ms\n",
                curves.count(), median(model), longest(model), median(whole), longest(whole),
                median(paint), longest(paint), longest(model) + longest(paint));
    std::printf("  %d moves painted everything while the image was made: %.2f ms median, %.2f ms "
                "longest; %d moves painted from the image: %.2f ms median, %.2f ms longest; "
                "longest turn from the image (move + paint) %.2f ms\n",
                int(paintFull.size()), paintFull.empty() ? 0.0 : median(paintFull),
                longest(paintFull), int(paintImage.size()),
                paintImage.empty() ? 0.0 : median(paintImage), longest(paintImage),
                longest(model) + longest(paintImage));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.guides.debug=false"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--drag"))) {
        dragAmong5000();
        return 0;
    }
    for (int n : {1000, 10000, 100000}) {
        const QByteArray stored = drawing(n);
        std::vector<double> bare, load, rescale, pass, encode;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            QByteArray text;
            PathText::uncompress(stored, &text);
            const auto parsed = PathText::read(text);
            bare.push_back(t.nsecsElapsed() / 1e6);
            if (int(parsed.points.size()) != n)
                std::printf("parsed %lld of %d points\n", qlonglong(parsed.points.size()), n);

            Curves curves;
            curves.setCanvasWidth(640);
            curves.setCanvasHeight(360);
            curves.resetForProject();
            curves.setViewport(640, 360);
            t.restart();
            curves.loadStoredInBackground(stored, {});
            pass.push_back(longestPass([&] { return curves.loaded(); }));
            load.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            curves.setCanvasWidth(1280);
            curves.setCanvasHeight(720);
            curves.refresh();
            pass.back() =
                std::max(pass.back(),
                         longestPass([&] { return !curves.busy() && !curves.operationRunning(); }));
            rescale.push_back(t.nsecsElapsed() / 1e6);
            // What every save asks of the GUI thread for the drawing.
            t.restart();
            (void)curves.pathDataText();
            encode.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf(
            "%6d points: inflate+parse %.1f ms; opened (pool read + model) %.1f ms; "
            "rescaled %.1f ms; longest GUI-thread pass %.1f ms; stored form for a save %.1f ms\n",
            n, median(bare), median(load), median(rescale), median(pass), median(encode));
    }
    dragAmong5000();
    return 0;
}
