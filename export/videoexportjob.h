#pragma once
#include <QImage>

#include "export/framerangejob.h"
#include "export/videowriter.h"

// The video export (Ov::ExportVideo): the timeline range as one video file (VideoFormat), by
// default in the project's "video" folder. Frames are the render's (export policy, mirroring,
// timecode, filters; hidden frames left out); a run of the same picture is one frame held for
// the run's length. A film that would miss one of its frames is not written: a frame that
// cannot be read, an encoder failure or a stop leaves an earlier file as it was.
class VideoExportJob : public FrameRangeJob
{
public:
    explicit VideoExportJob(const ExportSnapshot &snapshot);
    ~VideoExportJob() override;

    void run(JobSession &session) override;
    // Puts the file in place when every frame is in it, else drops it.
    QString finish(JobSession &session) override;

    // Where the export of `snapshot` goes.
    static QString targetPath(const ExportSnapshot &snapshot, const QString &contentsDir,
                              const QString &projectName);

protected:
    Delivery deliver(JobSession &session, const QImage &image, int index) override;
    bool goOnWithout(JobSession &session, const QString &path) override;

private:
    // Encodes the frame waiting for the end of its hold.
    bool flushPending(JobSession &session);

    VideoWriter m_writer;
    QString m_target;
    QImage m_pending;
    int m_pendingHold = 0;
    int m_pendingIndex = -1;
};
