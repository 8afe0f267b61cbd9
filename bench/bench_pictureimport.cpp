// Importing pictures, compared with the bare work it wraps, measured in the same run:
//  - 1,000 1080p JPEG files through the import job as the window runs it (the job worker on its
//    own thread: read, check, thumbnail, store; GUI thread: the placer puts the frames into the
//    model in bounded slices) vs the bare loop of the same files on one
//    thread: full decode, thumbnail, thumbnail write and file copy; and vs the same bare loop
//    decoding only as large as the thumbnail needs, as the job does (the job's own overhead);
//  - the GUI thread's longest turn while the import runs (a 1 ms timer measures the gaps);
//  - the same import into a project that already holds 10,000 frames.
// Usage: bench_pictureimport FOLDER [COUNT]
//   FOLDER holds 1080p JPEG frames (make_frames.py writes them to OUTDIR/frames_1080);
//   COUNT pictures are imported, cycling through the folder (default 1000).
#include "bench/benchfigures.h"
#include "core/naturalorder.h"
#include "core/ov.h"
#include "import/importplacer.h"
#include "export/movarobot.h"
#include "import/pictureimport.h"
#include "import/pictureimportjob.h"
#include "imaging/jpegwriter.h"
#include "imaging/scaledjpeg.h"
#include "model/framesmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace
{

QStringList sources(const QString &folder, int count)
{
    QStringList files;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({"*.jpg"}, QDir::Files))
        files << fi.absoluteFilePath();
    NaturalOrder::sort(files);
    QStringList out;
    for (int i = 0; !files.isEmpty() && i < count; ++i)
        out << files.at(i % files.size());
    return out;
}

// The bare work: what any importer has to do for each file, on one thread, nothing else.
// `scaledDecode` decodes only as large as the thumbnail needs.
double bareLoop(const QStringList &files, const QString &target, bool scaledDecode)
{
    QDir().mkpath(target + "tmb");
    const QSize box(90, 60);
    QElapsedTimer clock;
    clock.start();
    int i = 0;
    for (const QString &path : files) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        const QImage full = ScaledJpeg::decode(bytes, scaledDecode ? box : QSize());
        const QImage thumb = full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        JpegWriter::write(thumb, target + QStringLiteral("tmb/t%1.jpg").arg(i), 75, nullptr,
                          JpegWriter::Durability::Regenerable);
        QFile::copy(path, target + QStringLiteral("f%1.jpg").arg(i));
        ++i;
    }
    return clock.nsecsElapsed() / 1e6;
}

struct Run {
    double ms = 0;
    double longestTurnMs = 0;
    double longestSliceMs = 0;
    int frames = 0;
};

// The import job as the window runs it: the worker on its own thread, the frames queued to a
// placer on this (GUI) thread, while a 1 ms timer records how long the GUI thread is away
// between turns.
Run importJob(const QStringList &files, const QString &content, int existingFrames)
{
    FramesModel model;
    for (int i = 0; i < existingFrames; ++i)
        model.appendFrame({{"capFull", QStringLiteral("x%1.jpg").arg(i)}}, false, i, false);
    model.setLoaded(true);
    model.setCurrentIndex(model.last());
    model.setAddInsteadOfReplace(true);

    QThread worker;
    worker.start(QThread::HighPriority);
    PictureImportJob::Request request;
    request.items = files;
    request.settings.contentDir = content;
    request.settings.target = Ov::CapturedImages;
    request.settings.stamp = QStringLiteral("240101120000");
    request.currentIndex = model.currentIndex();
    auto *robot = new MovaRobot(Ov::GenThumbnails, Ov::CapturedImages, content, "bench");
    robot->moveToThread(&worker);
    ImportPlacer placer(&model);
    placer.setStart(request.currentIndex);
    QObject::connect(robot, &MovaRobot::importedFrame, &placer, &ImportPlacer::place);
    QObject::connect(robot, &MovaRobot::complete, &placer, &ImportPlacer::finish);

    QEventLoop loop;
    bool finished = false;
    QObject::connect(&placer, &ImportPlacer::finished, &loop, [&] { finished = true; });

    QElapsedTimer gapClock;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const double gap = gapClock.nsecsElapsed() / 1e6;
        gapClock.restart();
        longest = std::max(longest, gap - 1.0);
        if (finished)
            loop.quit();
    });

    QElapsedTimer clock;
    clock.start();
    gapClock.start();
    ticker.start();
    QMetaObject::invokeMethod(
        robot, [robot, request] { robot->renderThumbs(request, Ov::GenThumbnails); });
    loop.exec();
    Run r;
    r.ms = clock.nsecsElapsed() / 1e6;
    r.longestTurnMs = longest;
    r.longestSliceMs = placer.longestSliceMs();
    r.frames = model.framesCount() - existingFrames;
    QMetaObject::invokeMethod(robot, &QObject::deleteLater);
    worker.quit();
    worker.wait();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false\nzv.*.info=false"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_pictureimport FOLDER_WITH_1080P_JPEGS [COUNT]\n");
        return 2;
    }
    const int count = args.size() > 2 ? args.at(2).toInt() : 1000;
    const QStringList files = sources(args.at(1), count);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no *.jpg in %s\n", qPrintable(args.at(1)));
        return 2;
    }
    std::printf("importing %d pictures (%s, %lld distinct files)\n", int(files.size()),
                qPrintable(args.at(1)), qlonglong(QDir(args.at(1)).entryList({"*.jpg"}).size()));

    std::vector<double> bare, bareScaled, ours, turns;
    Run last;
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir a, s, b;
        bare.push_back(bareLoop(files, a.path() + "/", false));
        bareScaled.push_back(bareLoop(files, s.path() + "/", true));
        last = importJob(files, b.path() + "/p_files/", 0);
        ours.push_back(last.ms);
        turns.push_back(last.longestTurnMs);
        std::printf("round %d: bare %.0f ms, bare with scaled decode %.0f ms, import job %.0f ms "
                    "(%d frames), longest GUI turn %.1f ms (longest model slice %.1f ms)\n",
                    round + 1, bare.back(), bareScaled.back(), ours.back(), last.frames,
                    turns.back(), last.longestSliceMs);
        std::fflush(stdout);
    }
    const double b = median(bare), bs = median(bareScaled), o = median(ours);
    std::printf(
        "\nper picture: bare %.2f ms, bare with scaled decode %.2f ms, import job %.2f ms\n",
        b / files.size(), bs / files.size(), o / files.size());
    std::printf("import job / bare work (full decode): %.2fx (target <= 1.2x)\n", o / b);
    std::printf("import job / bare work at the job's decode scale: %.2fx\n", o / bs);
    std::printf("longest GUI turn (median of rounds): %.1f ms (target <= 16 ms)\n", median(turns));

    QTemporaryDir big;
    const Run grown = importJob(files, big.path() + "/p_files/", 10000);
    std::printf("into a project of 10,000 frames: %.0f ms (%.2fx the empty project), longest GUI "
                "turn %.1f ms\n",
                grown.ms, grown.ms / o, grown.longestTurnMs);
    return 0;
}
