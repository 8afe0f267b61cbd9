#pragma once
#include <QImage>

#include <memory>

#include "export/framerangejob.h"
#include "export/videowriter.h"

class SoundFeed;

// The video export (Ov::ExportVideo): the timeline range as one video file (VideoFormat), by
// default in the project's "video" folder. Frames are the render's (export policy, mirroring,
// timecode, filters; hidden frames left out); a run of the same picture is one frame held for
// the run's length. A film that would miss one of its frames is not written: a frame that
// cannot be read, an encoder failure or a stop leaves an earlier file as it was.
//
// A GIF goes over the frames twice (VideoWriter's palette pass), streaming them each time.
// The frames in flight and the encoder's keep to the export's memory budget
// (FramePrefetcher::MemoryBudget); a film whose frames cannot is refused before it starts.
//
// A project's sound track goes with the picture (not into a GIF): from the range's first frame
// on, at the track's volume, as long as the video. A sound file that cannot be read stops the
// export with a message, as a missing picture does: a film that has lost its sound is not the
// film, and an earlier file of that name stays.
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
    // What preparing the range's first frame holds (FramePrefetcher::frameBytes()).
    qint64 firstFrameBytes(int first, int last, const ExportPolicy::Settings &settings) const;
    // Encodes the frame waiting for the end of its hold.
    bool flushPending(JobSession &session);
    bool openSound(JobSession &session, int first, double fps);
    // Gives the writer the sound up to the end of the video written so far.
    bool feedSound(JobSession &session);

    VideoWriter m_writer;
    QString m_target;
    QImage m_pending;
    int m_pendingHold = 0;
    int m_pendingIndex = -1;
    std::unique_ptr<SoundFeed> m_sound;
    QString m_soundPath;
    qint64 m_soundFed = 0; // sample frames given to the writer
    bool m_saidCleaned = false;
    // GIF goes over the frames twice: for the palette's colours, then for the film.
    enum class Pass { Palette, Film };
    Pass m_pass = Pass::Film;
    int m_paletteIndex = -1; // the last frame counted for the palette
};
