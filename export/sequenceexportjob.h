#pragma once
#include <memory>

#include "export/framerangejob.h"

class SequenceExporter;

// The image-sequence export (Ov::ExportFrames): every frame of the range, or of the timeline,
// written as a picture of its own into the snapshot's export folder. A frame that cannot be read
// is skipped with a message; a picture that cannot be written is counted and reported at the
// end; a full disk stops the job.
class SequenceExportJob : public FrameRangeJob
{
public:
    explicit SequenceExportJob(const ExportSnapshot &snapshot);
    ~SequenceExportJob() override;

    void run(JobSession &session) override;

protected:
    Delivery deliver(JobSession &session, const QImage &image, int index) override;
    bool goOnWithout(JobSession &session, const QString &path) override;
    void afterLoop(JobSession &session, int current, int delivered) override;

private:
    std::unique_ptr<SequenceExporter> m_writer;
    QString m_lastWriteError;
    bool m_stoppedOnFullDisk = false;
};
