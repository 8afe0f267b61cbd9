/*
 * Turns the program's arguments into one CommandLine and keeps the camera source the process runs
 * with. parse() walks the arguments once, left to right, filling the result and returning at the
 * first bad option through failed(); after the walk it checks the collected options against the
 * chosen export, so most options may come before or after the export option. The help and version
 * texts are built from the application identity. The active camera source lives in file-level
 * state behind a mutex and is mirrored into the camera source environment variable, so readers of
 * either see the same choice.
 */
#include "core/commandline.h"

#include "core/appidentity.h"
#include "core/framerate.h"

#include <QMutex>

namespace {
// Guards activeSource and sourceChosen, which are read and written only while it is held.
QMutex sourceMutex;
// Meaningful only once sourceChosen is true; until then activeCameraSource reads the environment
// instead.
QString activeSource;
bool sourceChosen = false; // set once the process chose its source, even an empty one
constexpr char CameraSourceVariable[] = "ZOETRIX_CAMERA_SOURCE";
} // namespace

namespace {

// Takes the command line by value and hands it back with action Error and the message; parse
// returns this at once, so the first error found is the one reported.
CommandLine failed(CommandLine cl, const QString &error)
{
    cl.action = CommandLine::Action::Error;
    cl.error = error;
    return cl;
}

// "--name VALUE" or "--name=VALUE": true when `a` is the option; `value` and `missing` report
// what follows.
bool optionValue(const QStringList &args, int &i, const QString &name, QString *value,
                 bool *missing)
{
    const QString &a = args.at(i);
    *missing = false;
    if (a == name) {
        // The option is the last argument: it is still recognised (true) with missing set, so the
        // caller reports a missing value rather than an unknown option.
        if (i + 1 >= args.size()) {
            *missing = true;
            return true;
        }
        *value = args.at(++i);
        return true;
    }
    // "--fps=25" yields "25" without advancing i; "--fps=" yields an empty value with missing
    // false, left to the caller's own checks.
    if (a.startsWith(name + QLatin1Char('='))) {
        *value = a.mid(name.size() + 1);
        return true;
    }
    // A longer word such as "--fpsx" matches neither form and falls through to the later checks,
    // where it becomes an unknown option.
    return false;
}

int formatNamed(const QString &name)
{
    // Case and surrounding spaces are ignored: " JPEG " gives 1 just as "jpg" does; any other name
    // gives -1, which parse reports as unknown.
    const QString n = name.trimmed().toLower();
    // The numbers of Ov::ExportPicFormats (core/ov.h), which this floor may not name.
    if (n == QLatin1String("png"))
        return 0;
    if (n == QLatin1String("jpg") || n == QLatin1String("jpeg"))
        return 1;
    if (n == QLatin1String("tif") || n == QLatin1String("tiff"))
        return 2;
    if (n == QLatin1String("webp"))
        return 3;
    if (n == QLatin1String("bmp"))
        return 4;
    return -1;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    // The environment supplies the default camera source; a later --camera-source option replaces
    // it.
    cl.cameraSource = qEnvironmentVariable(CameraSourceVariable);
    bool exportOptionSeen = false;
    bool noSoundSeen = false;
    QString formatText;
    bool optionsEnded = false;
    // Index 0 is the program path and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (optionsEnded) {
            // After "--" everything is a file name, even one that starts with "-".
            if (cl.projectPath.isEmpty())
                cl.projectPath = a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--export-webp") || a == QLatin1String("--export-sequence")
            || a == QLatin1String("--export-video")) {
            // A second export option fails instead of replacing the first.
            if (cl.action == Action::ExportWebp || cl.action == Action::ExportSequence
                || cl.action == Action::ExportVideo)
                return failed(cl, QStringLiteral("Only one export can run at a time"));
            // Both operands must exist: for the arguments program, --export-video, a.zoxx the size
            // is 3 and i is 1, so i + 2 = 3 fails, naming a folder for a sequence and a file
            // otherwise.
            if (i + 2 >= arguments.size())
                return failed(cl, QStringLiteral("%1 needs a project file and an output %2")
                                      .arg(a, a == QLatin1String("--export-sequence")
                                                  ? QStringLiteral("folder")
                                                  : QStringLiteral("file")));
            cl.action = a == QLatin1String("--export-webp")       ? Action::ExportWebp
                        : a == QLatin1String("--export-sequence") ? Action::ExportSequence
                                                                  : Action::ExportVideo;
            // The operands are taken by position, even when they start with "--".
            cl.exportJob.project = arguments.at(++i);
            cl.exportJob.output = arguments.at(++i);
            // Catches operands given as empty strings, which the count above lets through.
            if (cl.exportJob.project.isEmpty() || cl.exportJob.output.isEmpty())
                return failed(cl, QStringLiteral("%1 needs a project file and an output").arg(a));
            continue;
        }
        QString value;
        bool missing = false;
        if (optionValue(arguments, i, QStringLiteral("--format"), &value, &missing)) {
            if (missing)
                return failed(cl, QStringLiteral("--format needs a value: jpg, png, tiff, webp or bmp"));
            cl.exportJob.format = formatNamed(value);
            if (cl.exportJob.format < 0)
                return failed(cl, QStringLiteral("Unknown picture format \"%1\": use jpg, png, "
                                                 "tiff, webp or bmp").arg(value));
            // Kept as text because the checks after the loop need to know whether --format was
            // given at all.
            formatText = value;
            exportOptionSeen = true;
            continue;
        }
        if (optionValue(arguments, i, QStringLiteral("--fps"), &value, &missing)) {
            bool ok = false;
            // The timeline's own rule: two decimals, 0.01 to 1000 frames per second. A rate the
            // program could not play would only fail later, inside the encoder.
            const double fps = FrameRate::kept(value.trimmed().toDouble(&ok));
            // Fails on a missing or unparsable value and on any result not above zero; the negated
            // comparison also rejects NaN.
            if (missing || !ok || !(fps > 0))
                return failed(cl, QStringLiteral("--fps needs a frame rate from %1 to %2 frames "
                                                 "per second")
                                      .arg(FrameRate::Lowest)
                                      .arg(FrameRate::Highest));
            cl.exportJob.fps = fps;
            exportOptionSeen = true;
            continue;
        }
        if (optionValue(arguments, i, QStringLiteral("--quality"), &value, &missing)) {
            bool ok = false;
            const int q = value.trimmed().toInt(&ok);
            if (missing)
                return failed(cl, QStringLiteral("--quality needs a value"));
            // The video formats have scales of their own (up to a palette of 256 colours): the
            // value is checked once the export, and for a video its format, is known.
            cl.exportJob.qualityText = value.trimmed();
            // A negative or non-numeric value is stored as -1 while qualityText keeps what was
            // typed, so the range check after the loop still sees it as out of range.
            cl.exportJob.quality = ok && q >= 0 ? q : -1;
            exportOptionSeen = true;
            continue;
        }
        if (optionValue(arguments, i, QStringLiteral("--codec"), &value, &missing)) {
            const QString c = value.trimmed().toLower();
            // Built once; the name is compared lower-case, so "H264" is accepted and stored as
            // "h264".
            static const QStringList codecs{QStringLiteral("h264"), QStringLiteral("vp9"),
                                            QStringLiteral("prores"), QStringLiteral("gif")};
            if (missing || !codecs.contains(c))
                return failed(cl, QStringLiteral("--codec needs h264, vp9, prores or gif"));
            cl.exportJob.codec = c;
            exportOptionSeen = true;
            continue;
        }
        if (optionValue(arguments, i, QStringLiteral("--size"), &value, &missing)) {
            // Lower-cased so "1920X1080" also splits on x and gives 1920 by 1080; "1920x" splits
            // into "1920" and an empty part, which fails toInt.
            const QStringList wh = value.trimmed().toLower().split(QLatin1Char('x'));
            bool okW = false, okH = false;
            const int w = wh.size() == 2 ? wh.at(0).toInt(&okW) : 0;
            const int h = wh.size() == 2 ? wh.at(1).toInt(&okH) : 0;
            if (missing || !okW || !okH || w < 1 || h < 1 || w > 16383 || h > 16383)
                return failed(cl, QStringLiteral("--size needs WIDTHxHEIGHT, each from 1 to 16383"));
            cl.exportJob.size = QSize(w, h);
            exportOptionSeen = true;
            continue;
        }
        if (optionValue(arguments, i, QStringLiteral("--range"), &value, &missing)) {
            // A negative bound cannot pass: "-1-5" splits into three parts and fails the size
            // check. "5-5" is one frame; "7-3" fails because to is below from.
            const QStringList ab = value.trimmed().split(QLatin1Char('-'));
            bool okA = false, okB = false;
            const int from = ab.size() == 2 ? ab.at(0).trimmed().toInt(&okA) : -1;
            const int to = ab.size() == 2 ? ab.at(1).trimmed().toInt(&okB) : -1;
            if (missing || !okA || !okB || from < 0 || to < from)
                return failed(cl, QStringLiteral("--range needs FIRST-LAST frame positions "
                                                 "(from 0, FIRST not after LAST)"));
            cl.exportJob.rangeStart = from;
            cl.exportJob.rangeEnd = to;
            exportOptionSeen = true;
            continue;
        }
        // Help and version return at once, so later arguments are never checked: "--help --bogus"
        // shows help, while "--bogus --help" fails at the unknown option first.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.action = Action::ShowHelp;
            return cl;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            cl.action = Action::ShowVersion;
            return cl;
        }
        // Not an export option, so it sets no exportOptionSeen; the next argument is taken as the
        // source even when it starts with "--".
        if (a == QLatin1String("--camera-source")) {
            if (i + 1 >= arguments.size()) {
                cl.action = Action::Error;
                cl.error = QStringLiteral("--camera-source needs a value");
                return cl;
            }
            cl.cameraSource = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--camera-source="))) {
            // "--camera-source=" gives an empty source that replaces the environment's value
            // instead of falling back to it.
            cl.cameraSource = a.mid(int(qstrlen("--camera-source=")));
        } else if (a == QLatin1String("--no-sound")) {
            // The final check tests noSoundSeen, not the job's flag.
            cl.exportJob.noSound = true;
            noSoundSeen = true;
        } else if (a == QLatin1String("--quit-after-first-frame")) {
            cl.quitAfterFirstFrame = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Qt's own options (-platform, -style ...) are consumed by the application object;
            // anything else starting with "--" is ours and unknown.
            cl.action = Action::Error;
            cl.error = QStringLiteral("Unknown option: %1").arg(a);
            return cl;
        } else if (cl.projectPath.isEmpty()) {
            cl.projectPath = a;
        }
    }
    // The cross-checks run only after the loop, so "--fps 12 --export-webp p.zoxx out.webp" is as
    // valid as the reverse order.
    const bool exporting = cl.action == Action::ExportWebp || cl.action == Action::ExportSequence
                           || cl.action == Action::ExportVideo;
    if (exportOptionSeen && !exporting)
        return failed(cl, QStringLiteral("--format, --codec, --fps, --quality, --size and --range "
                                         "go with --export-webp, --export-sequence or "
                                         "--export-video"));
    if (cl.action == Action::ExportWebp && !formatText.isEmpty())
        return failed(cl, QStringLiteral("--format goes with --export-sequence; --export-webp "
                                         "always writes an animated WebP file"));
    if (cl.action == Action::ExportVideo && !formatText.isEmpty())
        return failed(cl, QStringLiteral("--format goes with --export-sequence; --export-video "
                                         "takes --codec"));
    // A codec belongs to video exports only, whatever else was asked.
    if (cl.action != Action::ExportVideo && !cl.exportJob.codec.isEmpty())
        return failed(cl, QStringLiteral("--codec goes with --export-video"));
    // Video exports check quality later against the codec's own scale; other exports need 0 to
    // 100, so "--quality 150" fails here, and "--quality abc" too, its stored -1 being below 0.
    if (cl.action != Action::ExportVideo && !cl.exportJob.qualityText.isEmpty() &&
        (cl.exportJob.quality < 0 || cl.exportJob.quality > 100))
        return failed(cl, QStringLiteral("--quality needs a whole number from 0 to 100"));
    if (noSoundSeen && cl.action != Action::ExportVideo)
        return failed(cl, QStringLiteral("--no-sound goes with --export-video"));
    // An export names its project as the option's first operand, so a loose file name beside it is
    // refused rather than ignored.
    if (exporting && !cl.projectPath.isEmpty())
        return failed(cl, QStringLiteral("An export takes its project after the export option, "
                                         "not as a file to open: %1").arg(cl.projectPath));
    return cl;
}

