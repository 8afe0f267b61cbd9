#pragma once
#include "sound/audiooutput.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

// What the sink reads from in pull mode: every read asks the source for whole sample frames.
// Reads happen on the sink's thread (the one the output lives on), and so do the clock's reads of
// the counts here.
//
// A source that gives fewer frames than asked is starved (or, for a span, done). The sink would
// then stop asking until told that data is ready again, so the gap is filled with silence
// instead, and the silence is noted: the clock counts only what the source gave. Open it
// Unbuffered, or QIODevice's own buffer reads ahead of the sink and the counts drift from it.
class AudioPullDevice : public QIODevice
{
public:
    AudioPullDevice(int channels, AudioOutput::Source source)
        : m_channels(channels), m_frameBytes(qint64(channels) * qint64(sizeof(float))),
          m_source(std::move(source))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }
    qint64 givenFrames() const { return m_given; }

    // Frames of the source among the first `deviceFrames` frames handed to the sink.
    qint64 sourceFramesWithin(qint64 deviceFrames) const
    {
        qint64 silence = 0;
        for (const Gap &gap : m_gaps) {
            if (gap.at >= deviceFrames)
                break;
            silence += std::min(gap.frames, deviceFrames - gap.at);
        }
        return deviceFrames - silence;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / m_frameBytes;
        if (frames <= 0)
            return 0;
        float *out = reinterpret_cast<float *>(data);
        const qint64 got = m_source ? std::clamp<qint64>(m_source(out, frames), 0, frames) : 0;
        if (got < frames) {
            std::fill(out + got * m_channels, out + frames * m_channels, 0.0f);
            const qint64 at = m_handed + got;
            if (!m_gaps.empty() && m_gaps.back().at + m_gaps.back().frames == at)
                m_gaps.back().frames += frames - got;
            else
                m_gaps.push_back({at, frames - got});
        }
        m_given += got;
        m_handed += frames;
        return frames * m_frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Gap {
        qint64 at, frames; // in frames handed to the sink
    };
    const int m_channels;
    const qint64 m_frameBytes;
    AudioOutput::Source m_source;
    qint64 m_given = 0;  // frames the source gave
    qint64 m_handed = 0; // frames handed to the sink, silence included
    std::vector<Gap> m_gaps;
};
