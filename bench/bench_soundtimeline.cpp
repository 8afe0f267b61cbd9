// The timeline with a sound track, on the real window and documents: a 10,000-frame project
// with an hour-long tone (8 kHz mono, so the file stays near 58 MB), its outline computed and
// shown under the strip, then the strip scrolled across all 10,000 frames, step by step as a
// held scroll bar does. Prints the longest GUI-thread event-loop pass (target: at most 16 ms),
// the median and the frames drawn, and the time the outline took.
// Usage: bench_soundtimeline. Run it on an idle machine; under the sanitizer build the figures
// are several times those of a release build.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "preview/waveformstrip.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "project/soundtrackcontroller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

QString makeProject(const QString &dir, int frames)
{
    const QString path = dir + QStringLiteral("/sound.zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 160));
    picture.save(l.capturedDir + QStringLiteral("f.jpg"), "JPG", 85);
    picture.scaled(192, 108).save(l.capturedThumbDir + QStringLiteral("t.jpg"), "JPG", 85);
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f.jpg");
        f.capTumb = QStringLiteral("t.jpg");
        doc.frames.append(f);
    }
    return ProjectFile::save(path, doc) ? path : QString();
}

// An hour of a 440 Hz tone whose loudness rises and falls every second, written in slices.
bool writeHourTone(const QString &path)
{
    const int rate = 8000;
    const qint64 frames = qint64(rate) * 3600;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray head(44, '\0');
    char *h = head.data();
    memcpy(h, "RIFF", 4);
    qToLittleEndian(quint32(36 + frames * 2), h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian(quint32(16), h + 16);
    qToLittleEndian(quint16(1), h + 20);
    qToLittleEndian(quint16(1), h + 22);
    qToLittleEndian(quint32(rate), h + 24);
    qToLittleEndian(quint32(rate * 2), h + 28);
    qToLittleEndian(quint16(2), h + 32);
    qToLittleEndian(quint16(16), h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian(quint32(frames * 2), h + 40);
    f.write(head);
    std::vector<qint16> slice(rate);
    for (qint64 s = 0; s < 3600; ++s) {
        for (int i = 0; i < rate; ++i) {
            const double env = 0.5 + 0.45 * std::sin(2 * M_PI * i / rate);
            slice[size_t(i)] = qint16(env * 30000 * std::sin(2 * M_PI * 440.0 * i / rate));
        }
        if (f.write(reinterpret_cast<const char *>(slice.data()), qint64(slice.size()) * 2) !=
            qint64(slice.size()) * 2)
            return false;
    }
    return true;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QML_IMPORT_PATH", ZV_QML_IMPORT_DIR);
    QApplication app(argc, argv);
    Startup::registerQmlTypes();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));

    std::printf("making a 10,000-frame project and an hour-long tone...\n");
    const QString project = makeProject(dir.path(), 10000);
    const QString tone = dir.path() + QStringLiteral("/hour.wav");
    if (project.isEmpty() || !writeHourTone(tone))
        return 1;

    MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
    w.resize(1280, 800);
    w.show();
    spin(300);
    w.global()->setMainTabsState(QStringLiteral("timingUIisOn"));
    w.setAllowQuietExit(true);
    if (w.projectFileOpen(project) != Ov::FileIsOk ||
        !waitFor([&] { return w.projectLoaded() && w.framesModel()->framesCount() == 10000; },
                 180000)) {
        std::printf("the project did not open\n");
        return 1;
    }
    spin(500);
    w.framesModel()->setTimelineFps(25);

    QQuickItem *view = w.rootObject()
                           ? w.rootObject()->findChild<QQuickItem *>(QStringLiteral("framesView"))
                           : nullptr;
    if (!view)
        return 1;
    // Across the whole timeline in about 600 steps (a held scroll bar's pace), then back.
    const auto scroll = [&](const char *what) {
        const double contentWidth = view->property("contentWidth").toDouble();
        const double width = view->width();
        const double step = std::max(1.0, (contentWidth - width) / 600);
        std::vector<double> passes;
        int drawn = 0;
        auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { ++drawn; });
        QElapsedTimer pass, total;
        total.start();
        for (int dirSign : {1, -1}) {
            for (int k = 0; k <= 600; ++k) {
                const double x = dirSign > 0 ? k * step : (600 - k) * step;
                pass.start();
                view->setProperty("contentX", std::min(x, contentWidth - width));
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                passes.push_back(pass.nsecsElapsed() / 1e6);
                QElapsedTimer idle;
                idle.start();
                while (idle.elapsed() < 8) {
                    pass.start();
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    passes.push_back(pass.nsecsElapsed() / 1e6);
                }
            }
        }
        QObject::disconnect(c);
        std::printf("scrolling 10,000 frames %s, %.1f s: longest GUI-thread pass %.1f ms, median "
                    "%.2f ms, %d frames drawn (target <= 16 ms)\n",
                    what, total.nsecsElapsed() / 1e9,
                    *std::max_element(passes.begin(), passes.end()), median(passes), drawn);
    };
    scroll("without a sound track (for comparison)");

    SoundTrackController *sound = w.soundTrack();
    QElapsedTimer outline;
    outline.start();
    sound->importFile(tone);
    auto *wave = w.rootObject()->findChild<WaveformStrip *>(QStringLiteral("waveformStrip"));
    if (!wave || !waitFor([&] { return !sound->importing() && wave->hasPeaks(); }, 600000)) {
        std::printf("the sound did not import: %s\n", qPrintable(w.errorString()));
        return 1;
    }
    std::printf("import and outline of the hour: %.1f s\n", outline.nsecsElapsed() / 1e9);
    spin(500);
    scroll("with the outline of an hour-long sound");
    w.closeProject();
    return 0;
}
