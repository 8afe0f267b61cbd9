/*
 * Runs a frame range through preparation and delivery for an export job, reading only the
 * snapshot. runFrames builds a plan of the frames to handle and sizes a FramePrefetcher for it. It
 * then walks the range one timeline position at a time, handing each prepared picture to deliver()
 * and counting outcomes. Finally it passes where it stopped to afterLoop.
 */
#include "export/framerangejob.h"

#include "core/trcontexts.h"
#include "export/frameprefetcher.h"

#include <QGuiApplication>

bool FrameRangeJob::skipped(int index) const
{
    // Frames with no captured picture, or hidden, stay out of both the plan and the loop.
    const ExportSnapshot::Frame &f = m_snapshot.frames.at(index);
    return f.capFull.isEmpty() || f.hidden;
}

ExportPolicy::Settings FrameRangeJob::withFont(ExportPolicy::Settings settings)
{
    // The font system exists only in a GUI application (not in the command-line exports).
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        settings.font = QGuiApplication::font();
    return settings;
}

void FrameRangeJob::runFrames(JobSession &session, int first, int last,
                              const ExportPolicy::Settings &settings)
{
    const ExportSnapshot &s = m_snapshot;
    const int framesCount = s.framesCount();
    m_last = last;
    // Which frames the loop will handle, with the count of frames handled before each (the
    // timecode numbers these), so they can be prepared ahead.
    QList<ExportPolicy::Frame> plan;
    // Clamped to the frames present; the plan lists positions in the order the loop asks for them.
    for (int i = std::max(0, first), n = 0; i <= last && i < framesCount; ++i) {
        if (skipped(i))
            continue;
        // n numbers handled frames only: in 2..6 with 3 and 5 hidden, frames 2, 4 and 6 get 0, 1
        // and 2.
        plan.append({i, n++, s.capturedDir + s.frames.at(i).capFull, s.frames.at(i).mirrored});
    }
    // A negative m_lookAhead asks for one fitted to memory; any other value is used as given, 0
    // meaning in line.
    const int lookAhead =
        m_lookAhead < 0 ? FramePrefetcher::lookAheadFor(FramePrefetcher::frameBytes(plan, settings))
                        : m_lookAhead;
    FramePrefetcher prefetcher(std::move(plan), settings, lookAhead);

    JobOutcome &outcome = session.jobOutcome();
    int current = first;
    int delivered = 0;
    bool endedEarly = false;
    for (;;) {
        if (session.stopRequested()) {
            endedEarly = true;
            break;
        }
        if (current > last)
            break;
        // A range reaching below 0 or past the frames ends here, as an early end.
        if (current < 0 || current >= framesCount) {
            endedEarly = true;
            break;
        }
        // Pending events may carry a stop request, hence the second check.
        session.processPending();
        if (session.stopRequested()) {
            endedEarly = true;
            break;
        }
        if (skipped(current)) {
            ++current;
            continue;
        }
        ExportPolicy::Prepared prepared = prefetcher.take(current);
        for (const ExportPolicy::Message &m : std::as_const(prepared.messages))
            session.report(m.text, m.level);
        if (prepared.loadFailed) {
            ++outcome.unreadable;
            // A refusal ends the loop without counting as an early end.
            if (!goOnWithout(session, s.capturedDir + s.frames.at(current).capFull))
                break;
        } else if (prepared.empty) {
            endedEarly = true;
            break;
        } else {
            const Delivery d = deliver(session, prepared.image, current);
            if (d == Delivery::Stop)
                break;
            // Only Done counts as written; other results move on to the next frame.
            if (d == Delivery::Done)
                ++delivered;
        }
        // Kept current inside the loop; set again after it, since some breaks skip this line.
        outcome.written = delivered;
        ++current;
        session.setProgress(delivered);
        session.processPending();
    }
    outcome.written = delivered;
    // A stop seen while the last frame still waited is an interruption too: that frame is
    // missing from the output.
    if (endedEarly && leftBehind(current, last)) {
        outcome.interrupted = true;
        session.report(MovaRobotTr::tr("Processing image. Robot interrupted"));
    }
    // afterLoop gets the position where the loop stopped and the number written.
    afterLoop(session, current, delivered);
}
