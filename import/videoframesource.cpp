#include "import/videoframesource.h"

#include "sound/ffmpeglog.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTransform>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

Q_LOGGING_CATEGORY(lcVideoSource, "zv.import.video")

namespace
{

// Containers a film may come in. Playlists, concatenation lists, picture sequences and network
// descriptions are left out on purpose: a file handed to us must never make the library open
// other files or addresses.
const char *const AllowedFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,gif,apng,mpeg,mpegts,mpegvideo,m4v,h264,hevc,"
    "flv,ogg,asf,mjpeg,dv,nut,yuv4mpegpipe,mxf,wtv,vob,rm,ivf,obu";

// Past this many packets that fail to decode in a row, the rest of the film is taken as broken.
constexpr int MaxFailedPackets = 64;
// Two times closer than this are the same instant (rates and time bases round differently).
constexpr double SameInstant = 1e-6;

bool sizeAllowed(int w, int h)
{
    return w > 0 && h > 0 && w <= VideoFrameSource::MaxSide && h <= VideoFrameSource::MaxSide &&
           qint64(w) * h <= VideoFrameSource::MaxPixels;
}

} // namespace

struct VideoFrameSource::Impl {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwsContext *sws = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *decoded = nullptr;
    AVFrame *current = nullptr; // the picture on screen at the last time asked for
    AVFrame *next = nullptr;    // the one after it, decoded ahead
    int stream = -1;
    Info info;
    QString error;
    QString fileName;
    QString path; // as opened: a seek that cannot land opens it again
    double timeBase = 0;
    double origin = 0;
    bool originKnown = false;
    double currentTime = 0, nextTime = 0, lastTime = -1;
    double interval = 0; // between the last two pictures: how long the last one stays
    int turn = 0;        // clockwise quarter turns the film asks for (a phone held upright)
    bool haveCurrent = false, haveNext = false;
    bool packetsEnded = false, decoderDrained = false;
    bool failed = false;

    ~Impl() { release(); }

    void release()
    {
        sws_freeContext(sws);
        sws = nullptr;
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&decoded);
        av_frame_free(&current);
        av_frame_free(&next);
        stream = -1;
        turn = 0;
        haveCurrent = haveNext = false;
        packetsEnded = decoderDrained = failed = false;
        originKnown = false;
        lastTime = -1;
        interval = 0;
    }

    bool fail(const QString &message)
    {
        error = message;
        qCDebug(lcVideoSource).noquote() << message;
        return false;
    }

    // Decodes the next picture into `next` with its time. False at the end or on a failure.
    bool decodeNext()
    {
        int failedPackets = 0;
        while (!decoderDrained) {
            const int got = avcodec_receive_frame(codec, decoded);
            if (got == 0) {
                if (!sizeAllowed(decoded->width, decoded->height) || decoded->format < 0) {
                    av_frame_unref(decoded);
                    failed = true;
                    error = tr("The film %1 changes to a picture size that cannot be used.")
                                .arg(fileName);
                    return false;
                }
                const int64_t ts = decoded->best_effort_timestamp != AV_NOPTS_VALUE
                                       ? decoded->best_effort_timestamp
                                       : decoded->pts;
                double t;
                if (ts != AV_NOPTS_VALUE) {
                    t = double(ts) * timeBase;
                    if (!originKnown) {
                        originKnown = true;
                        origin = t;
                    }
                    t -= origin;
                } else {
                    originKnown = true;
                    t = lastTime < 0 ? 0 : lastTime + fallbackInterval();
                }
                if (!std::isfinite(t) || (lastTime >= 0 && t <= lastTime)) {
                    // A picture stamped at or before its predecessor is never on screen.
                    av_frame_unref(decoded);
                    continue;
                }
                if (lastTime >= 0)
                    interval = t - lastTime;
                lastTime = t;
                av_frame_unref(next);
                av_frame_move_ref(next, decoded);
                nextTime = t;
                haveNext = true;
                return true;
            }
            if (got == AVERROR_EOF) {
                decoderDrained = true;
                return false;
            }
            if (got != AVERROR(EAGAIN)) {
                if (++failedPackets > MaxFailedPackets) {
                    decoderDrained = true;
                    return false;
                }
                continue;
            }
            if (packetsEnded) {
                if (avcodec_send_packet(codec, nullptr) < 0) {
                    decoderDrained = true;
                    return false;
                }
                continue;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // The end, or the place where a file cut short breaks.
                packetsEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                if (++failedPackets > MaxFailedPackets) {
                    decoderDrained = true;
                    return false;
                }
            } else {
                failedPackets = 0;
            }
        }
        return false;
    }

    double fallbackInterval() const
    {
        if (interval > 0)
            return interval;
        if (info.frameRate > 0)
            return 1.0 / info.frameRate;
        return 1.0 / 25;
    }

    bool convert(const AVFrame *f, QImage *out)
    {
        sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), f->width,
                                   f->height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
        if (!sws)
            return false;
        QImage image(f->width, f->height, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
        if (sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride) != f->height)
            return false;
        *out = turn ? image.transformed(QTransform().rotate(90.0 * turn)) : image;
        return !out->isNull();
    }
};

