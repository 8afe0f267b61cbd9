#pragma once
// Reads a video file back with FFmpeg's own demuxer and decoders: what a player would find in
// it (codec, pixel format, size, every frame's time) and its first picture, for tests of the
// video export.
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace zvtest
{

struct VideoProbe {
    bool ok = false;
    QString error;
    QString container;
    QString codec; // the decoder's name: "h264", "vp9", "prores", "gif"
    QString pixelFormat;
    int width = 0;
    int height = 0;
    int profile = -1;
    AVRational timeBase{0, 1};
    QList<qint64> pts;       // each packet's presentation time, in presentation order
    QList<qint64> durations; // and its duration, in timeBase
    int decodedFrames = 0;
    QImage firstFrame;          // RGB32
    qint64 streamDuration = -1; // the container's own, where it has one
    // MP4 and MOV: the film's length and clock as the movie header gives them (what players
    // show; it follows the edit list, where a reordering codec's track header need not).
    qint64 movieDuration = -1;
    qint64 movieTimescale = 0;
    int loop = -2; // GIF: the loop count the file asks for

    // The end of the last frame, in timeBase.
    qint64 end() const
    {
        qint64 e = 0;
        for (int i = 0; i < pts.size(); ++i)
            e = std::max(e, pts.at(i) + durations.at(i));
        return e;
    }
};

// Opens `path` and finds its main stream of `type`; on failure says why, leaves nothing open
// and returns -1.
inline int openBestStream(const QString &path, AVMediaType type, AVFormatContext **fmt,
                          QString *error)
{
    *fmt = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(fmt, name.constData(), nullptr, nullptr) < 0) {
        *error = QStringLiteral("cannot open");
        return -1;
    }
    avformat_find_stream_info(*fmt, nullptr);
    const int index = av_find_best_stream(*fmt, type, -1, -1, nullptr, 0);
    if (index < 0) {
        *error = type == AVMEDIA_TYPE_AUDIO ? QStringLiteral("no audio stream")
                                            : QStringLiteral("no video stream");
        avformat_close_input(fmt);
    }
    return index;
}

