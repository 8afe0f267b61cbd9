#pragma once
#include <QImage>

#include "export/exportpolicy.h"
#include "export/exportsnapshot.h"
#include "export/robotjob.h"

// The frame loop the sequence export and the render share: the frames of a range that have a
// picture and are not hidden are prepared ahead (FramePrefetcher), in timeline order, and handed
// one at a time to the job kind, which writes or encodes them. Progress counts the frames
// delivered; a stop is looked at before every frame.
class FrameRangeJob : public RobotJob
{
public:
    // Frames prepared ahead of the one being delivered (0: one at a time, on the job's thread;
    // -1: FramePrefetcher::lookAheadFor() the frames of the job).
    void setLookAhead(int frames) { m_lookAhead = frames; }

protected:
    explicit FrameRangeJob(const ExportSnapshot &snapshot) : m_snapshot(snapshot) {}

    enum class Delivery {
        Done,   // the frame is in the output
        Missed, // the frame could not be written; the loop goes on
        Stop,   // the output cannot take more frames; the job has said why
    };
    virtual Delivery deliver(JobSession &session, const QImage &image, int index) = 0;
    // A frame whose picture `path` cannot be read (already counted as unreadable): says so and
    // returns true to go on without it, false to end the loop.
    virtual bool goOnWithout(JobSession &session, const QString &path) = 0;
    // After the loop (and its interruption message): `current` is where it stopped,
    // `delivered` how many frames are in the output.
    virtual void afterLoop(JobSession &session, int current, int delivered)
    {
        Q_UNUSED(session)
        Q_UNUSED(current)
        Q_UNUSED(delivered)
    }

    // Runs the loop over the timeline positions `first`..`last` with `settings`.
    void runFrames(JobSession &session, int first, int last,
                   const ExportPolicy::Settings &settings);
    // Whether position `index` has no picture to export (none captured, or hidden).
    bool skipped(int index) const;
    // The settings every frame of the job shares, with the interface font for the timecode.
    static ExportPolicy::Settings withFont(ExportPolicy::Settings settings);

    const ExportSnapshot m_snapshot;
    int m_last = -1; // the last position of the running loop

private:
    int m_lookAhead = -1;
};
