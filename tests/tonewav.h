#pragma once
// Sound files for the sound track's tests: 16-bit PCM WAV tones with silence around them, and
// files that only look like sound.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>

namespace zvsound
{

// `before` seconds of silence, `tone` seconds of a sine at `amplitude` (0 .. 1), `after` seconds
// of silence.
inline QByteArray toneWav(double before, double tone, double after, int rate = 48000,
                          int channels = 2, double amplitude = 0.8, double hz = 440)
{
    const qint64 frames = qint64(std::llround((before + tone + after) * rate));
    const qint64 toneFrom = qint64(std::llround(before * rate));
    const qint64 toneTo = qint64(std::llround((before + tone) * rate));
    const quint32 dataBytes = quint32(frames * channels * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (qint64 i = 0; i < frames; ++i) {
        const double v = i >= toneFrom && i < toneTo
                             ? amplitude * std::sin(2 * M_PI * hz * double(i) / rate)
                             : 0.0;
        const qint16 s = qint16(std::lround(v * 32767));
        for (int c = 0; c < channels; ++c)
            u16(quint16(s));
    }
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace zvsound
