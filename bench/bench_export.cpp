// Export costs, each compared in the same run with the bare work it wraps:
//  - the animated WebP render of the 120 720p PNG frames of make_frames.py at the settings of
//    `img2webp -loop 0 -lossy -q 75 -d 83`, beside img2webp itself on the same frames: the
//    outputs must be byte-identical, and the time is given as a ratio to img2webp's;
//  - the image-sequence export of 300 1080p JPEG frames with a crop and a resize (both cores),
//    against the bare decode + crop + resize + encode + write of the same frames in a process
//    held to one core.
// Usage: bench_export FRAMES_DIR [RUNS [webp|sequence]]
//        (FRAMES_DIR: the OUTDIR of make_frames.py; RUNS: 3, medians are printed)
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "export/animationexporter.h"
#include "export/exportsnapshot.h"
#include "export/movarobot.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

namespace
{

// Every sequence export writes this many frames, cycling the source JPEGs when there are fewer, so
// both sides of the comparison always encode the same count.
constexpr int SequenceFrames = 300;
// Centre crop taken from each 1080p frame; bareSequence computes its offsets by hand, so a
// 1920x1080 frame is cut from x = (1920 - 1440) / 2 = 240, y = 0.
const QSize SequenceCrop(1440, 1080);
// Half the crop in each dimension, so scaling the 1440-wide crop to width 720 in bareSequence
// yields exactly 720x540 with the aspect ratio kept.
const QSize SequenceTarget(720, 540);

// CPU seconds this process has used so far, all threads.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User and system times are summed, seconds and microseconds separately, so a process that ran
    // 1.2 s in user mode and 0.3 s in system mode reports 1.5.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array, which benchWebp treats as a mismatch rather than
    // as equal to another empty read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList framesIn(const QString &dir, const QString &suffix)
{
    // Sorted by name so frame order, and with it the WebP output and the cycling in sequenceNames,
    // does not depend on directory listing order.
    return QDir(dir).entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
}

// ---- animated WebP ----

double renderOurs(const QString &framesDir, const QStringList &names, const QString &outBase,
                  int threadLevel)
{
    ExportSnapshot s;
    // The output's folder becomes the contents folder, and the robot is built on that same folder
    // below.
    s.contentsDir = QFileInfo(outBase).absolutePath() + QLatin1Char('/');
    s.capturedDir = framesDir + QLatin1Char('/');
    for (const QString &n : names)
        s.frames.append({n, false, false});
    s.rangeStart = 0;
    // rangeEnd is inclusive, so every listed frame falls in the rendered range.
    s.rangeEnd = int(names.size()) - 1;
    s.modelFps = 12; // 1000 / 12 rounds to 83 ms, img2webp's -d 83
    s.cropSize = QSize(1280, 720);
    s.videoExportPolicy = Ov::ExportPolicyCropped;
    s.renderBitrate = 60000000;
    s.renderFormatNameStr = QStringLiteral("webp");
    s.renderOutputPath = outBase;
    MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, QStringLiteral("bench"));
    // The factory swaps in an exporter whose libwebp settings match img2webp's command line, which
    // is what makes a byte-for-byte comparison meaningful.
    robot.setEncoderFactory([threadLevel](const QString &) {
        auto e = std::make_shared<AnimationExporter>();
        // img2webp's configuration: libwebp's defaults, lossy at quality 75, default animation
        // options (loop forever).
        e->setConfigHook([threadLevel](WebPConfig &c, WebPAnimEncoderOptions &o) {
            // Resetting with WebPConfigInit first discards whatever the exporter had configured,
            // so only the fields set after it differ from libwebp's defaults.
            WebPConfigInit(&c);
            c.lossless = 0;
            c.quality = 75;
            c.thread_level = threadLevel;
            WebPAnimEncoderOptionsInit(&o);
        });
        return e;
    });
    QElapsedTimer t;
    t.start();
    robot.renderVideo(s);
    const double seconds = t.nsecsElapsed() / 1e9;
    // A render that succeeds but writes fewer frames than were listed is also reported as a
    // failure.
    if (!robot.outcome().succeeded() || robot.outcome().written != names.size()) {
        std::fprintf(stderr, "render failed\n");
        return -1;
    }
    return seconds;
}

