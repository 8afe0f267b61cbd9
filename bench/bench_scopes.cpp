// Scopes of a 1080p live stream: what one scope refresh costs on the camera thread, on one
// core, against the camera's frame period. The live thread fits each 1080p frame to the view,
// scales it to at most 800 pixels and computes the waveform and the vectorscope of every fourth
// frame, so the share of one core is (refresh time) / (4 x frame period). Printed beside it,
// measured in the same run: the camera's own per-frame work (fitting the frame), the
// vectorscope drawn with a colour object per pixel (how it was first written), and the
// once-a-second histograms.
// Usage: bench_scopes [folder with 1080p JPEG frames, as written by make_frames.py]
#include "bench/benchfigures.h"
#include "scopes/scopefeed.h"
#include "capture/webcamliveviewthread.h"
#include "core/ov.h"
#include "imaging/histocalc.h"
#include "imaging/vectorscope.h"
#include "imaging/waveform.h"
#include "scopes/scopeservice.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <vector>

namespace
{

constexpr double kFramePeriodMs = 1000.0 / 30.0; // a 30 fps camera
constexpr int kScopeEvery = 4;                   // the live thread's refresh rate
constexpr int kScopeSide = 800;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The vectorscope with a colour object for every pixel: the comparison for the arithmetic one.
QImage colourPerPixelVectorscope(const QImage &picture, const ScopeSettings &s)
{
    QImage result(s.width, s.height, QImage::Format_RGB32);
    result.fill(Qt::black);
    const QImage in =
        picture.scaled(s.width, s.height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int py = 0; py < in.height(); ++py) {
        for (int px = 0; px < in.width(); ++px) {
            const QColor c = in.pixelColor(px, py);
            const int R = c.red(), G = c.green(), B = c.blue();
            const double U = (-0.299 * R - 0.587 * G + 0.886 * B) * 0.493 * s.gain;
            const double V = (0.701 * R - 0.587 * G - 0.114 * B) * 0.877 * s.gain;
            const int x = qMax(0, int(U) + s.width / 2);
            const int y = qMax(0, s.height / 2 - int(V));
            if (x >= s.width || y >= s.height)
                continue;
            const QColor dot((R + 200) / 2, (G + 200) / 2, (B + 200) / 2);
            if (dot.lightness() > result.pixelColor(x, y).lightness())
                result.setPixelColor(x, y, dot);
        }
    }
    return result;
}

// Frames of a synthetic scene when no folder is given.
std::vector<cv::Mat> syntheticFrames(int count)
{
    std::vector<cv::Mat> frames;
    for (int i = 0; i < count; ++i) {
        QImage img(1920, 1080, QImage::Format_RGB888);
        QPainter p(&img);
        QLinearGradient g(0, 0, 1920, 1080);
        g.setColorAt(0, QColor(40, 60, 90));
        g.setColorAt(1, QColor(220, 190, 150));
        p.fillRect(img.rect(), g);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QPoint(400 + 10 * i, 500), 220, 220);
        p.setBrush(QColor(40, 200, 90));
        p.drawRect(1100, 200 + 5 * i, 500, 400);
        p.end();
        cv::Mat rgb(img.height(), img.width(), CV_8UC3, img.bits(), size_t(img.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        frames.push_back(bgr);
    }
    return frames;
}

std::vector<cv::Mat> loadFrames(const QString &folder, int count)
{
    std::vector<cv::Mat> frames;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (int i = 0; i < names.size() && int(frames.size()) < count; ++i) {
        cv::Mat m = cv::imread(QFile::encodeName(QDir(folder).filePath(names.at(i))).toStdString(),
                               cv::IMREAD_COLOR);
        if (!m.empty())
            frames.push_back(m);
    }
    return frames;
}

struct Row {
    const char *what;
    double ms;
};

void print(const char *title, const std::vector<Row> &rows)
{
    std::printf("\n%s\n", title);
    for (const Row &r : rows)
        std::printf("  %-52s %8.2f ms\n", r.what, r.ms);
}

} // namespace

int main(int argc, char **argv)
{
    // One core for the whole process, Qt's helper threads included.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    const bool pinned = sched_setaffinity(0, sizeof(one), &one) == 0;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));

    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::vector<cv::Mat> frames = folder.isEmpty() ? syntheticFrames(24) : loadFrames(folder, 40);
    if (frames.empty()) {
        std::fprintf(stderr, "no JPEG frames in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("%zu frames of %dx%d from %s; %s\n", frames.size(), frames[0].cols, frames[0].rows,
                folder.isEmpty() ? "a synthetic scene" : qPrintable(folder),
                pinned ? "pinned to one core" : "NOT pinned (sched_setaffinity failed)");

    ScopeService::instance().watch(Ov::WaveformImage);
    ScopeService::instance().watch(Ov::VectorscopeImage);
    ScopeFeed &feed = ScopeFeed::instance();

    struct Case {
        const char *name;
        QSize view;  // the live view the frame is fitted into
        QSize scope; // the scope player's size
        bool composite;
        bool luminance;
    };
    const Case cases[] = {
        {"view 960x540, scopes 540x360, RGB panels", {960, 720}, {540, 360}, false, false},
        {"view 1920x1080, scopes 540x360, RGB panels", {1920, 1080}, {540, 360}, false, false},
        {"view 1920x1080, scopes 960x540, composite", {1920, 1080}, {960, 540}, true, false},
        {"view 1920x1080, scopes 960x540, luminance", {1920, 1080}, {960, 540}, false, true},
    };

    for (const Case &c : cases) {
        feed.locked([&](ScopeFeed::State &s) {
            s.settings.width = c.scope.width();
            s.settings.height = c.scope.height();
            s.settings.composite = c.composite;
            s.settings.luminance = c.luminance;
            s.settings.gain = std::max(1.0, c.scope.height() / 255.0 * 0.6);
        });
        const ScopeSettings settings = feed.settings();
        std::vector<double> fit, scale, wave, vector, refresh, oldVector;
        QSize inputSize;
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < frames.size(); ++i) {
                QImage fitted;
                fit.push_back(timeMs([&] {
                    fitted = WebCamLiveViewThread::fitFrame(frames[i], c.view.width(),
                                                            c.view.height(), true);
                }));
                QImage input;
                scale.push_back(timeMs([&] {
                    const int side = std::min(kScopeSide, fitted.width());
                    input = fitted.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
                }));
                inputSize = input.size();
                wave.push_back(timeMs([&] { computeWaveform(input, settings); }));
                vector.push_back(timeMs([&] {
                    computeVectorscope(input, settings);
                    vectorscopeTargets(settings.gain);
                }));
                // The whole hand-over as the camera thread runs it.
                refresh.push_back(timeMs([&] {
                    const int side = std::min(kScopeSide, fitted.width());
                    feed.computeAndPublish(
                        fitted.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
                }));
                if (round == 0 && i < 8)
                    oldVector.push_back(
                        timeMs([&] { colourPerPixelVectorscope(input, settings); }));
            }
        }
        const double perRefresh = median(refresh);
        std::printf("\n== %s (scope input %dx%d)\n", c.name, inputSize.width(), inputSize.height());
        print("median per frame:",
              {{"camera's own fit of the 1080p frame (every frame)", median(fit)},
               {"scale to the scope input", median(scale)},
               {"waveform", median(wave)},
               {"vectorscope and targets", median(vector)},
               {"vectorscope with a colour per pixel (before)", median(oldVector)},
               {"one scope refresh, whole (scale+both+hand-over)", perRefresh}});
        std::printf("  vectorscope speed-up over a colour per pixel: %.1fx\n",
                    median(oldVector) / std::max(1e-6, median(vector)));
        std::printf("  one refresh / frame period (%.1f ms): %.3f\n", kFramePeriodMs,
                    perRefresh / kFramePeriodMs);
        std::printf("  share of one core at 30 fps, a refresh every %d frames: %.3f\n", kScopeEvery,
                    perRefresh / (kScopeEvery * kFramePeriodMs));
        std::printf("  camera fit + scopes per frame / frame period: %.3f\n",
                    (median(fit) + perRefresh / kScopeEvery) / kFramePeriodMs);
    }

    // Histograms run about once a second on the fitted picture.
    {
        HistoCalc calc;
        QVariantList y, r, g, b;
        std::vector<double> histo;
        for (size_t i = 0; i < frames.size(); ++i) {
            const QImage fitted = WebCamLiveViewThread::fitFrame(frames[i], 960, 720, true);
            histo.push_back(timeMs([&] { calc.calcHistograms(fitted, y, r, g, b); }));
        }
        std::printf("\nhistograms of a 960x540 view: %.2f ms (once a second: %.4f of one core)\n",
                    median(histo), median(histo) / 1000.0);
    }
    return 0;
}
