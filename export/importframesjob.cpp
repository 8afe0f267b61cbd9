#include "export/importframesjob.h"

#include "core/trcontexts.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRobot)

ImportFramesJob::ImportFramesJob(const PictureImportJob::Request &request, int kind, FrameSink sink)
    : m_request(request),
      m_kind(kind == Ov::UpdateFromRAWs ? Ov::UpdateFromRAWs : Ov::GenThumbnails),
      m_sink(std::move(sink))
{
}

void ImportFramesJob::run(JobSession &session)
{
    PictureImportJob job(m_request);
    const int count = job.itemCount();
    session.start(m_kind, count, label(m_kind));

    // The job object lives on this thread for the length of the call: its signals arrive here
    // directly and leave through the session, queued to the window.
    QObject::connect(&job, &PictureImportJob::message, &job,
                     [&session](const QString &text, int level) { session.report(text, level); });
    QObject::connect(&job, &PictureImportJob::progressCurrentChanged, &job,
                     [&session](int done) { session.setProgress(done); });
    QObject::connect(&job, &PictureImportJob::frameReady, &job,
                     [this, &session](const QVariantMap &record, int index, bool inProject) {
                         ++session.jobOutcome().written;
                         if (m_sink)
                             m_sink(record, index, inProject);
                     });

    const bool complete = job.run([&session] {
        // Calls queued to the worker are delivered between items, then the stop is looked at.
        session.processPending();
        return session.stopRequested();
    });
    JobOutcome &outcome = session.jobOutcome();
    if (job.interrupted()) {
        // The job has said so itself; a stop seen while the last item still waited counts.
        outcome.interrupted = leftBehind(job.processed(), count - 1);
    } else if (!complete) {
        outcome.failed = true;
    }
    qCDebug(lcRobot) << "Import job ended:" << job.processed() << "of" << count << "items,"
                     << outcome.written << "frames";
}
