/*
 * Runs ExportPolicy::prepare for a plan's frames on a private thread pool, a bounded number ahead
 * of the job's thread, and hands them back in plan order. fill() keeps up to m_lookAhead futures
 * queued in m_inFlight. take() removes the front one, tops the queue up, then waits on it. A
 * shared cancel flag lets the destructor stop tasks that have not begun. frameBytes and
 * lookAheadFor choose the look-ahead before construction.
 */
#include "export/frameprefetcher.h"

#include "core/ov.h"

#include <QImageReader>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

FramePrefetcher::FramePrefetcher(QList<ExportPolicy::Frame> plan,
                                 ExportPolicy::Settings settings, int lookAhead)
    : m_plan(std::move(plan)), m_settings(std::move(settings)), m_lookAhead(std::max(0, lookAhead))
{
    // At least one thread, and threads never expire, so they stay for the job rather than
    // restarting between frames.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_pool.setExpiryTimeout(-1);
    // The first frames start being prepared during construction.
    fill();
}

FramePrefetcher::~FramePrefetcher()
{
    // Frames not started yet return at once; the ones in progress are a frame's work each.
    m_cancelled->store(true);
    m_pool.waitForDone();
}

// Twice the cores, at least 2: 8 cores give 16.
int FramePrefetcher::defaultLookAhead() { return std::max(2, 2 * QThread::idealThreadCount()); }

qint64 FramePrefetcher::frameBytes(const QList<ExportPolicy::Frame> &plan,
                                   const ExportPolicy::Settings &settings)
{
    const auto pixels = [](QSize s) { return s.isValid() ? qint64(s.width()) * s.height() : 0; };
    // Only the first picture's header is read; when it gives no usable size, the crop size stands
    // in.
    QSize source = plan.isEmpty() ? QSize() : QImageReader(plan.first().path).size();
    if (!source.isValid() || source.isEmpty())
        source = settings.crop;
    qint64 held = pixels(source);
    if (settings.postProcessing != Ov::NoProcessing && !settings.postProcessSettings.isEmpty())
        held += pixels(source); // the filtered copy
    switch (settings.policy) {
    case Ov::ExportPolicyCroppedAndResized:
        held += pixels(settings.crop) + pixels(settings.target);
        break;
    case Ov::ExportPolicyFitByWidth:
        // The source scaled to the crop's width: a 4000 x 3000 source with a 540-wide crop adds
        // 540 x 405 = 218,700 pixels.
        if (source.width() > 0)
            held += qint64(settings.crop.width()) * source.height() * settings.crop.width() /
                    source.width();
        break;
    case Ov::ExportPolicyFitByHeight:
        if (source.height() > 0)
            held += qint64(settings.crop.height()) * source.width() * settings.crop.height() /
                    source.height();
        break;
    default:
        held += pixels(settings.crop);
        break;
    }
    return 4 * held;
}

int FramePrefetcher::lookAheadFor(qint64 bytes)
{
    if (bytes <= 0)
        return defaultLookAhead();
    // A 57 MB frame allows 536,870,912 / 57,072,000 = 9 in flight, even where the default is 16; a
    // frame over 512 MiB gives 0.
    return int(std::min<qint64>(defaultLookAhead(), MemoryBudget / bytes));
}

void FramePrefetcher::fill()
{
    if (m_lookAhead == 0)
        return;
    while (m_submitted < m_plan.size() && int(m_inFlight.size()) < m_lookAhead) {
        const ExportPolicy::Frame frame = m_plan.at(m_submitted++);
        const ExportPolicy::Settings settings = m_settings;
        const auto cancelled = m_cancelled;
        // The task holds copies of the frame and settings, plus its own share of the flag, so it
        // needs nothing from this object once queued.
        m_inFlight.push_back(QtConcurrent::run(&m_pool, [frame, settings, cancelled] {
            if (cancelled->load())
                return ExportPolicy::Prepared{};
            return ExportPolicy::prepare(frame, settings);
        }));
    }
}

ExportPolicy::Prepared FramePrefetcher::take(int index)
{
    // Plan positions before `index` were skipped by the caller (it stopped or moved on).
    while (m_next < m_plan.size() && m_plan.at(m_next).index < index) {
        ++m_next;
        if (m_lookAhead > 0 && !m_inFlight.empty())
            m_inFlight.pop_front();
    }
    // An index with no plan entry at this point comes back as a failed load.
    if (m_next >= m_plan.size() || m_plan.at(m_next).index != index) {
        ExportPolicy::Prepared missing;
        missing.loadFailed = true;
        return missing;
    }
    const ExportPolicy::Frame &frame = m_plan.at(m_next++);
    if (m_lookAhead == 0)
        return ExportPolicy::prepare(frame, m_settings);
    QFuture<ExportPolicy::Prepared> future = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    fill(); // the pool takes the next frame before this thread waits
    return future.result();
}
