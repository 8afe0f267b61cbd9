#include "sound/sounddecoder.h"

#include "sound/ffmpeglog.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

Q_LOGGING_CATEGORY(lcSoundDecoder, "zv.sound.decoder")

namespace
{

// Containers a sound file may come in. Playlists, concatenation lists, picture sequences and
// network descriptions are left out on purpose: a file handed to us must never make the library
// open other files or addresses.
const char *const AllowedFormats =
    "wav,w64,flac,mp3,ogg,mov,mp4,m4a,3gp,matroska,webm,aac,aiff,caf,ac3,eac3,dts,truehd,mlp,"
    "wv,ape,tta,au,amr,amrnb,amrwb,mpc,mpc8,asf,avi,voc,dsf,tak,shn,loas,mpeg,mpegts,flv,xwma";

// Past this many packets that fail to decode in a row, the rest of the file is taken as broken.
constexpr int MaxFailedPackets = 64;

void quietLibraries()
{
    // Damaged files make the decoders write a line per bad packet: into the log categories,
    // not onto the terminal.
    FfmpegLog::install();
}

QString durationText(double seconds)
{
    const qint64 s = qint64(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

struct SoundDecoder::Impl {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    Info info;
    int outRate = 0;
    int outChannels = 0;
    AVChannelLayout outLayout{};
    QString error;
    QString fileName;

    // Converted samples not handed out yet; `pendingAt` is the output frame of pending[0].
    std::vector<float> pending;
    qint64 pendingRead = 0; // frames of `pending` already handed out
    qint64 pendingAt = 0;
    qint64 nextFrame = 0; // the output frame the next converted sample stands for
    qint64 skipTo = 0;    // after a seek: frames before this are dropped
    qint64 maxFrames = 0; // the length limit, in output frames
    // The time stamp (in output frames) the first sample of the file carries: decoders drop
    // their priming samples and stamp the frame accordingly, so positions are taken from here.
    qint64 originFrame = 0;
    bool originKnown = false;
    bool needPosition = false; // the next frame's time stamp says where we are (after a seek)
    bool mayLandLate = true;   // a seek that landed after its target is taken as it is
    bool packetsEnded = false;
    bool decoderDrained = false;
    bool ended = false;
    bool failed = false;

    ~Impl() { release(); }

    void release()
    {
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&swrLayout);
        swrRate = 0;
        stream = -1;
        pending.clear();
        pendingRead = 0;
    }

    qint64 pendingFrames() const
    {
        return outChannels ? qint64(pending.size()) / outChannels - pendingRead : 0;
    }

    bool fail(const QString &message)
    {
        error = message;
        qCDebug(lcSoundDecoder) << message;
        return false;
    }

    // What the resampler was set up for. Decoders may change their context's shape from one
    // frame to the next (an MP3 whose frames disagree), so frames are checked against this.
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};

    bool setUpResampler()
    {
        return setUpResampler(codec->sample_rate, codec->sample_fmt, codec->ch_layout);
    }

    bool setUpResampler(int rate, int format, const AVChannelLayout &layout)
    {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        swrRate = 0;
        if (rate <= 0 || rate > 1000000 || layout.nb_channels <= 0 || layout.nb_channels > 64 ||
            format < 0)
            return false;
        AVChannelLayout inLayout{};
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, layout.nb_channels);
        else if (av_channel_layout_copy(&inLayout, &layout) < 0)
            return false;
        const int err = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                                            AVSampleFormat(format), rate, 0, nullptr);
        if (err < 0 || swr_init(swr) < 0) {
            av_channel_layout_uninit(&inLayout);
            swr_free(&swr);
            return false;
        }
        swrLayout = inLayout;
        swrRate = rate;
        swrFormat = format;
        return true;
    }

    bool matchesResampler(const AVFrame *f) const
    {
        return swr && f->sample_rate == swrRate && f->format == swrFormat &&
               av_channel_layout_compare(&f->ch_layout, &swrLayout) == 0;
    }

    // Converts `frame` (or, with null, what the resampler still holds) into `pending`.
    bool convert(const AVFrame *in)
    {
        const int inSamples = in ? in->nb_samples : 0;
        const int room = swr_get_out_samples(swr, inSamples);
        if (room < 0)
            return false;
        if (room == 0)
            return true;
        // `pending` is empty here: everything before was handed out.
        pending.resize(size_t(room) * outChannels);
        pendingRead = 0;
        uint8_t *out = reinterpret_cast<uint8_t *>(pending.data());
        const int got =
            swr_convert(swr, &out, room,
                        in ? const_cast<const uint8_t **>(in->extended_data) : nullptr, inSamples);
        if (got < 0) {
            pending.clear();
            return false;
        }
        pending.resize(size_t(got) * outChannels);
        pendingAt = nextFrame;
        nextFrame += got;
        return true;
    }

    qint64 framePosition(const AVFrame *f) const
    {
        const int64_t ts =
            f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (ts == AV_NOPTS_VALUE)
            return AV_NOPTS_VALUE;
        const AVRational tb = format->streams[stream]->time_base;
        return av_rescale_q_rnd(ts, tb, AVRational{1, outRate},
                                AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }

    // Decodes until some converted samples are pending or the sound ends. False on the end
    // (`ended`) or a failure (`failed`).
    bool decodeMore()
    {
        int failedPackets = 0;
        while (!ended) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) {
                const qint64 at = framePosition(frame);
                if (!originKnown) {
                    originKnown = true;
                    originFrame = at == AV_NOPTS_VALUE ? 0 : at;
                }
                if (needPosition) {
                    needPosition = false;
                    if (at != AV_NOPTS_VALUE)
                        nextFrame = at - originFrame;
                    else
                        nextFrame = skipTo;
                    if (nextFrame > skipTo && !mayLandLate) {
                        // Landed after the place asked for: the caller seeks again earlier.
                        av_frame_unref(frame);
                        return false;
                    }
                }
                if (!matchesResampler(frame) &&
                    !(frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && swr &&
                      frame->sample_rate == swrRate && frame->format == swrFormat &&
                      frame->ch_layout.nb_channels == swrLayout.nb_channels)) {
                    // A stream that changes its shape midway (chained Ogg, broken headers):
                    // follow it, the output stays as asked.
                    if (!setUpResampler(frame->sample_rate, frame->format, frame->ch_layout)) {
                        av_frame_unref(frame);
                        failed = true;
                        return false;
                    }
                }
                const bool ok = convert(frame);
                av_frame_unref(frame);
                if (!ok) {
                    failed = true;
                    return false;
                }
                if (trimPending())
                    return true;
                continue;
            }
            if (got == AVERROR_EOF) {
                if (!decoderDrained) {
                    decoderDrained = true;
                    if (!convert(nullptr)) {
                        failed = true;
                        return false;
                    }
                    if (trimPending())
                        return true;
                }
                ended = true;
                return false;
            }
            if (got != AVERROR(EAGAIN)) {
                // A packet that would not decode: skip it; past many in a row, the rest of the
                // file is taken as broken and what came before is what it holds.
                if (++failedPackets > MaxFailedPackets) {
                    ended = true;
                    return false;
                }
                continue;
            }
            if (packetsEnded) {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // The end, or the place where a file cut short breaks: either way it ends here.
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
                    ended = true;
                    return false;
                }
            } else {
                failedPackets = 0;
            }
        }
        return false;
    }

    // Drops pending samples before `skipTo` and past the length limit; true when some remain.
    bool trimPending()
    {
        const qint64 count = pendingFrames();
        qint64 from = 0;
        if (pendingAt < skipTo)
            from = std::min(count, skipTo - pendingAt);
        qint64 to = count;
        if (pendingAt + to > maxFrames) {
            to = std::max<qint64>(from, maxFrames - pendingAt);
            if (to <= from) {
                pending.clear();
                pendingRead = 0;
                ended = true;
                return false;
            }
        }
        if (from >= to) {
            pending.clear();
            pendingRead = 0;
            return false;
        }
        pendingRead = from;
        pending.resize(size_t(to) * outChannels);
        return true;
    }

    bool seekTo(qint64 target)
    {
        const AVStream *st = format->streams[stream];
        // Decoders need some sound before the place asked for to settle (an MP3's bit
        // reservoir, Opus's pre-roll); a retry goes further back.
        const double preroll =
            std::max(0.1, st->codecpar->seek_preroll / double(std::max(1, codec->sample_rate)));
        for (double back : {preroll, preroll + 2.0, preroll + 30.0, -1.0}) {
            int64_t ts;
            if (back < 0)
                ts = INT64_MIN; // from the very start
            else
                // Not held at 0: near the start, the packets stamped before 0 (a codec's
                // priming) must be decoded too.
                ts = av_rescale_q(target - qint64(back * outRate) + originFrame,
                                  AVRational{1, outRate}, st->time_base);
            int err = avformat_seek_file(format, stream, INT64_MIN, ts, ts, 0);
            if (err < 0)
                err = av_seek_frame(format, stream, back < 0 ? 0 : ts, AVSEEK_FLAG_BACKWARD);
            if (err < 0 && back >= 0)
                continue;
            avcodec_flush_buffers(codec);
            if (!setUpResampler())
                return false;
            pending.clear();
            pendingRead = 0;
            packetsEnded = decoderDrained = ended = false;
            skipTo = target;
            nextFrame = back < 0 ? 0 : target;
            needPosition = true;
            mayLandLate = back < 0;
            if (err < 0) {
                // Not even the start can be sought: open the file anew and read up to it.
                return false;
            }
            if (decodeMore() || ended || failed)
                return !failed;
            // Landed after the target: try further back.
        }
        return false;
    }
};

