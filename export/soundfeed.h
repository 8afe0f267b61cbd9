#pragma once
#include <QString>

#include <memory>

#include "sound/soundtrack.h"

class SoundDecoder;

// The sound that goes with an exported film: the track's file from the time of the film's first
// timeline frame on, at the encoder's rate, with the track's volume, as one unbroken stream.
// Where the film runs before the sound starts or past its end, the feed gives silence, so any
// number of samples can be asked for. Used on one thread (the export job's).
class SoundFeed
{
public:
    SoundFeed();
    ~SoundFeed();
    SoundFeed(const SoundFeed &) = delete;
    SoundFeed &operator=(const SoundFeed &) = delete;

    // Opens `path` for `track` from timeline frame `firstFrame` at `fps`. False with the
    // decoder's reason in `error` when the file cannot be read.
    bool open(const QString &path, const SoundTrack &track, int firstFrame, double fps, int rate,
              int channels, QString *error);
    // Fills `out` with `frames` sample frames (frames * channels floats). False with `error`
    // when the file breaks off with a failure.
    bool read(float *out, qint64 frames, QString *error);

private:
    std::unique_ptr<SoundDecoder> m_decoder;
    qint64 m_silenceAhead = 0; // sample frames before the sound starts
    bool m_ended = false;
    float m_volume = 1.0f;
    int m_channels = 0;
};
