#pragma once
#include "imaging/scopesettings.h"
#include "ui/items/notifyer.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>

#include <atomic>
#include <functional>

// Scope pictures computed from one input, handed to the feed together.
struct ScopePictures {
    QImage waveform;     // null when not computed this time
    QImage vectorscope;  // null when not computed this time
    QVariantMap literas; // the vectorscope's target map; travels with the vectorscope
    QImage histogram;    // null when not computed this time

    bool isEmpty() const { return waveform.isNull() && vectorscope.isNull() && histogram.isNull(); }
};

// The waveform, vectorscope and histogram pictures of the running stream, and the one settings
// block the scope player writes. The computations themselves belong to the scopes: the camera
// thread only calls the installed computer, and other sources (the timeline) hand finished pictures
// over through publish().
//
// Locking: every holder of the feed's lock only copies or swaps picture handles and plain
// values; nothing is computed under it. A wait for it is therefore bounded by a few handle
// swaps, so the interface thread takes it plainly and never waits for a computation.
class ScopeFeed
{
public:
    static ScopeFeed &instance();

    // What the feed holds; reached only through locked().
    struct State {
        ScopeSettings settings;
        QImage waveform;
        QImage vectorscope;
        QVariantMap literas;
        QImage histogram;
        // Handed over and not yet taken by a player: a player takes each picture once, so a
        // late notification never shows an older picture again.
        bool freshWaveform = false;
        bool freshVectorscope = false;
        bool freshHistogram = false;
    };

    // Computes scope pictures from `input` on the calling thread with no lock held, working on
    // `settings` (a copy). Returns false when there is nothing to hand over.
    using Computer =
        std::function<bool(const QImage &input, const ScopeSettings &settings, ScopePictures &out)>;
    void setComputer(Computer computer);
    bool hasComputer();

    // Camera thread: copies the settings, runs the computer outside the lock and hands the
    // result over. Returns whether pictures were handed over (and announced).
    bool computeAndPublish(const QImage &input);

    // Swaps finished pictures in under the lock and announces them. Any thread; the pictures
    // the feed held before are released after the lock is given back.
    void publish(ScopePictures pictures);

    // Runs f(State &) with the feed locked. Only copy or swap inside (see the class comment).
    template <typename F> decltype(auto) locked(F &&f)
    {
        QMutexLocker lock(&m_mutex);
        return f(m_state);
    }

    ScopeSettings settings();

    // Native size of the camera frames; written by the camera thread, read anywhere.
    std::atomic<int> nativeWidth{0};
    std::atomic<int> nativeHeight{0};

    // Emitted by whichever thread hands pictures over; receivers on the interface thread get
    // it queued.
    Notifyer *notifier() { return &m_notifier; }

private:
    ScopeFeed() = default;
    Notifyer m_notifier;
    QMutex m_mutex;
    State m_state; // guarded by m_mutex
    QMutex m_computerMutex;
    Computer m_computer;
};
