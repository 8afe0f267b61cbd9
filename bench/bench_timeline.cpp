// The main window's timeline with large projects, on the real window and documents:
//  - opening a 10,000-frame project until the strip shows frames (the overview is one item);
//  - scrolling the strip frame by frame across 10,000 frames: the longest gap between two
//    rendered frames (target: at most 16 ms) and the median gap;
//  - the GUI thread's time for one shot at 1,000 and 10,000 frames (frame appended, project
//    file snapshot queued, timeline reactions), next to the time the same project file takes to
//    write on the GUI thread, which is what each shot used to cost.
// Usage: bench_timeline [frames] (default 10000). Run it on an idle machine; under the sanitizer
// build the figures are several times those of a release build.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "capture/capturedframerecorder.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
QString makeProject(const QString &dir, const QString &name, int frames)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    QImage thumb(90, 60, QImage::Format_RGB32);
    thumb.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    thumb.save(&buf, "JPG");
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("t%1.jpg").arg(i);
        QFile t(l.capturedThumbDir + f.capTumb);
        if (t.open(QIODevice::WriteOnly))
            t.write(bytes);
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    const int frames = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));

    std::printf("making a %d-frame project...\n", frames);
    const QString path = makeProject(dir.path(), QStringLiteral("big"), frames);

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(300);
    FramesModel *f = w.framesModel();
    QQuickItem *view = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("framesView"));

    QElapsedTimer open;
    open.start();
    w.projectFileOpen(path);
    while (!(w.projectLoaded() && f->loaded() && view && view->property("count").toInt() == frames))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 loaded = open.elapsed();
    // Usable: the strip has painted its first frames.
    bool swapped = false;
    auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    std::printf("open %d frames: %lld ms to loaded, %lld ms to a painted strip\n", frames, loaded,
                open.elapsed());
    spin(1200);

    // Scrolling: one frame per step, as the wheel does, every 16 ms.
    QObject *timeline = w.rootObject()->findChild<QObject *>(QStringLiteral("timelineDocument"));
    QMetaObject::invokeMethod(timeline, "scrollToStart");
    spin(200);
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            gaps.push_back((now - last) / 1e6);
        last = now;
    });
    const int steps = std::min(600, frames - 20);
    QElapsedTimer stepClock;
    std::vector<double> stepCost;
    for (int i = 0; i < steps; ++i) {
        stepClock.start();
        QMetaObject::invokeMethod(timeline, "wheelStep", Q_ARG(QVariant, QVariant(120)));
        stepCost.push_back(stepClock.nsecsElapsed() / 1e6);
        spin(16);
    }
    // Then jumps across the whole strip, as the overview and End key do.
    for (int i = 0; i < 20; ++i) {
        QMetaObject::invokeMethod(timeline, i % 2 ? "scrollToStart" : "scrollToEnd");
        spin(16);
    }
    QObject::disconnect(c);
    std::printf("scroll %d steps over %d frames: longest frame gap %.1f ms, median %.1f ms, "
                "longest step on the GUI thread %.1f ms (target <= 16 ms)\n",
                steps, frames, gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()),
                median(gaps), *std::max_element(stepCost.begin(), stepCost.end()));

    // One shot's GUI-thread work at this size and at 1,000 frames.
    auto shotCost = [&](int atFrames) {
        while (f->framesCount() > atFrames)
            f->removeSingleFrame(f->last(), false, false);
        spin(300);
        std::vector<double> costs, syncWrite;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            w.global()->setUnsavedCapturedTumb(QStringLiteral("t0.jpg"));
            w.global()->setUnsavedCapturedFull(QStringLiteral("shot%1.jpg").arg(i));
            f->appendFrame(CapturedFrameRecorder::frameRecord(QStringLiteral("t0.jpg"),
                                                              QStringLiteral("shot%1.jpg").arg(i)),
                           true, -1, true, false);
            // The handlers run inside appendFrame; pending queued work is counted too.
            QCoreApplication::processEvents();
            costs.push_back(t.nsecsElapsed() / 1e6);
            spin(120);
            w.project()->flushWrites();
            // What the shot used to cost on the GUI thread: the whole file written there.
            ProjectFile::Document doc;
            for (int k = 0; k < f->framesCount(); ++k) {
                ProjectFile::Frame fr;
                fr.capFull = f->get(k).value(QStringLiteral("capFull")).toString();
                fr.capTumb = f->get(k).value(QStringLiteral("capTumb")).toString();
                doc.frames.append(fr);
            }
            QElapsedTimer s;
            s.start();
            ProjectFile::save(dir.path() + QStringLiteral("/sync.zoxx"), doc);
            syncWrite.push_back(s.nsecsElapsed() / 1e6);
        }
        std::printf("one shot at %d frames: GUI thread %.1f ms median, %.1f ms max; "
                    "the file written on the GUI thread would add %.1f ms\n",
                    f->framesCount(), median(costs), *std::max_element(costs.begin(), costs.end()),
                    median(syncWrite));
    };
    shotCost(frames);
    shotCost(std::min(frames, 1000));
    w.closeProject();
    return 0;
}
