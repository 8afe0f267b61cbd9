#include "export/videowriter.h"

#include "export/outputfile.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

Q_LOGGING_CATEGORY(lcVideo, "zv.export.video")

namespace
{

AVRational timeBaseOf(VideoFormat::Rate rate)
{
    return AVRational{rate.den, rate.num};
}

QString avErrorText(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return QString::fromUtf8(text);
}

void quietLibraries()
{
    // The encoders' statistics and notes would go to the terminal of every export.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

// One stream of the container: its encoder, its AVStream, and the durations of the frames
// it has sent and not yet seen come back as packets. The video stream is one; a sound stream
// is another of the same shape.
struct EncodedStream {
    AVStream *stream = nullptr;
    AVCodecContext *encoder = nullptr;
    std::map<int64_t, int64_t> durations; // by presentation time, in the encoder's time base

    ~EncodedStream() { avcodec_free_context(&encoder); }
};

struct VideoWriter::Output {
    Options options;
    std::unique_ptr<OutputFile> file;
    AVFormatContext *format = nullptr;
    std::vector<std::unique_ptr<EncodedStream>> streams; // [0] is the video
    SwsContext *sws = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    // GIF: the palette is made from every frame, then used on each.
    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    AVFrame *filtered = nullptr;
    int64_t nextPts = 0;
    int64_t lastPts = 0;
    bool headerWritten = false;

    EncodedStream &video() { return *streams.front(); }

    ~Output()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&filtered);
        av_packet_free(&packet);
        avfilter_graph_free(&graph);
        streams.clear();
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
        // The OutputFile goes last: without a commit it removes the temporary file.
    }

