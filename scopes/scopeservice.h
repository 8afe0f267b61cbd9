#pragma once
#include "scopes/scopefeed.h"
#include "imaging/scopesettings.h"

#include <QImage>

#include <atomic>
#include <functional>

// Decides which scope pictures (waveform, vectorscope, histogram) are worth computing, for the
// camera and for the timeline alike.
//
// Scope players announce what they show (watch/unwatch, interface thread); only watched
// pictures are computed, and the camera's computer is installed into the scope feed only while
// anything is watched, so a program without an open scope window spends nothing on scopes.
// A picture of the timeline takes the scopes over from the camera for kTimelineHoldMs after it
// was handed over, so scrubbing or playing the timeline shows the frames on screen rather than
// alternating with the live stream; a still timeline frame hands back to the camera after that.
class ScopeService
{
public:
    static constexpr int kTimelineHoldMs = 1000;

    static ScopeService &instance();

    // A player shows (or stops showing) the picture of an Ov::BufferPlayerMode. Other modes
    // are ignored. Interface thread.
    void watch(int mode);
    void unwatch(int mode);
    bool watchingWaveform() const { return m_waveformWatchers > 0; }
    bool watchingVectorscope() const { return m_vectorscopeWatchers > 0; }
    bool watchingHistogram() const { return m_histogramWatchers > 0; }
    bool watchingAny() const
    {
        return watchingWaveform() || watchingVectorscope() || watchingHistogram();
    }

    // What the pictures depend on changed: a player began or stopped watching, or announced a
    // new size or settings. A still source (the timeline's frame) then draws its picture again;
    // the camera needs no telling, its next frame follows anyway. One listener per owner;
    // interface thread, the listener runs at once.
    void setDemandListener(const void *owner, std::function<void()> listener);
    void clearDemandListener(const void *owner);
    void demandChanged();

    // Computes the watched pictures of `input` with `settings`. False when nothing is watched
    // or nothing could be drawn. Any thread.
    bool compute(const QImage &input, const ScopeSettings &settings, ScopePictures &out) const;

    // Timeline pictures hold the camera's scope pictures back for a while. Any thread.
    void holdCamera();
    bool cameraHeld() const;

private:
    ScopeService() = default;
    void installComputer();

    std::atomic<int> m_waveformWatchers{0};
    std::atomic<int> m_vectorscopeWatchers{0};
    std::atomic<int> m_histogramWatchers{0};
    const void *m_listenerOwner = nullptr;
    std::function<void()> m_listener;
    std::atomic<qint64> m_holdUntilMs{0}; // on the steady clock
};
