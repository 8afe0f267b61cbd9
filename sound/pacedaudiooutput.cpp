/*
 * Stands in for a sound card: a 5 ms timer calls pump(), which turns the clock time since an
 * anchor into due frames and pulls them from the source in blocks of at most 1024 frames, hands
 * each block to the tap and drops it. A short read moves the anchor to now, so starved time is not
 * counted as played.
 */
#include "sound/pacedaudiooutput.h"

#include <algorithm>

namespace
{
constexpr qint64 BlockFrames = 1024; // taken from the source at a time
constexpr int PumpMs = 5;
} // namespace

PacedAudioOutput::PacedAudioOutput(Clock clock, QObject *parent)
    : AudioOutput(parent), m_clock(std::move(clock))
{
    // With no clock given, the elapsed timer serves, and it must be started before the lambda
    // reads it.
    if (!m_clock) {
        m_elapsed.start();
        m_clock = [this] { return m_elapsed.nsecsElapsed(); };
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(PumpMs);
    connect(&m_timer, &QTimer::timeout, this, &PacedAudioOutput::pump);
}

PacedAudioOutput::~PacedAudioOutput() = default;

bool PacedAudioOutput::start(const Format &format, Source source)
{
    stop();
    if (format.sampleRate <= 0 || format.channels <= 0 || !source)
        return false;
    m_format = format;
    m_source = std::move(source);
    m_anchorNs = m_clock();
    m_anchorFrames = m_pulled = m_played = 0;
    m_scratch.assign(size_t(BlockFrames * format.channels), 0.0f);
    m_timer.start();
    return true;
}

void PacedAudioOutput::stop()
{
    if (!m_source)
        return;
    // Read before clearing the source, since once it is null playedFrames() returns this kept
    // value.
    m_played = playedFrames();
    m_timer.stop();
    m_source = nullptr;
}

void PacedAudioOutput::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
}

qint64 PacedAudioOutput::dueFrames() const
{
    const qint64 ns = std::max<qint64>(0, m_clock() - m_anchorNs);
    // In two steps so that hours of nanoseconds times the rate cannot overflow.
    const qint64 seconds = ns / 1000000000, rest = ns % 1000000000;
    // E.g. 1.5 s at 48000 Hz: 1 × 48000 + 500000000 × 48000 / 1e9 = 72000 frames past the anchor.
    return m_anchorFrames + seconds * m_format.sampleRate + rest * m_format.sampleRate / 1000000000;
}

qint64 PacedAudioOutput::playedFrames() const
{
    if (!m_source)
        return m_played;
    return std::min(dueFrames(), m_pulled);
}

void PacedAudioOutput::pump()
{
    if (!m_source)
        return;
    const qint64 due = dueFrames();
    while (m_pulled < due && m_source) {
        const qint64 want = std::min(BlockFrames, due - m_pulled);
        // Clamped, so a source returning a negative count or more than asked cannot push the count
        // off.
        const qint64 got = std::clamp<qint64>(m_source(m_scratch.data(), want), 0, want);
        if (got > 0 && m_tap)
            m_tap(m_scratch.data(), got);
        m_pulled += got;
        if (got < want) {
            // Starved: the time until the next samples is not played time.
            m_anchorNs = m_clock();
            m_anchorFrames = m_pulled;
            break;
        }
    }
}

QString PacedAudioOutput::errorString() const
{
    return {};
}
