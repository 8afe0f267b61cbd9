// The timing tab with the whole interface, on the real window and documents:
//  - playing a 300-frame 1080p range at 60 fps: frames shown per second by the preview and the
//    GUI thread's busy share (its CPU time over the wall time);
//  - the render pane's frame list over 10,000 frames while playback moves the current frame:
//    the longest GUI-thread event-loop pass (target: at most 16 ms), the median, frames drawn;
//  - the guide surface holding 5,000 points: the GUI-thread passes and frames drawn while one
//    point is dragged across it (the pointer rests on it 300 ms, the moves start 50 ms after
//    the press, as a hand's do);
//  - with --video: only a video export (MP4, H.264, the pane's defaults) of 120 1080p frames
//    started from the render pane's Video section, and the GUI thread's passes while it runs
//    (target: at most 16 ms).
// Usage: bench_timingtab [FRAMES_DIR] [--guides | --video] — with --guides only the guide surface
// is measured (on a small project). FRAMES_DIR is a folder of 1080p JPEGs (make_frames.py's
// frames_1080); without one, generated 1080p pictures are used. Run it on an idle machine;
// under the sanitizer build the figures are several times those of a release build. The offscreen
// platform draws no frames: for figures that include drawing, run it on a display (Xvfb) with
// QT_QUICK_BACKEND=software.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "guides/curves.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "preview/rampreview.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <functional>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

