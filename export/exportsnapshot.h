#pragma once
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include "export/exportpolicy.h"
#include "sound/soundtrack.h"

class FramesModel;
class WebcamGlobal;

// Everything an export or render job reads, copied on the GUI thread when the job starts. The
// worker never looks at the global state or the frames model: edits made while a job runs
// (which the interface blocks anyway) cannot tear what the job sees, and a job can run where no
// window exists (the command-line exports build the same snapshot from a project file).
struct ExportSnapshot {
    struct Frame {
        QString capFull; // bare file name in capturedDir; empty: no captured picture
        bool hidden = false;
        bool mirrored = false;
    };

    // Project
    QString contentsDir;   // with trailing "/"
    QString capturedDir;   // with trailing "/"
    QString backgroundDir; // with trailing "/": where the filters' background picture lies
    QString projectName;
    QList<Frame> frames;
    // Folders an export must not write into: a save with cleanup empties them of what the
    // project does not use (the project layout's cleaned folders).
    QStringList cleanedDirs;

    // Frames model
    double modelFps = 25.0;
    int rangeStart = 0;
    int rangeEnd = 0;
    int rangeSize = 0;

    // Global state: image-sequence export
    QString exportPath;
    bool exportFramesInRangeOnly = true;
    bool useFrameNameMask = false;
    QString frameNameMask;
    bool translitOn = false;
    int exportPicFormat = 0; // Ov::ExportPicFormats
    QSize sequenceExportSize{1920, 1080};
    int globalFps = 0; // the global state holds the rate as a whole number
    // Global state: shared by both exports
    QString movieScene;
    QString movieLayer;
    bool renderTimecode = false;
    int videoExportPolicy = 0; // Ov::ExportPolicy
    QSize cropSize{540, 360};
    QVariantMap postProcessSettings;
    int postProcessing = 0; // Ov::PostProcessingTypes
    int ramPreviewHeight = 300;
    // Global state: animation render
    QString renderFormatNameStr;
    QSize exportSize{1920, 1080};
    int renderBitrate = 0;
    int renderQmax = 0;
    QString renderFileName;
    QString videoRenderSettsStr;
    bool applyPostProcessEffects = false;
    QString effectsDescription; // the current video effect, bounded for an encoder
    QVariantMap webpSettings;
    // Global state: video export
    int videoCodec = 0;      // VideoFormat::Codec
    int videoQuality = -1;   // on the format's own scale; out of range: its default
    QSize videoSize;         // invalid: the render's size
    double videoFps = 0;     // 0: the frames model's rate
    int videoLoopCount = 0;  // GIF
    QString videoOutputPath; // the whole path, suffix included; empty: the project's video folder
    // An export from the window: the encoder's threads give way to the interface (see
    // VideoWriter::Options::yieldToInterface); one from the command line takes the machine.
    bool videoYieldsToInterface = false;

    // The project's sound track (empty: none) and its file's absolute path; the video export
    // muxes it, the exposure sheet prints its marks.
    SoundTrack sound;
    QString soundPath;

    // A read-only output (the animation, the video, a picture of the sequence) is kept either
    // way; the window writes a second file beside it with the time in its name and says which,
    // the command line fails instead, so a script never goes on with the old file.
    bool writeBesideReadOnly = true;
    // Set by the command-line exports only
    QString renderOutputPath; // the render writes "<renderOutputPath>.webp", not into the project
    int sequenceQuality = -1; // 1..100: quality of exported JPEG and WebP pictures

    int framesCount() const { return int(frames.size()); }

    // What every frame of the image-sequence export, or of the animation render, is prepared
    // with (ExportPolicy::prepare). The timecode font is left to the job's thread.
    ExportPolicy::Settings sequenceSettings() const;
    ExportPolicy::Settings renderSettings() const;

    // Why an export may not write into folder `dir` (it lies in one of the cleaned folders,
    // which a save with cleanup empties), or empty when it may.
    QString cleanedFolderRefusal(const QString &dir) const;

    // Copies the job's inputs. Call on the GUI thread, which owns both objects.
    static ExportSnapshot take(WebcamGlobal &global, const FramesModel &frames,
                               const QString &contentsDir, const QString &capturedDir,
                               const QString &projectName);
};

Q_DECLARE_METATYPE(ExportSnapshot)
