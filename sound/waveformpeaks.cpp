/*
 * Turns a decoded sound into one low and high byte per bin, answers level queries over spans of
 * bins, and writes or reads those bins as a cache file. compute() pulls interleaved blocks from
 * the decoder and splits them at bin boundaries, carrying a bin's running low and high across
 * reads. save() writes a header naming the sound file's size and change time, the raw bins and a
 * checksum. load() trusts the file only when every header field, the size, the length and the
 * checksum agree.
 */
#include "sound/waveformpeaks.h"

#include "sound/sounddecoder.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr quint32 CacheMagic = 0x5a565750; // "ZVWP"
constexpr quint32 CacheVersion = 1;
// Frames asked of the decoder per read; the block buffer holds this many frames times the channel
// count, interleaved.
constexpr qint64 ReadFrames = 8192;
// Header: magic, version, bins per second, sound size, sound time, seconds, bin count.
constexpr qint64 HeaderBytes = 4 + 4 + 4 + 8 + 8 + 8 + 8;
// Upper bound on bins for the longest sound the decoder allows; load() rejects larger files before
// parsing anything.
constexpr qint64 MaxBins = qint64(SoundDecoder::MaxSeconds * WaveformPeaks::BinsPerSecond) + 2;

qint8 lowByte(float v)
{
    // Rounded away from the middle, so a quiet sound still shows.
    return qint8(std::clamp(std::floor(v * 127.0f), -127.0f, 127.0f));
}

// Rounded up, the mirror of lowByte: a peak of 0.001 gives ceil(0.127) = 1, so it still shows
// above the middle.
qint8 highByte(float v)
{
    return qint8(std::clamp(std::ceil(v * 127.0f), -127.0f, 127.0f));
}

quint32 checksum(const QByteArray &bytes)
{
    // FNV-1a: cheap, and enough to tell a damaged cache from a sound one.
    quint32 h = 2166136261u;
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace

void WaveformPeaks::range(double fromSeconds, double toSeconds, float *low, float *high) const
{
    *low = *high = 0;
    const qint64 count = bins();
    if (count == 0 || !std::isfinite(fromSeconds) || !std::isfinite(toSeconds))
        return;
    // With fromSeconds 1.0 and toSeconds 1.001, fromBin is 480 and ceil(480.48) is 481, so bin 480
    // alone is read.
    const double fromBin = std::floor(fromSeconds * BinsPerSecond);
    // A span narrower than a bin still shows the bin it falls in.
    const double toBin = std::max(fromBin + 1, std::ceil(toSeconds * BinsPerSecond));
    if (toBin <= 0 || fromBin >= double(count))
        return;
    // Clamping keeps the loop inside the bins even when the span starts before 0 or runs past the
    // sound's end.
    const qint64 first = qint64(std::max(0.0, fromBin));
    const qint64 last = qint64(std::min(double(count), toBin));
    const qint8 *bin = reinterpret_cast<const qint8 *>(m_bins.constData());
    // Start from the opposite extremes so the first bin read replaces both values.
    qint8 lo = 127, hi = -127;
    for (qint64 b = first; b < last; ++b) {
        lo = std::min(lo, bin[2 * b]);
        hi = std::max(hi, bin[2 * b + 1]);
    }
    if (first >= last)
        return;
    *low = lo / 127.0f;
    *high = hi / 127.0f;
}

WaveformPeaks WaveformPeaks::compute(SoundDecoder &decoder, const std::atomic_bool *cancel,
                                     QString *error)
{
    WaveformPeaks peaks;
    if (!decoder.isOpen()) {
        if (error)
            *error = decoder.errorString();
        return peaks;
    }
    const qint64 rate = decoder.outRate();
    const int channels = decoder.outChannels();
    QByteArray bins;
    bins.reserve(qsizetype(std::min<double>(decoder.info().seconds + 1, SoundDecoder::MaxSeconds) *
                           BinsPerSecond * 2));
    std::vector<float> block(size_t(ReadFrames * channels));
    qint64 frame = 0; // frames decoded so far
    qint64 bin = 0;   // the bin `frame` falls in
    // A bin covers frames [bin * rate / BinsPerSecond, (bin + 1) * rate / BinsPerSecond).
    qint64 binEnd = rate / BinsPerSecond;
    float lo = 0, hi = 0;
    bool binStarted = false;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return WaveformPeaks();
        const qint64 got = decoder.read(block.data(), ReadFrames);
        if (got < 0) {
            if (error)
                *error = decoder.errorString();
            return WaveformPeaks();
        }
        if (got == 0)
            break;
        qint64 i = 0;
        while (i < got) {
            // The continue re-checks the same frame without consuming it, so several empty bins
            // can be emitted in a row.
            if (binEnd <= frame) {
                // Below BinsPerSecond frames a second, some bins hold no frame of their own.
                bins.append(char(binStarted ? lowByte(lo) : 0));
                bins.append(char(binStarted ? highByte(hi) : 0));
                binStarted = false;
                ++bin;
                binEnd = (bin + 1) * rate / BinsPerSecond;
                continue;
            }
            // Takes frames up to the end of this bin or of this block, whichever comes first; a
            // bin can span two reads.
            const qint64 n = std::min(got - i, binEnd - frame);
            const float *s = block.data() + i * channels;
            const qint64 count = n * channels;
            // A new bin is seeded from its first sample, while a started one keeps the low and
            // high carried over from the previous read.
            float l = binStarted ? lo : s[0], h = binStarted ? hi : s[0];
            for (qint64 k = 0; k < count; ++k) {
                l = std::min(l, s[k]);
                h = std::max(h, s[k]);
            }
            lo = l;
            hi = h;
            binStarted = true;
            i += n;
            frame += n;
            if (frame == binEnd) {
                bins.append(char(lowByte(lo)));
                bins.append(char(highByte(hi)));
                binStarted = false;
                ++bin;
                binEnd = (bin + 1) * rate / BinsPerSecond;
            }
        }
    }
    // The last bin is usually cut short by the end of the sound and is written as it stands.
    if (binStarted) {
        bins.append(char(lowByte(lo)));
        bins.append(char(highByte(hi)));
    }
    if (frame == 0) {
        if (error)
            *error = tr("The sound holds no samples.");
        return peaks;
    }
    peaks.m_bins = bins;
    // The length comes from the frames actually decoded, not from the decoder's reported length.
    peaks.m_seconds = double(frame) / double(rate);
    return peaks;
}