QString makeProject(const QString &dir, const QString &name, int frames, const QString &source)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    QStringList pictures;
    if (!source.isEmpty())
        for (const QString &f :
             QDir(source).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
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
    // Thumbnails as capture makes them: without them the timeline would decode full pictures.
    QStringList thumbs;
    for (int i = 0; i < pictures.size(); ++i) {
        const QString t = dir + QStringLiteral("/%1-thumb%2.jpg").arg(name).arg(i);
        QImage(pictures.at(i))
            .scaled(192, 108, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(t, "JPG", 85);
        thumbs << t;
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
        const QString thumb = thumbs.at(i % thumbs.size());
        if (!QFile::link(thumb, l.capturedThumbDir + fr.capTumb))
            QFile::copy(thumb, l.capturedThumbDir + fr.capTumb);
        doc.frames.append(fr);
    }
    ProjectFile::save(path, doc);
    return path;
}

void mouse(QWindow &w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void hover(QWindow &w, QPointF at)
{
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

double longest(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// What the user feels while `step` runs every 16 ms for `ms`: the GUI thread's event-loop
// passes (each step and each processEvents() call, rendering included with the software
// renderer), and how many frames reached the screen meanwhile.
struct Passes {
    std::vector<double> ms;
    int frames = 0;
};
Passes guiPasses(MainWindow &w, int ms, const std::function<void()> &step)
{
    Passes out;
    auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { ++out.frames; });
    QElapsedTimer clock, pass;
    clock.start();
    while (clock.elapsed() < ms) {
        pass.start();
        step();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        out.ms.push_back(pass.nsecsElapsed() / 1e6);
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 16) {
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            out.ms.push_back(pass.nsecsElapsed() / 1e6);
        }
    }
    QObject::disconnect(c);
    return out;
}

// CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Opens the project and waits until all its frames are in the model. The bench's own changes
// to the previous project need no saving (else the window would ask, and keep the old project).
bool openProject(MainWindow &w, const QString &path, int frames)
{
    w.setAllowQuietExit(true);
    if (w.projectFileOpen(path) != Ov::FileIsOk) {
        std::printf("cannot open %s\n", qPrintable(path));
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (!(w.projectLoaded() && w.framesModel()->loaded() &&
             w.framesModel()->framesCount() == frames) &&
           t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    spin(500);
    if (w.framesModel()->framesCount() != frames) {
        std::printf("%s: %d frames loaded, not %d\n", qPrintable(path),
                    w.framesModel()->framesCount(), frames);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool guidesOnly = args.contains(QStringLiteral("--guides"));
    const bool videoOnly = args.contains(QStringLiteral("--video"));
    QString source;
    for (const QString &a : args)
        if (!a.startsWith(QLatin1String("--")))
            source = a;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(300);
    w.global()->setMainTabsState(QStringLiteral("timingUIisOn"));

    FramesModel *f = w.framesModel();
    auto *preview = w.rootObject()->findChild<RamPreview *>(QStringLiteral("ramPreviewItem"));
    if (!preview)
        return 1;
    if (videoOnly) {
        // ---- a video export from the render pane ----
        std::printf("making a 120-frame 1080p project...\n");
        if (!openProject(w, makeProject(dir.path(), QStringLiteral("film"), 120, source), 120))
            return 1;
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(119);
        w.global()->setRenderFileName(QStringLiteral("film"));
        QObject *pane = w.rootObject()->findChild<QObject *>(QStringLiteral("renderPane"));
        QObject *box = w.rootObject()->findChild<QObject *>(QStringLiteral("videoExportBox"));
        if (!pane || !box)
            return 1;
        pane->setProperty("currentTab", 4);
        spin(500);
        QElapsedTimer total;
        total.start();
        QMetaObject::invokeMethod(box, "exportRequested");
        Passes exporting;
        auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { ++exporting.frames; });
        QElapsedTimer pass;
        while ((w.currentRobotJob() != Ov::NoJob || w.lastVideoPath().isEmpty()) &&
               total.elapsed() < 600000) {
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            exporting.ms.push_back(pass.nsecsElapsed() / 1e6);
        }
        QObject::disconnect(c);
        if (w.lastVideoPath().isEmpty()) {
            std::printf("the export did not finish\n");
            return 1;
        }
        std::printf("video export from the window, 120 x 1080p to MP4 in %.1f s: longest "
                    "GUI-thread pass %.1f ms, median %.2f ms, %d frames drawn (target <= 16 ms)\n",
                    total.nsecsElapsed() / 1e9, longest(exporting.ms), median(exporting.ms),
                    exporting.frames);
        w.closeProject();
        return 0;
    }
    if (guidesOnly) {
        if (!openProject(w, makeProject(dir.path(), QStringLiteral("guides"), 12, source), 12))
            return 1;
    } else {
        // ---- playing 300 frames of 1080p at 60 fps ----
        std::printf("making a 300-frame 1080p project...\n");
        if (!openProject(w, makeProject(dir.path(), QStringLiteral("play"), 300, source), 300))
            return 1;
        f->setTimelineFps(60);
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(299);
        f->setLoop(true);
        for (int pass = 0; pass < 2; ++pass) {
            int shown = 0;
            auto c = QObject::connect(preview, &RamPreview::pictureShown, [&] { ++shown; });
            const double cpuBefore = threadCpuSeconds();
            QElapsedTimer total;
            total.start();
            f->play();
            // Let the loop block between events, so the busy share is what the work costs.
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            f->stop();
            const double seconds = total.nsecsElapsed() / 1e9;
            const double cpu = threadCpuSeconds() - cpuBefore;
            QObject::disconnect(c);
            std::printf("%s 300 x 1080p at 60 fps: %.1f frames shown per second, actual fps %d, "
                        "GUI thread busy %.0f %% (its CPU time over the wall time)\n",
                        pass == 0 ? "first pass (cache filling)," : "second pass (cached),",
                        shown / seconds, f->actualFps(), 100.0 * cpu / seconds);
        }

        // ---- the pane's frame list over 10,000 frames ----
        std::printf("making a 10,000-frame project...\n");
        if (!openProject(w, makeProject(dir.path(), QStringLiteral("big"), 10000, source), 10000))
            return 1;
        QObject *tab = w.rootObject()->findChild<QObject *>(QStringLiteral("renderPane"));
        tab->setProperty("currentTab", 3);
        spin(300);
        f->setTimelineFps(60);
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(9999);
        f->play();
        const Passes playing = guiPasses(w, 6000, [] {});
        f->stop();
        // Stepping while stopped: the list scrolls to every current frame.
        int index = 0;
        int pictures = 0;
        auto counted = QObject::connect(preview, &RamPreview::pictureShown, [&] { ++pictures; });

        const Passes stepping = guiPasses(w, 4000, [&] {
            index = (index + 97) % 10000;
            f->setCurrentIndex(index);
        });
        QObject::disconnect(counted);
        std::printf(
            "frame list, 10,000 frames: playing: longest GUI-thread pass %.1f ms, median %.1f ms, "
            "%d frames drawn in 6 s; stepping by 97 every 16 ms: longest pass %.1f ms, median "
            "%.1f ms, %d frames drawn and %d pictures shown in 4 s (target <= 16 ms)\n",
            longest(playing.ms), median(playing.ms), playing.frames, longest(stepping.ms),
            median(stepping.ms), stepping.frames, pictures);
    }

    // ---- the guide surface with 5,000 points ----
    w.global()->setGuidesOn(true);
    Curves *curves = w.curves();
    curves->clearAll();
    spin(200);
    QQuickItem *surface = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("timingGuides"));
    if (!surface)
        return 1;
    const double sw = std::max(100.0, surface->width() - 20),
                 sh = std::max(100.0, surface->height() - 20);
    for (int i = 0; i < 5000; ++i)
        curves->newPoint(i % 50 == 0 ? 0 : 1, 10 + std::fmod(i * 7.3, sw),
                         10 + std::fmod(i * 3.1, sh), i == 4999);
    spin(1500);
    // Markers are made by a Repeater: they hang in the item tree of the surface only. A point
    // in the middle of the picture (the guide tools cover its top left corner).
    QQuickItem *marker = nullptr;
    for (QQuickItem *child : surface->childItems())
        if (child->objectName() == QLatin1String("pathPoint2500"))
            marker = child;
    if (!marker) {
        std::printf("no marker for point 2500\n");
        return 1;
    }
    // The pointer comes to rest on the point, presses, and moves 50 ms later.
    QPointF at = marker->mapToScene(QPointF(marker->width() / 2, marker->height() / 2));
    hover(w, at - QPointF(30, 30));
    spin(50);
    hover(w, at);
    spin(300);
    mouse(w, QEvent::MouseButtonPress, at);
    spin(50);
    // Points repeat across the picture: the one on top under the pointer is the one dragged.
    QQuickItem *grabbed = w.mouseGrabberItem() ? w.mouseGrabberItem()->parentItem() : nullptr;
    const int row = grabbed && grabbed->objectName().startsWith(QLatin1String("pathPoint"))
                        ? grabbed->objectName().mid(9).toInt()
                        : -1;
    if (row < 0) {
        std::printf("the press took no point\n");
        return 1;
    }
    const QVariantMap before = curves->get(row);
    int step = 0;
    const Passes dragging = guiPasses(w, 4000, [&] {
        at += QPointF(step++ % 40 < 20 ? 3 : -3, 1);
        mouse(w, QEvent::MouseMove, at);
    });
    mouse(w, QEvent::MouseButtonRelease, at);
    const QVariantMap after = curves->get(row);
    std::printf(
        "guide surface, %d points: dragging one (it moved by %.0f, %.0f): longest GUI-thread "
        "pass %.1f ms, median %.1f ms, %d frames drawn in 4 s\n",
        curves->count(), after.value("x").toDouble() - before.value("x").toDouble(),
        after.value("y").toDouble() - before.value("y").toDouble(), longest(dragging.ms),
        median(dragging.ms), dragging.frames);
    w.closeProject();
    return 0;
}