SoundDecoder::SoundDecoder() : d(std::make_unique<Impl>()) {}

SoundDecoder::~SoundDecoder() = default;

bool SoundDecoder::open(const QString &path, int outRate, int outChannels)
{
    close();
    quietLibraries();
    Impl &m = *d;
    const QFileInfo fi(path);
    m.fileName = fi.fileName();
    if (!fi.exists() || !fi.isFile())
        return m.fail(tr("The sound file %1 was not found.").arg(m.fileName));
    if (!fi.isReadable())
        return m.fail(tr("The sound file %1 cannot be read.").arg(m.fileName));
    if (fi.size() == 0)
        return m.fail(tr("The file %1 is empty: it holds no sound.").arg(m.fileName));

    const QString notSound =
        tr("The file %1 is not a sound file that can be played.").arg(m.fileName);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", AllowedFormats, 0);
    const QByteArray url = "file:" + QFile::encodeName(fi.absoluteFilePath());
    int err = avformat_open_input(&m.format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (err < 0) {
        if (err == AVERROR(EACCES))
            return m.fail(tr("The sound file %1 cannot be read.").arg(m.fileName));
        return m.fail(notSound);
    }
    if (avformat_find_stream_info(m.format, nullptr) < 0) {
        close();
        return m.fail(notSound);
    }
    const AVCodec *decoder = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (m.stream < 0) {
        close();
        return m.fail(
            m.stream == AVERROR_DECODER_NOT_FOUND
                ? tr("The sound in %1 is in a form that cannot be played.").arg(m.fileName)
                : tr("The file %1 holds no sound.").arg(m.fileName));
    }
    AVStream *st = m.format->streams[m.stream];
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec || avcodec_parameters_to_context(m.codec, st->codecpar) < 0) {
        close();
        return m.fail(notSound);
    }
    m.codec->pkt_timebase = st->time_base;
    m.codec->thread_count = 1;
    if (avcodec_open2(m.codec, decoder, nullptr) < 0 || m.codec->sample_rate <= 0 ||
        m.codec->sample_rate > 1000000 || m.codec->ch_layout.nb_channels <= 0 ||
        m.codec->ch_layout.nb_channels > 64) {
        close();
        return m.fail(tr("The sound in %1 is in a form that cannot be played.").arg(m.fileName));
    }

    double seconds = 0;
    if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0)
        seconds = m.format->duration / double(AV_TIME_BASE);
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        seconds = st->duration * av_q2d(st->time_base);
    if (seconds > MaxSeconds) {
        close();
        return m.fail(tr("The sound in %1 lasts %2; the longest sound that can be used lasts %3.")
                          .arg(m.fileName, durationText(seconds), durationText(MaxSeconds)));
    }

    m.info.seconds = seconds;
    m.info.sampleRate = m.codec->sample_rate;
    m.info.channels = m.codec->ch_layout.nb_channels;
    m.info.codec = QString::fromUtf8(decoder->name);
    m.outRate = outRate > 0 ? std::min(outRate, 768000) : m.info.sampleRate;
    m.outChannels = outChannels > 0 ? std::min(outChannels, 64) : m.info.channels;
    av_channel_layout_default(&m.outLayout, m.outChannels);
    m.maxFrames = qint64(MaxSeconds * m.outRate);
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame || !m.setUpResampler()) {
        close();
        return m.fail(tr("The sound in %1 is in a form that cannot be played.").arg(m.fileName));
    }

    // A file that yields no sample at all is refused here rather than played as silence; the
    // samples read stay pending for the first read().
    if (!m.decodeMore()) {
        close();
        return m.fail(tr("The file %1 holds no sound.").arg(m.fileName));
    }
    m.error.clear();
    return true;
}

