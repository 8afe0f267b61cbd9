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

#include "export/animationrenderjob.h"
#include "export/exportsnapshot.h"
#include "import/pictureimportjob.h"
#include "export/robotjob.h"

// The background job worker: one object per job, moved to the job thread the main window owns,
// driven by queued calls and deleted after its thread has finished. The work of each job kind
// is a RobotJob of its own (SequenceExportJob, AnimationRenderJob, ImportFramesJob); the worker
// runs it and is its JobSession.
//
// Contract:
// - Every job is run by runJob(), which starts it and finishes it on every path, so `complete`
//   and `done` are emitted exactly once per job and the window always returns to idle.
// - A job works on the snapshot handed to its slot; it never reads the global state or the
//   frames model. Results and messages leave by signal only.
// - stop() may be called from any thread; the running job sees it before its next item and ends
//   with its interruption message. A job interrupted before its last item reports it.
// - A job reports every failure (a message through errorStringChanged) and reports success
//   only for what is on disk: the outcome counts the files actually written.
//
// Adding a job kind: a RobotJob class in a file of its own, and a slot here that makes it from
// its snapshot and passes it to runJob(). The main window starts it from beginRobotJob() and
// handles its completion in stopMovaRobot().
class MovaRobot : public QObject, private JobSession
{
    Q_OBJECT
public:
    // What the last job left behind, read once `complete` has been received.
    using Outcome = JobOutcome;
    using EncoderFactory = AnimationRenderJob::EncoderFactory;

    MovaRobot(int jobType, int importTarget, const QString &contentsDir, const QString &projectName,
              QObject *parent = nullptr);
    ~MovaRobot() override;

    int requestedJob() const { return m_requestedJob; }
    int importTarget() const { return m_importTarget; }
    QString contentsDir() const override { return m_contentsDir; }
    QString projectName() const override { return m_projectName; }
    // Safe from any thread.
    int jobType() const { return m_jobType.load(); }
    bool isBusy() const { return m_busy.load(); }
    const Outcome &outcome() const { return m_outcome; }

    // Why an export may not write into folder `dir` (it lies in one of the snapshot's cleaned
    // folders, which a save with cleanup empties), or empty when it may.
    static QString cleanedFolderRefusal(const QString &dir, const ExportSnapshot &snapshot)
    {
        return snapshot.cleanedFolderRefusal(dir);
    }

    // The render job makes its encoder here; the default makes the WebP writer for "webp".
    void setEncoderFactory(EncoderFactory factory) { m_encoderFactory = std::move(factory); }
    // Frames prepared ahead of the one being written (0: one at a time, on the job's thread).
    void setLookAhead(int frames) { m_lookAhead = frames; }

    // Runs `job` to its end on this thread: the one entry of every job kind.
    void runJob(RobotJob &job);

public slots:
    void stop();
    void sendBeginSignal();
    void exportFrames(const ExportSnapshot &snapshot);
    void renderVideo(const ExportSnapshot &snapshot);
    // Exports the range as one video file (VideoExportJob).
    void exportVideo(const ExportSnapshot &snapshot);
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
    // Sent just before complete(): the frames the job wrote and whether it did all it was asked.
    void jobSummary(int jobType, int written, bool succeeded);
    void done();
    void robotStarted(int jobType, int importTarget);
    // A picture of an import job is stored: the frame `record` describes goes to row `index`
    // (-1: the next place of the job's run of frames); see ImportPlacer.
    void importedFrame(const QVariantMap &record, int index, bool inProject);

private:
    // JobSession
    void start(int jobType, int itemTotal, const QString &label) override;
    void setAction(const QString &label) override { emit progressActionChanged(label); }
    void setProgress(int current) override { emit progressCurrentChanged(current); }
    void report(const QString &text, int level = Ov::Error) override
    {
        emit errorStringChanged(text, level);
    }
    bool stopRequested() const override;
    void processPending() override;
    JobOutcome &jobOutcome() override { return m_outcome; }

    void finish(RobotJob *job);

    const int m_requestedJob;
    const int m_importTarget;
    const QString m_contentsDir;
    const QString m_projectName;
    std::atomic<int> m_jobType{Ov::NoJob};
    std::atomic<bool> m_stopRequested{true};
    std::atomic<bool> m_busy{false};
    EncoderFactory m_encoderFactory;
    int m_lookAhead = -1; // -1: FramePrefetcher::lookAheadFor() the frames of the job
    Outcome m_outcome;
};
