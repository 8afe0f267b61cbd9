// RAM preview playback costs, each compared with the bare work it wraps, measured in one run:
//  - cold fill: 300 frames of 1920 x 1080 JPEG stepped through the preview item (loader thread,
//    scaled decode, fit, crop, cache) against the bare scaled libjpeg-turbo decode of the same
//    files at the same display size on one core; once without and once with the disk cache;
//  - memory held per cached frame against display width x height x 4;
//  - warm playback at 60 fps through the item: frames delivered per second, the longest turn
//    of the interface thread (every event dispatch timed, a paint of the item per delivered
//    frame included), and the process's processor use as a share of one core.
// Usage: bench_rampreview FRAMES_DIR [WxH]
//   FRAMES_DIR: the output folder of make_frames.py (its frames_1080/*.jpg are used) or a
//   folder of JPEG files. The display size defaults to 960x540.
#include "core/ov.h"
#include "preview/rampreview.h"
#include "preview/rampreviewworker.h"
#include "project/currentproject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <turbojpeg.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kFrames = 300;
constexpr int kRamCacheMax = 870912000;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// The bare work: read each file and decode it at the smallest DCT scale that covers the display.
double bareDecodeMs(const QStringList &files, QSize display)
{
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> buffer;
    QElapsedTimer t;
    t.start();
    for (const QString &f : files) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = file.readAll();
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
        int w = 0, h = 0, ss = 0, cs = 0;
        tjDecompressHeader3(tj, bytes, data.size(), &w, &h, &ss, &cs);
        int count = 0;
        const tjscalingfactor *factors = tjGetScalingFactors(&count);
        int sw = w, sh = h;
        for (int i = 0; i < count; ++i) {
            const int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
            if (fw >= display.width() && fh >= display.height() && fw * fh < sw * sh) {
                sw = fw;
                sh = fh;
            }
        }
        buffer.resize(size_t(sw) * sh * 4);
        tjDecompress2(tj, bytes, data.size(), buffer.data(), sw, sw * 4, sh, TJPF_BGRX,
                      TJFLAG_FASTDCT);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    tjDestroy(tj);
    return ms;
}

void waitFor(RamPreview &item, int expectedShown, int *shown)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&item, &RamPreview::pictureShown, &loop, [&] {
        if (*shown >= expectedShown)
            loop.quit();
    });
    guard.start(10000);
    if (*shown < expectedShown)
        loop.exec();
}

struct Fill {
    double ms = 0;
    double cpu = 0;
    qsizetype bytesPerFrame = 0;
    int failed = 0;
};

// Steps through every frame, each request after the previous picture arrived, as a cold cache
// fills during the first playback.
Fill fill(RamPreview &item, const QStringList &names)
{
    Fill f;
    int shown = 0;
    QMetaObject::Connection c =
        QObject::connect(&item, &RamPreview::pictureShown, &item, [&](const QImage &picture) {
            ++shown;
            if (picture.isNull())
                ++f.failed;
            else
                f.bytesPerFrame = picture.sizeInBytes();
        });
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < names.size(); ++i) {
        item.setImageName(names.at(i));
        waitFor(item, i + 1, &shown);
    }
    f.ms = t.nsecsElapsed() / 1e6;
    f.cpu = cpuSeconds() - cpu0;
    QObject::disconnect(c);
    return f;
}

