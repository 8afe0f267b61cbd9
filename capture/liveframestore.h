#pragma once
#include "ui/items/notifyer.h"

#include <QImage>
#include <QMutex>
#include <QVariantMap>

#include <atomic>
#include <functional>

// The newest live frame, shared by the camera thread (writer) and the capture window and
// oscilloscope (readers). The picture is guarded by `mutex`, always taken with a 100 ms try-lock;
// when both stores are needed, this one is taken before the scope feed.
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

// The waveform and vectorscope pictures computed from the running stream. The computations
// themselves belong to the scopes; the camera thread only calls the installed computer.
class ScopeFeed
{
public:
    static ScopeFeed &instance();

    // Called by the camera thread with the feed locked and `input` scaled to at most 800 pixels:
    // fills waveform, vectorscope and literas. Without a computer no scope work is done.
    using Computer = std::function<void(const QImage &input, ScopeFeed &feed)>;
    void setComputer(Computer computer);
    bool hasComputer();

    QMutex mutex;
    QImage waveform;     // guarded by mutex
    QImage vectorscope;  // guarded by mutex
    QVariantMap literas; // guarded by mutex

    // Native size of the camera frames; written by the camera thread, read anywhere.
    std::atomic<int> nativeWidth{0};
    std::atomic<int> nativeHeight{0};

    // Emitted from the camera thread: receivers on the interface thread get it queued.
    Notifyer *notifier() { return &m_notifier; }

    // Runs the computer on `input`; the caller holds `mutex`.
    void computeLocked(const QImage &input);

private:
    ScopeFeed() = default;
    Notifyer m_notifier;
    QMutex m_computerMutex;
    Computer m_computer;
};
