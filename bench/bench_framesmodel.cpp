// Frames model at 1,000 and 10,000 frames, with a list view attached as the timeline has one.
// For each operation it prints the time taken at both sizes, the growth ratio (10x the frames
// should cost at most ~12x: linear), and for the bulk actions the longest single event-loop
// turn (at most 16 ms, or the interface misses a frame).
//
// Usage: bench_framesmodel [--no-view]
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/ov.h"
#include "model/framesmodel.h"

namespace
{

bool g_withView = true;
QString g_qml;

// Watches the event loop: a zero-interval timer notes the gap between its own firings, which
// is how long the loop was away doing something else (one slice of a bulk action, say).
class TurnProbe : public QObject
{
public:
    TurnProbe()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        // The first gap runs from the start of the action to the probe's first turn.
        m_longest = 0;
        m_last = 0;
        m_clock.start();
        m_timer.start();
    }
    double stopMs()
    {
        // The last stretch: from the probe's last turn to the end of the action.
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

struct Bench {
    std::unique_ptr<FramesModel> model;
    std::unique_ptr<QQuickView> view;

    explicit Bench(int frames, const QString &capDir = QString())
    {
        model = std::make_unique<FramesModel>();
        if (!capDir.isEmpty())
            model->frameDirs().insert(QStringLiteral("capFull"), capDir);
        for (int i = 0; i < frames; ++i)
            model->appendFrame(
                {{QStringLiteral("capFull"), QStringLiteral("p%1.jpg").arg(i / 3 % 100)},
                 {QStringLiteral("capTumb"), QStringLiteral("t%1.jpg").arg(i)}},
                false, -1, false);
        model->setLoaded(true);
        attachView();
    }
    void attachView()
    {
        if (!g_withView)
            return;
        view = std::make_unique<QQuickView>();
        view->rootContext()->setContextProperty(QStringLiteral("framesModel"), model.get());
        view->setSource(QUrl::fromLocalFile(g_qml));
        view->show();
        QCoreApplication::processEvents();
    }
    ~Bench()
    {
        view.reset();
        model.reset();
    }
    FramesModel *operator->() const { return model.get(); }
};

void waitIdle(FramesModel &m)
{
    while (m.currentAction() != Ov::ActNoAction || m.staticnessSearchRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Figure {
    double ms = 0;
    double longestTurnMs = -1; // -1: runs in one call, no event loop involved
};

using Run = std::function<Figure(int frames)>;

Figure timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, -1};
}

Figure timedInLoop(FramesModel &m, const std::function<void()> &start)
{
    TurnProbe probe;
    probe.start();
    QElapsedTimer t;
    t.start();
    start();
    waitIdle(m);
    const double ms = t.nsecsElapsed() / 1e6;
    const double turn = probe.stopMs();
    return {ms, turn};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.frames.debug=false"));
    g_withView = !app.arguments().contains(QStringLiteral("--no-view"));

    QTemporaryDir dir;
    g_qml = dir.filePath(QStringLiteral("Timeline.qml"));
    {
        QFile file(g_qml);
        file.open(QIODevice::WriteOnly);
        file.write(
            "import QtQuick\nListView { width: 1200; height: 90; orientation: ListView.Horizontal\n"
            "  model: framesModel\n  delegate: Rectangle { required property string capTumb;"
            " required property bool ingroup; required property int index\n"
            "    width: 60; height: 90; color: ingroup ? 'orange' : 'grey'\n"
            "    Text { text: capTumb } } }\n");
    }
    // Pictures for the missing-file half of the staticness search: every frame's file exists.
    const QString pics = dir.filePath(QStringLiteral("pics")) + QLatin1Char('/');
    QDir().mkpath(pics);
    for (int i = 0; i < 100; ++i) {
        QFile file(pics + QStringLiteral("p%1.jpg").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }

    const std::vector<std::pair<const char *, Run>> runs{
        {"append all (with undo steps)",
         [](int n) {
             Bench b(0);
             return timed([&] {
                 for (int i = 0; i < n; ++i)
                     b->appendFrame({{QStringLiteral("capFull"), QStringLiteral("x.jpg")}});
             });
         }},
        {"select all + delete",
         [](int n) {
             Bench b(n);
             return timedInLoop(*b.model, [&] {
                 b->selectAll();
                 b->actionOnSelectedFrames(Ov::ActDelete);
             });
         }},
        {"duplicate 1,000",
         [](int n) {
             Bench b(n);
             b->addRangeToGroup(0, 999);
             return timedInLoop(*b.model,
                                [&] { b->actionOnSelectedFrames(Ov::ActDuplicateFrames); });
         }},
        {"move 1,000",
         [](int n) {
             Bench b(n);
             const int step = n / 1000;
             for (int i = 0; i < n; i += step)
                 b->switchSelectionOnSingleFrame(i);
             b->setCurrentIndex(n / 2 + 1);
             return timedInLoop(*b.model, [&] { b->actionOnSelectedFrames(Ov::ActMoveFrames); });
         }},
        {"300 undos + 300 redos",
         [](int n) {
             Bench b(n);
             for (int i = 0; i < 300; ++i)
                 b->moveSingleFrame((i * 37) % n, (i * 101) % n);
             return timed([&] {
                 for (int i = 0; i < 300; ++i)
                     b->undo();
                 for (int i = 0; i < 300; ++i)
                     b->redo();
             });
         }},
        {"staticness search (pictures present)",
         [&pics](int n) {
             Bench b(n, pics);
             return timedInLoop(*b.model, [&] { b->searchStaticness(-1, -1); });
         }},
        {"one playback tick",
         [](int n) {
             Bench b(n);
             b->setTimelineFps(0.01);
             b->setTimelineRangeEnd(n - 1);
             b->play();
             while (!b->playing())
                 QCoreApplication::processEvents();
             const int ticks = 2000;
             Figure f = timed([&] {
                 for (int i = 0; i < ticks; ++i)
                     b->moveIndex();
             });
             f.ms /= ticks;
             b->stop();
             return f;
         }},
    };

    std::printf("frames model, %s\n", g_withView ? "list view attached" : "no view");
    std::printf("%-38s %12s %12s %7s %14s %14s\n", "operation", "1,000 (ms)", "10,000 (ms)",
                "ratio", "turn 1k (ms)", "turn 10k (ms)");
    bool ok = true;
    // Best of five for the time and the median of the five runs' longest turns: the machine is
    // shared, and a preempted run says nothing about the model.
    auto measure = [](const Run &run, int frames) {
        std::vector<double> turns;
        Figure best = run(frames);
        turns.push_back(best.longestTurnMs);
        for (int k = 1; k < 5; ++k) {
            const Figure f = run(frames);
            best.ms = std::min(best.ms, f.ms);
            turns.push_back(f.longestTurnMs);
        }
        std::sort(turns.begin(), turns.end());
        best.longestTurnMs = turns[turns.size() / 2];
        return best;
    };
    for (const auto &[name, run] : runs) {
        const Figure small = measure(run, 1000);
        const Figure large = measure(run, 10000);
        const double ratio = small.ms > 0 ? large.ms / small.ms : 0;
        std::printf("%-38s %12.4f %12.4f %7.2f", name, small.ms, large.ms, ratio);
        if (large.longestTurnMs >= 0)
            std::printf(" %14.2f %14.2f\n", small.longestTurnMs, large.longestTurnMs);
        else
            std::printf(" %14s %14s\n", "-", "-");
        std::fflush(stdout);
        if (ratio > 12 || large.longestTurnMs > 16)
            ok = false;
    }
    std::printf("targets (ratio <= 12, longest turn <= 16 ms): %s\n", ok ? "met" : "NOT met");
    return 0;
}
