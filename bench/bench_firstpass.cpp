// The first play of a new shot in the timing tab, on the real window and documents: 300 frames
// of 1080p JPEG never shown before (empty memory cache, empty tmp/cache folder) played at 25 fps
// in a 960 x 540 preview. Reports the frames shown on their tick per second, the share of ticks
// whose frame was not ready (dropped: a neighbour was shown), and the same for a second, warm
// pass. With --busy, a thread spins on one core meanwhile (another program at work).
// Usage: bench_firstpass FRAMES_DIR [--busy]
//   FRAMES_DIR: make_frames.py's output (its frames_1080) or a folder of 1080p JPEGs; the
//   frames are cycled through under 300 different names, so every one is new to the preview.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "core/ov.h"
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
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
constexpr int kFrames = 300;

QString makeProject(const QString &dir, const QString &source)
{
    const QString path = dir + QStringLiteral("/first.zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    QDir src(source);
    if (src.exists(QStringLiteral("frames_1080")))
        src.cd(QStringLiteral("frames_1080"));
    const QStringList jpegs = src.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (jpegs.isEmpty())
        return {};
    // Thumbnails as capture makes them, so the timeline does not decode the pictures.
    const QImage thumb = QImage(src.filePath(jpegs.first())).scaled(192, 108);
    ProjectFile::Document doc;
    for (int i = 0; i < kFrames; ++i) {
        ProjectFile::Frame fr;
        fr.capFull = QStringLiteral("f%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        fr.capTumb = QStringLiteral("t%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        const QString from = src.filePath(jpegs.at(i % jpegs.size()));
        if (!QFile::link(from, l.capturedDir + fr.capFull))
            QFile::copy(from, l.capturedDir + fr.capFull);
        thumb.save(l.capturedThumbDir + fr.capTumb, "JPG", 85);
        doc.frames.append(fr);
    }
    ProjectFile::save(path, doc);
    return path;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

struct Pass {
    int ticks = 0, onTime = 0, dropped = 0;
    double seconds = 0;
};

Pass play(FramesModel *f, RamPreview *preview)
{
    Pass p;
    auto c = QObject::connect(preview, &RamPreview::playbackFrame,
                              [&](const QString &wanted, const QString &shown) {
                                  ++p.ticks;
                                  if (wanted == shown)
                                      ++p.onTime;
                              });
    QElapsedTimer t;
    f->play();
    while (!f->playing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.start();
    QEventLoop loop;
    QObject::connect(f, &FramesModel::playingChanged, &loop, [&] {
        if (!f->playing())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    p.seconds = t.nsecsElapsed() / 1e9;
    p.dropped = preview->droppedFrames();
    QObject::disconnect(c);
    return p;
}

void report(const char *what, const Pass &p)
{
    std::printf("%s: %d ticks in %.2f s; %.1f frames shown on their tick per second; "
                "%d dropped (%.1f %%)\n",
                what, p.ticks, p.seconds, p.onTime / std::max(0.001, p.seconds), p.dropped,
                p.ticks ? 100.0 * p.dropped / p.ticks : 0.0);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_firstpass FRAMES_DIR [--busy]\n");
        return 2;
    }
    const bool busy = argc > 2 && QByteArray(argv[2]) == "--busy";
    Startup::registerQmlTypes();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
    const QString project = makeProject(dir.path(), QString::fromLocal8Bit(argv[1]));
    if (project.isEmpty()) {
        std::fprintf(stderr, "no JPEG frames in %s\n", argv[1]);
        return 2;
    }

    std::atomic<bool> spinning{busy};
    std::thread spinner([&] {
        volatile unsigned long n = 0;
        while (spinning.load(std::memory_order_relaxed))
            n = n + 1;
    });

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.setAllowQuietExit(true);
    w.resize(1280, 800);
    w.show();
    spin(300);
    if (w.projectFileOpen(project) != Ov::FileIsOk)
        return 1;
    QElapsedTimer t;
    t.start();
    while (!(w.projectLoaded() && w.framesModel()->loaded() &&
             w.framesModel()->framesCount() == kFrames) &&
           t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    FramesModel *f = w.framesModel();
    auto *preview = w.rootObject()->findChild<RamPreview *>(QStringLiteral("ramPreviewItem"));
    if (!preview || f->framesCount() != kFrames)
        return 1;
    // A second after loading the timeline goes to the last frame; meanwhile the preview reads
    // ahead. Both are done with before the measured pass starts from nothing.
    t.restart();
    while (f->currentIndex() != kFrames - 1 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f->setTimelineFps(25);
    f->setTimelineRangeStart(0);
    f->setTimelineRangeEnd(kFrames - 1);
    f->setLoop(false);
    f->setPlayDirection(Ov::Forward);
    // The timing tab opens on the new shot and play is pressed at once.
    w.global()->setMainTabsState(QStringLiteral("timingUIisOn"));
    w.global()->setRamPreviewWidth(960);
    w.global()->setRamPreviewHeight(540);
    spin(300);
    preview->clearCache();
    spin(300);
    const QString cacheDir =
        QFileInfo(project).absolutePath() + QStringLiteral("/first_files/tmp/cache");
    QDir(cacheDir).removeRecursively();
    const int copiesBefore = int(QDir(cacheDir).entryList(QDir::Files).size());
    const Pass first = play(f, preview);
    std::printf("first pass of %d fresh 1080p JPEG frames at 25 fps, preview %dx%d%s "
                "(disk-cache copies before: %d)\n",
                kFrames, int(preview->width()), int(preview->height()),
                busy ? ", one core kept busy" : "", copiesBefore);
    report("  first pass", first);
    f->setCurrentIndex(0);
    spin(3000);
    report("  second pass", play(f, preview));
    spinning = false;
    spinner.join();

    // Warm playback at 60 fps, looping over the cached range for 10 s: the process's processor
    // use (every thread) as a share of one core.
    f->setTimelineFps(60);
    f->setLoop(true);
    f->setCurrentIndex(0);
    spin(3000);
    int ticks = 0, onTime = 0;
    auto c = QObject::connect(preview, &RamPreview::playbackFrame,
                              [&](const QString &wanted, const QString &shown) {
                                  ++ticks;
                                  if (wanted == shown)
                                      ++onTime;
                              });
    f->play();
    while (!f->playing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    f->stop();
    QObject::disconnect(c);
    std::printf("warm playback at 60 fps for %.1f s: %.1f frames shown on their tick per second "
                "(%d ticks, %d dropped), processor use %.0f %% of one core (whole process)\n",
                seconds, onTime / seconds, ticks, preview->droppedFrames(), 100.0 * cpu / seconds);
    w.closeProject();
    return 0;
}