void SoundDecoder::close()
{
    Impl &m = *d;
    m.release();
    m.info = Info();
    m.outRate = m.outChannels = 0;
    m.pendingAt = m.nextFrame = m.skipTo = m.originFrame = 0;
    m.originKnown = m.needPosition = m.packetsEnded = m.decoderDrained = m.ended = m.failed = false;
}

bool SoundDecoder::isOpen() const
{
    return d->codec != nullptr;
}

SoundDecoder::Info SoundDecoder::info() const
{
    return d->info;
}

int SoundDecoder::outRate() const
{
    return d->outRate;
}

int SoundDecoder::outChannels() const
{
    return d->outChannels;
}

bool SoundDecoder::seek(double seconds)
{
    Impl &m = *d;
    if (!isOpen())
        return false;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (m.info.seconds > 0)
        seconds = std::min(seconds, m.info.seconds);
    const qint64 target = std::llround(seconds * m.outRate);
    // Within what is pending, or just ahead of it: no seek needed.
    const qint64 pendingEnd = m.pendingAt + m.pendingFrames() + m.pendingRead;
    const qint64 readAt = m.pendingAt + m.pendingRead;
    if (!m.failed && target >= readAt && target <= pendingEnd && m.pendingFrames() > 0) {
        m.pendingRead += target - readAt;
        return true;
    }
    m.failed = false;
    if (m.seekTo(target))
        return true;
    if (m.failed) {
        m.error = tr("The sound file %1 cannot be read.").arg(m.fileName);
        return false;
    }
    // The container cannot seek: read from the start up to the place.
    const QString path = QFile::decodeName(m.format->url ? m.format->url + 5 : "");
    const int rate = m.outRate, channels = m.outChannels;
    if (path.isEmpty() || !open(path, rate, channels))
        return false;
    m.skipTo = target;
    m.trimPending();
    return true;
}

qint64 SoundDecoder::read(float *out, qint64 frames)
{
    Impl &m = *d;
    if (!isOpen() || frames < 0)
        return -1;
    qint64 done = 0;
    while (done < frames) {
        const qint64 have = m.pendingFrames();
        if (have > 0) {
            const qint64 n = std::min(have, frames - done);
            std::memcpy(out + done * m.outChannels,
                        m.pending.data() + m.pendingRead * m.outChannels,
                        size_t(n * m.outChannels) * sizeof(float));
            m.pendingRead += n;
            done += n;
            continue;
        }
        m.pending.clear();
        m.pendingRead = 0;
        if (m.ended || m.failed || !m.decodeMore())
            break;
    }
    if (m.failed && done == 0) {
        m.error = tr("The sound file %1 cannot be read.").arg(m.fileName);
        return -1;
    }
    return done;
}

QString SoundDecoder::errorString() const
{
    return d->error;
}