    // Sends `f` (nullptr: the end) to `s`'s encoder and writes what comes out.
    int encode(EncodedStream &s, AVFrame *f)
    {
        int r = avcodec_send_frame(s.encoder, f);
        if (r < 0)
            return r;
        for (;;) {
            r = avcodec_receive_packet(s.encoder, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return 0;
            if (r < 0)
                return r;
            const auto it = s.durations.find(packet->pts);
            if (it != s.durations.end()) {
                packet->duration = it->second;
                s.durations.erase(it);
            }
            av_packet_rescale_ts(packet, s.encoder->time_base, s.stream->time_base);
            packet->stream_index = s.stream->index;
            r = av_interleaved_write_frame(format, packet);
            if (r < 0)
                return r;
        }
    }

    // Takes what the palette filters have ready and encodes it.
    int drainFilter()
    {
        for (;;) {
            int r = av_buffersink_get_frame(sink, filtered);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return 0;
            if (r < 0)
                return r;
            filtered->pict_type = AV_PICTURE_TYPE_NONE;
            r = encode(video(), filtered);
            av_frame_unref(filtered);
            if (r < 0)
                return r;
        }
    }
};

VideoWriter::VideoWriter()
{
    quietLibraries();
}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::isOpen() const
{
    return m_out != nullptr;
}

QSize VideoWriter::encodedSize(VideoFormat::Codec codec, QSize size)
{
    const int w = std::max(0, size.width());
    const int h = std::max(0, size.height());
    switch (codec) {
    case VideoFormat::H264:
    case VideoFormat::VP9:
        return QSize(w & ~1, h & ~1); // 4:2:0 halves both sides
    case VideoFormat::ProRes:
        return QSize(w & ~1, h); // 4:2:2 halves the width
    case VideoFormat::Gif:
        break;
    }
    return QSize(w, h);
}

bool VideoWriter::encoderAvailable(VideoFormat::Codec codec, QString *why)
{
    const VideoFormat::Preset &p = VideoFormat::preset(codec);
    if (avcodec_find_encoder_by_name(p.encoder) && av_guess_format(p.container, nullptr, nullptr))
        return true;
    if (why)
        *why = tr("this system's video libraries have no %1 encoder (%2)")
                   .arg(VideoFormat::title(codec), QString::fromLatin1(p.encoder));
    return false;
}

bool VideoWriter::fail(const QString &text)
{
    m_error = text;
    qCDebug(lcVideo).noquote() << text;
    m_out.reset();
    return false;
}

bool VideoWriter::failAv(const QString &what, int err)
{
    const int code = AVUNERROR(err);
    m_diskFull = code == ENOSPC || code == EDQUOT;
    // A system error is told as the other exports tell it; the libraries' own errors in
    // their words.
    const bool systemError = code > 0 && code < 4096;
    const QString why = systemError ? OutputFile::describe(code) : avErrorText(err);
    return fail(what.isEmpty() ? why : what + QStringLiteral(": ") + why);
}

bool VideoWriter::open(const QString &target, const Options &options)
{
    abort();
    m_error.clear();
    m_diskFull = false;
    m_frames = 0;
    m_periods = 0;
    m_target = target;
    const VideoFormat::Preset &preset = VideoFormat::preset(options.codec);
    if (!options.rate.valid())
        return fail(tr("The frame rate is not valid"));
    m_encodedSize = encodedSize(options.codec, options.size);
    if (m_encodedSize.width() < 2 || m_encodedSize.height() < 2)
        return fail(tr("The frame size %1x%2 is too small for a video")
                        .arg(options.size.width())
                        .arg(options.size.height()));
    QString missing;
    if (!encoderAvailable(options.codec, &missing))
        return fail(tr("Cannot make %1: %2").arg(VideoFormat::title(options.codec), missing));

    auto out = std::make_unique<Output>();
    out->options = options;
    out->options.quality =
        options.quality >= preset.minQuality && options.quality <= preset.maxQuality
            ? options.quality
            : preset.defaultQuality;
    out->file = std::make_unique<OutputFile>(target);
    if (!out->file->open())
        return fail(tr("Cannot write %1: %2").arg(target, out->file->errorString()));
    // The libraries write the temporary file by its name ("file:" so that no part of the
    // folder's name is taken for a protocol); the MP4 muxer reads it back by that name to
    // move its index to the front.
    const QByteArray url = "file:" + QFile::encodeName(out->file->tempPath());

    int r =
        avformat_alloc_output_context2(&out->format, nullptr, preset.container, url.constData());
    if (r < 0 || !out->format)
        return failAv(
            tr("Cannot set up the %1 container").arg(QString::fromLatin1(preset.container)),
            r < 0 ? r : AVERROR(ENOMEM));
    const AVCodec *codec = avcodec_find_encoder_by_name(preset.encoder);
    auto video = std::make_unique<EncodedStream>();
    video->stream = avformat_new_stream(out->format, nullptr);
    video->encoder = avcodec_alloc_context3(codec);
    out->frame = av_frame_alloc();
    out->filtered = av_frame_alloc();
    out->packet = av_packet_alloc();
    if (!video->stream || !video->encoder || !out->frame || !out->filtered || !out->packet)
        return failAv(QString(), AVERROR(ENOMEM));

    AVCodecContext *enc = video->encoder;
    enc->width = m_encodedSize.width();
    enc->height = m_encodedSize.height();
    enc->time_base = timeBaseOf(options.rate);
    enc->framerate = AVRational{options.rate.num, options.rate.den};
    enc->sample_aspect_ratio = AVRational{1, 1};
    enc->thread_count = 0; // as many as the machine has
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->colorspace = AVCOL_SPC_SMPTE170M; // the matrix the conversion below uses
    AVDictionary *codecOptions = nullptr;
    const int quality = out->options.quality;
    switch (options.codec) {
    case VideoFormat::H264:
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        av_dict_set(&codecOptions, "preset",
                    options.speed.isEmpty() ? "medium" : options.speed.toLatin1().constData(), 0);
        av_dict_set_int(&codecOptions, "crf", quality, 0);
        break;
    case VideoFormat::VP9:
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->bit_rate = 0; // constant quality
        av_dict_set_int(&codecOptions, "crf", quality, 0);
        av_dict_set(&codecOptions, "deadline", "good", 0);
        av_dict_set_int(&codecOptions, "cpu-used", 4, 0);
        av_dict_set_int(&codecOptions, "row-mt", 1, 0);
        break;
    case VideoFormat::ProRes:
        enc->pix_fmt = AV_PIX_FMT_YUV422P10LE;
        av_dict_set_int(&codecOptions, "profile", quality, 0);
        break;
    case VideoFormat::Gif:
        enc->pix_fmt = AV_PIX_FMT_PAL8;
        enc->colorspace = AVCOL_SPC_UNSPECIFIED;
        enc->color_range = AVCOL_RANGE_UNSPECIFIED;
        break;
    }
    if (out->format->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = avcodec_open2(enc, codec, &codecOptions);
    av_dict_free(&codecOptions);
    if (r < 0)
        return failAv(tr("Cannot start the %1 encoder").arg(QString::fromLatin1(preset.encoder)),
                      r);
    r = avcodec_parameters_from_context(video->stream->codecpar, enc);
    if (r < 0)
        return failAv(QString(), r);
    video->stream->time_base = enc->time_base;
    video->stream->avg_frame_rate = enc->framerate;
    out->streams.push_back(std::move(video));

    if (options.codec == VideoFormat::Gif) {
        out->graph = avfilter_graph_alloc();
        if (!out->graph)
            return failAv(QString(), AVERROR(ENOMEM));
        const QByteArray args =
            QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=1/1")
                .arg(enc->width)
                .arg(enc->height)
                .arg(int(AV_PIX_FMT_RGB32))
                .arg(enc->time_base.num)
                .arg(enc->time_base.den)
                .toLatin1();
        r = avfilter_graph_create_filter(&out->source, avfilter_get_by_name("buffer"), "in",
                                         args.constData(), nullptr, out->graph);
        if (r >= 0)
            r = avfilter_graph_create_filter(&out->sink, avfilter_get_by_name("buffersink"), "out",
                                             nullptr, nullptr, out->graph);
        if (r < 0)
            return failAv(tr("Cannot set up the GIF palette"), r);
        // One palette for the whole film, from every pixel of every frame, so that colours
        // stay put from frame to frame.
        const QByteArray chain =
            QStringLiteral("[in]split[a][b];[a]palettegen=max_colors=%1:reserve_transparent=0:"
                           "stats_mode=full[p];[b][p]paletteuse=dither=sierra2_4a[out]")
                .arg(quality)
                .toLatin1();
        AVFilterInOut *outputs = avfilter_inout_alloc();
        AVFilterInOut *inputs = avfilter_inout_alloc();
        if (outputs && inputs) {
            outputs->name = av_strdup("in");
            outputs->filter_ctx = out->source;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = out->sink;
            r = avfilter_graph_parse_ptr(out->graph, chain.constData(), &inputs, &outputs, nullptr);
            if (r >= 0)
                r = avfilter_graph_config(out->graph, nullptr);
        } else {
            r = AVERROR(ENOMEM);
        }
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (r < 0)
            return failAv(tr("Cannot set up the GIF palette"), r);
    } else {
        out->sws =
            sws_getContext(enc->width, enc->height, AV_PIX_FMT_RGB32, enc->width, enc->height,
                           enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!out->sws)
            return fail(tr("Cannot convert pictures to the video's colours"));
    }
    out->frame->format = options.codec == VideoFormat::Gif ? AV_PIX_FMT_RGB32 : enc->pix_fmt;
    out->frame->width = enc->width;
    out->frame->height = enc->height;

    r = avio_open(&out->format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (r < 0)
        return failAv(tr("Cannot write %1").arg(target), r);
    AVDictionary *muxerOptions = nullptr;
    if (options.codec == VideoFormat::H264)
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    if (options.codec == VideoFormat::H264 || options.codec == VideoFormat::ProRes) {
        // Clocks that count whole frame periods, for the track and for the film as a whole
        // (whose length players show): a multiple of the rate's numerator, fine enough for a
        // sound track beside it.
        const int num = options.rate.num;
        const int64_t timescale = int64_t(num) * ((10000 + num - 1) / num);
        av_dict_set_int(&muxerOptions, "video_track_timescale", timescale, 0);
        av_dict_set_int(&muxerOptions, "movie_timescale", timescale, 0);
    }
    if (options.codec == VideoFormat::Gif)
        av_dict_set_int(&muxerOptions, "loop", std::max(-1, options.loopCount), 0);
    r = avformat_write_header(out->format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (r < 0)
        return failAv(tr("Cannot write %1").arg(target), r);
    out->headerWritten = true;
    m_out = std::move(out);
    return true;
}

bool VideoWriter::addFrame(const QImage &source, int hold)
{
    if (!m_out)
        return fail(m_error.isEmpty() ? tr("The video is not open") : m_error);
    if (source.isNull())
        return fail(tr("A frame has no picture"));
    Output &o = *m_out;
    AVCodecContext *enc = o.video().encoder;
    QImage image = source;
    if (image.size() != o.options.size)
        image = image.scaled(o.options.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    // The encoder may still hold the last frame's buffers: each frame gets its own.
    av_frame_unref(o.frame);
    o.frame->format = o.options.codec == VideoFormat::Gif ? AV_PIX_FMT_RGB32 : enc->pix_fmt;
    o.frame->width = enc->width;
    o.frame->height = enc->height;
    int r = av_frame_get_buffer(o.frame, 0);
    if (r < 0)
        return failAv(QString(), r);
    // A side one pixel longer than the format allows loses that last row or column.
    const uint8_t *planes[1] = {image.constBits()};
    const int strides[1] = {int(image.bytesPerLine())};
    if (o.sws) {
        sws_scale(o.sws, planes, strides, 0, enc->height, o.frame->data, o.frame->linesize);
    } else {
        av_image_copy_plane(o.frame->data[0], o.frame->linesize[0], planes[0], strides[0],
                            enc->width * 4, enc->height);
    }
    const int64_t periods = std::max(1, hold);
    o.frame->pts = o.nextPts;
    o.frame->pict_type = AV_PICTURE_TYPE_NONE;
    o.video().durations[o.nextPts] = periods;
    o.lastPts = o.nextPts;
    if (o.graph) {
        r = av_buffersrc_add_frame_flags(o.source, o.frame, AV_BUFFERSRC_FLAG_KEEP_REF);
        if (r >= 0)
            r = o.drainFilter();
    } else {
        r = o.encode(o.video(), o.frame);
    }
    if (r < 0)
        return failAv(tr("Cannot write %1").arg(m_target), r);
    o.nextPts += periods;
    ++m_frames;
    m_periods += periods;
    return true;
}

bool VideoWriter::finish()
{
    if (!m_out)
        return fail(m_error.isEmpty() ? tr("The video is not open") : m_error);
    if (m_frames < 1)
        return fail(tr("No frame was encoded"));
    Output &o = *m_out;
    int r = 0;
    if (o.graph) {
        r = av_buffersrc_add_frame_flags(o.source, nullptr, 0);
        if (r >= 0)
            r = o.drainFilter();
        // The container times a GIF frame by the next one's start; the last has none.
        if (r >= 0) {
            const AVRational tb = o.video().encoder->time_base;
            const int64_t end = av_rescale_q(o.nextPts, tb, AVRational{1, 100});
            const int64_t start = av_rescale_q(o.lastPts, tb, AVRational{1, 100});
            av_opt_set_int(o.format->priv_data, "final_delay", std::max<int64_t>(1, end - start),
                           0);
        }
    }
    for (const auto &stream : o.streams) {
        if (r >= 0)
            r = o.encode(*stream, nullptr);
    }
    if (r >= 0)
        r = av_write_trailer(o.format);
    if (r >= 0 && o.format->pb->error < 0)
        r = o.format->pb->error;
    const int closed = avio_closep(&o.format->pb);
    if (r >= 0)
        r = closed;
    if (r < 0)
        return failAv(tr("Cannot write %1").arg(m_target), r);
    if (!o.file->commit()) {
        m_diskFull = o.file->diskFull();
        return fail(tr("Cannot write %1: %2").arg(m_target, o.file->errorString()));
    }
    m_out.reset();
    return true;
}

void VideoWriter::abort()
{
    m_out.reset();
}
