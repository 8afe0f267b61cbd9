// Opening and saving projects of 1,000 and 10,000 frames through the real main window, against
// the bare cost of parsing / serialising the same document with the XML library alone. Also the
// longest event-loop turn while the 10,000-frame project opens (the window must stay live).
//   bench_projectfile [runs]   (default 3; prints medians)
// ZV_BENCH_MARKS=1 also prints when each loading step happened during every open.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// Writes a project of `frames` frames through ProjectFile::save and returns its path, for example
// dir/p1000.zoxx.
QString makeProject(const QString &dir, int frames)
{
    const QString path = dir + QStringLiteral("/p%1.zoxx").arg(frames);
    // The project's folders must exist before the file is saved.
    ProjectLayout::forProjectFile(path).ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        // Example: i = 42 gives shot_000042.jpg.
        f.capFull = QStringLiteral("shot_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        f.capTumb = QStringLiteral("shot_%1_t.jpg").arg(i, 6, 10, QLatin1Char('0'));
        // Phases cycle 0, 1, 2 so the attribute values vary.
        f.phase = i % 3;
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

// The bare parse: every token of the file through the stream reader, attributes touched.
double bareParseMs(const QString &path)
{
    // The timer starts before the file is opened, so opening is counted as part of the parse.
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    // Attribute lengths are summed into `sink`, and the check below uses it, so every value is
    // really read.
    qsizetype sink = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            for (const auto &a : xml.attributes())
                sink += a.value().size();
    if (sink < 0)
        std::puts("");
    return t.nsecsElapsed() / 1e6;
}

// The bare write: the same elements and attributes through the stream writer into a file.
double bareWriteMs(const QString &path, const QString &target)
{
    // The source is read before the timer starts; only the writing is timed.
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&in);
    struct El {
        QString name;
        QXmlStreamAttributes attrs;
    };
    std::vector<El> elements;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            elements.push_back({xml.name().toString(), xml.attributes()});
    QElapsedTimer t;
    t.start();
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    // The first element found becomes the root, and every later one is written as its direct child
    // with the same attributes.
    w.writeStartElement(elements.front().name);
    for (size_t i = 1; i < elements.size(); ++i) {
        w.writeStartElement(elements[i].name);
        w.writeAttributes(elements[i].attrs);
        w.writeEndElement();
    }
    w.writeEndElement();
    QFile f(target);
    f.open(QIODevice::WriteOnly);
    f.write(out);
    f.close();
    return t.nsecsElapsed() / 1e6;
}

struct OpenFigures {
    // Time from the open call until the project reports loaded.
    double ms;
    double longestTurnMs;
    // Duration of the synchronous projectFileOpen call alone.
    double callMs;
};

OpenFigures openProject(MainWindow &w, const QString &path)
{
    w.closeProject();
    // Lets the close finish its queued work so none of it is charged to this open.
    QCoreApplication::processEvents();
    QElapsedTimer turn, total;
    qint64 longest = 0;
    QTimer probe;
    // An interval-0 timer fires on each pass of the event loop, so the time between firings is the
    // length of one turn.
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, turn.nsecsElapsed());
        turn.restart();
    });
    std::vector<std::pair<const char *, double>> marks;
    // Each mark records the time since `total` started.
    auto mark = [&](const char *what) { marks.push_back({what, total.nsecsElapsed() / 1e6}); };
    QMetaObject::Connection c1 = QObject::connect(&w, &MainWindow::currentThreadOperationChanged,
                                                  [&] { mark("operation"); });
    QMetaObject::Connection c2 =
        QObject::connect(&w, &MainWindow::connectModel, [&] { mark("connectModel"); });
    QMetaObject::Connection c3 =
        QObject::connect(&w, &MainWindow::progressCurrentChanged, [&] { mark("progress"); });
    QMetaObject::Connection c4 =
        QObject::connect(&w, &MainWindow::projLoadedChanged, [&] { mark("loaded"); });
    total.start();
    turn.start();
    probe.start();
    // The call itself is one turn of the event loop as well.
    const int result = w.projectFileOpen(path);
    // `turn` was started just before the call, so this is how long the call kept the loop busy.
    const double callMs = turn.nsecsElapsed() / 1e6;
    longest = std::max(longest, turn.nsecsElapsed());
    turn.restart();
    // Any result other than FileIsOk ends the whole benchmark with exit code 1.
    if (result != Ov::FileIsOk) {
        std::fprintf(stderr, "open failed: %d\n", result);
        std::exit(1);
    }
    // When loading finishes later, a local loop waits for projLoadedChanged with the project
    // loaded; the probe keeps measuring turns inside that loop.
    if (!w.projectLoaded()) {
        QEventLoop loop;
        QObject::connect(&w, &MainWindow::projLoadedChanged, &loop, [&] {
            if (w.projectLoaded())
                loop.quit();
        });
        loop.exec();
    }
    const double ms = total.nsecsElapsed() / 1e6;
    probe.stop();
    // The lambdas capture locals of this function by reference, so they are disconnected before
    // the locals go out of scope.
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    QObject::disconnect(c4);
    if (qEnvironmentVariableIsSet("ZV_BENCH_MARKS"))
        for (const auto &m : marks)
            std::printf("    %-14s %7.1f ms\n", m.first, m.second);
    return {ms, longest / 1e6, callMs};
}

