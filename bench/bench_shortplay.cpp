// Short play on the real window with a 1080p file camera and 1080p frames:
//  - after a shot, the key "L" -> the first frame of the play shown by the capture tab's frame
//    layer (median over the runs), against one frame period at the timeline's 25 fps (target:
//    within one period);
//  - the gaps between the frames the layer showed during the plays, against the period.
// Every run takes a shot first (its picture on disk), then plays the last 6 frames.
// Usage: bench_shortplay [FRAMES_1080_FOLDER] [runs]   (the JPEGs of make_frames.py; without
// one, frames are generated). Under the sanitizer build the times are several times a release
// build's.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "bench/benchscene.h"
#include "core/commandline.h"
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
#include <QFileInfo>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

QString makeProject(const QString &dir, const QStringList &pictures, int frames)
{
    const QString path = dir + QStringLiteral("/shortplay.zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("t%1.jpg").arg(i);
        QFile::copy(pictures.at(i % pictures.size()), l.capturedDir + f.capFull);
        QFile::copy(pictures.at(i % pictures.size()), l.capturedThumbDir + f.capTumb);
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

void key(QWindow &w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QML_IMPORT_PATH", ZV_QML_IMPORT_DIR);
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 15;
    QStringList pictures;
    if (given.isEmpty()) {
        std::printf("generating frames...\n");
        std::fflush(stdout);
        writeFrames(dir.path() + QStringLiteral("/frames"), 24, 1920, 1080);
    }
    const QDir frames(given.isEmpty() ? dir.path() + QStringLiteral("/frames") : given);
    for (const QString &n : frames.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        pictures << frames.absoluteFilePath(n);
    if (pictures.size() < 10) {
        std::fprintf(stderr, "no JPEG frames in %s\n", qPrintable(frames.path()));
        return 2;
    }
    const QString loop = dir.path() + QStringLiteral("/camera");
    QDir().mkpath(loop);
    for (int i = 0; i < 20000; ++i)
        QFile::link(pictures.at(i % pictures.size()),
                    QStringLiteral("%1/%2.jpg").arg(loop).arg(i, 4, 10, QLatin1Char('0')));
    const QString sequence = loop + QStringLiteral("/%04d.jpg");
    CommandLine::setActiveCameraSource(sequence);
    qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(sequence));

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(500);
    w.projectFileOpen(makeProject(dir.path(), pictures, 20));
    waitFor([&] { return w.projectLoaded() && w.framesModel()->loaded(); }, 30000);
    WebcamGlobal *g = w.global();
    FramesModel *f = w.framesModel();
    waitFor([&] { return !w.rootObject()->property("camerasList").toList().isEmpty(); }, 10000);
    emit g->capturingDeviceConnect();
    if (!waitFor([&] { return g->connected() && g->ready(); }, 30000)) {
        std::fprintf(stderr, "the file camera did not connect\n");
        return 1;
    }
    auto *layer = w.rootObject()->findChild<RamPreview *>(QStringLiteral("capturedLayerPreview"));
    if (!layer) {
        std::fprintf(stderr, "no frame layer in the window\n");
        return 1;
    }
    g->setCamboxState(QStringLiteral("liveViewPreviewIsOn"));
    g->setStackDepth(4);
    g->setStackMode(Ov::StackPast);
    f->setTimelineFps(25.0);
    f->setShortPlayFrames(6);
    f->setCaptureMode(Ov::CaptureModeAppend);
    f->setShootMultipleFrames(0);
    const double period = 1000.0 / f->timelineFps();

    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, QString>> shown;
    QObject::connect(layer, &RamPreview::pictureShown, layer, [&] {
        shown.push_back({clock.elapsed(), QFileInfo(layer->shownImageName()).fileName()});
    });

    auto shoot = [&] {
        // The capture command takes a press only while the layers are ready.
        waitFor([&] { return g->ready(); }, 20000);
        const int before = f->framesCount();
        emit g->doCaptureFrame();
        // Under the sanitizer build a 1080p PNG takes seconds to write.
        return waitFor(
            [&] {
                return f->framesCount() == before + 1 && g->shotsInProgress() == 0 && g->ready();
            },
            120000);
    };
    // The camera takes shots once its live loop runs, a moment after it is ready.
    spin(2000);
    // A capture session warms the caches as it goes.
    for (int i = 0; i < 6; ++i)
        if (!shoot())
            std::fprintf(stderr, "warm-up shot %d did not land\n", i);
    spin(500);

    std::vector<double> first, gaps;
    for (int r = 0; r < runs; ++r) {
        if (!shoot()) {
            std::fprintf(
                stderr,
                "a shot did not land (frames %d, shots in progress %d, ready %d, loaded %d)\n",
                f->framesCount(), g->shotsInProgress(), int(g->ready()), int(w.projectLoaded()));
            return 1;
        }
        spin(300);
        const int last = f->last();
        const QString wanted = f->get(last - 5).value(QStringLiteral("capFull")).toString();
        shown.clear();
        const qint64 pressed = clock.elapsed();
        key(w, Qt::Key_L);
        if (!f->shortPlaying()) {
            std::fprintf(stderr, "run %d: L did not start a short play\n", r);
            continue;
        }
        // The first frame counts whenever it comes: a slow build may show it after the play.
        auto firstShown = [&] {
            for (const auto &s : shown)
                if (s.second == wanted)
                    return true;
            return false;
        };
        waitFor([&] { return firstShown() || clock.elapsed() - pressed > 5000; }, 6000);
        if (!waitFor([&] { return !f->shortPlaying(); }, 10000)) {
            std::fprintf(stderr, "the short play did not end\n");
            return 1;
        }
        spin(100);
        qint64 at = -1;
        for (const auto &s : shown)
            if (s.second == wanted) {
                at = s.first;
                break;
            }
        if (at < 0) {
            QStringList names;
            for (const auto &x : shown)
                names << QStringLiteral("%1:%2").arg(x.first - pressed).arg(x.second);
            std::fprintf(stderr, "run %d: the first frame (%s) was never shown: %s\n", r,
                         qPrintable(wanted), qPrintable(names.join(u' ')));
            continue;
        }
        first.push_back(double(at - pressed));
        for (size_t i = 1; i < shown.size(); ++i)
            if (shown[i].first <= pressed + qint64(6 * period))
                gaps.push_back(double(shown[i].first - shown[i - 1].first));
    }
    std::printf("\n[short play of the last 6 1080p frames after a shot, %d runs]\n",
                int(first.size()));
    std::printf(
        "  L -> first frame shown: median %.1f ms, worst %.1f ms (one period %.0f ms: %s)\n",
        median(first), first.empty() ? 0.0 : *std::max_element(first.begin(), first.end()), period,
        median(first) <= period ? "within" : "OVER");
    std::printf("  gaps between frames shown: median %.1f ms, longest %.1f ms (period %.0f ms)\n",
                median(gaps), gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()),
                period);
    emit g->capturingDeviceDisconnect();
    waitFor([&] { return !g->connected(); }, 10000);
    return 0;
}
