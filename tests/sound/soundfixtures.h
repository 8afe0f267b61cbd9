#pragma once
// Sound files made at run time for the sound tests: WAV files written here sample by sample, and
// the compressed forms made from them by the ffmpeg program (a test package), so each test knows
// exactly which sample stands at which time.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <vector>

namespace soundtest
{

constexpr double ToneHz = 440.0;
constexpr double ToneLevel = 0.5;

// The tone of the test files: its phase tells the time to a fraction of a sample.
inline double tone(double seconds)
{
    return ToneLevel * std::sin(2 * M_PI * ToneHz * seconds);
}

// A WAV header for 16-bit samples; `dataBytes` may claim more than follows (a lying header).
inline QByteArray wavHeader(int rate, int channels, quint32 dataBytes)
{
    QByteArray h(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h.data() + at); };
    std::memcpy(h.data(), "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, quint16(channels));
    put32(24, quint32(rate));
    put32(28, quint32(rate * channels * 2));
    put16(32, quint16(channels * 2));
    put16(34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    put32(40, dataBytes);
    return h;
}

// Writes a 16-bit WAV of `frames` frames; sample(frame, channel) gives each value (-1 .. 1).
inline bool writeWav(const QString &path, int rate, int channels, qint64 frames,
                     const std::function<double(qint64, int)> &sample)
{
    QByteArray data(frames * channels * 2, '\0');
    for (qint64 f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double v = std::clamp(sample(f, c), -1.0, 1.0);
            qToLittleEndian<qint16>(qint16(std::lround(v * 32767)),
                                    data.data() + (f * channels + c) * 2);
        }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(wavHeader(rate, channels, quint32(data.size())) + data) == 44 + data.size();
}

// Writes a 32-bit float WAV (IEEE float samples, which may hold any value, NaN and infinities
// too) of `frames` frames; sample(frame, channel) gives each value.
inline bool writeFloatWav(const QString &path, int rate, int channels, qint64 frames,
                          const std::function<float(qint64, int)> &sample)
{
    QByteArray h = wavHeader(rate, channels, quint32(frames * channels * 4));
    qToLittleEndian<quint16>(3, h.data() + 20); // IEEE float
    qToLittleEndian<quint32>(quint32(rate * channels * 4), h.data() + 28);
    qToLittleEndian<quint16>(quint16(channels * 4), h.data() + 32);
    qToLittleEndian<quint16>(32, h.data() + 34);
    QByteArray data(frames * channels * 4, '\0');
    for (qint64 f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            qToLittleEndian<float>(sample(f, c), data.data() + (f * channels + c) * 4);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(h + data) == h.size() + data.size();
}

// The tone on every channel.
inline bool writeToneWav(const QString &path, int rate, int channels, double seconds)
{
    return writeWav(path, rate, channels, std::llround(seconds * rate),
                    [rate](qint64 f, int) { return tone(double(f) / rate); });
}

inline QString ffmpegProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Encodes `input` into `output` with the given codec arguments through the ffmpeg program.
inline bool encode(const QString &input, const QString &output, const QStringList &codecArgs)
{
    QProcess p;
    p.start(ffmpegProgram(), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-y"), QStringLiteral("-i"), input} +
                                 codecArgs + QStringList{output});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0 && QFile::exists(output);
}

// The shift, in output frames, that best lines `got` (channel 0 of interleaved samples, from
// `firstFrame`) up with the tone: 0 when every sample stands where its time says.
inline int toneLag(const std::vector<float> &got, int channels, qint64 firstFrame, int rate,
                   int maxLag = 40)
{
    const qint64 frames = qint64(got.size()) / channels;
    int best = 0;
    double bestError = 1e300;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double error = 0;
        for (qint64 i = 0; i < frames; ++i) {
            const double d = got[size_t(i * channels)] - tone(double(firstFrame + i + lag) / rate);
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

} // namespace soundtest