inline VideoProbe probeVideo(const QString &path)
{
    VideoProbe p;
    AVFormatContext *fmt = nullptr;
    const int index = openBestStream(path, AVMEDIA_TYPE_VIDEO, &fmt, &p.error);
    if (index < 0)
        return p;
    AVStream *st = fmt->streams[index];
    p.container = QString::fromLatin1(fmt->iformat->name);
    p.timeBase = st->time_base;
    p.width = st->codecpar->width;
    p.height = st->codecpar->height;
    p.profile = st->codecpar->profile;
    if (st->duration != AV_NOPTS_VALUE)
        p.streamDuration = st->duration;
    const AVCodec *decoder = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext *dec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(dec, st->codecpar);
    dec->thread_count = 1;
    avcodec_open2(dec, decoder, nullptr);
    p.codec = QString::fromLatin1(decoder->name);
    p.pixelFormat = QString::fromLatin1(av_get_pix_fmt_name(AVPixelFormat(st->codecpar->format)));
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    QList<QPair<qint64, qint64>> times;
    const auto take = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            if (p.decodedFrames++ == 0) {
                QImage image(frame->width, frame->height, QImage::Format_RGB32);
                SwsContext *sws =
                    sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_RGB32,
                                   SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
                uint8_t *dst[1] = {image.bits()};
                const int stride[1] = {int(image.bytesPerLine())};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                sws_freeContext(sws);
                p.firstFrame = image;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index) {
            times.append({pkt->pts, pkt->duration});
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(dec, nullptr);
    take();
    std::sort(times.begin(), times.end());
    for (const auto &t : times) {
        p.pts.append(t.first);
        p.durations.append(t.second);
    }
    if (fmt->iformat && QByteArray(fmt->iformat->name) == "gif") {
        // The loop count sits in the NETSCAPE extension of the file's header.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.read(4096);
            const int at = bytes.indexOf("NETSCAPE2.0");
            p.loop = at < 0 ? -1 : (uchar(bytes.at(at + 13)) | (uchar(bytes.at(at + 14)) << 8));
        }
    }
    if (p.container.contains(QLatin1String("mp4"))) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            const int at = bytes.indexOf("mvhd");
            const auto be32 = [&bytes](int i) {
                return (qint64(uchar(bytes.at(i))) << 24) | (uchar(bytes.at(i + 1)) << 16) |
                       (uchar(bytes.at(i + 2)) << 8) | uchar(bytes.at(i + 3));
            };
            if (at > 0 && bytes.at(at + 4) == 0) { // version 0: 32-bit times
                p.movieTimescale = be32(at + 16);
                p.movieDuration = be32(at + 20);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    p.ok = true;
    return p;
}

// The first sound stream read back with the libraries' demuxer and decoder, as a player hears
// it: the encoder's priming taken off as the container says (edit list, codec delay).
struct AudioProbe {
    bool ok = false;
    QString error;
    QString codec; // the decoder's name: "aac", "opus"
    int sampleRate = 0;
    int channels = 0;
    double endSeconds = 0;        // the last packet's end on the container's clock
    double videoStartSeconds = 0; // the video stream's start, for comparison
    std::vector<float> mono;      // every decoded sample, the channels averaged
    double seconds() const { return sampleRate > 0 ? double(mono.size()) / sampleRate : 0; }
};

inline AudioProbe probeAudio(const QString &path)
{
    AudioProbe p;
    AVFormatContext *fmt = nullptr;
    const int index = openBestStream(path, AVMEDIA_TYPE_AUDIO, &fmt, &p.error);
    if (index < 0)
        return p;
    AVStream *st = fmt->streams[index];
    const int videoIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex >= 0) {
        AVStream *vs = fmt->streams[videoIndex];
        if (vs->start_time != AV_NOPTS_VALUE)
            p.videoStartSeconds = vs->start_time * av_q2d(vs->time_base);
    }
    const AVCodec *decoder = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext *dec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(dec, st->codecpar);
    avcodec_open2(dec, decoder, nullptr);
    p.codec = QString::fromLatin1(decoder->name);
    p.sampleRate = st->codecpar->sample_rate;
    p.channels = st->codecpar->ch_layout.nb_channels;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    qint64 first = AV_NOPTS_VALUE, end = 0;
    const auto take = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            const int ch = frame->ch_layout.nb_channels;
            const auto fmtId = AVSampleFormat(frame->format);
            for (int i = 0; i < frame->nb_samples; ++i) {
                double sum = 0;
                for (int c = 0; c < ch; ++c) {
                    if (fmtId == AV_SAMPLE_FMT_FLTP)
                        sum += reinterpret_cast<const float *>(frame->extended_data[c])[i];
                    else if (fmtId == AV_SAMPLE_FMT_FLT)
                        sum += reinterpret_cast<const float *>(frame->data[0])[i * ch + c];
                    else if (fmtId == AV_SAMPLE_FMT_S16)
                        sum +=
                            reinterpret_cast<const int16_t *>(frame->data[0])[i * ch + c] / 32768.0;
                    else if (fmtId == AV_SAMPLE_FMT_S16P)
                        sum +=
                            reinterpret_cast<const int16_t *>(frame->extended_data[c])[i] / 32768.0;
                }
                p.mono.push_back(float(sum / std::max(1, ch)));
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index) {
            if (first == AV_NOPTS_VALUE)
                first = pkt->pts;
            end = std::max<qint64>(end, pkt->pts + pkt->duration);
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(dec, nullptr);
    take();
    if (first != AV_NOPTS_VALUE)
        p.endSeconds = end * av_q2d(st->time_base);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    p.ok = true;
    return p;
}

// The time (seconds) of the loudest sample of a decoded sound: where a click landed.
inline double loudestAt(const AudioProbe &p)
{
    size_t at = 0;
    for (size_t i = 1; i < p.mono.size(); ++i)
        if (std::abs(p.mono[i]) > std::abs(p.mono[at]))
            at = i;
    return p.sampleRate > 0 ? double(at) / p.sampleRate : 0;
}

// What ffprobe says of the first sound stream ("codec_name=aac\nduration=..."), or empty when
// ffprobe is not installed.
// ffprobe's "key=value" lines for the first stream picked by `select` ("a:0", "v:0"), with
// `extra` options before the entries asked for; empty when ffprobe is not installed.
inline QString ffprobeEntries(const QString &path, const QString &select, const QString &entries,
                              const QStringList &extra = {})
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                             QStringLiteral("-select_streams"), select} +
                     extra +
                     QStringList{QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                                 QStringLiteral("default=noprint_wrappers=1"), path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString ffprobeAudio(const QString &path)
{
    return ffprobeEntries(path, QStringLiteral("a:0"),
                          QStringLiteral("stream=codec_name,sample_rate,channels"));
}

// Peak signal-to-noise ratio of two RGB pictures of one size, over the three colours.
inline double psnr(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            const int dr = qRed(p[c]) - qRed(q[c]);
            const int dg = qGreen(p[c]) - qGreen(q[c]);
            const int db = qBlue(p[c]) - qBlue(q[c]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// What ffprobe says of the first video stream ("codec_name=h264\npix_fmt=..."), or empty
// when ffprobe is not installed.
inline QString ffprobeStream(const QString &path)
{
    return ffprobeEntries(path, QStringLiteral("v:0"),
                          QStringLiteral("stream=codec_name,pix_fmt,width,height,nb_read_frames"),
                          {QStringLiteral("-count_frames")});
}

} // namespace zvtest
