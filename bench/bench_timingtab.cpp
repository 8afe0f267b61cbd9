// The timing tab with the whole interface, on the real window and documents:
//  - playing a 300-frame 1080p range at 60 fps: frames shown per second by the preview and the
//    GUI thread's busy share (time between waking up and blocking again);
//  - the render pane's frame list over 10,000 frames while playback moves the current frame:
//    the longest gap between two rendered frames (target: at most 16 ms) and the median;
//  - the guide surface holding 5,000 points: the gaps between rendered frames while one point
//    is dragged across it.
// Usage: bench_timingtab [FRAMES_DIR] — a folder of 1080p JPEGs (make_frames.py's
// frames_1080); without one, generated 1080p pictures are used. Run it on an idle machine;
// under the sanitizer build the figures are several times those of a release build.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "guides/curves.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "preview/rampreview.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>
#include <functional>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString makeProject(const QString &dir, const QString &name, int frames, const QString &source)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    QStringList pictures;
    if (!source.isEmpty())
        for (const QString &f : QDir(source).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            pictures << QDir(source).filePath(f);
    if (pictures.isEmpty()) {
        for (int i = 0; i < 12; ++i) {
            QImage img(1920, 1080, QImage::Format_RGB32);
            QPainter p(&img);
            QLinearGradient g(0, 0, 1920, 1080);
            g.setColorAt(0, QColor::fromHsv(i * 30, 200, 220));
            g.setColorAt(1, QColor::fromHsv((i * 30 + 120) % 360, 180, 90));
            p.fillRect(img.rect(), g);
            p.end();
            const QString f = dir + QStringLiteral("/src%1.jpg").arg(i);
            img.save(f, "JPG", 90);
            pictures << f;
        }
    }
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame fr;
        fr.capFull = QStringLiteral("f%1.jpg").arg(i);
        fr.capTumb = QStringLiteral("t%1.jpg").arg(i);
        // Hard links keep a 10,000-frame project small; a copy where links are refused.
        const QString from = pictures.at(i % pictures.size());
        if (!QFile::link(from, l.capturedDir + fr.capFull))
            QFile::copy(from, l.capturedDir + fr.capFull);
        doc.frames.append(fr);
    }
    ProjectFile::save(path, doc);
    return path;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void mouse(QWindow &w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

double longest(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Gaps between rendered frames while `work` runs for `ms`.
std::vector<double> frameGaps(MainWindow &w, int ms, const std::function<void()> &step)
{
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            gaps.push_back((now - last) / 1e6);
        last = now;
    });
    while (clock.elapsed() < ms) {
        step();
        spin(16);
    }
    QObject::disconnect(c);
    return gaps;
}

bool openProject(MainWindow &w, const QString &path)
{
    w.projectFileOpen(path);
    QElapsedTimer t;
    t.start();
    while (!(w.projectLoaded() && w.framesModel()->loaded()) && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    spin(500);
    return w.projectLoaded();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(300);
    w.global()->setMainTabsState(QStringLiteral("timingUIisOn"));

    // ---- playing 300 frames of 1080p at 60 fps ----
    std::printf("making a 300-frame 1080p project...\n");
    if (!openProject(w, makeProject(dir.path(), QStringLiteral("play"), 300, source)))
        return 1;
    FramesModel *f = w.framesModel();
    auto *preview = w.rootObject()->findChild<RamPreview *>(QStringLiteral("ramPreviewItem"));
    if (!preview)
        return 1;
    f->setTimelineFps(60);
    f->setTimelineRangeStart(0);
    f->setTimelineRangeEnd(299);
    f->setLoop(true);
    for (int pass = 0; pass < 2; ++pass) {
        int shown = 0;
        auto c = QObject::connect(preview, &RamPreview::pictureShown, [&] { ++shown; });
        qint64 busy = 0;
        QElapsedTimer busyClock;
        auto *dispatcher = QAbstractEventDispatcher::instance();
        auto a = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { busyClock.start(); });
        auto b = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (busyClock.isValid())
                busy += busyClock.nsecsElapsed();
            busyClock.invalidate();
        });
        QElapsedTimer total;
        total.start();
        f->play();
        // Let the loop block between events so the busy share is measured, not forced to 100 %.
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        f->stop();
        const double seconds = total.nsecsElapsed() / 1e9;
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(c);
        std::printf("%s 300 x 1080p at 60 fps: %.1f frames shown per second, actual fps %d, "
                    "GUI thread busy %.0f %%\n",
                    pass == 0 ? "first pass (cache filling)," : "second pass (cached),",
                    shown / seconds, f->actualFps(), 100.0 * busy / 1e9 / seconds);
    }

    // ---- the pane's frame list over 10,000 frames ----
    std::printf("making a 10,000-frame project...\n");
    if (!openProject(w, makeProject(dir.path(), QStringLiteral("big"), 10000, source)))
        return 1;
    QObject *tab = w.rootObject()->findChild<QObject *>(QStringLiteral("renderPane"));
    tab->setProperty("currentTab", 3);
    spin(300);
    f->setTimelineFps(60);
    f->setTimelineRangeStart(0);
    f->setTimelineRangeEnd(9999);
    f->play();
    const auto playGaps = frameGaps(w, 6000, [] {});
    f->stop();
    // Stepping while stopped: the list scrolls to every current frame.
    int index = 0;
    const auto stepGaps = frameGaps(w, 4000, [&] {
        index = (index + 97) % 10000;
        f->setCurrentIndex(index);
    });
    std::printf("frame list, 10,000 frames: playing longest gap %.1f ms, median %.1f ms; "
                "stepping longest gap %.1f ms, median %.1f ms (target <= 16 ms)\n",
                longest(playGaps), median(playGaps), longest(stepGaps), median(stepGaps));

    // ---- the guide surface with 5,000 points ----
    w.global()->setGuidesOn(true);
    Curves *curves = w.curves();
    curves->clearAll();
    spin(200);
    QQuickItem *surface = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("timingGuides"));
    if (!surface)
        return 1;
    const double sw = std::max(100.0, surface->width() - 20), sh = std::max(100.0, surface->height() - 20);
    for (int i = 0; i < 5000; ++i)
        curves->newPoint(i % 50 == 0 ? 0 : 1, 10 + std::fmod(i * 7.3, sw), 10 + std::fmod(i * 3.1, sh),
                         i == 4999);
    spin(1500);
    // Markers are made by a Repeater: they hang in the item tree of the surface only.
    QQuickItem *marker = nullptr;
    for (QQuickItem *child : surface->childItems())
        if (child->objectName() == QLatin1String("pathPoint0"))
            marker = child;
    if (!marker) {
        std::printf("no marker for point 0\n");
        return 1;
    }
    QPointF at = marker->mapToScene(QPointF(marker->width() / 2, marker->height() / 2));
    mouse(w, QEvent::MouseButtonPress, at);
    int step = 0;
    const auto dragGaps = frameGaps(w, 4000, [&] {
        at += QPointF(step++ % 40 < 20 ? 3 : -3, 1);
        mouse(w, QEvent::MouseMove, at);
    });
    mouse(w, QEvent::MouseButtonRelease, at);
    std::printf("guide surface, %d points: dragging one, longest gap %.1f ms, median %.1f ms\n",
                curves->count(), longest(dragGaps), median(dragGaps));
    w.closeProject();
    return 0;
}
