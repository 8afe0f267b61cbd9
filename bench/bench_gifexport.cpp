// A long GIF: 1,500 frames of 1080p (the 120 JPEG frames of make_frames.py, cycled) exported
// as GIF through the video export, against the ffmpeg program's two-pass palette on the same
// frames in the same run (`-vf palettegen=stats_mode=full`, then `-lavfi paletteuse` with the
// same dithering): the time as a ratio to ffmpeg's, and the peak memory of each. The export
// makes its palette in a first pass that streams the frames, so its memory does not grow with
// the film: a film held whole until its palette is made would need about 12 GB here.
// Usage: bench_gifexport FRAMES_DIR [FRAMES] [RUNS]   (FRAMES_DIR: e.g. OUTDIR/frames_1080 of
//        make_frames.py, frames named 0001.jpg...; FRAMES: 1500; RUNS: 1, medians printed)
// The export runs in a child process of this program (the same program, with --export-only),
// so that each run's peak memory is its own.
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "export/exportsnapshot.h"
#include "export/movarobot.h"
#include "export/videoformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The video export of every JPEG of `framesDir` (already cycled) to `out`; 0 when it succeeded.
int exportGif(const QString &framesDir, const QString &out)
{
    const QStringList names =
        QDir(framesDir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ExportSnapshot s;
    s.contentsDir = QFileInfo(out).absolutePath() + QLatin1Char('/');
    s.capturedDir = framesDir + QLatin1Char('/');
    for (const QString &n : names)
        s.frames.append({n, false, false});
    s.rangeStart = 0;
    s.rangeEnd = int(names.size()) - 1;
    s.rangeSize = int(names.size());
    s.modelFps = 12;
    s.cropSize = QImageReader(framesDir + QLatin1Char('/') + names.first()).size();
    s.videoExportPolicy = Ov::ExportPolicyCropped;
    s.videoCodec = VideoFormat::Gif;
    s.videoQuality = 256;
    s.videoOutputPath = out;
    MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, QStringLiteral("bench"));
    robot.exportVideo(s);
    if (!robot.outcome().succeeded() || robot.outcome().resultPath != out)
        return 1;
    return 0;
}

struct Measure {
    double seconds = -1;
    long peakKb = 0;
};

// Runs `program` with `args` and measures its time and peak memory (its own, from wait4).
Measure measure(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<QByteArray> storage{QFile::encodeName(program)};
        for (const QString &a : args)
            storage.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    return {t.nsecsElapsed() / 1e9, usage.ru_maxrss};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--export-only"))
        return exportGif(args.at(2), args.at(3));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_gifexport FRAMES_DIR [FRAMES] [RUNS]\n");
        return 2;
    }
    const QString framesDir = QDir(args.at(1)).absolutePath();
    const int count = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 1500;
    const int runs = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 1;
    const QStringList names =
        QDir(framesDir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (names.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "no JPEG frames in %s, or no ffmpeg program\n", qPrintable(framesDir));
        return 2;
    }
    // The film: links 0001.jpg ... cycling through the frames, read alike by both.
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("film"));
    QDir().mkpath(film);
    for (int i = 0; i < count; ++i)
        QFile::link(framesDir + QLatin1Char('/') + names.at(i % names.size()),
                    film + QStringLiteral("/%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
    const QString ours = dir.filePath(QStringLiteral("ours.gif"));
    const QString palette = dir.filePath(QStringLiteral("palette.png"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.gif"));
    const QString input = film + QStringLiteral("/%04d.jpg");
    std::vector<double> ourTimes, theirTimes, ratios;
    long ourPeak = 0, theirPeak = 0;
    for (int r = 0; r < runs; ++r) {
        const Measure a = measure(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--export-only"), film, ours});
        const Measure pass1 = measure(
            ffmpeg, {"-v", "error", "-y", "-framerate", "12", "-i", input, "-vf",
                     "palettegen=max_colors=256:reserve_transparent=0:stats_mode=full", palette});
        const Measure pass2 = measure(
            ffmpeg, {"-v", "error", "-y", "-framerate", "12", "-i", input, "-i", palette, "-lavfi",
                     "[0:v][1:v]paletteuse=dither=sierra2_4a", "-loop", "0", theirs});
        if (a.seconds < 0 || pass1.seconds < 0 || pass2.seconds < 0) {
            std::fprintf(stderr, "a run failed (export %.2f, ffmpeg %.2f + %.2f)\n", a.seconds,
                         pass1.seconds, pass2.seconds);
            return 1;
        }
        const double b = pass1.seconds + pass2.seconds;
        ourTimes.push_back(a.seconds);
        theirTimes.push_back(b);
        ratios.push_back(a.seconds / b);
        ourPeak = std::max(ourPeak, a.peakKb);
        theirPeak = std::max({theirPeak, pass1.peakKb, pass2.peakKb});
        std::printf("run %d: export %.2f s (peak %ld MB), ffmpeg two-pass %.2f s (peak %ld MB), "
                    "ratio %.3f\n",
                    r + 1, a.seconds, a.peakKb / 1024, b,
                    std::max(pass1.peakKb, pass2.peakKb) / 1024, a.seconds / b);
    }
    std::printf("%d frames (the %d of %s, cycled), GIF, 256 colours, %d runs (medians)\n", count,
                int(names.size()), qPrintable(framesDir), runs);
    std::printf("video export:     %.2f s, peak memory %ld MB, %lld bytes\n", median(ourTimes),
                ourPeak / 1024, QFileInfo(ours).size());
    std::printf("ffmpeg two-pass:  %.2f s, peak memory %ld MB, %lld bytes\n", median(theirTimes),
                theirPeak / 1024, QFileInfo(theirs).size());
    std::printf("time ratio %.3f (export / ffmpeg)\n", median(ratios));
    return 0;
}
