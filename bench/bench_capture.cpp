// Camera capture costs, each compared with the bare work it wraps, measured in the same run:
//  - a shot written (crop, turn, JPEG, thumbnail) vs the bare JPEG encode + write of the picture;
//  - through the live thread: the wait from the request to the shot's frame (vs the source
//    period) and the time from that frame to the "saved" event (vs the bare encode + write);
//  - one live frame in the thread (fit, convert, histogram, publish) vs the bare OpenCV read;
//  - frames per second reaching the capture window from a 30 fps source with one core busy;
//  - the largest gap between live frames while a 4K shot is written, vs the usual gap.
// Usage: bench_capture [folder with 1080p frames as %04d.jpg]; without one, frames are generated.
#include "bench/benchevents.h"
#include "bench/benchfigures.h"
#include "bench/benchscene.h"
#include "scopes/liveframestore.h"
#include "capture/shotprocessor.h"
#include "capture/webcamevent.h"
#include "capture/webcamliveviewthread.h"
#include "capture/webcamwindow.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "imaging/histocalc.h"
#include "imaging/jpegwriter.h"
#include "model/webcamglobal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
    QTemporaryDir tmp;
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::printf("generating frames...\n");
    std::fflush(stdout);
    const QString seq1080 = given.isEmpty() ? writeFrames(tmp.filePath("f1080"), 200, 1920, 1080)
                                            : given + QStringLiteral("/%04d.jpg");
    const QString seq4k = writeFrames(tmp.filePath("f4k"), 60, 3840, 2160);
    const QString firstFrame =
        QString(seq1080).replace(QStringLiteral("%04d"), QStringLiteral("0000"));
    const QImage picture = QImage(firstFrame).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull()) {
        std::fprintf(stderr, "no frames at %s\n", qPrintable(seq1080));
        return 1;
    }

    // 1. Shot processing vs the bare encode + write.
    {
        std::vector<double> bare, shot;
        ShotRequest r;
        r.fullPath = tmp.filePath("shot.jpg");
        r.tumbPath = tmp.filePath("shot_t.jpg");
        ShotRequest cropped = r;
        cropped.crop = true;
        cropped.frameWidth = 1280;
        cropped.frameHeight = 720;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            JpegWriter::write(picture, tmp.filePath("bare.jpg"), 100);
            bare.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            ShotProcessor::process(picture, r, 1.0, [](int, const QVariant &) {});
            shot.push_back(t.nsecsElapsed() / 1e6);
        }
        std::vector<double> thumbs;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            const QImage th = ShotProcessor::thumbnail(picture, QSize(90, 60));
            JpegWriter::write(th, tmp.filePath("th.jpg"), 67, nullptr,
                              JpegWriter::Durability::Regenerable);
            thumbs.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("\n[shot 1920x1080, JPEG q100 + thumbnail]\n");
        std::printf("  thumbnail alone:      %.2f ms\n", median(thumbs));
        std::printf("  bare encode + write:  %.1f ms\n", median(bare));
        std::printf("  shot written:         %.1f ms  (%.2fx the bare encode; target <= 1.3x)\n",
                    median(shot), median(shot) / median(bare));
    }

    // 1b. Grey of a 4K shot: lookup tables vs the sRGB curves evaluated per pixel.
    {
        const QImage big = scene(3840, 2160, 1).convertToFormat(QImage::Format_RGB888);
        QElapsedTimer t;
        t.start();
        const QImage grey = ShotProcessor::toLinearGrey(big);
        const double tables = t.nsecsElapsed() / 1e6;
        t.restart();
        QImage direct = big.copy();
        for (int y = 0; y < direct.height(); ++y) {
            uchar *p = direct.scanLine(y);
            for (int x = 0; x < direct.width(); ++x, p += 3)
                p[0] = p[1] = p[2] = uchar(ShotProcessor::linearGreyReference(p[0], p[1], p[2]));
        }
        const double curves = t.nsecsElapsed() / 1e6;
        std::printf("\n[grey of a 3840x2160 shot]\n");
        std::printf(
            "  curves per pixel: %.0f ms\n  lookup tables:    %.0f ms  (%.2fx; same pixels: %s)\n",
            curves, tables, tables / curves, grey == direct ? "yes" : "NO");
    }

    // 2. Live frame cost vs bare read.
    {
        cv::VideoCapture cap(seq1080.toStdString(), cv::CAP_IMAGES);
        std::vector<double> read, live;
        HistoCalc calc;
        QVariantList y, rr, g, b;
        for (int i = 0; i < 40 && cap.isOpened(); ++i) {
            cv::Mat frame;
            QElapsedTimer t;
            t.start();
            if (!cap.read(frame))
                break;
            read.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const QImage fitted = WebCamLiveViewThread::fitFrame(frame, 960, 720, true);
            if (i % 30 == 0)
                calc.calcHistograms(fitted, y, rr, g, b); // about once a second at 30 fps
            {
                LiveFrameStore &store = LiveFrameStore::instance();
                QMutexLocker lock(&store.mutex);
                store.picture = fitted;
            }
            live.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("\n[one live 1080p frame]\n");
        std::printf("  bare OpenCV read (decode): %.2f ms\n", median(read));
        std::printf("  fit + convert + publish:   %.2f ms  (%.2fx the read)\n", median(live),
                    median(live) / median(read));
    }

    // 3. Through the thread: shot wait and shot time.
    {
        CommandLine::setActiveCameraSource(seq1080);
        WebCamLiveViewThread t;
        EventStamps item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setCameraIndex(CommandLine::FileSourceDeviceIndex);
        t.setAvailWidth(960);
        t.setAvailHeight(720);
        t.setPowerFactor(20);
        t.start(QThread::HighestPriority);
        spinUntil([&] { return t.liveLoopRunning(); }, 10000);
        std::vector<double> wait, saved, bare;
        for (int i = 0; i < 8; ++i) {
            spinUntil([] { return false; }, 150);
            const qint64 asked = item.clock.elapsed();
            t.requestCapture(tmp.filePath("t.jpg"), tmp.filePath("t_t.jpg"), 0, 0, false,
                             false, false);
            if (!spinUntil([&] { return item.first(WebCamEvent::ShotSaved, asked) >= 0; }, 10000))
                break;
            const qint64 began = item.first(WebCamEvent::ProgressTotal, asked);
            wait.push_back(double(began - asked));
            saved.push_back(double(item.first(WebCamEvent::ShotSaved, asked) - began));
            QElapsedTimer b;
            b.start();
            JpegWriter::write(picture, tmp.filePath("bare.jpg"), 100);
            bare.push_back(b.nsecsElapsed() / 1e6);
        }
        t.requestStop();
        t.wait();
        std::printf("\n[shot through the live thread, 1080p source at 33 ms]\n");
        std::printf("  request -> shot frame read: %.0f ms  (source period 33 ms)\n", median(wait));
        std::printf(
            "  frame read -> saved event:  %.0f ms  (%.2fx the bare encode + write of %.1f ms)\n",
            median(saved), median(saved) / std::max(0.1, median(bare)), median(bare));
    }

    // 4. Frames per second reaching the capture window with one core busy elsewhere.
    {
        std::atomic<bool> spin{true};
        std::thread hog([&] {
            volatile unsigned long x = 0;
            while (spin)
                x = x + 1;
        });
        CommandLine::setActiveCameraSource(seq1080);
        WebcamGlobal global;
        global.setCamindex(CommandLine::FileSourceDeviceIndex);
        WebCamWindow w;
        w.setGlobal(&global);
        w.setAvailWidth(960);
        w.setAvailHeight(720);
        w.connects();
        spinUntil([&] { return w.isConnected(); }, 10000);
        w.setPowerFactor(20);
        int copies = 0;
        QObject::connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail,
                         [&] { ++copies; });
        spinUntil([] { return false; }, 500);
        copies = 0;
        QElapsedTimer t;
        t.start();
        spinUntil([] { return false; }, 4000);
        const double fps = copies * 1000.0 / t.elapsed();
        w.disconnects();
        spinUntil([&] { return !w.threadIsRunning(); }, 10000);
        spin = false;
        hog.join();
        std::printf("\n[live view, 30 fps 1080p source, one core busy]\n");
        std::printf("  frames painted per second: %.1f  (source 30; %.0f%%)\n", fps,
                    fps / 30.0 * 100);
    }

    // 5. A 4K shot while the live view runs.
    {
        CommandLine::setActiveCameraSource(seq4k);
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
        spinUntil([] { return false; }, 600);
        const qint64 asked = item.clock.elapsed();
        t.requestCapture(tmp.filePath("k.jpg"), tmp.filePath("k_t.jpg"), 0, 0, false, true,
                         true);
        spinUntil([&] { return item.first(WebCamEvent::ShotSaved, asked) >= 0; }, 20000);
        const qint64 done = item.first(WebCamEvent::ShotSaved, asked);
        spinUntil([] { return false; }, 300);
        t.requestStop();
        t.wait();
        std::vector<double> before, during;
        qint64 last = -1;
        for (const auto &e : window.events) {
            if (e.first != WebCamEvent::LiveFrameReady)
                continue;
            // Frames are stamped by arrival in the interface thread; the item's clock shares
            // its epoch closely enough for gaps of tens of milliseconds.
            if (last >= 0) {
                const double gap = double(e.second - last);
                (e.second >= asked && e.second <= done + 50 ? during : before).push_back(gap);
            }
            last = e.second;
        }
        std::printf("\n[4K shot with grey and turn while live]\n");
        std::printf("  shot saved after:        %lld ms\n", (long long)(done - asked));
        std::printf("  usual live frame gap:    %.0f ms\n", median(before));
        std::printf("  largest gap during shot: %.0f ms\n",
                    during.empty() ? 0.0 : *std::max_element(during.begin(), during.end()));
    }
    return 0;
}
