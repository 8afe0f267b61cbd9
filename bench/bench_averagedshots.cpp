// Averaged shots through the live thread, on a 1080p file camera:
//  - the bare cost of averaging 16 1080p pictures (16-bit sums, one rounding);
//  - press -> the averaged shot's frame shown (its thumbnail made) for 1, 4 and 16 pictures, each
//    against the budget of that many live periods + 20 ms (target for 16: within it), with the
//    live period measured in the same run;
//  - the live view's pace while a 16-picture shot is taken (target: the usual pace).
// Usage: bench_averagedshots [FRAMES_1080_FOLDER] [runs]
//   FRAMES_1080_FOLDER holds the JPEGs of make_frames.py; without one, noisy frames are
//   generated. Under the sanitizer build the times are several times a release build's.
#include "bench/benchevents.h"
#include "bench/benchfigures.h"
#include "capture/webcamliveviewthread.h"
#include "core/commandline.h"
#include "imaging/pictureaverager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

QString writeNoisyFrames(const QString &dir, int count)
{
    QDir().mkpath(dir);
    cv::RNG rng(7);
    for (int i = 0; i < count; ++i) {
        cv::Mat noise(1080, 1920, CV_32FC3);
        rng.fill(noise, cv::RNG::NORMAL, 120.0, 12.0);
        cv::Mat picture;
        noise.convertTo(picture, CV_8UC3);
        cv::imwrite(
            QFile::encodeName(QStringLiteral("%1/%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0')))
                .toStdString(),
            picture, {cv::IMWRITE_JPEG_QUALITY, 90});
    }
    return dir + QStringLiteral("/%04d.jpg");
}

// Links 0000.jpg ... 1999.jpg to the pictures in turn, so no run ends the source (a link to a
// missing picture would end it like an unplugged camera).
QString loop(const QStringList &pictures, const QString &dir)
{
    QDir().mkpath(dir);
    for (int i = 0; i < 2000; ++i)
        QFile::link(pictures.at(i % pictures.size()),
                    QStringLiteral("%1/%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
    return dir + QStringLiteral("/%04d.jpg");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
    QTemporaryDir tmp;
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 6;
    QString folder = given;
    if (given.isEmpty()) {
        std::printf("generating frames...\n");
        std::fflush(stdout);
        folder = tmp.filePath("frames");
        writeNoisyFrames(folder, 40);
    }
    QStringList pictures;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        pictures << QDir(folder).absoluteFilePath(name);
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "no frames in %s\n", qPrintable(folder));
        return 1;
    }
    const QString looped = loop(pictures, tmp.filePath("looped"));

    // 1. The bare averaging of sixteen 1080p pictures.
    {
        std::vector<cv::Mat> pictures;
        for (int i = 0; i < 16; ++i)
            pictures.push_back(cv::imread(
                QFile::encodeName(
                    QString(looped).replace(QStringLiteral("%04d"),
                                            QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))))
                    .toStdString()));
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            PictureAverager a;
            a.start(16);
            for (const cv::Mat &p : pictures)
                a.add(p);
            const cv::Mat mean = a.result();
            times.push_back(t.nsecsElapsed() / 1e6);
            if (mean.empty())
                return 1;
        }
        std::printf("\n[averaging 16 pictures of 1920 x 1080, bare]\n");
        std::printf("  sums + one rounding: %.1f ms (%.2f ms a picture)\n", median(times),
                    median(times) / 16);
    }

    // 2. Through the live thread.
    CommandLine::setActiveCameraSource(looped);
    WebCamLiveViewThread t;
    EventStamps item, window;
    t.setItem(&item);
    t.setCaptureWindow(&window);
    t.setCameraIndex(CommandLine::FileSourceDeviceIndex);
    t.setAvailWidth(960);
    t.setAvailHeight(720);
    t.setPowerFactor(40);
    t.start(QThread::HighestPriority);
    if (!spinUntil([&] { return t.liveLoopRunning(); }, 10000)) {
        std::fprintf(stderr, "the file camera did not start\n");
        return 1;
    }
    spinUntil([] { return false; }, 1000);
    const double period =
        median(window.gaps(WebCamEvent::LiveFrameReady, 0, window.clock.elapsed()));
    std::printf("\n[averaged shot through the live thread, 1080p source]\n");
    std::printf("  live period: %.1f ms (paced at %d ms)\n", period, t.period());
    std::vector<double> liveDuring;
    for (int count : {1, 4, 16}) {
        std::vector<double> shown;
        for (int r = 0; r < runs; ++r) {
            spinUntil([] { return false; }, 200);
            const qint64 asked = item.clock.elapsed();
            const qint64 windowAsked = window.clock.elapsed();
            const QString name = QStringLiteral("s%1_%2").arg(count).arg(r);
            t.requestCapture(tmp.filePath(name + QStringLiteral(".png")),
                             tmp.filePath(name + QStringLiteral("_t.png")), 0, 0, false, false,
                             false, count);
            if (!spinUntil([&] { return item.first(WebCamEvent::ShotShown, asked) >= 0; }, 20000)) {
                std::fprintf(stderr, "a shot of %d pictures was not shown\n", count);
                break;
            }
            shown.push_back(double(item.first(WebCamEvent::ShotShown, asked) - asked));
            if (count == 16) {
                const qint64 end = window.clock.elapsed();
                for (double g : window.gaps(WebCamEvent::LiveFrameReady, windowAsked, end))
                    liveDuring.push_back(g);
            }
            spinUntil([&] { return item.first(WebCamEvent::ShotSaved, asked) >= 0; }, 20000);
        }
        const double budget = count * period + 20.0;
        std::printf("  %2d picture(s): press -> frame shown %.0f ms  (budget %d periods + 20 ms = "
                    "%.0f ms: %s)\n",
                    count, median(shown), count, budget,
                    median(shown) <= budget ? "within" : "OVER");
    }
    std::printf("  live gap while averaging 16: median %.1f ms, longest %.0f ms (usual %.1f ms)\n",
                median(liveDuring),
                liveDuring.empty() ? 0.0 : *std::max_element(liveDuring.begin(), liveDuring.end()),
                period);
    t.requestStop();
    t.wait();
    return 0;
}
