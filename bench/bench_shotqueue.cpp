// Capture that never blocks, measured on the real window with a 1080p file camera, each figure
// next to what it is compared with in the same run:
//  - PNG: one 1080p picture written the way shots are (libpng, zlib level 1, "up" filter) vs
//    the image-format plug-in's default PNG writer on the same picture: time and size
//    (targets: <= 0.35x the time at <= 1.25x the size);
//  - ten Return presses 100 ms apart: the longest event-loop pass of the window from the first
//    press until every picture is on disk (target <= 16 ms), and the longest delivery of the
//    capture path itself (a key, a shot's report and all they run), apart from painting the
//    window (which the offscreen platform does in software on this thread);
//  - Return -> the frame in the timeline's model, and -> its thumbnail shown in the timeline
//    (medians), vs the camera's frame period (target: shown within one period, 40 ms at 25 fps);
//  - with --timelapse SECONDS: the time-lapse tool at its shortest interval (30 a minute) into a
//    1280 x 720 project: shots asked for, frames made, and the arrival times of the live pictures
//    the shots came from, each gap against 2 s (target: 60 frames +-1 in two minutes, none lost
//    or duplicated, every gap within 50 ms of 2 s); --busy keeps one core busy meanwhile;
//  - with --soak SHOTS: that many time-lapse shots with one core busy: none lost, and the
//    resident memory at the start, the middle and the end (target: flat).
// Usage: bench_shotqueue [FRAMES_1080_FOLDER] [--timelapse SECONDS] [--busy] [--soak SHOTS]
//                        [--no-png] [--why]   (--why: also name the slowest other deliveries)
// FRAMES_1080_FOLDER holds the JPEGs of make_frames.py (real photographs); without one, frames
// are generated. Under the sanitizer build the times are several times a release build's.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "bench/benchscene.h"
#include "capture/webcamwindow.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "imaging/pngwriter.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace
{

QString makeProject(const QString &dir)
{
    // The default frame settings: a 1280 x 720 crop of the camera picture.
    const QString path = dir + QStringLiteral("/shots.zoxx");
    ProjectLayout::forProjectFile(path).ensureFolders();
    ProjectFile::save(path, ProjectFile::Document());
    return path;
}

// The longest event-loop pass while watched, seen as the longest lateness of a 1 ms timer on the
// GUI thread: the timer cannot fire while anything else runs there.
class PassWatch : public QObject
{
public:
    PassWatch()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last - 1.0);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_tick.start();
    }
    double stop()
    {
        m_tick.stop();
        return std::max(0.0, m_longest);
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// Times every event the GUI thread delivers, so a long pass can be told apart: the capture
// path's own deliveries (keys to the window, the camera's shot reports to the capture item, and
// everything they run) against the rest (painting the window, timers of the interface).
class TimedApp : public QApplication
{
public:
    using QApplication::QApplication;
    bool watching = false;
    double longestCapture = 0;
    double longestCaptureCpu = 0; // the GUI thread's own processor time in that delivery
    long longestCaptureBlocked = 0, longestCapturePreempted = 0; // its context switches
    QByteArray longestCaptureWhat;
    struct Slow {
        double ms;
        QByteArray what;
    };
    std::vector<Slow> others;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // The GUI thread's own passes only (workers deliver their events through here too).
        if (!watching || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const double cpuBefore = threadCpuMs();
        rusage ruBefore{};
        ::getrusage(RUSAGE_THREAD, &ruBefore);
        const int type = int(event->type());
        const QByteArray cls = receiver ? QByteArray(receiver->metaObject()->className()) : "?";
        const bool r = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs() - cpuBefore;
        const QByteArray what = cls + " event " + QByteArray::number(type);
        const bool capture = (type == QEvent::KeyPress || type == QEvent::KeyRelease) ||
                             (type >= 1303 && type <= 1346 && cls == "WebCamWindow");
        if (capture && ms > longestCapture) {
            longestCapture = ms;
            longestCaptureCpu = cpu;
            rusage ru{};
            ::getrusage(RUSAGE_THREAD, &ru);
            longestCaptureBlocked = ru.ru_nvcsw - ruBefore.ru_nvcsw;
            longestCapturePreempted = ru.ru_nivcsw - ruBefore.ru_nivcsw;
            longestCaptureWhat = what;
        } else if (!capture && ms >= 8) {
            others.push_back({ms, what});
        }
        return r;
    }
    void report()
    {
        // Wall time above the thread's own processor time is time the thread waited for a core.
        std::printf("  longest delivery on the capture path: %.1f ms (%s), %.1f ms of it on the "
                    "processor; the thread waited %ld times, was put aside %ld times\n",
                    longestCapture, longestCaptureWhat.constData(), longestCaptureCpu,
                    longestCaptureBlocked, longestCapturePreempted);
        std::sort(others.begin(), others.end(),
                  [](const Slow &a, const Slow &b) { return a.ms > b.ms; });
        for (size_t i = 0; i < others.size() && i < 4; ++i)
            std::printf("  slow delivery elsewhere %.1f ms: %s\n", others[i].ms,
                        others[i].what.constData());
        others.clear();
        longestCapture = 0;
    }

private:
    static double threadCpuMs()
    {
        timespec ts{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    int m_depth = 0;
};

// Runs the event loop, sleeping between events (so it takes no core of its own), until `done`
// or the time is up.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(2);
    if (!done())
        loop.exec();
    return done();
}

void idle(int ms)
{
    waitFor([] { return false; }, ms);
}

void postReturn(QWindow *w)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(w,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : -1;
}

struct Busy {
    std::atomic<bool> on{false};
    std::thread thread;
    void start()
    {
        on = true;
        thread = std::thread([this] {
            volatile unsigned long n = 0;
            while (on)
                n = n + 1;
        });
    }
    ~Busy()
    {
        on = false;
        if (thread.joinable())
            thread.join();
    }
};

void pngFigures(const QImage &source)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    std::vector<double> ours, plugin;
    qsizetype ourSize = 0, pluginSize = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        ourSize = PngWriter::encode(picture).size();
        ours.push_back(t.nsecsElapsed() / 1e6);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        t.restart();
        QImageWriter(&buffer, "PNG").write(picture);
        plugin.push_back(t.nsecsElapsed() / 1e6);
        pluginSize = buffer.size();
    }
    const double o = median(ours), p = median(plugin);
    std::printf("PNG of a 1920x1080 picture: shot writer %.1f ms, %lld bytes; image plug-in's "
                "default %.1f ms, %lld bytes: %.2fx the time (target <= 0.35x) at %.2fx the size "
                "(target <= 1.25x)\n",
                o, (long long)ourSize, p, (long long)pluginSize, p > 0 ? o / p : 0.0,
                pluginSize > 0 ? double(ourSize) / double(pluginSize) : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QML_IMPORT_PATH", ZV_QML_IMPORT_DIR);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false\nqt.*.debug=false"));
    Startup::registerQmlTypes();

    QString folder;
    int lapseSeconds = 0, soakShots = 0;
    bool busyCore = false, png = true, why = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--timelapse") && i + 1 < args.size())
            lapseSeconds = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--soak") && i + 1 < args.size())
            soakShots = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--busy"))
            busyCore = true;
        else if (args.at(i) == QLatin1String("--no-png"))
            png = false;
        else if (args.at(i) == QLatin1String("--why"))
            why = true;
        else
            folder = args.at(i);
    }

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
    QStringList pictures;
    if (!folder.isEmpty()) {
        const QDir frames(folder);
        for (const QString &n :
             frames.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            pictures << frames.absoluteFilePath(n);
    } else {
        std::printf("generating frames...\n");
        std::fflush(stdout);
        writeFrames(dir.filePath("generated"), 60, 1920, 1080);
        const QDir frames(dir.filePath("generated"));
        for (const QString &n :
             frames.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            pictures << frames.absoluteFilePath(n);
    }
    if (pictures.size() < 10) {
        std::fprintf(stderr, "no JPEG frames in %s\n", qPrintable(folder));
        return 2;
    }

    if (png)
        pngFigures(QImage(pictures.first()));

    // The camera ends like an unplugged device at the end of its source: loop the pictures so
    // it outlasts the run (about 30 frames a second).
    const int runSeconds = 60 + lapseSeconds + soakShots * 2;
    const QString loop = dir.filePath("camera");
    QDir().mkpath(loop);
    for (int i = 0; i < runSeconds * 35; ++i)
        QFile::link(pictures.at(i % pictures.size()),
                    QStringLiteral("%1/%2.jpg").arg(loop).arg(i, 5, 10, QLatin1Char('0')));
    const QString sequence = loop + QStringLiteral("/%05d.jpg");
    CommandLine::setActiveCameraSource(sequence);
    qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(sequence));

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    // Keys reach the keyboard document only in the active window (no window manager activates
    // it under a virtual display).
    w.requestActivate();
    waitFor([&] { return w.isActive(); }, 3000);
    idle(500);
    w.projectFileOpen(makeProject(dir.path()));
    waitFor([&] { return w.projectLoaded() && w.framesModel()->loaded(); }, 20000);
    WebcamGlobal *g = w.global();
    FramesModel *f = w.framesModel();
    f->setCaptureMode(Ov::CaptureModeAppend);
    f->setShootMultipleFrames(0);
    waitFor([&] { return !w.rootObject()->property("camerasList").toList().isEmpty(); }, 20000);
    emit g->capturingDeviceConnect();
    if (!waitFor([&] { return g->connected() && g->ready(); }, 30000)) {
        std::fprintf(stderr, "the camera did not connect\n");
        return 1;
    }
    idle(1500);
    auto *item = qobject_cast<WebCamWindow *>(w.capturingDeviceObject().value<QObject *>());
    if (!item) {
        std::fprintf(stderr, "no capture item\n");
        return 1;
    }
    std::vector<qint64> arrivals;
    QObject::connect(item, &WebCamWindow::shotShown, [&](const QVariantMap &shot) {
        arrivals.push_back(shot.value(QStringLiteral("arrival")).toLongLong());
    });
    PassWatch passes;
    auto allWritten = [&] { return g->shotsInProgress() == 0; };

    // The first frame of a project builds what a timeline with frames shows (the captured frame
    // layer, the first delegate): a one-off, taken before the figures.
    {
        const int before = f->framesCount();
        postReturn(&w);
        waitFor([&] { return f->framesCount() > before && allWritten(); }, 30000);
        idle(1000);
    }

    // Ten presses 100 ms apart.
    {
        const int before = f->framesCount();
        passes.start();
        app.watching = true;
        for (int i = 0; i < 10; ++i)
            QTimer::singleShot(100 * i, &w, [&w] { postReturn(&w); });
        waitFor([&] { return f->framesCount() == before + 10 && allWritten(); }, 60000);
        const double longest = passes.stop();
        app.watching = false;
        std::printf("ten Return presses 100 ms apart: %d frames; longest event-loop pass %.1f ms "
                    "(target <= 16 ms)\n",
                    f->framesCount() - before, longest);
        if (why)
            app.report();
        else
            std::printf("  longest delivery on the capture path (keys, shot reports and all they "
                        "run): %.1f ms\n",
                        app.longestCapture);
        std::fflush(stdout);
    }

    // Return -> frame in the model -> its thumbnail shown.
    {
        QQuickItem *view = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("framesView"));
        std::vector<double> toModel, toShown, toRead;
        for (int i = 0; i < 15 && view; ++i) {
            waitFor(allWritten, 30000);
            idle(200);
            const int row = f->framesCount();
            QElapsedTimer t;
            double inModel = -1, shown = -1;
            const auto c1 = QObject::connect(f, &QAbstractItemModel::rowsInserted,
                                             [&] { inModel = t.nsecsElapsed() / 1e6; });
            // Swaps are announced on the render thread when it has one: looked at here.
            const auto c2 = QObject::connect(
                &w, &QQuickWindow::frameSwapped, &w,
                [&] {
                    if (shown >= 0 || inModel < 0)
                        return;
                    QQuickItem *delegate = nullptr;
                    QMetaObject::invokeMethod(
                        view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, row));
                    auto *thumb =
                        delegate ? delegate->findChild<QQuickItem *>(QStringLiteral("capThumb"))
                                 : nullptr;
                    if (thumb && thumb->property("status").toInt() == 1) // Image.Ready
                        shown = t.nsecsElapsed() / 1e6;
                },
                Qt::QueuedConnection);
            const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
            const size_t known = arrivals.size();
            t.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &release);
            waitFor([&] { return shown >= 0; }, 5000);
            QObject::disconnect(c1);
            QObject::disconnect(c2);
            if (inModel >= 0)
                toModel.push_back(inModel);
            if (shown >= 0)
                toShown.push_back(shown);
            if (arrivals.size() > known)
                toRead.push_back(double(arrivals.back() - pressed));
        }
        std::printf("Return -> camera picture read %.1f ms, -> frame in the timeline's model "
                    "%.1f ms, -> its thumbnail shown %.1f ms (medians of %zu; target <= 40 ms, "
                    "one frame period at 25 fps)\n",
                    median(toRead), median(toModel), median(toShown), toShown.size());
        std::fflush(stdout);
    }

    auto runLapse = [&](int seconds, int shotsWanted) {
        waitFor(allWritten, 30000);
        QQuickItem *lapse = w.rootObject()->findChild<QQuickItem *>(QStringLiteral("zeitRaffer"));
        QObject *clock = lapse ? lapse->property("clock").value<QObject *>() : nullptr;
        if (!clock) {
            std::fprintf(stderr, "no time-lapse tool\n");
            return;
        }
        clock->setProperty("unit", 0);
        clock->setProperty("count", 30);
        Busy busy;
        if (busyCore || shotsWanted > 0)
            busy.start();
        const int before = f->framesCount();
        int asked = 0;
        const auto c = QObject::connect(g, &WebcamGlobal::captureFrame, [&] { ++asked; });
        arrivals.clear();
        const long rssStart = residentKb();
        long rssMiddle = -1;
        g->setZeitRafferRunning(true);
        QElapsedTimer t;
        t.start();
        if (shotsWanted > 0) {
            waitFor(
                [&] {
                    if (rssMiddle < 0 && asked >= shotsWanted / 2)
                        rssMiddle = residentKb();
                    return asked >= shotsWanted;
                },
                shotsWanted * 2000 + 60000);
        } else {
            idle(seconds * 1000 - 500); // the last shot is due at seconds - 2 s
        }
        g->setZeitRafferRunning(false);
        const double ran = t.elapsed() / 1000.0;
        waitFor(allWritten, 60000);
        QObject::disconnect(c);
        const long rssEnd = residentKb();
        const int frames = f->framesCount() - before;
        QStringList names;
        for (int i = before; i < f->framesCount(); ++i)
            names << f->get(i).value(QStringLiteral("capFull")).toString();
        const int distinct = int(QSet<QString>(names.begin(), names.end()).size());
        std::vector<double> off;
        int within = 0;
        for (size_t i = 1; i < arrivals.size(); ++i) {
            const double d = std::abs(double(arrivals[i] - arrivals[i - 1]) - 2000.0);
            off.push_back(d);
            within += d <= 50 ? 1 : 0;
        }
        const double worst = off.empty() ? 0 : *std::max_element(off.begin(), off.end());
        std::printf("time-lapse at 30 a minute for %.0f s%s: %d shots asked, %d frames (%d "
                    "distinct pictures); live-picture arrival gaps: %d of %zu within 50 ms of 2 s, "
                    "median %.1f ms off, worst %.1f ms off\n",
                    ran, busy.on ? " with one core busy" : "", asked, frames, distinct, within,
                    off.size(), median(off), worst);
        if (shotsWanted > 0)
            std::printf("soak: resident memory %ld kB at the start, %ld kB half way, %ld kB at the "
                        "end\n",
                        rssStart, rssMiddle, rssEnd);
        std::fflush(stdout);
    };
    if (lapseSeconds > 0)
        runLapse(lapseSeconds, 0);
    if (soakShots > 0)
        runLapse(0, soakShots);

    emit g->capturingDeviceDisconnect();
    waitFor([&] { return !g->connected(); }, 20000);
    return 0;
}
