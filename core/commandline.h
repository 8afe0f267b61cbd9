#pragma once
#include <QString>
#include <QStringList>

// The program's command line: an optional project file and the options around it.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Error };
    Action action = Action::Run;
    QString projectPath;   // first positional argument; later ones are ignored
    QString cameraSource;  // --camera-source, else $ZOETRIX_CAMERA_SOURCE
    bool quitAfterFirstFrame = false; // --quit-after-first-frame (start-up measurement)
    QString error;

    // The device index under which a file or URL camera source is listed and opened. V4L2
    // nodes are /dev/video0..255, so it never collides with a real device. The source itself
    // travels in $ZOETRIX_CAMERA_SOURCE, which main() sets from --camera-source, so the
    // device-watch plug-in (which links nothing of ours) can list it too.
    static constexpr int FileSourceDeviceIndex = 1000;

    static CommandLine parse(const QStringList &arguments);
    static QString helpText();
    static QString versionText();

    // The arguments handed to the main window: the program path and the project path, if any.
    QStringList windowArguments(const QString &programPath) const;

    // The camera source chosen for this process (set by main, read by the capture side). Also
    // written to $ZOETRIX_CAMERA_SOURCE (removed when empty) for the device-watch plug-in; before
    // any choice the environment's source is the active one.
    static void setActiveCameraSource(const QString &source);
    static QString activeCameraSource();
};
