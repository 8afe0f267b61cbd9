#include "scopes/scopeservice.h"

#include "core/ov.h"
#include "imaging/vectorscope.h"
#include "imaging/waveform.h"

#include <chrono>

namespace
{

qint64 steadyMs()
{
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
    else
        return;
    installComputer();
}

void ScopeService::unwatch(int mode)
{
    if (mode == Ov::WaveformImage && m_waveformWatchers > 0)
        --m_waveformWatchers;
    else if (mode == Ov::VectorscopeImage && m_vectorscopeWatchers > 0)
        --m_vectorscopeWatchers;
    else
        return;
    installComputer();
}

void ScopeService::installComputer()
{
    ScopeFeed &feed = ScopeFeed::instance();
    if (!watchingWaveform() && !watchingVectorscope()) {
        feed.setComputer({});
        return;
    }
    if (feed.hasComputer())
        return;
    feed.setComputer([](const QImage &input, const ScopeSettings &settings, ScopePictures &out) {
        const ScopeService &service = ScopeService::instance();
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
    return !out.waveform.isNull() || !out.vectorscope.isNull();
}

void ScopeService::holdCamera()
{
    m_holdUntilMs = steadyMs() + kTimelineHoldMs;
}

bool ScopeService::cameraHeld() const
{
    return steadyMs() < m_holdUntilMs;
}