bool WaveformPeaks::save(const QString &cachePath, const QString &soundPath) const
{
    const QFileInfo sound(soundPath);
    if (isEmpty() || !sound.exists())
        return false;
    // QSaveFile writes to a temporary file and replaces the cache only on commit(), so a failed
    // write leaves the old cache untouched.
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // load() sets the same version, byte order and precision; a change here must be made in both
    // places.
    out.setVersion(QDataStream::Qt_6_4);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << CacheMagic << CacheVersion << quint32(BinsPerSecond) << qint64(sound.size())
        << qint64(sound.lastModified().toMSecsSinceEpoch()) << m_seconds << qint64(bins());
    out.writeRawData(m_bins.constData(), int(m_bins.size()));
    out << checksum(m_bins);
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

WaveformPeaks WaveformPeaks::load(const QString &cachePath, const QString &soundPath)
{
    const QFileInfo sound(soundPath);
    QFile file(cachePath);
    if (!sound.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    // A cheap size check before parsing: at least a header and a checksum, and no more than
    // MaxBins bins.
    if (size < HeaderBytes + 4 || size > HeaderBytes + 2 * MaxBins + 4)
        return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    quint32 magic = 0, version = 0, binsPerSecond = 0;
    qint64 soundSize = 0, soundTime = 0, count = 0;
    double seconds = 0;
    in >> magic >> version >> binsPerSecond >> soundSize >> soundTime >> seconds >> count;
    if (in.status() != QDataStream::Ok || magic != CacheMagic || version != CacheVersion ||
        binsPerSecond != quint32(BinsPerSecond) || soundSize != sound.size() ||
        soundTime != sound.lastModified().toMSecsSinceEpoch())
        return {};
    // The count must agree with the file's size and with the length.
    if (count <= 0 || count > MaxBins || size != HeaderBytes + 2 * count + 4 ||
        !std::isfinite(seconds) || seconds <= 0 ||
        std::abs(seconds * BinsPerSecond - double(count)) > 1.0)
        return {};
    // Uninitialized is enough because the read below either fills every byte or the function
    // returns empty.
    QByteArray bins(qsizetype(2 * count), Qt::Uninitialized);
    if (in.readRawData(bins.data(), int(bins.size())) != bins.size())
        return {};
    quint32 sum = 0;
    in >> sum;
    // The checksum covers only the bins; the header was already checked field by field above.
    if (in.status() != QDataStream::Ok || sum != checksum(bins))
        return {};
    WaveformPeaks peaks;
    peaks.m_bins = bins;
    peaks.m_seconds = seconds;
    return peaks;
}
