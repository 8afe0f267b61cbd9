#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

#include "core/ov.h"
#include "export/exportsnapshot.h"
#include "export/pictureimportjob.h"

class EncoderBase;

// The background job worker: one object per job, moved to the job thread the main window owns,
// driven by queued calls and deleted after its thread has finished.
//
// Contract:
// - Every job slot calls startJob() first and finishJob() last, on every path, so `complete`
//   and `done` are emitted exactly once per job and the window always returns to idle.
// - A job works on the snapshot handed to its slot; it never reads the global state or the
//   frames model. Results and messages leave by signal only.
// - stop() may be called from any thread; the running job sees it before its next item and ends
//   with its interruption message. A job interrupted before its last item reports it.
// - A job reports every failure (a message through errorStringChanged) and reports success
//   only for what is on disk: the outcome counts the files actually written.
//
// Adding a job kind: a slot here (in its own movarobot_<kind>.cpp) that takes its snapshot,
// calls startJob(kind, items, detail), works item by item checking stopRequested() and
// processPending(), reports through reportError() (an early end with leftBehind() true gets the
// kind's interruption message) and ends with finishJob(). The main window starts it from
// beginRobotJob() and handles its completion in stopMovaRobot().
class MovaRobot : public QObject
{
    Q_OBJECT
public:
    // What the last job left behind, read once `complete` has been received.
    struct Outcome
    {
        int written = 0;       // files written or frames encoded
        int failedWrites = 0;  // files that could not be written
        int unreadable = 0;    // frames whose picture could not be read
        bool interrupted = false;
        bool failed = false;   // set-up, encoder or write failure
        QString resultPath;    // the finished encoder's output, when there is one
        bool succeeded() const { return !interrupted && !failed && unreadable == 0; }
    };
    using EncoderFactory = std::function<std::shared_ptr<EncoderBase>(const QString &formatName)>;

    MovaRobot(int jobType, int importTarget, const QString &contentsDir,
              const QString &projectName, QObject *parent = nullptr);
    ~MovaRobot() override;

    int requestedJob() const { return m_requestedJob; }
    int importTarget() const { return m_importTarget; }
    QString contentsDir() const { return m_contentsDir; }
    QString projectName() const { return m_projectName; }
    // Safe from any thread.
    int jobType() const { return m_jobType.load(); }
    bool isBusy() const { return m_busy.load(); }
    const Outcome &outcome() const { return m_outcome; }

    // Why an export may not write into folder `dir` (it lies in one of the snapshot's cleaned
    // folders, which a save with cleanup empties), or empty when it may.
    static QString cleanedFolderRefusal(const QString &dir, const ExportSnapshot &snapshot);

    // The render job makes its encoder here; the default makes the WebP writer for "webp".
    void setEncoderFactory(EncoderFactory factory) { m_encoderFactory = std::move(factory); }
    // Frames prepared ahead of the one being written (0: one at a time, on the job's thread).
    void setLookAhead(int frames) { m_lookAhead = frames; }

public slots:
    void stop();
    void sendBeginSignal();
    void exportFrames(const ExportSnapshot &snapshot);
    void renderVideo(const ExportSnapshot &snapshot);
    // Imports pictures as frames (GenThumbnails) or develops the frames' RAW files again
    // (UpdateFromRAWs, `request.mode` not ImportFiles). The frames leave as importedFrame();
    // the model is changed on its own thread by whoever receives them.
    void renderThumbs(const PictureImportJob::Request &request, int actionType);
    // Ends a job of a kind this build has no worker for, so the window returns to idle.
    void skipJob();

signals:
    void progressCurrentChanged(int current);
    void progressTotalChanged(int total);
    void progressActionChanged(const QString &action);
    void errorStringChanged(const QString &text, int level);
    void complete(const QString &result, const QStringList &list);
    void done();
    void robotStarted(int jobType, int importTarget);
    // A picture of an import job is stored: the frame `record` describes goes to row `index`
    // (-1: the next place of the job's run of frames); see ImportPlacer.
    void importedFrame(const QVariantMap &record, int index, bool inProject);

private:
    void startJob(int jobType, int itemTotal, const QString &detail);
    void finishJob();
    void reportError(const QString &text, int level = Ov::Error);
    void failJob(const QString &text);
    // The stop flag, or the job thread asked to end (the window closing).
    bool stopRequested() const;
    void processPending();
    // Whether a loop that ended early at item `current` left items of its range (up to `last`,
    // inclusive) undone: a stop seen while the last item still waited counts.
    static bool leftBehind(int current, int last) { return current <= last; }
    // Fails the job when `dir` lies in one of the project's cleaned folders.
    bool insideCleanedFolder(const QString &dir, const ExportSnapshot &snapshot);
    // Pictures the render of positions `first`..`last` encodes as frames of their own.
    int distinctFrames(const ExportSnapshot &snapshot, int first, int last) const;
    // The frame loop shared by the sequence export and the render.
    void processFrameRange(int jobType, const ExportSnapshot &snapshot);

    const int m_requestedJob;
    const int m_importTarget;
    const QString m_contentsDir;
    const QString m_projectName;
    std::atomic<int> m_jobType{Ov::NoJob};
    std::atomic<bool> m_stopRequested{true};
    std::atomic<bool> m_busy{false};
    int m_currentIndex = 0;
    int m_processedCount = 0;
    int m_itemTotal = 0;
    int m_rangeStart = 0;
    int m_rangeEnd = 0;
    QString m_destinationDir;
    QString m_fileBaseName;
    int m_jpegQuality = 80;
    int m_webpImageQuality = -1;
    int m_exportFormat = Ov::ExportJPG;
    QString m_movieScene;
    QString m_movieLayer;
    bool m_renderTimecode = false;
    int m_exportPolicy = Ov::ExportPolicyCropped;
    QSize m_targetSize{1920, 1080};
    QSize m_cropSize;
    double m_fps = 0;
    int m_bitrate = 0;
    QString m_formatName;
    QString m_targetDir;
    QString m_outputPath;
    QVariantMap m_postProcessSettings;
    int m_postProcessing = Ov::NoProcessing;
    int m_ramPreviewHeight = 0;
    std::shared_ptr<EncoderBase> m_encoder;
    EncoderFactory m_encoderFactory;
    int m_lookAhead = -1; // -1: FramePrefetcher::lookAheadFor() the frames of the job
    Outcome m_outcome;
};
