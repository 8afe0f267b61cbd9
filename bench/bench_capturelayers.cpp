// The capture tab's layer stack on the real window, with real 1080p photographs:
//  - stepping through the frames with onion skin at depth 4: the longest time the GUI thread
//    spends in one event-loop pass per step (target <= 16 ms, never a full decode there), next
//    to the same steps with onion skin off and to the cost of one full 1080p decode;
//  - live-view frames per second reaching the capture window with the whole layer stack
//    (captured layer, onion skin at depth 4, fade flip-flop) against the same window with every
//    layer off (target 1.0x).
// Usage: bench_capturelayers FRAMES_1080_FOLDER [steps] (the JPEGs of make_frames.py). Run it
// on an idle machine; under the sanitizer build the figures are several times a release build's.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "scopes/liveframestore.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "ui/items/notifyer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
QString makeProject(const QString &dir, const QStringList &pictures, int frames)
{
    const QString path = dir + QStringLiteral("/layers.zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("t%1.jpg").arg(i);
        QFile::link(pictures.at(i % pictures.size()), l.capturedDir + f.capFull);
        QFile::link(pictures.at(i % pictures.size()), l.capturedThumbDir + f.capTumb);
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

// One event-loop pass at a time until `done`; returns the longest pass in ms.
double longestPass(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer total;
    total.start();
    double longest = 0;
    QElapsedTimer pass;
    while (total.elapsed() < timeoutMs) {
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
        if (done())
            break;
    }
    return longest;
}

struct Steps {
    double longest = 0;
    double median = 0;
};

Steps step(MainWindow &w, QQuickItem *stack, int steps)
{
    FramesModel *f = w.framesModel();
    std::vector<double> worst;
    for (int i = 0; i < steps; ++i) {
        f->setCurrentIndex(5 + (i % (f->framesCount() - 10)));
        worst.push_back(longestPass(
            [&] { return stack->property("pendingLoads").toInt() == 0 && w.global()->ready(); },
            5000));
        spin(30);
    }
    return {*std::max_element(worst.begin(), worst.end()), median(worst)};
}

double liveFps(WebcamGlobal *g, int ms)
{
    int frames = 0;
    const auto c = QObject::connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail,
                                    [&] { ++frames; });
    spin(500);
    frames = 0;
    QElapsedTimer t;
    t.start();
    spin(ms);
    QObject::disconnect(c);
    Q_UNUSED(g);
    return frames * 1000.0 / double(t.elapsed());
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QML_IMPORT_PATH", ZV_QML_IMPORT_DIR);
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_capturelayers FRAMES_1080_FOLDER [steps]\n");
        return 2;
    }
    const QDir frames(QString::fromLocal8Bit(argv[1]));
    QStringList pictures;
    for (const QString &n : frames.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        pictures << frames.absoluteFilePath(n);
    if (pictures.size() < 10) {
        std::fprintf(stderr, "no JPEG frames in %s\n", argv[1]);
        return 2;
    }
    const int steps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
    // The camera ends like an unplugged device at the end of its source: loop the pictures to
    // 3000 frames so it outlasts the run.
    const QString loop = dir.path() + QStringLiteral("/camera");
    QDir().mkpath(loop);
    for (int i = 0; i < 3000; ++i)
        QFile::link(pictures.at(i % pictures.size()),
                    QStringLiteral("%1/%2.jpg").arg(loop).arg(i, 4, 10, QLatin1Char('0')));
    const QString sequence = loop + QStringLiteral("/%04d.jpg");
    CommandLine::setActiveCameraSource(sequence);
    qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(sequence));

    QElapsedTimer decode;
    decode.start();
    for (int i = 0; i < 5; ++i)
        QImage(pictures.at(i)).isNull();
    const double fullDecode = decode.nsecsElapsed() / 1e6 / 5;

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(500);
    w.projectFileOpen(makeProject(dir.path(), pictures, 60));
    while (!(w.projectLoaded() && w.framesModel()->loaded()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    spin(500);
    WebcamGlobal *g = w.global();
    while (w.rootObject()->property("camerasList").toList().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    emit g->capturingDeviceConnect();
    while (!(g->connected() && g->ready()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    spin(1000);
    QQuickItem *stack = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("onionSkinStack"));
    if (!stack) {
        std::fprintf(stderr, "no onion-skin strip in the window\n");
        return 1;
    }

    g->setStackMode(Ov::NoStack);
    const Steps bare = step(w, stack, steps);
    g->setStackDepth(4);
    g->setStackMode(Ov::StackPast);
    const Steps onion = step(w, stack, steps);
    std::printf(
        "step through 1080p frames (%d steps): onion skin depth 4: longest GUI-thread pass "
        "%.1f ms (median of the per-step worst %.1f ms); onion skin off: %.1f ms (%.1f ms); "
        "one full 1080p decode: %.1f ms (target <= 16 ms)\n",
        steps, onion.longest, onion.median, bare.longest, bare.median, fullDecode);

    g->setStackMode(Ov::NoStack);
    g->setCamboxState(QStringLiteral("liveViewPreviewIsOn"));
    spin(500);
    const double fpsBare = liveFps(g, 5000);
    g->setStackMode(Ov::StackPast);
    g->setFlipFlop(Ov::FadeFlipFlop);
    spin(500);
    const double fpsLayers = liveFps(g, 5000);
    std::printf("live view: %.1f fps with the layer stack (captured, onion skin 4, fade) against "
                "%.1f fps with every layer off: %.2fx (target 1.0x)\n",
                fpsLayers, fpsBare, fpsBare > 0 ? fpsLayers / fpsBare : 0.0);
    g->setFlipFlop(Ov::NoFlipFlop);
    emit g->capturingDeviceDisconnect();
    while (g->connected())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return 0;
}