double renderImg2webp(const QString &framesDir, const QStringList &names, const QString &out)
{
    // Loop forever, lossy at quality 75, 83 ms per frame; these must stay in step with the hook in
    // renderOurs and with modelFps.
    QStringList args{QStringLiteral("-loop"), QStringLiteral("0"),  QStringLiteral("-lossy"),
                     QStringLiteral("-q"),    QStringLiteral("75"), QStringLiteral("-d"),
                     QStringLiteral("83")};
    for (const QString &n : names)
        args.append(framesDir + QLatin1Char('/') + n);
    args << QStringLiteral("-o") << out;
    QProcess p;
    // img2webp's error output goes straight to this process's stderr, while its exit code decides
    // success.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("img2webp"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "img2webp failed\n");
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

void benchWebp(const QString &root, int runs)
{
    const QString dir = root + QStringLiteral("/frames_720");
    const QStringList names = framesIn(dir, QStringLiteral("png"));
    if (names.isEmpty()) {
        std::printf("webp: no PNG frames in %s\n", qPrintable(dir));
        return;
    }
    QTemporaryDir tmp;
    // thread_level 1 lets libwebp use an extra thread and 0 keeps it single-threaded; img2webp is
    // rerun for each, so both rows have their own reference timing.
    for (int threadLevel : {1, 0}) {
        std::vector<double> ours, theirs;
        bool identical = true;
        qint64 ourSize = 0, theirSize = 0;
        for (int r = 0; r < runs; ++r) {
            const QString mine = tmp.path() + QStringLiteral("/ours");
            const QString ref = tmp.path() + QStringLiteral("/img2webp.webp");
            // Alternate the order so neither profits from a warm start.
            if (r % 2 == 0) {
                ours.push_back(renderOurs(dir, names, mine, threadLevel));
                theirs.push_back(renderImg2webp(dir, names, ref));
            } else {
                theirs.push_back(renderImg2webp(dir, names, ref));
                ours.push_back(renderOurs(dir, names, mine, threadLevel));
            }
            // The robot was given the name without an extension; the finished file is looked for
            // with .webp appended.
            const QByteArray a = contents(mine + QStringLiteral(".webp")), b = contents(ref);
            // One differing run marks the whole thread level as different.
            identical = identical && !a.isEmpty() && a == b;
            // Sizes are overwritten on each run, so the last run's sizes are the ones printed.
            ourSize = a.size();
            theirSize = b.size();
        }
        const double o = median(ours), t = median(theirs);
        std::printf("webp  %d frames 720p, thread_level %d: ours %.2f s, img2webp %.2f s, ratio "
                    "%.2fx (target <= 0.84x); %lld vs %lld bytes, %s\n",
                    int(names.size()), threadLevel, o, t, o / t, ourSize, theirSize,
                    identical ? "byte-identical" : "DIFFERENT");
        std::fflush(stdout);
    }
}

// ---- image sequence ----

QList<QString> sequenceNames(const QStringList &names)
{
    QList<QString> out;
    // With 120 source frames, the first 60 names appear three times and the rest twice, giving 300
    // in total.
    for (int i = 0; i < SequenceFrames; ++i)
        out.append(names.at(i % names.size()));
    return out;
}

double exportOurs(const QString &framesDir, const QStringList &names, const QString &outDir,
                  double *cpu)
{
    ExportSnapshot s;
    s.contentsDir = QStringLiteral("/nonexistent-project/");
    s.capturedDir = framesDir + QLatin1Char('/');
    for (const QString &n : sequenceNames(names))
        s.frames.append({n, false, false});
    // Set so that all 300 frames are exported, since no range is filled in on this snapshot.
    s.exportFramesInRangeOnly = false;
    s.exportPath = outDir;
    s.exportPicFormat = Ov::ExportJPG;
    s.videoExportPolicy = Ov::ExportPolicyCroppedAndResized;
    s.cropSize = SequenceCrop;
    s.sequenceExportSize = SequenceTarget;
    MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, QStringLiteral("bench"));
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    robot.exportFrames(s);
    const double seconds = t.nsecsElapsed() / 1e9;
    *cpu = cpuSeconds() - cpu0;
    if (!robot.outcome().succeeded() || robot.outcome().written != SequenceFrames) {
        std::fprintf(stderr, "export failed\n");
        return -1;
    }
    return seconds;
}

