#include "sound/ffmpeglog.h"

#include <QLoggingCategory>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

Q_LOGGING_CATEGORY(lcFfmpeg, "zv.ffmpeg")

namespace FfmpegLog
{

namespace
{

thread_local QString lastError;

void routeLine(void *object, int level, const char *format, va_list args)
{
    if (level > av_log_get_level()) // a user of the libraries asked them for quiet
        return;
    const bool error = level <= AV_LOG_ERROR;
    // Chatter below the warnings costs a formatting per call: skipped unless someone listens.
    if (!error && (level > AV_LOG_INFO || !lcFfmpeg().isDebugEnabled()))
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, int(sizeof line), &prefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    if (error) {
        // Without the "[encoder @ 0x..]" prefix: the caller names the encoder itself.
        QString bare = text;
        if (bare.startsWith(QLatin1Char('[')) && bare.indexOf(QLatin1String("] ")) > 0)
            bare = bare.mid(bare.indexOf(QLatin1String("] ")) + 2);
        lastError = bare;
    }
    qCDebug(lcFfmpeg).noquote() << text;
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(routeLine); });
}

QString takeLastError()
{
    QString e;
    e.swap(lastError);
    return e;
}

} // namespace FfmpegLog
