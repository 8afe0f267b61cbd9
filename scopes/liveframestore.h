#pragma once
#include "ui/items/notifyer.h"

#include <QImage>
#include <QMutex>

#include <atomic>

// The newest live frame, shared by the camera thread (writer) and the capture window and
// scope player (readers). The picture is guarded by `mutex`; every holder only replaces or
// shares the picture handle under it (the writer never paints into a published picture), so a
// wait for it is bounded by one handle copy. When both stores are needed, this one is taken
// before the scope feed.
class LiveFrameStore
{
public:
    static LiveFrameStore &instance();

    QMutex mutex;
    QImage picture; // ARGB32; guarded by mutex

    // Set by the capture window while it copies the picture; the camera thread does not announce
    // new frames meanwhile, so a slow painter skips frames instead of queueing them.
    std::atomic<bool> copyInProgress{false};
    std::atomic<int> copyWidth{0};
    std::atomic<int> copyHeight{0};

    // Emitted on the interface thread by the capture window after each copy.
    Notifyer *notifier() { return &m_notifier; }

private:
    LiveFrameStore() = default;
    Notifyer m_notifier;
};