// The bare work, in line: decode, centre crop, resize, encode, write.
int bareSequence(const QString &framesDir, const QString &outDir)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    // Pinning to core 0 affects the whole process; that is why benchSequence runs this in a
    // separate child process rather than in its own.
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        std::fprintf(stderr, "cannot hold the process to one core\n");
    const QStringList names = framesIn(framesDir, QStringLiteral("jpg"));
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    int i = 0;
    for (const QString &name : sequenceNames(names)) {
        const QImage full = JpegReader::decode(contents(framesDir + QLatin1Char('/') + name));
        const QRect crop((full.width() - SequenceCrop.width()) / 2,
                         (full.height() - SequenceCrop.height()) / 2, SequenceCrop.width(),
                         SequenceCrop.height());
        const QImage out =
            full.copy(crop).scaledToWidth(SequenceTarget.width(), Qt::SmoothTransformation);
        // Quality 100, the same value the capture bench uses for its bare JPEG encode.
        const QByteArray jpeg = JpegWriter::encode(out, 100);
        QFile f(QStringLiteral("%1/bare_%2.jpg").arg(outDir).arg(i++, 6, 10, QLatin1Char('0')));
        // Any failed encode, open or short write stops the run with exit status 1 and prints no
        // timings.
        if (jpeg.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
            return 1;
    }
    // Wall seconds and then CPU seconds, separated by one space; benchSequence parses exactly this
    // line from standard output.
    std::printf("%.6f %.6f\n", t.nsecsElapsed() / 1e9, cpuSeconds() - cpu0);
    return 0;
}

void benchSequence(const QString &root, int runs)
{
    const QString dir = root + QStringLiteral("/frames_1080");
    const QStringList names = framesIn(dir, QStringLiteral("jpg"));
    if (names.isEmpty()) {
        std::printf("sequence: no JPEG frames in %s\n", qPrintable(dir));
        return;
    }
    std::vector<double> ours, bare, ourCpu, bareCpu;
    for (int r = 0; r < runs; ++r) {
        // Fresh folders for each run, so no frame from an earlier run is overwritten or counted.
        QTemporaryDir a, b;
        double cpu = 0;
        ours.push_back(exportOurs(dir, names, a.path(), &cpu));
        ourCpu.push_back(cpu);
        QProcess p;
        // The same binary is started with the hidden mode that main handles first, so the bare
        // work runs in its own process, held to one core.
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--bare-sequence"), dir, b.path()});
        p.waitForFinished(-1);
        const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
        bare.push_back(fields.value(0).toDouble());
        bareCpu.push_back(fields.value(1).toDouble());
    }
    const double o = median(ours), b = median(bare);
    std::printf("sequence  %d frames 1080p JPEG, crop %dx%d, resize to %dx%d: ours %.2f s "
                "(%.1f ms/frame, %d cores, %.2f s of CPU), bare %.2f s on one core (%.2f s of "
                "CPU), ratio %.2fx (target <= 0.7x)\n",
                SequenceFrames, SequenceCrop.width(), SequenceCrop.height(), SequenceTarget.width(),
                SequenceTarget.height(), o, o * 1000 / SequenceFrames, QThread::idealThreadCount(),
                median(ourCpu), b, median(bareCpu), o / b);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments();
    // Checked before the usage test so that the child started by benchSequence never reaches the
    // normal benchmarks.
    if (args.size() == 4 && args.at(1) == QLatin1String("--bare-sequence"))
        return bareSequence(args.at(2), args.at(3));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_export FRAMES_DIR [RUNS [webp|sequence]]\n"
                             "FRAMES_DIR is the OUTDIR of /work/shared/tools/make_frames.py\n");
        return 2;
    }
    // A non-numeric runs argument converts to 0 and is raised to 1.
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;
    // Any third word other than webp or sequence leaves both flags false, so both benchmarks run,
    // the sequence one first.
    const bool webpOnly = args.size() > 3 && args.at(3) == QLatin1String("webp");
    const bool sequenceOnly = args.size() > 3 && args.at(3) == QLatin1String("sequence");
    if (!webpOnly)
        benchSequence(args.at(1), runs);
    if (!sequenceOnly)
        benchWebp(args.at(1), runs);
    return 0;
}
