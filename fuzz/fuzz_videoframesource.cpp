// Fuzz target for the reference film reader: any byte string, as a film, must open or be refused
// with a message, never crash; an opened film hands out pictures no larger than the limits, at
// times that only go forward, and ends or fails in words.
//
// Seeds are small films (H.264 in MP4, VP9 in WebM, GIF) of flat grey pictures.
#include "import/videoframesource.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool quiet = [] {
        // A line per refused input or broken packet would drown the driver's own report.
        QLoggingCategory::setFilterRules(QStringLiteral("zv.import.*.debug=false"));
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    Q_UNUSED(quiet);
    const QString film = dir.filePath(QStringLiteral("input.film"));
    {
        QFile file(film);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    VideoFrameSource source;
    if (!source.open(film)) {
        if (source.errorString().isEmpty() || source.isOpen())
            std::abort(); // every refusal says why
        return 0;
    }
    const VideoFrameSource::Info info = source.info();
    if (info.size.width() <= 0 || info.size.height() <= 0 ||
        info.size.width() > VideoFrameSource::MaxSide ||
        info.size.height() > VideoFrameSource::MaxSide ||
        info.seconds > VideoFrameSource::MaxSeconds)
        std::abort();
    // A few pictures at a rate of 12: enough to walk through a seed, bounded for long inputs.
    for (int k = 0; k < 12; ++k) {
        QImage picture;
        const VideoFrameSource::Result r = source.pictureAt(k / 12.0, &picture);
        if (r == VideoFrameSource::Result::End)
            break;
        if (r == VideoFrameSource::Result::Failed) {
            if (source.errorString().isEmpty())
                std::abort();
            break;
        }
        if (picture.isNull() || picture.width() > VideoFrameSource::MaxSide ||
            picture.height() > VideoFrameSource::MaxSide ||
            qint64(picture.width()) * picture.height() > VideoFrameSource::MaxPixels)
            std::abort();
    }
    return 0;
}
