// The pace of the live view from the file camera source, on real photographs:
//  - the decode of one 1080p JPEG frame by OpenCV against libjpeg-turbo, and the file source's
//    own read of one frame;
//  - frames per second reaching the capture window from a 30 fps 1080p sequence, with one core
//    busy elsewhere (target: the source's 30), with both busy, and on an idle machine;
//  - the largest gap between live frames while a 4K shot with grey and turn is written, against
//    the usual gap (target: at most 1.5x).
// Usage: bench_liveview FRAMES_1080_FOLDER [runs]
//   where the folder holds the JPEG frames written by make_frames.py (frames_1080/); they are
//   looped to 600 frames so no source runs out during a measurement.
#include "bench/benchevents.h"
#include "bench/benchfigures.h"
#include "scopes/liveframestore.h"
#include "capture/webcamevent.h"
#include "capture/webcamliveviewthread.h"
#include "capture/webcamwindow.h"
#include "core/commandline.h"
#include "imaging/jpegwriter.h"
#include "model/webcamglobal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{

// At the source's 30 fps, 600 frames last 20 s, longer than the 0.7 s settle plus the 6 s count
// that liveFps spends on one source.
constexpr int kLoopedFrames = 600;

// Links 0000.jpg ... 0599.jpg to the given pictures in turn; returns the sequence pattern.
QString loopTo600(const QStringList &pictures, const QString &dir)
{
    QDir().mkpath(dir);
    // Pictures are reused in turn by index modulo their count: with 7 pictures, 0007.jpg links to
    // picture 0 and 0599.jpg to picture 4. The count must not be zero, which main checks before
    // the first call.
    for (int i = 0; i < kLoopedFrames; ++i)
        QFile::link(pictures.at(i % pictures.size()),
                    QStringLiteral("%1/%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
    // The printf-style pattern matches the four-digit zero-padded names above; it is the form read
    // by cv::CAP_IMAGES and handed to the camera source.
    return dir + QStringLiteral("/%04d.jpg");
}

// Keeps one core busy for exactly its own lifetime: the constructor starts a spinning thread and
// the destructor stops and joins it, so a scope in main sets how long the load lasts.
class CoreHog
{
public:
    CoreHog()
        : m_thread([this] {
              // volatile keeps the increment from being optimised away, so the loop really burns
              // cycles instead of collapsing into an empty spin.
              volatile unsigned long x = 0;
              while (m_spin)
                  x = x + 1;
          })
    {
    }
    ~CoreHog()
    {
        // The flag must be cleared before joining, or join would wait on a loop that never ends.
        m_spin = false;
        m_thread.join();
    }

private:
    // Declared before m_thread so it is already true when the thread starts in the constructor's
    // initialiser list; members are initialised in declaration order.
    std::atomic<bool> m_spin{true};
    std::thread m_thread;
};

// Frames per second reaching the capture window over `ms`, through the real item.
double liveFps(const QString &sequence, int ms)
{
    // Must be set before connects(), since the file source opens whatever pattern is active.
    CommandLine::setActiveCameraSource(sequence);
    WebcamGlobal global;
    global.setCamindex(CommandLine::FileSourceDeviceIndex);
    WebCamWindow w;
    w.setGlobal(&global);
    w.setAvailWidth(960);
    w.setAvailHeight(720);
    w.connects();
    // Waits up to 20 s for the window to report a connected source.
    spinUntil([&] { return w.isConnected(); }, 20000);
    w.setPowerFactor(20);
    int copies = 0;
    // Each bufferAvail signal from the shared frame store counts as one frame reaching the window.
    const auto c = QObject::connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail,
                                    [&] { ++copies; });
    // A predicate that never holds lets the whole 700 ms pass; the count is then zeroed so
    // start-up frames do not inflate the rate.
    spinUntil([] { return false; }, 700);
    copies = 0;
    QElapsedTimer t;
    t.start();
    spinUntil([] { return false; }, ms);
    // Example: 174 copies over 6000 ms gives 174 * 1000 / 6000 = 29.0 fps.
    const double fps = copies * 1000.0 / double(t.elapsed());
    // Disconnected before the lambda's captured `copies` goes out of scope.
    QObject::disconnect(c);
    w.disconnects();
    // The live thread must have stopped before the window and global are destroyed at return.
    spinUntil([&] { return !w.threadIsRunning(); }, 20000);
    return fps;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_liveview FRAMES_1080_FOLDER [runs]\n"
                             "  (the frames_1080 folder written by make_frames.py)\n");
        return 2;
    }
    // A count that atoi cannot read gives 0 and is raised to 1; with no argument, 3 runs are made.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QStringList pictures;
    const QDir source(QString::fromLocal8Bit(argv[1]));
    // Sorted by name so frames keep their order.
    for (const QString &name : source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        pictures << source.absoluteFilePath(name);
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "no JPEG frames in %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir tmp;
    const QString seq1080 = loopTo600(pictures, tmp.filePath(QStringLiteral("loop1080")));
    std::printf("%lld frames of 1080p looped to %d\n", static_cast<long long>(pictures.size()),
                kLoopedFrames);

    // 1. One frame's decode.
    {
        std::vector<double> opencv, turbo, read;
        // One decompressor is reused for all 40 decodes and destroyed after the loop.
        tjhandle tj = tjInitDecompress();
        for (int i = 0; i < 40; ++i) {
            QFile f(pictures.at(i % pictures.size()));
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            // The file is read before the timer starts, so only decoding is timed, not disk
            // access.
            const QByteArray bytes = f.readAll();
            QElapsedTimer t;
            t.start();
            // The bytes are wrapped in a one-row matrix that points at the array's data rather
            // than copying it; const_cast is needed only because cv::Mat takes a non-const
            // pointer.
            const cv::Mat a = cv::imdecode(
                cv::Mat(1, int(bytes.size()), CV_8UC1, const_cast<char *>(bytes.constData())),
                cv::IMREAD_COLOR);
            opencv.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            int w = 0, h = 0, sub = 0, cs = 0;
            const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
            // The header read is inside the timed span, since its size is needed to allocate the
            // output matrix.
            tjDecompressHeader3(tj, data, static_cast<unsigned long>(bytes.size()), &w, &h, &sub,
                                &cs);
            cv::Mat b(h, w, CV_8UC3);
            // Decoded as BGR into the matrix's own row pitch, the same layout OpenCV's
            // IMREAD_COLOR gives, so both timings produce comparable images.
            tjDecompress2(tj, data, static_cast<unsigned long>(bytes.size()), b.data, w,
                          int(b.step), h, TJPF_BGR, 0);
            turbo.push_back(t.nsecsElapsed() / 1e6);
        }
        tjDestroy(tj);
        // This timing covers the file read plus decode, as the image-sequence source does per
        // frame.
        cv::VideoCapture cap(seq1080.toStdString(), cv::CAP_IMAGES);
        for (int i = 0; i < 40 && cap.isOpened(); ++i) {
            cv::Mat frame;
            QElapsedTimer t;
            t.start();
            if (!cap.read(frame))
                break;
            read.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("\n[decode of one 1080p JPEG frame]\n");
        std::printf("  OpenCV imdecode:           %.2f ms\n", median(opencv));
        std::printf("  libjpeg-turbo:             %.2f ms  (%.2fx OpenCV)\n", median(turbo),
                    median(turbo) / median(opencv));
        std::printf("  OpenCV image-sequence read: %.2f ms\n", median(read));
    }

    // 2. Frames reaching the capture window from a 30 fps source.
    {
        std::vector<double> busy, bothBusy, idle;
        for (int r = 0; r < runs; ++r) {
            // The hog lives only for this one liveFps call.
            CoreHog hog;
            busy.push_back(liveFps(seq1080, 6000));
        }
        for (int r = 0; r < runs; ++r) {
            CoreHog hog1, hog2;
            bothBusy.push_back(liveFps(seq1080, 6000));
        }
        for (int r = 0; r < runs; ++r)
            idle.push_back(liveFps(seq1080, 6000));
        std::printf("\n[live view, 30 fps 1080p source]\n");
        std::printf("  one core busy: ");
        for (double f : busy)
            std::printf("%.1f ", f);
        // Example: a median of 27 fps prints 90% of 30.
        std::printf(" fps; median %.1f (%.0f%% of 30)\n", median(busy), median(busy) / 30 * 100);
        std::printf("  both cores busy: ");
        for (double f : bothBusy)
            std::printf("%.1f ", f);
        std::printf(" fps; median %.1f (%.0f%% of 30)\n", median(bothBusy),
                    median(bothBusy) / 30 * 100);
        std::printf("  idle machine:  ");
        for (double f : idle)
            std::printf("%.1f ", f);
        std::printf(" fps; median %.1f (%.0f%% of 30)\n", median(idle), median(idle) / 30 * 100);
    }

    // 3. A 4K shot with grey and turn while the live view runs on 4K frames.
    {
        QStringList big;
        const QString dir4k = tmp.filePath(QStringLiteral("f4k"));
        QDir().mkpath(dir4k);
        // Up to 30 pictures are stretched to 3840 x 2160 without keeping aspect and written at
        // quality 90.
        for (int i = 0; i < 30 && i < pictures.size(); ++i) {
            const QImage frame =
                QImage(pictures.at(i))
                    .scaled(3840, 2160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QString name =
                QStringLiteral("%1/%2.jpg").arg(dir4k).arg(i, 4, 10, QLatin1Char('0'));
            JpegWriter::write(frame, name, 90, nullptr, JpegWriter::Durability::Regenerable);
            big << name;
        }
        const QString seq4k = loopTo600(big, tmp.filePath(QStringLiteral("loop4k")));
        auto measure = [&](const char *title) {
            CommandLine::setActiveCameraSource(seq4k);
            // Drives the live-view thread directly, without a window; the two EventStamps objects
            // record the events each receives, with times.
            WebCamLiveViewThread t;
            EventStamps item, window;
            t.setItem(&item);
            t.setCaptureWindow(&window);
            t.setCameraIndex(CommandLine::FileSourceDeviceIndex);
            t.setAvailWidth(960);
            t.setAvailHeight(720);
            t.setPowerFactor(20);
            t.start(QThread::HighestPriority);
            spinUntil([&] { return t.liveLoopRunning(); }, 20000);
            // The 1.5 s after the loop starts gives the one-second window before the first shot a
            // full run of frames.
            spinUntil([] { return false; }, 1500);
            std::vector<double> usual, largest, ratios, savedAfter;
            for (int shot = 0; shot < 5; ++shot) {
                // Only events stamped at or after this time belong to this shot.
                const qint64 asked = item.clock.elapsed();
                t.requestCapture(tmp.filePath("k.jpg"), tmp.filePath("k_t.jpg"), 0, 0, false,
                                 true, true);
                spinUntil([&] { return item.first(WebCamEvent::ShotSaved, asked) >= 0; }, 30000);
                const qint64 done = item.first(WebCamEvent::ShotSaved, asked);
                // A further 1.2 s lets frames after the save arrive, so a gap ending just after
                // the save is recorded.
                spinUntil([] { return false; }, 1200);
                std::vector<double> before, during;
                qint64 last = -1;
                // Each gap is credited to the frame that ends it. Example with asked 5000 and done
                // 5800: a frame at 4200 gives a before gap, one at 5820 a during gap, and one at
                // 5860 neither.
                for (const auto &e : window.events) {
                    if (e.first != WebCamEvent::LiveFrameReady)
                        continue;
                    // Frames are stamped by arrival in the interface thread.
                    if (last >= 0) {
                        const double gap = double(e.second - last);
                        if (e.second >= asked - 1000 && e.second < asked)
                            before.push_back(gap);
                        else if (e.second >= asked && e.second <= done + 50)
                            during.push_back(gap);
                    }
                    last = e.second;
                }
                const double u = median(before);
                const double l =
                    during.empty() ? 0.0 : *std::max_element(during.begin(), during.end());
                usual.push_back(u);
                largest.push_back(l);
                // Example: a usual gap of 33 ms and a largest of 45 ms give 1.36x; the ratio is 0
                // when u is not positive.
                ratios.push_back(u > 0 ? l / u : 0);
                savedAfter.push_back(double(done - asked));
            }
            // The stop is asked for first and then waited on, so the thread has ended before t,
            // item and window are destroyed.
            t.requestStop();
            t.wait();
            std::printf("\n[4K shot with grey and turn while live, 5 shots, %s]\n", title);
            std::printf("  shot saved after:        median %.0f ms\n", median(savedAfter));
            std::printf("  usual live frame gap:    median %.0f ms\n", median(usual));
            std::printf("  largest gap during shot: ");
            for (double l : largest)
                std::printf("%.0f ", l);
            std::printf(
                "ms\n  largest / usual:         median %.2fx, worst %.2fx (target <= 1.5x)\n",
                median(ratios), *std::max_element(ratios.begin(), ratios.end()));
        };
        measure("idle machine");
        {
            // The hog lives only for this one measurement.
            CoreHog hog;
            measure("one core busy");
        }
    }
    return 0;
}
