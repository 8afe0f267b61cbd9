#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

// The program's command line: an optional project file and the options around it, or one of
// the exports that run without a window.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Error, ExportWebp, ExportSequence, ExportVideo };

    // --export-webp PROJECT OUT.webp / --export-sequence PROJECT OUTDIR /
    // --export-video PROJECT OUT.mp4|.webm|.mov|.gif, with the project's
    // export settings unless an option overrides them. Values are checked here; whether the
    // files exist is the export's business.
    struct Export {
        QString project;
        QString output;
        int format = -1;      // --format: Ov::ExportPicFormats, -1: the project's
        double fps = 0;       // --fps: 0.01..1000, two decimals; 0: the project's
        int quality = -1;     // --quality: 0..100 (video: the format's scale), -1: the project's
        QString qualityText;  // --quality as given; the video export checks it on its format's
                              // scale once the format is known
        bool noSound = false; // --no-sound: the film is made without the project's sound track
        QString codec;        // --codec: h264, vp9, prores or gif; empty: the output's suffix
        QSize size;           // --size WxH: invalid: the project's
        int rangeStart = -1;  // --range A-B: frame positions from 0, -1: the project's
        int rangeEnd = -1;
    };

    Action action = Action::Run;
    QString projectPath;   // first positional argument; later ones are ignored
    QString cameraSource;  // --camera-source, else $ZOETRIX_CAMERA_SOURCE
    bool quitAfterFirstFrame = false; // --quit-after-first-frame (start-up measurement)
    QString error;
    Export exportJob;       // for the export actions

    // The device index under which a file or URL camera source is listed and opened. V4L2
    // nodes are /dev/video0..255, so it never collides with a real device. The source itself
    // travels in $ZOETRIX_CAMERA_SOURCE, which main() sets from --camera-source, so the
    // device-watch plug-in (which links nothing of ours) can list it too.
    // Stills cameras found on USB are listed from CameraSource::TetheredUsbIndexBase (100000)
    // up, their index carrying their USB bus and device (capture/camerasource.h).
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