double saveProject(MainWindow &w)
{
    QElapsedTimer t;
    t.start();
    // Only the XML is saved; the timing covers the synchronous call.
    if (!w.saveProjectXmlFile(Ov::SaveProjectXMLonly)) {
        std::fprintf(stderr, "save failed\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QML_IMPORT_PATH", ZV_QML_IMPORT_DIR);
    QTemporaryDir home;
    // Settings go to an empty temporary folder, so the user's own configuration is neither read
    // nor changed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    // Any value below 1 becomes 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    // QML types are registered before the window that uses them is built.
    Startup::registerQmlTypes();
    // One window serves every open; each open first closes the project loaded before it.
    MainWindow w;
    std::printf("runs %d (medians)\n", runs);
    double perFrameOpen[2] = {0, 0}, perFrameSave[2] = {0, 0};
    const int sizes[2] = {1000, 10000};
    for (int s = 0; s < 2; ++s) {
        const QString path = makeProject(dir.path(), sizes[s]);
        std::vector<double> open, turn, call, save, parse, write;
        // Each save writes back the project that was just opened in the same run.
        for (int r = 0; r < runs; ++r) {
            parse.push_back(bareParseMs(path));
            write.push_back(bareWriteMs(path, dir.path() + QStringLiteral("/bare.xml")));
            const OpenFigures o = openProject(w, path);
            open.push_back(o.ms);
            turn.push_back(o.longestTurnMs);
            call.push_back(o.callMs);
            save.push_back(saveProject(w));
        }
        perFrameOpen[s] = median(open) / sizes[s];
        perFrameSave[s] = median(save) / sizes[s];
        std::printf("%6d frames: open to projectLoaded %8.1f ms, bare parse %6.1f ms, ratio %5.1fx;"
                    " longest event-loop turn %5.1f ms (the open call itself %5.1f ms)\n",
                    sizes[s], median(open), median(parse), median(open) / median(parse),
                    median(turn), median(call));
        std::printf(
            "%6d frames: save                 %8.1f ms, bare write %6.1f ms, ratio %5.1fx\n",
            sizes[s], median(save), median(write), median(save) / median(write));
    }
    // Example: open at 0.20 ms per frame for 1,000 frames and 0.24 ms per frame for 10,000 frames
    // prints 1.20, meaning open cost grows faster than linear.
    std::printf("growth 1,000 -> 10,000 frames (per-frame cost ratio, 1.0 = linear): open %.2f, "
                "save %.2f\n",
                perFrameOpen[1] / perFrameOpen[0], perFrameSave[1] / perFrameSave[0]);
    return 0;
}