VideoFrameSource::VideoFrameSource() : d(std::make_unique<Impl>()) {}

VideoFrameSource::~VideoFrameSource() = default;

bool VideoFrameSource::open(const QString &path)
{
    close();
    FfmpegLog::install();
    Impl &m = *d;
    const QFileInfo fi(path);
    m.fileName = fi.fileName();
    m.path = path;
    if (!fi.exists() || !fi.isFile())
        return m.fail(tr("The film %1 was not found.").arg(m.fileName));
    if (!fi.isReadable())
        return m.fail(tr("The film %1 cannot be read.").arg(m.fileName));
    if (fi.size() == 0)
        return m.fail(tr("The file %1 is empty: it holds no film.").arg(m.fileName));

    const QString notVideo = tr("The file %1 is not a film that can be played.").arg(m.fileName);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", AllowedFormats, 0);
    const QByteArray url = "file:" + QFile::encodeName(fi.absoluteFilePath());
    int err = avformat_open_input(&m.format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (err < 0) {
        m.format = nullptr;
        if (err == AVERROR(EACCES))
            return m.fail(tr("The film %1 cannot be read.").arg(m.fileName));
        return m.fail(notVideo);
    }
    if (avformat_find_stream_info(m.format, nullptr) < 0) {
        close();
        return m.fail(notVideo);
    }
    const AVCodec *decoder = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m.stream >= 0 && (m.format->streams[m.stream]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        // A sound file's cover picture is no film.
        m.stream = AVERROR_STREAM_NOT_FOUND;
    }
    if (m.stream < 0) {
        const bool unknown = m.stream == AVERROR_DECODER_NOT_FOUND;
        close();
        return m.fail(unknown
                          ? tr("The film in %1 is in a form that cannot be played.").arg(m.fileName)
                          : tr("The file %1 holds no film.").arg(m.fileName));
    }
    AVStream *st = m.format->streams[m.stream];
    const AVCodecParameters *par = st->codecpar;
    if (!sizeAllowed(par->width, par->height)) {
        const QString size = QStringLiteral("%1 x %2").arg(par->width).arg(par->height);
        close();
        return m.fail(tr("The pictures of %1 measure %2; the largest that can be used measure "
                         "%3 x %3 and %4 million pixels.")
                          .arg(m.fileName, size)
                          .arg(MaxSide)
                          .arg(MaxPixels / 1000000));
    }
    double seconds = 0;
    if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0)
        seconds = m.format->duration / double(AV_TIME_BASE);
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        seconds = st->duration * av_q2d(st->time_base);
    if (!std::isfinite(seconds) || seconds > MaxSeconds) {
        close();
        return m.fail(tr("The film %1 is too long: the longest that can be used lasts %2 hours.")
                          .arg(m.fileName)
                          .arg(int(MaxSeconds / 3600)));
    }
    if (st->time_base.num <= 0 || st->time_base.den <= 0) {
        close();
        return m.fail(notVideo);
    }
    m.timeBase = av_q2d(st->time_base);
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec || avcodec_parameters_to_context(m.codec, par) < 0) {
        close();
        return m.fail(notVideo);
    }
    m.codec->pkt_timebase = st->time_base;
    m.codec->thread_count = 2;
    if (avcodec_open2(m.codec, decoder, nullptr) < 0) {
        close();
        return m.fail(tr("The film in %1 is in a form that cannot be played.").arg(m.fileName));
    }
    // A film shot with the camera turned says so in its display matrix: the pictures are handed
    // out as a player shows them. Angles between quarter turns are left as they are.
    if (const uint8_t *matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double counterclockwise =
            av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
        if (std::isfinite(counterclockwise)) {
            const int clockwise = (int(std::lround(-counterclockwise)) % 360 + 360) % 360;
            if (clockwise % 90 == 0)
                m.turn = clockwise / 90;
        }
    }
    m.info.size = m.turn % 2 ? QSize(par->height, par->width) : QSize(par->width, par->height);
    m.info.seconds = seconds;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    m.info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (!std::isfinite(m.info.frameRate) || m.info.frameRate > 1000)
        m.info.frameRate = 0;
    m.info.codec = QString::fromUtf8(decoder->name);
    m.info.frames = st->nb_frames > 0 ? qint64(st->nb_frames) : 0;
    m.packet = av_packet_alloc();
    m.decoded = av_frame_alloc();
    m.current = av_frame_alloc();
    m.next = av_frame_alloc();
    if (!m.packet || !m.decoded || !m.current || !m.next) {
        close();
        return m.fail(tr("Not enough memory to read the film %1.").arg(m.fileName));
    }
    // A file that yields no picture at all is refused here rather than extracted as nothing.
    if (!m.decodeNext()) {
        const QString why = m.failed ? m.error : tr("The file %1 holds no film.").arg(m.fileName);
        close();
        return m.fail(why);
    }
    m.error.clear();
    return true;
}