void setUp(RamPreview &item, QSize display)
{
    item.setRunning(true);
    item.setPlayingCaptured(true);
    item.setCacheMaxInBytes(kRamCacheMax);
    item.setImageWidth(display.width());
    item.setImageHeight(display.height());
    item.setCameraViewWidth(display.width());
    item.setCameraViewHeight(display.height());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_rampreview FRAMES_DIR [WxH]\n");
        return 2;
    }
    QDir source(QString::fromLocal8Bit(argv[1]));
    if (source.exists(QStringLiteral("frames_1080")))
        source.cd(QStringLiteral("frames_1080"));
    const QStringList jpegs = source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (jpegs.isEmpty()) {
        std::fprintf(stderr, "no JPEG frames in %s\n", argv[1]);
        return 2;
    }
    QSize display(960, 540);
    if (argc > 2) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        if (wh.size() == 2)
            display = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }

    // A project of 300 frames, cycling through the given ones.
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("bench_files")) + QLatin1Char('/');
    CurrentProject::Folders folders;
    folders.content = content;
    folders.captured = content + QStringLiteral("cap/");
    folders.reference = content + QStringLiteral("ref/");
    folders.background = content + QStringLiteral("bg/");
    QDir().mkpath(folders.captured);
    CurrentProject::setFolders(folders);
    QStringList names, paths;
    for (int i = 0; i < kFrames; ++i) {
        const QString name = QStringLiteral("%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        const QString target = folders.captured + name;
        if (!QFile::link(source.filePath(jpegs.at(i % jpegs.size())), target)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(target));
            return 1;
        }
        names << name;
        paths << target;
    }
    bareDecodeMs(paths, display); // bring the files into the page cache
    const double bare = bareDecodeMs(paths, display);

    RamPreview first;
    setUp(first, display);
    const Fill cold = fill(first, names);
    // Let the disk-cache writer finish before the next figures.
    QThread::msleep(1500);
    const int diskCopies =
        int(QDir(content + QStringLiteral("tmp/cache")).entryList(QDir::Files).size());
    {
        RamPreviewWorker writer;
        const QList<int> params{1, 12000, 12000, 0, 0, 1, 64, 36, 0, Ov::ScaleToFit};
        for (const QString &name : names) {
            writer.requestImage(name, 0, params, {});
            writer.waitForDiskWrites();
        }
    }
    const int diskCopiesAfter =
        int(QDir(content + QStringLiteral("tmp/cache")).entryList(QDir::Files).size());

    RamPreview item;
    setUp(item, display);
    const Fill coldDisk = fill(item, names);

    // Warm playback: the frame on show follows a 60 fps clock; a paint of the item per
    // delivered picture stands in for the scene's render. Every handler on the interface thread
    // is timed, and so is every gap between clock checks (a stall anywhere shows there).
    QImage surface(display, QImage::Format_ARGB32_Premultiplied);
    int delivered = 0;
    qint64 longestHandlerNs = 0;
    QObject::connect(&item, &RamPreview::pictureShown, &item, [&](const QImage &) {
        QElapsedTimer t;
        t.start();
        ++delivered;
        if (surface.size() != QSize(int(item.width()), int(item.height())))
            surface =
                QImage(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&surface);
        item.paint(&p);
        p.end();
        longestHandlerNs = std::max(longestHandlerNs, t.nsecsElapsed());
    });
    const double seconds = 10.0;
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    clock.setSingleShot(true);
    QEventLoop loop;
    QElapsedTimer wall;
    qint64 latestNs = 0; // how late the clock ran against each frame's due time
    int step = 0;
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        QElapsedTimer t;
        t.start();
        const qint64 now = wall.nsecsElapsed();
        latestNs = std::max(latestNs, now - qint64(step * 1e9 / 60));
        if (now >= qint64(seconds * 1e9)) {
            loop.quit();
            return;
        }
        item.setImageName(names.at((step + 2) % names.size()));
        ++step;
        const qint64 next = qint64(step * 1e9 / 60);
        clock.start(int(std::max<qint64>(0, (next - wall.nsecsElapsed()) / 1000000)));
        longestHandlerNs = std::max(longestHandlerNs, t.nsecsElapsed());
    });
    item.setImageName(names.at(1));
    QThread::msleep(50);
    QCoreApplication::processEvents();
    delivered = 0;
    longestHandlerNs = 0;
    const double cpu0 = cpuSeconds();
    wall.start();
    clock.start(0);
    loop.exec();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double warmCpu = cpuSeconds() - cpu0;

    const double perFrameBare = bare / kFrames;
    std::printf("RAM preview, %d frames of %s at display %dx%d\n", kFrames,
                qPrintable(jpegs.first()), display.width(), display.height());
    std::printf("bare scaled libjpeg-turbo decode, one core: %.2f ms/frame (%.1f frames/s)\n",
                perFrameBare, 1000.0 / perFrameBare);
    std::printf("cold fill, no disk cache:   %.2f ms/frame (%.1f frames/s), %.2fx bare, cores used "
                "%.2f, failed %d, disk copies written meanwhile %d\n",
                cold.ms / kFrames, 1000.0 * kFrames / cold.ms, cold.ms / bare,
                cold.cpu / (cold.ms / 1000.0), cold.failed, diskCopies);
    std::printf("cold fill, disk cache read (%d copies): %.2f ms/frame (%.1f frames/s), %.2fx "
                "bare, cores used %.2f, failed %d\n",
                diskCopiesAfter, coldDisk.ms / kFrames, 1000.0 * kFrames / coldDisk.ms,
                coldDisk.ms / bare, coldDisk.cpu / (coldDisk.ms / 1000.0), coldDisk.failed);
    std::printf("memory held per cached frame: %lld bytes = %.3fx display w*h*4 (%lld)\n",
                static_cast<long long>(coldDisk.bytesPerFrame),
                double(coldDisk.bytesPerFrame) / (display.width() * display.height() * 4.0),
                static_cast<long long>(display.width()) * display.height() * 4);
    std::printf("warm playback at 60 fps: %.1f frames delivered/s over %.1f s, longest interface "
                "thread turn %.2f ms (clock at most %.2f ms late"
                "), processor use %.1f %% of one core\n",
                delivered / elapsed, elapsed, longestHandlerNs / 1e6, latestNs / 1e6,
                100.0 * warmCpu / elapsed);
    return 0;
}
