#include "export/frameprefetcher.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

FramePrefetcher::FramePrefetcher(QList<ExportPolicy::Frame> plan,
                                 ExportPolicy::Settings settings, int lookAhead)
    : m_plan(std::move(plan)), m_settings(std::move(settings)), m_lookAhead(std::max(0, lookAhead))
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_pool.setExpiryTimeout(-1);
    fill();
}

FramePrefetcher::~FramePrefetcher()
{
    // Frames not started yet return at once; the ones in progress are a frame's work each.
    m_cancelled->store(true);
    m_pool.waitForDone();
}

int FramePrefetcher::defaultLookAhead() { return std::max(2, 2 * QThread::idealThreadCount()); }

void FramePrefetcher::fill()
{
    if (m_lookAhead == 0)
        return;
    while (m_submitted < m_plan.size() && int(m_inFlight.size()) < m_lookAhead) {
        const ExportPolicy::Frame frame = m_plan.at(m_submitted++);
        const ExportPolicy::Settings settings = m_settings;
        const auto cancelled = m_cancelled;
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
