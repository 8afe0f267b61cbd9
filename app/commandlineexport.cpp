#include "app/commandlineexport.h"

#include "app/projectbinding.h"
#include "core/appidentity.h"
#include "core/ov.h"
#include "export/exportsnapshot.h"
#include "export/movarobot.h"
#include "export/outputtarget.h"
#include "export/videoformat.h"
#include "export/videowriter.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace CommandLineExport
{

namespace
{

std::atomic<bool> interruptRequested{false};

// Ctrl+C, a terminal that closes and a polite kill all end an export the same way: its
// temporary file removed, an earlier file of that name kept.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterrupt(int signal)
{
    // Only the flag here; the export sees it after the frame in hand. The same signal a second
    // time ends the program at once.
    interruptRequested.store(true);
    std::signal(signal, SIG_DFL);
}

// Routes the ending signals to the export for as long as it lives.
class InterruptGuard
{
public:
    InterruptGuard()
    {
        interruptRequested.store(false);
        for (size_t i = 0; i < std::size(EndingSignals); ++i)
            m_previous[i] = std::signal(EndingSignals[i], onInterrupt);
    }
    ~InterruptGuard()
    {
        for (size_t i = 0; i < std::size(EndingSignals); ++i)
            std::signal(EndingSignals[i], m_previous[i] == SIG_ERR ? SIG_DFL : m_previous[i]);
    }
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

private:
    void (*m_previous[std::size(EndingSignals)])(int) = {};
};

void say(const QString &text)
{
    std::fprintf(stderr, "ZoetrixVemble: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Says why an output cannot be written and gives the exit status, or Done when it may be.
int checkOutput(const QString &path)
{
    const OutputTarget target = OutputTarget::inspect(path);
    if (target.writable())
        return Done;
    say(target.refusal());
    // The window writes beside a read-only file under another name; a script trusting the
    // exit status would then go on with the old file.
    return target.kind() == OutputTarget::Kind::ReadOnly ? Failed : WrongCommandLine;
}

// A bar redrawn in place on a terminal; elsewhere a line at every tenth of the way.
class ProgressPrinter
{
public:
    ProgressPrinter() : m_tty(::isatty(::fileno(stderr)) == 1) {}

    void setTotal(int total)
    {
        if (total > 0)
            m_total = total;
    }
    void setAction(const QString &action)
    {
        // A new stage (the GIF's palette, then its frames) counts its tenths again.
        if (!action.isEmpty() && action != m_action) {
            m_action = action;
            m_lastTenth = -1;
        }
    }
    void setCurrent(int current)
    {
        if (m_total < 1)
            return;
        const int percent = std::clamp(current * 100 / m_total, 0, 100);
        if (m_tty) {
            constexpr int width = 30;
            const int filled = percent * width / 100;
            std::fprintf(stderr, "\r%s [%s%s] %3d%% %d/%d", qPrintable(m_action),
                         QByteArray(filled, '#').constData(),
                         QByteArray(width - filled, '.').constData(), percent, current, m_total);
            m_lineOpen = true;
        } else if (percent / 10 > m_lastTenth) {
            m_lastTenth = percent / 10;
            std::fprintf(stderr, "%s: %d/%d (%d%%)\n", qPrintable(m_action), current, m_total,
                         percent);
        }
        std::fflush(stderr);
    }
    // Messages start on a line of their own.
    void breakLine()
    {
        if (m_lineOpen) {
            std::fputc('\n', stderr);
            m_lineOpen = false;
        }
    }

private:
    bool m_tty;
    bool m_lineOpen = false;
    int m_total = 0;
    int m_lastTenth = -1;
    QString m_action;
};

struct LoadedProject
{
    ProjectLayout layout;
    ProjectFile::Document doc;
};

int readProject(const QString &path, LoadedProject &out, WebcamGlobal *global,
                FramesModel *frames)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        say(QStringLiteral("Project file not found: %1").arg(path));
        return ProjectUnreadable;
    }
    if (!info.isFile() || !info.isReadable()) {
        say(QStringLiteral("Project file cannot be read: %1").arg(path));
        return ProjectUnreadable;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix != QLatin1String("zoxx") && suffix != QLatin1String("zox")) {
        say(QStringLiteral("Not a project file (.zoxx): %1").arg(path));
        return ProjectUnreadable;
    }
    out.layout = ProjectLayout::forProjectFile(info.absoluteFilePath());
    if (!QFileInfo(out.layout.contentDir).isDir()) {
        say(QStringLiteral("The project's folder is missing: %1")
                .arg(QDir::toNativeSeparators(out.layout.contentDir)));
        return ProjectUnreadable;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("Project file cannot be read: %1: %2").arg(path, file.errorString()));
        return ProjectUnreadable;
    }
    if (global && frames)
        ProjectBinding::collectSettings(out.doc.settings, global, frames, nullptr);
    const ProjectFile::ReadResult r = ProjectFile::read(&file, out.doc);
    if (!r.ok) {
        say(QStringLiteral("The project file is damaged (line %1, column %2): %3")
                .arg(r.line)
                .arg(r.column)
                .arg(r.error));
        return ProjectUnreadable;
    }
    const ProjectFile::VersionCheck check = ProjectFile::checkVersion(out.doc);
    if (check.code == Ov::LegacyFile) {
        say(QStringLiteral("This project comes from an older version; open it in the program "
                           "once to convert it: %1").arg(path));
        return ProjectUnreadable;
    }
    if (check.code != Ov::FileIsOk) {
        say(QStringLiteral("Not a project of this program (%1): %2").arg(check.message, path));
        return ProjectUnreadable;
    }
    return Done;
}

// Frames the export would handle: in range, not hidden, with a captured picture.
int framesToHandle(const ExportSnapshot &s, int first, int last)
{
    int n = 0;
    for (int i = std::max(0, first); i <= last && i < s.framesCount(); ++i)
        n += !s.frames.at(i).hidden && !s.frames.at(i).capFull.isEmpty() ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char **argv, const CommandLine &cl)
{
    // Text needs the font system, which only a GUI application object starts; the offscreen
    // platform gives one without a display or a window.
    bool needsText = false;
    {
        QFile file(cl.exportJob.project);
        if (file.open(QIODevice::ReadOnly)) {
            ProjectFile::Document doc;
            ProjectFile::read(&file, doc, true);
            needsText = doc.settings.timecode != 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    std::unique_ptr<QCoreApplication> app;
    if (needsText) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    app->setOrganizationName(QLatin1String(AppIdentity::OrganisationName));
    app->setApplicationName(QLatin1String(AppIdentity::ApplicationName));
    app->setApplicationVersion(CommandLine::versionText());
    return run(cl);
}

int run(const CommandLine &cl)
{
    const CommandLine::Export &job = cl.exportJob;
    const bool webp = cl.action == CommandLine::Action::ExportWebp;
    const bool video = cl.action == CommandLine::Action::ExportVideo;
    WebcamGlobal global;
    FramesModel frames;
    LoadedProject project;
    if (const int rc = readProject(job.project, project, &global, &frames); rc != Done)
        return rc;
    ProjectBinding::applySettings(project.doc, &global, &frames, nullptr);
    ProjectBinding::appendFrames(&frames, project.doc.frames, 0, int(project.doc.frames.size()));
    frames.setLoaded(true);
    // The interface copies the timeline's rate into the global state; here nobody else does.
    global.setTimelineFps(frames.timelineFps());
    if (frames.framesCount() < 1) {
        say(QStringLiteral("Nothing to export: the project has no frames"));
        return NothingToExport;
    }

    ExportSnapshot s = ExportSnapshot::take(global, frames, project.layout.contentDir,
                                            project.layout.capturedDir,
                                            project.layout.projectName);
    s.backgroundDir = project.layout.backgroundDir;
    s.cleanedDirs = project.layout.cleanedFolders();
    // The sound track goes into video exports; its file lies below the content folder (the
    // reader took only such paths).
    s.sound = job.noSound ? SoundTrack() : project.doc.sound;
    if (!s.sound.isEmpty())
        s.soundPath = project.layout.contentDir + s.sound.file;
    s.writeBesideReadOnly = false;
    // The project's range means what it means in the window: the frames model's range, whose
    // size is 0 for a range of one frame, as for a project that stores no range (the model's
    // own range is then 0 to 0). The window then refuses the animation, and the sequence "in
    // range": so does the command line, and says how to name the frames instead.
    if (job.rangeStart >= 0) {
        if (job.rangeEnd >= s.framesCount()) {
            say(QStringLiteral("--range %1-%2 ends after the last frame: the project has %3 "
                               "frames (positions 0 to %4)")
                    .arg(job.rangeStart)
                    .arg(job.rangeEnd)
                    .arg(s.framesCount())
                    .arg(s.framesCount() - 1));
            return WrongCommandLine;
        }
        s.rangeStart = job.rangeStart;
        s.rangeEnd = job.rangeEnd;
        s.rangeSize = job.rangeEnd - job.rangeStart + 1;
        s.exportFramesInRangeOnly = true;
    }
    bool lostSound = false;
    if (job.fps > 0) {
        s.modelFps = job.fps;
        s.globalFps = int(job.fps);
    }
    if (job.size.isValid()) {
        s.videoExportPolicy = Ov::ExportPolicyCroppedAndResized;
        s.exportSize = job.size;
        s.sequenceExportSize = job.size;
    }
    const bool projectRange = job.rangeStart < 0 && (webp || video || s.exportFramesInRangeOnly);
    if (projectRange && s.rangeSize < 1) {
        say(QStringLiteral("Nothing to export: the project's timeline range is too narrow (%1); "
                           "widen it in the program, or name the frames with --range FIRST-LAST "
                           "(this project has frames 0 to %2)")
                .arg(s.rangeStart == s.rangeEnd
                         ? QStringLiteral("one frame, at %1").arg(s.rangeStart)
                         : QStringLiteral("%1 to %2").arg(s.rangeStart).arg(s.rangeEnd))
                .arg(s.framesCount() - 1));
        return NothingToExport;
    }
    int first = 0, last = s.framesCount() - 1;
    if (webp) {
        first = s.rangeStart;
        last = s.rangeEnd;
        s.renderFormatNameStr = QStringLiteral("webp");
        if (job.quality >= 0)
            s.webpSettings.insert(QStringLiteral("quality"), job.quality);
        QString out = QFileInfo(job.output).absoluteFilePath();
        if (out.endsWith(QLatin1String(".webp"), Qt::CaseInsensitive))
            out.chop(5);
        s.renderOutputPath = out;
        const QFileInfo target(out + QStringLiteral(".webp"));
        if (target.isDir()) {
            say(QStringLiteral("The output is a folder: %1.webp").arg(out));
            return Failed;
        }
        if (const int rc = checkOutput(target.filePath()); rc != Done)
            return rc;
    } else if (video) {
        first = s.rangeStart;
        last = s.rangeEnd;
        VideoFormat::Codec codec = VideoFormat::H264;
        if (!job.codec.isEmpty() ? !VideoFormat::fromKey(job.codec, &codec)
                                 : !VideoFormat::fromSuffix(QFileInfo(job.output).suffix(), &codec)) {
            say(QStringLiteral("%1 names no video format: end it in .mp4, .webm, .mov or .gif, "
                               "or say --codec h264|vp9|prores|gif")
                    .arg(job.output));
            return WrongCommandLine;
        }
        const VideoFormat::Preset &preset = VideoFormat::preset(codec);
        if (!job.qualityText.isEmpty() &&
            (job.quality < preset.minQuality || job.quality > preset.maxQuality)) {
            say(QStringLiteral("--quality of %1 goes from %2 to %3 (%4): \"%5\" is not on that "
                               "scale")
                    .arg(VideoFormat::title(codec))
                    .arg(preset.minQuality)
                    .arg(preset.maxQuality)
                    .arg(VideoFormat::qualityMeaning(codec), job.qualityText));
            return WrongCommandLine;
        }
        if (job.size.isValid()) {
            const QSize encoded = VideoWriter::encodedSize(codec, job.size);
            if (encoded.width() < 2 || encoded.height() < 2) {
                say(QStringLiteral("--size %1x%2 is too small for %3: it needs at least %4 "
                                   "pixels each way")
                        .arg(job.size.width())
                        .arg(job.size.height())
                        .arg(VideoFormat::title(codec))
                        .arg(2));
                return WrongCommandLine;
            }
        }
        QString why;
        if (!VideoWriter::encoderAvailable(codec, &why)) {
            say(QStringLiteral("Cannot export %1: %2").arg(VideoFormat::title(codec), why));
            return Failed;
        }
        // A sound track the reader refused is a film without its sound: said, and not a success
        // unless the command line asked for the film without sound (or the format carries
        // none anyway).
        if (!job.noSound && !project.doc.ignoredSoundFile.isEmpty()) {
            lostSound = preset.audioEncoder != nullptr;
            say(QStringLiteral("Warning: the project's sound track '%1' is not used: a project "
                               "may only name a sound file inside its own folder.%2")
                    .arg(project.doc.ignoredSoundFile,
                         lostSound ? QStringLiteral(" The film is made without sound (exit "
                                                    "status 1); say --no-sound to make it so "
                                                    "on purpose")
                                   : QString()));
        }
        s.videoCodec = codec;
        s.videoQuality = job.quality;
        s.videoOutputPath = QFileInfo(job.output).absoluteFilePath();
        if (job.size.isValid())
            s.videoSize = job.size;
        if (QFileInfo(s.videoOutputPath).isDir()) {
            say(QStringLiteral("The output is a folder: %1").arg(s.videoOutputPath));
            return Failed;
        }
        if (const int rc = checkOutput(s.videoOutputPath); rc != Done)
            return rc;
    } else {
        if (s.exportFramesInRangeOnly) {
            first = s.rangeStart;
            last = s.rangeEnd;
        }
        if (job.format >= 0)
            s.exportPicFormat = job.format;
        if (job.quality >= 0)
            s.sequenceQuality = std::max(1, job.quality);
        s.exportPath = QFileInfo(job.output).absoluteFilePath();
    }
    if (first < 0 || first > last || framesToHandle(s, first, last) < 1) {
        say(QStringLiteral("Nothing to export: no visible frame with a picture in positions %1 to %2")
                .arg(first)
                .arg(last));
        return NothingToExport;
    }
    // Refused before any folder is made there.
    if (const QString refusal = MovaRobot::cleanedFolderRefusal(
            webp    ? QFileInfo(s.renderOutputPath).absolutePath()
            : video ? QFileInfo(s.videoOutputPath).absolutePath()
                    : s.exportPath,
            s);
        !refusal.isEmpty()) {
        say(refusal);
        return WrongCommandLine;
    }
    if (!webp && !video && !QDir().mkpath(s.exportPath)) {
        say(QStringLiteral("Cannot make the output folder %1")
                .arg(QDir::toNativeSeparators(s.exportPath)));
        return Failed;
    }

    MovaRobot robot(webp ? Ov::RenderVideo : video ? Ov::ExportVideo : Ov::ExportFrames, Ov::NoTarget,
                    project.layout.contentDir, project.layout.projectName);
    ProgressPrinter progress;
    QObject::connect(&robot, &MovaRobot::progressTotalChanged, [&](int total) {
        progress.setTotal(total);
    });
    QObject::connect(&robot, &MovaRobot::progressActionChanged, [&](const QString &action) {
        progress.setAction(action);
    });
    QObject::connect(&robot, &MovaRobot::progressCurrentChanged, [&](int current) {
        progress.setCurrent(current);
        if (interruptRequested.load())
            robot.stop();
    });
    QObject::connect(&robot, &MovaRobot::errorStringChanged, [&](const QString &text, int) {
        progress.breakLine();
        say(text);
    });
    {
        const InterruptGuard interrupts;
        if (webp)
            robot.renderVideo(s);
        else if (video)
            robot.exportVideo(s);
        else
            robot.exportFrames(s);
    }
    progress.breakLine();

    const MovaRobot::Outcome &o = robot.outcome();
    if (o.refusedTarget) {
        say(QStringLiteral("Export failed: an output's name is taken by something that is not a "
                           "file it may replace"));
        return WrongCommandLine;
    }
    if (!o.succeeded()) {
        // A failure that also ended the loop early is a failure: its reason was said above.
        if ((o.failed || o.unreadable > 0 || !o.interrupted) && video)
            say(QFileInfo::exists(s.videoOutputPath)
                    ? QStringLiteral("Export failed; the earlier %1 was kept")
                          .arg(QDir::toNativeSeparators(s.videoOutputPath))
                    : QStringLiteral("Export failed"));
        else if (o.failed || o.unreadable > 0 || !o.interrupted)
            say(webp && QFileInfo::exists(s.renderOutputPath + QStringLiteral(".webp"))
                    ? QStringLiteral("Export failed; the earlier %1.webp was kept")
                          .arg(QDir::toNativeSeparators(s.renderOutputPath))
                    : QStringLiteral("Export failed"));
        else if (webp || video)
            say(QStringLiteral("Export interrupted; an earlier file of that name was kept"));
        else
            say(QStringLiteral("Export interrupted after %1 pictures").arg(o.written));
        return Failed;
    }
    if (webp || video) {
        if (o.resultPath.isEmpty()) {
            say(QStringLiteral("Export failed: no file was written"));
            return Failed;
        }
        std::printf("Wrote %s (%d frames)\n", qPrintable(QDir::toNativeSeparators(o.resultPath)),
                    o.written);
    } else {
        std::printf("Wrote %d pictures to %s\n", o.written,
                    qPrintable(QDir::toNativeSeparators(s.exportPath)));
    }
    std::fflush(stdout);
    // Made, but not the film the project describes: a script must not take it for one.
    if (lostSound)
        return Failed;
    return Done;
}

} // namespace CommandLineExport
