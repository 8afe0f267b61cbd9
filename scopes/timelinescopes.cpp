/*
 * Computes the scopes of timeline pictures on a pool of one thread, keeping only the newest
 * pending picture. showPicture keeps each picture as m_last and, while anything is watched, as
 * m_pending, starting a worker task only when none is running. The worker swaps the pending
 * picture out under the mutex, scales it, computes, holds the camera and publishes, and ends once
 * nothing is pending. The demand listener and setActive draw m_last again.
 */
#include "scopes/timelinescopes.h"

#include "scopes/scopefeed.h"
#include "scopes/scopeservice.h"

#include <QMutexLocker>

#include <algorithm>

namespace
{
// Scopes read at most this many pixels across, as on the live stream.
constexpr int kScopeSide = 800;
} // namespace

TimelineScopes::TimelineScopes(QObject *parent) : QObject(parent)
{
    // One thread means at most one computation at a time.
    m_pool.setMaxThreadCount(1);
    ScopeService::instance().setDemandListener(this, [this] { refresh(); });
}

TimelineScopes::~TimelineScopes()
{
    ScopeService::instance().clearDemandListener(this);
    {
        QMutexLocker lock(&m_mutex);
        // Dropping the pending picture makes a running worker end after its current one, so
        // waitForDone waits for that one only.
        m_pending = QImage();
    }
    m_pool.waitForDone();
}

void TimelineScopes::waitForIdle()
{
    m_pool.waitForDone();
}

void TimelineScopes::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        refresh();
}

void TimelineScopes::refresh()
{
    if (m_active && !m_last.isNull())
        showPicture(m_last);
}

void TimelineScopes::showPicture(const QImage &picture)
{
    const ScopeService &service = ScopeService::instance();
    if (picture.isNull())
        return;
    QMutexLocker lock(&m_mutex);
    // Kept for a later demand (a scope window opening on a still frame).
    m_last = picture;
    if (!service.watchingAny())
        return;
    m_pending = picture; // shares the buffer; the item replaces its picture, never writes into it
    if (m_running)
        return;
    // The flag is set under the same mutex the worker clears it under, so a picture arriving just
    // as the worker finds nothing pending starts a new task instead of being left waiting.
    m_running = true;
    m_pool.start([this] { work(); });
}

void TimelineScopes::work()
{
    ScopeService &service = ScopeService::instance();
    ScopeFeed &feed = ScopeFeed::instance();
    for (;;) {
        QImage picture;
        {
            QMutexLocker lock(&m_mutex);
            if (m_pending.isNull()) {
                m_running = false;
                return;
            }
            picture.swap(m_pending);
        }
        // A 1920×1080 picture fits into 800×800 as 800×450; a 640×480 picture fits into 640×640
        // and stays 640×480.
        const int side = std::min(kScopeSide, picture.width());
        const QImage input =
            picture.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
        ScopePictures pictures;
        if (!service.compute(input, feed.settings(), pictures))
            continue;
        service.holdCamera();
        feed.publish(std::move(pictures));
    }
}
