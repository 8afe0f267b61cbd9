#pragma once
#include <QFuture>
#include <QList>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <memory>

#include "export/exportpolicy.h"

// Prepares the frames of an export ahead of the one being written, so decoding and scaling run
// on the other cores while the job's thread encodes and writes. Frames come out in plan order.
//
// Bounded: at most `lookAhead` frames are prepared or waiting at any time (lookAheadFor() keeps
// them within a memory budget whatever the number of cores); a job that stops
// early drops what was prepared. The prefetcher owns its pool: the destructor cancels frames
// not yet started and waits for the ones in progress, so nothing outlives the job.
// Used from one thread (the job's).
class FramePrefetcher
{
public:
    // lookAhead 0 prepares every frame in line, on the calling thread.
    FramePrefetcher(QList<ExportPolicy::Frame> plan, ExportPolicy::Settings settings,
                    int lookAhead);
    ~FramePrefetcher();
    FramePrefetcher(const FramePrefetcher &) = delete;
    FramePrefetcher &operator=(const FramePrefetcher &) = delete;

    // The next frame of the plan, which must be the frame at timeline position `index`
    // (positions not in the plan are skipped). Blocks until it is ready.
    ExportPolicy::Prepared take(int index);

    // Look-ahead that suits this machine: enough to keep every other core busy.
    static int defaultLookAhead();

    // Frames prepared or waiting are in memory together: at most this many bytes of them.
    static constexpr qint64 MemoryBudget = qint64(512) << 20;
    // What preparing one frame of `plan` holds at once: the decoded picture and the canvases
    // of the export geometry, 4 bytes a pixel (the size read from the first picture's header).
    static qint64 frameBytes(const QList<ExportPolicy::Frame> &plan,
                             const ExportPolicy::Settings &settings);
    // The look-ahead for frames of `bytes` each: defaultLookAhead(), fewer as frames grow so
    // that the frames in flight stay within MemoryBudget, and 0 (one frame at a time, in line)
    // for frames larger than the budget. The number of cores never raises the memory used.
    static int lookAheadFor(qint64 bytes);

private:
    void fill();

    QList<ExportPolicy::Frame> m_plan;
    ExportPolicy::Settings m_settings;
    int m_lookAhead;
    int m_next = 0;      // plan position of the next frame to hand out
    int m_submitted = 0; // plan positions submitted so far
    std::deque<QFuture<ExportPolicy::Prepared>> m_inFlight;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    QThreadPool m_pool;
};
