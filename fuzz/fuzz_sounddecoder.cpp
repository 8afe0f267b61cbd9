// Fuzz target for the sound decoder and the waveform cache: any byte string, as a sound file, must
// open or be refused with a message, never crash; an opened file reads no more than it is asked
// for, seeks and reads again. The same bytes, as a waveform cache whose stamp matches the sound
// (so that the reader goes past the stamp), must load whole or not at all.
//
// Seeds are small sound files (WAV, FLAC, MP3, Ogg) and a cache.
#include "sound/sounddecoder.h"
#include "sound/waveformpeaks.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Reads at most `limit` frames in uneven blocks, checking each answer.
void readSome(SoundDecoder &decoder, qint64 limit)
{
    const int channels = decoder.outChannels();
    std::vector<float> block(size_t(777 * channels) + 1, 0.0f);
    block.back() = 12345.0f; // a guard past the asked length
    qint64 done = 0;
    while (done < limit) {
        const qint64 n = decoder.read(block.data(), 777);
        if (n < -1 || n > 777 || block.back() != 12345.0f)
            std::abort();
        if (n < 0 && decoder.errorString().isEmpty())
            std::abort();
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool quiet = [] {
        // A line per refused input or broken packet would drown the driver's own report.
        QLoggingCategory::setFilterRules(QStringLiteral("zv.sound.*.debug=false"));
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    Q_UNUSED(quiet);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString sound = dir.filePath(QStringLiteral("input.snd"));
    {
        QFile file(sound);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
    }

    for (int rate : {48000, 0}) {
        SoundDecoder decoder;
        if (!decoder.open(sound, rate, rate ? 2 : 0)) {
            if (decoder.errorString().isEmpty() || decoder.isOpen())
                std::abort(); // every refusal says why
            continue;
        }
        const SoundDecoder::Info info = decoder.info();
        if (decoder.outRate() <= 0 || decoder.outChannels() <= 0 || info.sampleRate <= 0 ||
            info.channels <= 0 || info.seconds > SoundDecoder::MaxSeconds)
            std::abort();
        const qint64 limit = qint64(decoder.outRate()) / 4;
        readSome(decoder, limit);
        decoder.seek(info.seconds / 2);
        readSome(decoder, limit);
        decoder.seek(0);
        readSome(decoder, limit);
    }

    // The input as a cache of the sound: its stamp (size and time) made to match.
    const QString cache = dir.filePath(QStringLiteral("input.peaks"));
    QByteArray stamped = input;
    if (stamped.size() >= 28) {
        const QFileInfo fi(sound);
        qToLittleEndian<qint64>(fi.size(), stamped.data() + 12);
        qToLittleEndian<qint64>(fi.lastModified().toMSecsSinceEpoch(), stamped.data() + 20);
    }
    {
        QFile file(cache);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(stamped);
    }
    const WaveformPeaks peaks = WaveformPeaks::load(cache, sound);
    if (!peaks.isEmpty()) {
        float low = 0, high = 0;
        peaks.range(0, peaks.seconds(), &low, &high);
        if (low < -1 || high > 1 || peaks.seconds() <= 0)
            std::abort();
    }
    return 0;
}
