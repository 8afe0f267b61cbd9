// The import job kinds of the worker: pictures brought in as frames, and frames developed again
// from their RAW files. The per-file work is PictureImportJob's; this file fits it into the job
// protocol (start, progress, stop, messages, finish).
#include "export/movarobot.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRobot)

void MovaRobot::renderThumbs(const PictureImportJob::Request &request, int actionType)
{
    const int kind = actionType == Ov::UpdateFromRAWs ? Ov::UpdateFromRAWs : Ov::GenThumbnails;
    PictureImportJob job(request);
    const int count = job.itemCount();
    startJob(kind, count, QString());
    m_rangeEnd = count - 1;
    m_targetDir = PictureImporter::targetDir(request.settings.contentDir, request.settings.target);

    // The job object lives on this thread for the length of the call: its signals arrive here
    // directly and leave as this worker's own, queued to the window.
    connect(&job, &PictureImportJob::message, this,
            [this](const QString &text, int level) { reportError(text, level); });
    connect(&job, &PictureImportJob::progressCurrentChanged, this, [this](int done) {
        m_processedCount = done;
        m_currentIndex = done;
        emit progressCurrentChanged(done);
    });
    connect(&job, &PictureImportJob::frameReady, this,
            [this](const QVariantMap &record, int index, bool inProject) {
                ++m_outcome.written;
                emit importedFrame(record, index, inProject);
            });

    const bool complete = job.run([this] {
        // Calls queued to this worker are delivered between items, then the stop is looked at.
        processPending();
        return stopRequested();
    });
    if (job.interrupted()) {
        // The job has said so itself; a stop seen while the last item still waited counts.
        m_outcome.interrupted = leftBehind(job.processed(), m_rangeEnd);
    } else if (!complete) {
        m_outcome.failed = true;
    }
    qCDebug(lcRobot) << "Import job ended:" << job.processed() << "of" << count << "items,"
                     << m_outcome.written << "frames";
    finishJob();
}