QString CommandLine::versionText() { return AppIdentity::appVersionString(); }

QString CommandLine::helpText()
{
    // The single argument fills %1 with the product and version line.
    return QStringLiteral(
               "Usage: ZoetrixVemble [options] [--] [project.zoxx]\n"
               "%1: stop-motion animation studio.\n\n"
               "Options:\n"
               "  -h, --help                 show this help and exit\n"
               "  -v, --version              show the version and exit\n"
               "  --camera-source SOURCE     add a file or URL camera: an image sequence\n"
               "                             (dir/frame_%04d.png), a video file or a stream URL,\n"
               "                             or a network stills camera (ptpip:HOST[:PORT])\n"
               "                             (also $ZOETRIX_CAMERA_SOURCE)\n\n"
               "Exports (no window is opened; progress goes to standard error):\n"
               "  --export-webp PROJECT.zoxx OUT.webp\n"
               "                             render the timeline range as an animated WebP file\n"
               "  --export-sequence PROJECT.zoxx OUTDIR\n"
               "                             write the frames as numbered pictures into OUTDIR\n"
               "                             (made if missing)\n"
               "  --export-video PROJECT.zoxx OUT.mp4|OUT.webm|OUT.mov|OUT.gif\n"
               "                             export the timeline range as a video file: MP4\n"
               "                             (H.264), WebM (VP9), MOV (ProRes 422) or GIF, as\n"
               "                             the suffix says, with the project's sound track\n"
               "                             (not in GIF)\n"
               "  --format jpg|png|tiff|webp|bmp\n"
               "                             picture format of --export-sequence\n"
               "  --codec h264|vp9|prores|gif\n"
               "                             video format of --export-video, whatever the suffix\n"
               "  --fps N                    frames per second, 0.01 to 1000 (frame duration,\n"
               "                             timecode)\n"
               "  --quality Q                0..100: WebP quality, or JPEG/WebP picture quality;\n"
               "                             --export-video: constant quality for H.264 (0..51,\n"
               "                             default 20) and VP9 (0..63, default 31, lower is\n"
               "                             better), ProRes profile (0..3, default 3 = 422 HQ),\n"
               "                             GIF palette size (2..256, default 256)\n"
               "  --size WxH                 crop as the project says, then resize to W x H\n"
               "  --range A-B                only the frames at positions A to B (from 0, as the\n"
               "                             exported file numbers count)\n"
               "  --no-sound                 --export-video: make the film without the project's\n"
               "                             sound track\n"
               "  Without an option the project's own export settings apply. Exit status: 0 done,\n"
               "  1 the export failed, 2 wrong command line, 3 the project cannot be read,\n"
               "  4 nothing to export.\n")
        .arg(AppIdentity::appVersionString());
}

QStringList CommandLine::windowArguments(const QString &programPath) const
{
    // Holds the program path and, when one was given, the project path; every option, the camera
    // source included, is left out.
    QStringList list{programPath};
    if (!projectPath.isEmpty())
        list.append(projectPath);
    return list;
}

void CommandLine::setActiveCameraSource(const QString &source)
{
    QMutexLocker lock(&sourceMutex);
    activeSource = source;
    // Set even for an empty source, so activeCameraSource then returns empty instead of falling
    // back to the environment.
    sourceChosen = true;
    // The device-watch plug-in lists the source from the environment: both must agree, and an
    // empty choice ("--camera-source=") takes away a source the environment offered.
    if (source.isEmpty())
        qunsetenv(CameraSourceVariable);
    else
        qputenv(CameraSourceVariable, source.toLocal8Bit());
}

QString CommandLine::activeCameraSource()
{
    QMutexLocker lock(&sourceMutex);
    // Until a choice is made, the environment variable is read again on each call.
    return sourceChosen ? activeSource : qEnvironmentVariable(CameraSourceVariable);
}
