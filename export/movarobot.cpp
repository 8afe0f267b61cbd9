/*
 * Runs the job kinds on the worker's thread and keeps the session state that brackets them:
 * start() resets the outcome and clears the stop flag, the job reports through the session's
 * signals, and finish() takes the job's result path and sends the closing signals. stop() only
 * sets a flag that the running job polls between items.
 */
#include "export/movarobot.h"

#include "export/importframesjob.h"
#include "export/sequenceexportjob.h"
#include "export/videoexportjob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QThread>

// Defined here once; the other job files declare it and log under the same category.
Q_LOGGING_CATEGORY(lcRobot, "zv.export.robot")

MovaRobot::MovaRobot(int jobType, int importTarget, const QString &contentsDir,
                     const QString &projectName, QObject *parent)
    : QObject(parent), m_requestedJob(jobType), m_importTarget(importTarget),
      m_contentsDir(contentsDir),
      m_projectName(projectName.isEmpty()
                        ? QStringLiteral("movie_") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"))
                        : projectName)
{
    // Registered so these types can travel through queued calls to the worker's slots.
    qRegisterMetaType<ExportSnapshot>();
    qRegisterMetaType<PictureImportJob::Request>();
}

MovaRobot::~MovaRobot() = default;

// ---- job bookkeeping ----

void MovaRobot::runJob(RobotJob &job)
{
    job.run(*this);
    finish(&job);
}

void MovaRobot::start(int jobType, int itemTotal, const QString &label)
{
    m_outcome = Outcome();
    // The stop flag stays set while idle and is cleared only here, so a job sees a stop only if it
    // comes after its own start.
    m_stopRequested.store(false);
    m_busy.store(true);
    m_jobType.store(jobType);
    emit progressTotalChanged(itemTotal);
    emit progressActionChanged(label);
}

void MovaRobot::finish(RobotJob *job)
{
    // Returns when no job is running, so a second finish() for the same job sends nothing.
    if (m_jobType.load() == Ov::NoJob)
        return;
    const QString result = job ? job->finish(*this) : QString();
    m_outcome.resultPath = result;
    const int jobType = m_jobType.load();
    m_stopRequested.store(true);
    m_busy.store(false);
    m_jobType.store(Ov::NoJob);
    emit progressTotalChanged(0);
    emit progressActionChanged(QString());
    emit jobSummary(jobType, m_outcome.written, m_outcome.succeeded());
    emit complete(result, QStringList());
    emit done();
}

void MovaRobot::stop()
{
    if (m_jobType.load() == Ov::NoJob) {
        qCDebug(lcRobot) << "Stopping MovaRobot: No job. Goto finalState";
        return; // finishing an idle worker does nothing
    }
    qCDebug(lcRobot) << "Stopping MovaRobot: Job is on the go, let's set Stop=true";
    m_stopRequested.store(true);
}

bool MovaRobot::stopRequested() const
{
    // A request to interrupt the thread counts as a stop too, even when stop() was never called.
    return m_stopRequested.load() || QThread::currentThread()->isInterruptionRequested();
}

void MovaRobot::processPending()
{
    // Queued calls to this worker are delivered between items.
    QCoreApplication::processEvents();
}

void MovaRobot::sendBeginSignal()
{
    emit robotStarted(m_requestedJob, m_importTarget);
}

void MovaRobot::skipJob()
{
    // Started with no items and finished with no job, so the result path is empty and the closing
    // signals still go out.
    start(m_requestedJob, 0, RobotJob::label(m_requestedJob));
    finish(nullptr);
}

// ---- the job kinds ----

void MovaRobot::exportFrames(const ExportSnapshot &snapshot)
{
    SequenceExportJob job(snapshot);
    job.setLookAhead(m_lookAhead);
    runJob(job);
}

void MovaRobot::renderVideo(const ExportSnapshot &snapshot)
{
    AnimationRenderJob job(snapshot, m_encoderFactory);
    job.setLookAhead(m_lookAhead);
    runJob(job);
}

void MovaRobot::exportVideo(const ExportSnapshot &snapshot)
{
    VideoExportJob job(snapshot);
    job.setLookAhead(m_lookAhead);
    runJob(job);
}

void MovaRobot::renderThumbs(const PictureImportJob::Request &request, int actionType)
{
    ImportFramesJob job(request, actionType,
                        [this](const QVariantMap &record, int index, bool inProject) {
                            emit importedFrame(record, index, inProject);
                        });
    runJob(job);
}
