/*
 * Counts the watchers of each scope picture and from them installs or removes the camera's
 * computer in the scope feed, then calls the demand listener. The installed computer does nothing
 * while a timeline picture holds the camera; otherwise it computes whatever is watched at that
 * moment, since compute reads the counters on each call. holdCamera sets a deadline on the steady
 * clock that cameraHeld compares against.
 */
#include "scopes/scopeservice.h"

#include "core/ov.h"
#include "imaging/histogramimage.h"
#include "imaging/vectorscope.h"
#include "imaging/waveform.h"

#include <chrono>

namespace
{

qint64 steadyMs()
{
    // The steady clock never jumps with wall-clock changes; only differences between its readings
    // matter here.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ScopeService &ScopeService::instance()
{
    static ScopeService service;
    return service;
}

void ScopeService::watch(int mode)
{
    if (mode == Ov::WaveformImage)
        ++m_waveformWatchers;
    else if (mode == Ov::VectorscopeImage)
        ++m_vectorscopeWatchers;
    else if (mode == Ov::HistogramImage)
        ++m_histogramWatchers;
    else
        return;
    installComputer();
    demandChanged();
}

void ScopeService::unwatch(int mode)
{
    // An unwatch without a matching watch is ignored, so no counter goes below zero.
    if (mode == Ov::WaveformImage && m_waveformWatchers > 0)
        --m_waveformWatchers;
    else if (mode == Ov::VectorscopeImage && m_vectorscopeWatchers > 0)
        --m_vectorscopeWatchers;
    else if (mode == Ov::HistogramImage && m_histogramWatchers > 0)
        --m_histogramWatchers;
    else
        return;
    installComputer();
    demandChanged();
}

void ScopeService::setDemandListener(const void *owner, std::function<void()> listener)
{
    // A new owner replaces the previous listener, after which clearing by the earlier owner does
    // nothing.
    m_listenerOwner = owner;
    m_listener = std::move(listener);
}

void ScopeService::clearDemandListener(const void *owner)
{
    if (m_listenerOwner != owner)
        return;
    m_listenerOwner = nullptr;
    m_listener = {};
}

void ScopeService::demandChanged()
{
    if (m_listener)
        m_listener();
}

void ScopeService::installComputer()
{
    ScopeFeed &feed = ScopeFeed::instance();
    if (!watchingAny()) {
        feed.setComputer({});
        return;
    }
    // An installed computer stays as it is: it reads the counters on each call, so another watcher
    // needs no new one.
    if (feed.hasComputer())
        return;
    feed.setComputer([](const QImage &input, const ScopeSettings &settings, ScopePictures &out) {
        const ScopeService &service = ScopeService::instance();
        // The hold is checked first, so held camera frames are not computed at all.
        return !service.cameraHeld() && service.compute(input, settings, out);
    });
}

bool ScopeService::compute(const QImage &input, const ScopeSettings &settings,
                           ScopePictures &out) const
{
    if (input.isNull())
        return false;
    if (watchingWaveform())
        out.waveform = computeWaveform(input, settings);
    if (watchingVectorscope()) {
        out.vectorscope = computeVectorscope(input, settings);
        if (!out.vectorscope.isNull())
            out.literas = vectorscopeTargets(settings.gain);
    }
    if (watchingHistogram())
        out.histogram = computeHistogramImage(input, settings);
    return !out.isEmpty();
}

void ScopeService::holdCamera()
{
    // Called at 5000 ms, the camera is held until 6000 ms; each later timeline picture pushes the
    // deadline on.
    m_holdUntilMs = steadyMs() + kTimelineHoldMs;
}

bool ScopeService::cameraHeld() const
{
    return steadyMs() < m_holdUntilMs;
}
