#include "export/videowriter.h"

#include "export/gifpalette.h"
#include "export/outputfile.h"
#include "sound/ffmpeglog.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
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

// GIF's clock: the container counts hundredths of a second.
constexpr AVRational GifTimeBase{1, 100};

// The rate the encoder takes nearest to `wanted`.
int encoderRate(const AVCodec *codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    int best = 0;
    for (const int *r = codec->supported_samplerates; *r; ++r) {
        if (*r == wanted)
            return wanted;
        if (best == 0 || std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    }
    return best > 0 ? best : wanted;
}

// Floats as the encoder takes them: planar (AAC) or interleaved (Opus).
AVSampleFormat encoderSampleFormat(const AVCodec *codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    bool interleaved = false;
    for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP)
            return AV_SAMPLE_FMT_FLTP;
        interleaved = interleaved || *f == AV_SAMPLE_FMT_FLT;
    }
    return interleaved ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_NONE;
}

constexpr int kEncoderNice = 10;

// Opens the encoder on a short-lived thread whose nice value is raised first: the threads the
// encoder starts while opening inherit it, and the calling thread keeps its own (an ordinary
// user could not lower a nice value again).
int openBelowNormalPriority(AVCodecContext *encoder, const AVCodec *codec, AVDictionary **options)
{
    int result = AVERROR_BUG;
    std::thread opener([&] {
        if (::setpriority(PRIO_PROCESS, id_t(::gettid()), kEncoderNice) != 0)
            qCDebug(lcVideo) << "cannot lower the encoder's priority:" << std::strerror(errno);
        result = avcodec_open2(encoder, codec, options);
    });
    opener.join();
    return result;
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
    // GIF: the palette (made by a first pass, or from every frame added) used on each frame.
    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    AVFrame *filtered = nullptr;
    std::unique_ptr<GifPalette> palette; // the first pass, while it runs
    // The frame waiting for the next one's start, in hundredths: a later frame starting in the
    // same hundredth takes its place.
    QImage pendingGif;
    int64_t pendingCentis = -1;
    // The encoder that refused its input, when that was the failure.
    const char *failedEncoder = nullptr;
    int64_t nextPts = 0;
    int64_t lastPts = 0;
    bool headerWritten = false;
    // Sound: samples wait in the FIFO until they fill an encoder frame and the video has
    // reached their time.
    EncodedStream *audio = nullptr;
    AVAudioFifo *fifo = nullptr;
    AVFrame *audioFrame = nullptr;
    int audioFrameSize = 0;
    int64_t audioPts = 0; // samples encoded
    std::vector<float> planar;

    EncodedStream &video() { return *streams.front(); }

    // Sample frames up to the end of frame period `periods`.
    int64_t audioFramesFor(int64_t periods) const
    {
        if (!audio)
            return 0;
        return av_rescale(periods, int64_t(options.rate.den) * audio->encoder->sample_rate,
                          options.rate.num);
    }

    // Encodes `n` samples from the FIFO, filling what it lacks with silence.
    int encodeAudioFrame(int n)
    {
        AVCodecContext *a = audio->encoder;
        if (av_audio_fifo_size(fifo) < n) {
            const int missing = n - av_audio_fifo_size(fifo);
            std::vector<float> silence(size_t(missing) * a->ch_layout.nb_channels, 0.0f);
            std::vector<void *> planes(a->ch_layout.nb_channels, silence.data());
            if (av_audio_fifo_write(fifo, planes.data(), missing) < missing)
                return AVERROR(ENOMEM);
        }
        av_frame_unref(audioFrame);
        audioFrame->nb_samples = n;
        audioFrame->format = a->sample_fmt;
        audioFrame->sample_rate = a->sample_rate;
        int r = av_channel_layout_copy(&audioFrame->ch_layout, &a->ch_layout);
        if (r >= 0)
            r = av_frame_get_buffer(audioFrame, 0);
        if (r < 0)
            return r;
        if (av_audio_fifo_read(fifo, reinterpret_cast<void **>(audioFrame->data), n) < n)
            return AVERROR_BUG;
        audioFrame->pts = audioPts;
        audioPts += n;
        return encode(*audio, audioFrame);
    }

    // Encodes the whole encoder frames the FIFO holds that end by the video's end so far; the
    // rest waits for more sound or more video. `last`: the film is complete, so the sound is
    // brought to the video's length, the last frame short where the encoder allows it.
    int pumpAudio(bool last)
    {
        if (!audio)
            return 0;
        const int64_t end = audioFramesFor(nextPts);
        while (audioPts < end) {
            const int64_t left = end - audioPts;
            if (left < audioFrameSize || av_audio_fifo_size(fifo) < audioFrameSize) {
                if (!last)
                    return 0;
                const bool smallLast =
                    audio->encoder->codec->capabilities &
                    (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
                const int n = int(std::min<int64_t>(left, audioFrameSize));
                const int r =
                    encodeAudioFrame(smallLast || n == audioFrameSize ? n : audioFrameSize);
                if (r < 0)
                    return r;
                continue;
            }
            const int r = encodeAudioFrame(audioFrameSize);
            if (r < 0)
                return r;
        }
        if (last)
            av_audio_fifo_reset(fifo); // sound past the video's end
        return 0;
    }

    ~Output()
    {
        if (fifo)
            av_audio_fifo_free(fifo);
        av_frame_free(&audioFrame);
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
        if (r < 0) {
            failedEncoder = s.encoder->codec->name;
            return r;
        }
        for (;;) {
            r = avcodec_receive_packet(s.encoder, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return 0;
            if (r < 0) {
                failedEncoder = s.encoder->codec->name;
                return r;
            }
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

// Sets up the GIF's filters: the frames mapped to `palette` (the first pass's), or, without
// one, a palette made from every frame added, which holds them all until the end.
static int buildGifGraph(const VideoWriter::Options &options, AVCodecContext *enc,
                         const QList<QRgb> *palette, AVFilterGraph **graph,
                         AVFilterContext **source, AVFilterContext **sink)
{
    *graph = avfilter_graph_alloc();
    if (!*graph)
        return AVERROR(ENOMEM);
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:"
                                           "pixel_aspect=1/1")
                                .arg(enc->width)
                                .arg(enc->height)
                                .arg(int(AV_PIX_FMT_RGB32))
                                .arg(enc->time_base.num)
                                .arg(enc->time_base.den)
                                .toLatin1();
    int r = avfilter_graph_create_filter(source, avfilter_get_by_name("buffer"), "in",
                                         args.constData(), nullptr, *graph);
    if (r >= 0)
        r = avfilter_graph_create_filter(sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                         nullptr, *graph);
    if (r < 0)
        return r;
    if (!palette) {
        // One palette for the whole film, from every pixel of every frame.
        const QByteArray chain =
            QStringLiteral("[in]split[a][b];[a]palettegen=max_colors=%1:reserve_transparent=0:"
                           "stats_mode=full[p];[b][p]paletteuse=dither=sierra2_4a[out]")
                .arg(options.quality)
                .toLatin1();
        AVFilterInOut *outputs = avfilter_inout_alloc();
        AVFilterInOut *inputs = avfilter_inout_alloc();
        if (outputs && inputs) {
            outputs->name = av_strdup("in");
            outputs->filter_ctx = *source;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = *sink;
            r = avfilter_graph_parse_ptr(*graph, chain.constData(), &inputs, &outputs, nullptr);
            if (r >= 0)
                r = avfilter_graph_config(*graph, nullptr);
        } else {
            r = AVERROR(ENOMEM);
        }
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return r;
    }
    // The palette enters once, as a 16 x 16 picture, and holds for every frame after it.
    const QByteArray paletteArgs =
        QStringLiteral("video_size=16x16:pix_fmt=%1:time_base=%2/%3:pixel_aspect=1/1")
            .arg(int(AV_PIX_FMT_RGB32))
            .arg(enc->time_base.num)
            .arg(enc->time_base.den)
            .toLatin1();
    AVFilterContext *paletteSource = nullptr;
    AVFilterContext *use = nullptr;
    r = avfilter_graph_create_filter(&paletteSource, avfilter_get_by_name("buffer"), "palette",
                                     paletteArgs.constData(), nullptr, *graph);
    if (r >= 0)
        r = avfilter_graph_create_filter(&use, avfilter_get_by_name("paletteuse"), "use",
                                         "dither=sierra2_4a", nullptr, *graph);
    if (r >= 0)
        r = avfilter_link(*source, 0, use, 0);
    if (r >= 0)
        r = avfilter_link(paletteSource, 0, use, 1);
    if (r >= 0)
        r = avfilter_link(use, 0, *sink, 0);
    if (r >= 0)
        r = avfilter_graph_config(*graph, nullptr);
    if (r < 0)
        return r;
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return AVERROR(ENOMEM);
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = 16;
    frame->height = 16;
    frame->pts = 0;
    r = av_frame_get_buffer(frame, 0);
    if (r >= 0) {
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < palette->size() ? palette->at(i) : 0xff000000u;
            std::memcpy(frame->data[0] + (i / 16) * frame->linesize[0] + (i % 16) * 4, &c, 4);
        }
        r = av_buffersrc_add_frame_flags(paletteSource, frame, 0);
    }
    av_frame_free(&frame);
    if (r >= 0)
        r = av_buffersrc_add_frame_flags(paletteSource, nullptr, 0);
    return r;
}

VideoWriter::VideoWriter()
{
    // The encoders' statistics and notes go to the log categories, not to the terminal.
    FfmpegLog::install();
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

bool VideoWriter::audioEncoderAvailable(VideoFormat::Codec codec, QString *why)
{
    const VideoFormat::Preset &p = VideoFormat::preset(codec);
    if (!p.audioEncoder) {
        if (why)
            *why = tr("%1 carries no sound").arg(VideoFormat::title(codec));
        return false;
    }
    if (avcodec_find_encoder_by_name(p.audioEncoder))
        return true;
    if (why)
        *why = tr("this system's libraries have no %1 sound encoder")
                   .arg(QString::fromLatin1(p.audioEncoder));
    return false;
}

bool VideoWriter::hasAudio() const
{
    return m_out && m_out->audio;
}

int VideoWriter::audioRate() const
{
    return hasAudio() ? m_out->audio->encoder->sample_rate : 0;
}

int VideoWriter::audioChannels() const
{
    return hasAudio() ? m_out->audio->encoder->ch_layout.nb_channels : 0;
}

qint64 VideoWriter::audioFramesFor(qint64 periods) const
{
    return m_out ? m_out->audioFramesFor(periods) : 0;
}

qint64 VideoWriter::audioFramesWritten() const
{
    return hasAudio() ? m_out->audioPts : 0;
}

bool VideoWriter::addAudio(const float *interleaved, qint64 frames)
{
    if (!m_out)
        return fail(m_error.isEmpty() ? tr("The video is not open") : m_error);
    Output &o = *m_out;
    if (!o.audio || frames <= 0)
        return true;
    const int channels = o.audio->encoder->ch_layout.nb_channels;
    // In pieces, so a long stretch never needs a second copy of itself.
    constexpr qint64 Piece = 8192;
    std::vector<float> cleaned;
    for (qint64 done = 0; done < frames;) {
        const int n = int(std::min(Piece, frames - done));
        const float *from = interleaved + done * channels;
        // A sample that is not a number (a broken float file, a filter's overflow) would make
        // the encoder refuse the whole film: it becomes silence.
        const float *end = from + size_t(n) * channels;
        if (std::find_if(from, end, [](float v) { return !std::isfinite(v); }) != end) {
            cleaned.assign(from, end);
            for (float &v : cleaned) {
                if (!std::isfinite(v)) {
                    v = 0.0f;
                    ++m_samplesCleaned;
                }
            }
            from = cleaned.data();
        }
        int written = 0;
        if (o.audio->encoder->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            o.planar.resize(size_t(n) * channels);
            std::vector<void *> planes(channels);
            for (int c = 0; c < channels; ++c) {
                float *plane = o.planar.data() + size_t(c) * n;
                for (int i = 0; i < n; ++i)
                    plane[i] = from[size_t(i) * channels + c];
                planes[c] = plane;
            }
            written = av_audio_fifo_write(o.fifo, planes.data(), n);
        } else {
            void *plane = const_cast<float *>(from);
            written = av_audio_fifo_write(o.fifo, &plane, n);
        }
        if (written < n)
            return failAv(QString(), written < 0 ? written : AVERROR(ENOMEM));
        done += n;
        if (const int r = o.pumpAudio(false); r < 0)
            return failEncode(r);
    }
    return true;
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
    // their words, with the line they logged about it when there is one.
    const bool systemError = code > 0 && code < 4096;
    QString why = systemError ? OutputFile::describe(code) : avErrorText(err);
    if (const QString logged = FfmpegLog::takeLastError(); !logged.isEmpty() && !m_diskFull)
        why += QStringLiteral(" (") + logged + QLatin1Char(')');
    return fail(what.isEmpty() ? why : what + QStringLiteral(": ") + why);
}

bool VideoWriter::failEncode(int err)
{
    if (m_out && m_out->failedEncoder)
        return failAv(
            tr("The %1 encoder refused the film").arg(QString::fromLatin1(m_out->failedEncoder)),
            err);
    return failAv(tr("Cannot write %1").arg(m_target), err);
}

bool VideoWriter::open(const QString &target, const Options &options)
{
    abort();
    m_error.clear();
    m_diskFull = false;
    m_frames = 0;
    m_periods = 0;
    m_samplesCleaned = 0;
    m_target = target;
    FfmpegLog::takeLastError(); // a line from an earlier use is not this film's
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
    enc->time_base = options.codec == VideoFormat::Gif ? GifTimeBase : timeBaseOf(options.rate);
    enc->framerate = AVRational{options.rate.num, options.rate.den};
    enc->sample_aspect_ratio = AVRational{1, 1};
    enc->thread_count = 0; // as many as the machine has
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->colorspace = AVCOL_SPC_SMPTE170M; // the matrix the conversion below uses
    AVDictionary *codecOptions = nullptr;
    const int quality = out->options.quality;
    // Large frames get a shorter look-ahead, so that the encoder's frames stay in the budget.
    int lookAhead = -1;
    if (options.memoryBudget > 0)
        memoryNeeded(options.codec, options.size, options.memoryBudget, &lookAhead);
    switch (options.codec) {
    case VideoFormat::H264:
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        av_dict_set(&codecOptions, "preset",
                    options.speed.isEmpty() ? "medium" : options.speed.toLatin1().constData(), 0);
        av_dict_set_int(&codecOptions, "crf", quality, 0);
        if (lookAhead >= 0 && lookAhead < 40)
            av_dict_set_int(&codecOptions, "rc-lookahead", lookAhead, 0);
        break;
    case VideoFormat::VP9:
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->bit_rate = 0; // constant quality
        av_dict_set_int(&codecOptions, "crf", quality, 0);
        av_dict_set(&codecOptions, "deadline", "good", 0);
        av_dict_set_int(&codecOptions, "cpu-used", 4, 0);
        av_dict_set_int(&codecOptions, "row-mt", 1, 0);
        if (lookAhead >= 0 && lookAhead < 25)
            av_dict_set_int(&codecOptions, "lag-in-frames", lookAhead, 0);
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
    r = options.yieldToInterface ? openBelowNormalPriority(enc, codec, &codecOptions)
                                 : avcodec_open2(enc, codec, &codecOptions);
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

    if (options.codec != VideoFormat::Gif) {
        out->sws =
            sws_getContext(enc->width, enc->height, AV_PIX_FMT_RGB32, enc->width, enc->height,
                           enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!out->sws)
            return fail(tr("Cannot convert pictures to the video's colours"));
    }
    out->frame->format = options.codec == VideoFormat::Gif ? AV_PIX_FMT_RGB32 : enc->pix_fmt;
    out->frame->width = enc->width;
    out->frame->height = enc->height;

    if (options.audio.sampleRate > 0 && preset.audioEncoder) {
        QString why;
        if (!audioEncoderAvailable(options.codec, &why))
            return fail(
                tr("Cannot make %1 with sound: %2").arg(VideoFormat::title(options.codec), why));
        const AVCodec *audioCodec = avcodec_find_encoder_by_name(preset.audioEncoder);
        auto audio = std::make_unique<EncodedStream>();
        audio->stream = avformat_new_stream(out->format, nullptr);
        audio->encoder = avcodec_alloc_context3(audioCodec);
        out->audioFrame = av_frame_alloc();
        if (!audio->stream || !audio->encoder || !out->audioFrame)
            return failAv(QString(), AVERROR(ENOMEM));
        AVCodecContext *a = audio->encoder;
        const int channels = std::clamp(options.audio.channels, 1, 2);
        a->sample_rate = encoderRate(audioCodec, options.audio.sampleRate);
        a->sample_fmt = encoderSampleFormat(audioCodec);
        av_channel_layout_default(&a->ch_layout, channels);
        a->bit_rate = channels * 96000; // 192 kb/s stereo: transparent for speech and music
        a->time_base = AVRational{1, a->sample_rate};
        if (out->format->oformat->flags & AVFMT_GLOBALHEADER)
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (a->sample_fmt == AV_SAMPLE_FMT_NONE)
            return fail(
                tr("Cannot start the %1 encoder").arg(QString::fromLatin1(preset.audioEncoder)));
        r = avcodec_open2(a, audioCodec, nullptr);
        if (r < 0)
            return failAv(
                tr("Cannot start the %1 encoder").arg(QString::fromLatin1(preset.audioEncoder)), r);
        r = avcodec_parameters_from_context(audio->stream->codecpar, a);
        if (r < 0)
            return failAv(QString(), r);
        audio->stream->time_base = a->time_base;
        // An encoder that takes any length still gets frames of a usual size.
        out->audioFrameSize = a->frame_size > 0 ? a->frame_size : 1024;
        out->fifo = av_audio_fifo_alloc(a->sample_fmt, channels, out->audioFrameSize * 2);
        if (!out->fifo)
            return failAv(QString(), AVERROR(ENOMEM));
        out->audio = audio.get();
        out->streams.push_back(std::move(audio));
    }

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

bool VideoWriter::wantsPalettePass() const
{
    return m_out && m_out->options.codec == VideoFormat::Gif && !m_out->graph;
}

bool VideoWriter::addPaletteFrame(const QImage &image)
{
    if (!m_out)
        return fail(m_error.isEmpty() ? tr("The video is not open") : m_error);
    Output &o = *m_out;
    if (o.options.codec != VideoFormat::Gif || o.graph)
        return true;
    if (image.isNull())
        return fail(tr("A frame has no picture"));
    if (!o.palette) {
        o.palette = std::make_unique<GifPalette>();
        if (!o.palette->begin(o.options.size, o.options.quality))
            return fail(o.palette->errorString());
    }
    if (!o.palette->add(image))
        return fail(o.palette->errorString());
    return true;
}

bool VideoWriter::endPalettePass()
{
    if (!m_out)
        return fail(m_error.isEmpty() ? tr("The video is not open") : m_error);
    Output &o = *m_out;
    if (o.options.codec != VideoFormat::Gif || o.graph)
        return true;
    if (!o.palette)
        return fail(tr("No frame was encoded"));
    if (!o.palette->finish())
        return fail(o.palette->errorString());
    const QList<QRgb> colors = o.palette->colors();
    o.palette.reset();
    const int r =
        buildGifGraph(o.options, o.video().encoder, &colors, &o.graph, &o.source, &o.sink);
    if (r < 0)
        return failAv(tr("Cannot set up the GIF palette"), r);
    return true;
}

// Encodes the GIF frame waiting to be shown until `endCentis`.
bool VideoWriter::sendPending(qint64 endCentis)
{
    Output &o = *m_out;
    if (o.pendingCentis < 0)
        return true;
    AVCodecContext *enc = o.video().encoder;
    av_frame_unref(o.frame);
    o.frame->format = AV_PIX_FMT_RGB32;
    o.frame->width = enc->width;
    o.frame->height = enc->height;
    int r = av_frame_get_buffer(o.frame, 0);
    if (r < 0)
        return failAv(QString(), r);
    av_image_copy_plane(o.frame->data[0], o.frame->linesize[0], o.pendingGif.constBits(),
                        int(o.pendingGif.bytesPerLine()), enc->width * 4, enc->height);
    o.frame->pts = o.pendingCentis;
    o.frame->pict_type = AV_PICTURE_TYPE_NONE;
    o.video().durations[o.pendingCentis] = std::max<int64_t>(1, endCentis - o.pendingCentis);
    o.lastPts = o.pendingCentis;
    o.pendingGif = QImage();
    o.pendingCentis = -1;
    r = av_buffersrc_add_frame_flags(o.source, o.frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (r >= 0)
        r = o.drainFilter();
    if (r < 0)
        return failEncode(r);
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
    const int64_t periods = std::max(1, hold);
    int r = 0;

    if (o.options.codec == VideoFormat::Gif) {
        if (!o.graph) {
            if (o.palette) // a first pass that was never ended
                return fail(tr("The GIF palette was not made"));
            r = buildGifGraph(o.options, enc, nullptr, &o.graph, &o.source, &o.sink);
            if (r < 0)
                return failAv(tr("Cannot set up the GIF palette"), r);
        }
        // Frames starting in the same hundredth of a second: the later one is shown.
        const int64_t startCentis =
            av_rescale_q(o.nextPts, timeBaseOf(o.options.rate), GifTimeBase);
        if (o.pendingCentis >= 0 && startCentis > o.pendingCentis && !sendPending(startCentis))
            return false;
        o.pendingGif = image;
        o.pendingCentis = startCentis;
    } else {
        // The encoder may still hold the last frame's buffers: each frame gets its own.
        av_frame_unref(o.frame);
        o.frame->format = enc->pix_fmt;
        o.frame->width = enc->width;
        o.frame->height = enc->height;
        r = av_frame_get_buffer(o.frame, 0);
        if (r < 0)
            return failAv(QString(), r);
        // A side one pixel longer than the format allows loses that last row or column.
        const uint8_t *planes[1] = {image.constBits()};
        const int strides[1] = {int(image.bytesPerLine())};
        sws_scale(o.sws, planes, strides, 0, enc->height, o.frame->data, o.frame->linesize);
        o.frame->pts = o.nextPts;
        o.frame->pict_type = AV_PICTURE_TYPE_NONE;
        o.video().durations[o.nextPts] = periods;
        o.lastPts = o.nextPts;
        r = o.encode(o.video(), o.frame);
        if (r < 0)
            return failEncode(r);
    }
    o.nextPts += periods;
    ++m_frames;
    m_periods += periods;
    // Sound that waited for this frame's time goes in now.
    r = o.pumpAudio(false);
    if (r < 0)
        return failEncode(r);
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
        // The container times a GIF frame by the next one's start; the last has none.
        const int64_t start = o.pendingCentis;
        const int64_t end = std::max<int64_t>(
            start + 1, av_rescale_q(o.nextPts, timeBaseOf(o.options.rate), GifTimeBase));
        if (!sendPending(end))
            return false;
        r = av_buffersrc_add_frame_flags(o.source, nullptr, 0);
        if (r >= 0)
            r = o.drainFilter();
        if (r >= 0)
            av_opt_set_int(o.format->priv_data, "final_delay", end - start, 0);
    }
    if (r >= 0)
        r = o.pumpAudio(true);
    for (const auto &stream : o.streams) {
        if (r >= 0)
            r = o.encode(*stream, nullptr);
    }
    if (r < 0)
        return failEncode(r);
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

qint64 VideoWriter::memoryNeeded(VideoFormat::Codec codec, QSize size, qint64 budget,
                                 int *lookAhead)
{
    const QSize encoded = encodedSize(codec, size);
    const qint64 pixels = qint64(encoded.width()) * encoded.height();
    // The frame waiting for its hold to end and the writer's copy of it, 4 bytes a pixel.
    const qint64 pictures = 2 * 4 * pixels;
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
    qint64 encoder = 0;
    int chosen = -1;
    switch (codec) {
    case VideoFormat::H264:
    case VideoFormat::VP9: {
        // 4:2:0 frames: the look-ahead's, plus those the threads and the references hold.
        const qint64 yuv = pixels * 3 / 2;
        const int held = 8 + threads;
        const int most = codec == VideoFormat::H264 ? 40 : 25;
        const qint64 room = budget - pictures - held * yuv;
        chosen = int(std::clamp<qint64>(yuv > 0 ? room / yuv : most, 0, most));
        encoder = (held + chosen) * yuv;
        break;
    }
    case VideoFormat::ProRes:
        // 4:2:2 at 10 bits, 4 bytes a pixel, and the packet it becomes: the threads share the
        // frame's slices, not frames of their own.
        encoder = 4 * pixels * 2;
        break;
    case VideoFormat::Gif:
        // The palette mapping keeps the picture, the error diffusion and the indexed frame.
        encoder = 4 * pixels * 2 + pixels;
        break;
    }
    if (lookAhead)
        *lookAhead = chosen;
    return pictures + encoder;
}

void VideoWriter::abort()
{
    m_out.reset();
}
