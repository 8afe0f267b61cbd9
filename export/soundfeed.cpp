/*
 * Feeds an export's sound track as interleaved float frames. open() sets up a SoundDecoder at the
 * export's rate and channel count and positions it at the film's first frame. read() fills each
 * requested block with leading silence, then decoded samples scaled by the track volume, then
 * trailing silence once the sound has ended.
 */
#include "export/soundfeed.h"

#include "sound/sounddecoder.h"

#include <algorithm>
#include <cmath>

SoundFeed::SoundFeed() = default;

SoundFeed::~SoundFeed() = default;

bool SoundFeed::open(const QString &path, const SoundTrack &track, int firstFrame, double fps,
                     int rate, int channels, QString *error)
{
    m_decoder = std::make_unique<SoundDecoder>();
    m_ended = false;
    m_silenceAhead = 0;
    m_channels = channels;
    // A volume that is NaN or infinite plays at full level; any other value is clamped to 0..1.
    m_volume = std::isfinite(track.volume) ? float(std::clamp(track.volume, 0.0, 1.0)) : 1.0f;
    if (!m_decoder->open(path, rate, channels)) {
        if (error)
            *error = m_decoder->errorString();
        return false;
    }
    const double start = fps > 0 ? track.secondsAt(firstFrame, fps) : 0.0;
    const double length = m_decoder->info().seconds;
    if (length > 0 && start >= length) {
        m_ended = true; // the film begins after the sound's end
        return true;
    }
    // The film may begin before the sound: silence until the sound's first sample.
    if (start < 0)
        m_silenceAhead = std::llround(-start * rate);
    if (!m_decoder->seek(std::max(0.0, start))) {
        if (error)
            *error = m_decoder->errorString();
        return false;
    }
    return true;
}

bool SoundFeed::read(float *out, qint64 frames, QString *error)
{
    const qsizetype ch = m_channels;
    qint64 done = 0;
    // Pending leading silence is served first and used up across calls.
    const qint64 silence = std::min(frames, m_silenceAhead);
    std::fill(out, out + silence * ch, 0.0f);
    m_silenceAhead -= silence;
    done += silence;
    while (done < frames && !m_ended) {
        const qint64 n = m_decoder->read(out + done * ch, frames - done);
        if (n < 0) {
            if (error)
                *error = m_decoder->errorString();
            return false;
        }
        // A read of zero frames ends the sound; the rest of this block and every later block is
        // silence.
        if (n == 0)
            m_ended = true;
        if (m_volume != 1.0f)
            for (qint64 i = done * ch; i < (done + n) * ch; ++i)
                out[i] *= m_volume;
        done += n;
    }
    std::fill(out + done * ch, out + frames * ch, 0.0f); // after the sound's end
    return true;
}
