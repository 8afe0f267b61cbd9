#pragma once
#include <QCoreApplication>
#include <QString>

#include <memory>

// Reads a sound file (WAV, FLAC, MP3, Ogg Vorbis/Opus, AAC/M4A...) through FFmpeg's libraries and
// hands out its samples as interleaved 32-bit floats, resampled and remixed by libswresample to the
// rate and channel count asked for (0: the file's own). Used on one thread at a time.
//
// A file is refused with a message (errorString) when it is not sound, has no audio stream, holds
// no samples, or lasts longer than MaxSeconds. A file cut short plays up to where it breaks.
class SoundDecoder
{
    Q_DECLARE_TR_FUNCTIONS(SoundDecoder)

public:
    static constexpr double MaxSeconds = 3 * 3600.0;

    struct Info {
        double seconds = 0; // duration
        int sampleRate = 0; // the file's own
        int channels = 0;   // the file's own
        QString codec;      // e.g. "mp3"
    };

    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder &) = delete;
    SoundDecoder &operator=(const SoundDecoder &) = delete;

    bool open(const QString &path, int outRate = 48000, int outChannels = 2);
    void close();
    bool isOpen() const;
    Info info() const;
    int outRate() const;     // the rate read() delivers
    int outChannels() const; // the channels read() delivers

    // The next read() starts at `seconds` of the sound (clamped to 0 .. duration), to the sample.
    bool seek(double seconds);
    // Reads up to `frames` sample frames (frames * outChannels() floats) into `out`; returns the
    // number read, 0 at the end of the sound, -1 on a failure (errorString()).
    qint64 read(float *out, qint64 frames);

    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
