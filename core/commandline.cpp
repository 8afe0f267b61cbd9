#include "core/commandline.h"

#include "core/appidentity.h"

#include <QMutex>

namespace {
QMutex sourceMutex;
QString activeSource;
bool sourceChosen = false; // set once the process chose its source, even an empty one
constexpr char CameraSourceVariable[] = "ZOETRIX_CAMERA_SOURCE";
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    cl.cameraSource = qEnvironmentVariable(CameraSourceVariable);
    bool optionsEnded = false;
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
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.action = Action::ShowHelp;
            return cl;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            cl.action = Action::ShowVersion;
            return cl;
        }
        if (a == QLatin1String("--camera-source")) {
            if (i + 1 >= arguments.size()) {
                cl.action = Action::Error;
                cl.error = QStringLiteral("--camera-source needs a value");
                return cl;
            }
            cl.cameraSource = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--camera-source="))) {
            cl.cameraSource = a.mid(int(qstrlen("--camera-source=")));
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
    return cl;
}

QString CommandLine::versionText() { return AppIdentity::appVersionString(); }

QString CommandLine::helpText()
{
    return QStringLiteral(
               "Usage: ZoetrixVemble [options] [--] [project.zoxx]\n"
               "%1: stop-motion animation studio.\n\n"
               "Options:\n"
               "  -h, --help                 show this help and exit\n"
               "  -v, --version              show the version and exit\n"
               "  --camera-source SOURCE     add a file or URL camera: an image sequence\n"
               "                             (dir/frame_%04d.png), a video file or a stream URL\n"
               "                             (also $ZOETRIX_CAMERA_SOURCE)\n")
        .arg(AppIdentity::appVersionString());
}

QStringList CommandLine::windowArguments(const QString &programPath) const
{
    QStringList list{programPath};
    if (!projectPath.isEmpty())
        list.append(projectPath);
    return list;
}

void CommandLine::setActiveCameraSource(const QString &source)
{
    QMutexLocker lock(&sourceMutex);
    activeSource = source;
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
    return sourceChosen ? activeSource : qEnvironmentVariable(CameraSourceVariable);
}
