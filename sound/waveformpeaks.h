#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>

class SoundDecoder;

// The outline of a sound for drawing: per bin of 1 / BinsPerSecond seconds, the lowest and the
// highest sample over all channels (as signed bytes, -127 .. 127). Made once by decoding the whole
// file (on a worker), kept in a cache file beside the project and read back while the cache still
// matches the sound file (its size and time of change).
class WaveformPeaks
{
    Q_DECLARE_TR_FUNCTIONS(WaveformPeaks)

public:
    static constexpr int BinsPerSecond = 480; // a whole number of bins per period at 24, 48, 60 fps

    bool isEmpty() const { return m_bins.isEmpty(); }
    qint64 bins() const { return m_bins.size() / 2; }
    double seconds() const { return m_seconds; }
    // Lowest and highest level (-1 .. 1) over [fromSeconds, toSeconds); 0, 0 outside the sound.
    void range(double fromSeconds, double toSeconds, float *low, float *high) const;

    // Decodes everything `decoder` (opened at the file's own rate) has; stops early and returns
    // an empty result when `cancel` becomes true or on a failure (`error`).
    static WaveformPeaks compute(SoundDecoder &decoder, const std::atomic_bool *cancel = nullptr,
                                 QString *error = nullptr);
    // The cache for `soundPath`, written whole or not at all.
    bool save(const QString &cachePath, const QString &soundPath) const;
    // Empty when there is no cache, it is damaged, or the sound file changed since.
    static WaveformPeaks load(const QString &cachePath, const QString &soundPath);

private:
    QByteArray m_bins; // min, max per bin
    double m_seconds = 0;
};