void VideoFrameSource::close()
{
    d->release();
    d->info = Info();
}

bool VideoFrameSource::isOpen() const
{
    return d->codec != nullptr;
}

VideoFrameSource::Info VideoFrameSource::info() const
{
    return d->info;
}

VideoFrameSource::Result VideoFrameSource::pictureAt(double seconds, QImage *out)
{
    Impl &m = *d;
    if (!isOpen() || m.failed)
        return Result::Failed;
    // Step on while the picture after the current one is already on screen at `seconds`.
    while (m.haveNext && m.nextTime <= seconds + SameInstant) {
        av_frame_unref(m.current);
        av_frame_move_ref(m.current, m.next);
        m.currentTime = m.nextTime;
        m.haveCurrent = true;
        m.haveNext = false;
        if (!m.decodeNext() && m.failed)
            return Result::Failed;
    }
    if (!m.haveCurrent)
        return Result::End; // before the first picture: never, times start at 0
    // The last picture stays on screen for one picture's time.
    if (!m.haveNext && seconds >= m.currentTime + m.fallbackInterval() - SameInstant)
        return Result::End;
    if (!m.convert(m.current, out)) {
        m.failed = true;
        m.error = tr("Not enough memory to read the film %1.").arg(m.fileName);
        return Result::Failed;
    }
    return Result::Picture;
}

bool VideoFrameSource::seek(double seconds)
{
    Impl &m = *d;
    if (!isOpen())
        return false;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const QString path = m.path; // open() starts by closing
    if (m.failed)
        return open(path);
    const double at = std::floor((seconds + m.origin) / m.timeBase);
    const int64_t target = at < double(INT64_MAX / 2) ? int64_t(at) : INT64_MAX / 2;
    if (avformat_seek_file(m.format, m.stream, INT64_MIN, target, target, 0) < 0)
        return open(path);
    avcodec_flush_buffers(m.codec);
    av_frame_unref(m.current);
    av_frame_unref(m.next);
    m.haveCurrent = m.haveNext = false;
    m.packetsEnded = m.decoderDrained = false;
    m.lastTime = -1;
    // A container that lands after the time asked for (or on nothing) is read from the start.
    if (!m.decodeNext() || m.nextTime > seconds + SameInstant)
        return m.failed ? false : open(path);
    return true;
}

QString VideoFrameSource::errorString() const
{
    return d->error;
}
