// The video export of 120 1080p JPEG frames of make_frames.py to MP4 (H.264, constant quality
// 20, speed preset medium, 4:2:0), against the ffmpeg program on the same frames in the same run
// (`ffmpeg -framerate 12 -i %04d.jpg -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p`):
// the time as a ratio to ffmpeg's, and each output's PSNR against the source frames (every frame
// decoded and compared, averaged).
// Usage: bench_videoexport FRAMES_DIR [RUNS]   (FRAMES_DIR: e.g. OUTDIR/frames_1080 of
//        make_frames.py, frames named 0001.jpg...; RUNS: 3, medians are printed)
#include "bench/benchfigures.h"
#include "core/ov.h"
#include "export/exportsnapshot.h"
#include "export/movarobot.h"
#include "export/videoformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace
{

// Mean PSNR (RGB) of every decoded frame of `video` against the source pictures in order; the
// count of frames decoded goes to `frames`.
double meanPsnr(const QString &video, const QString &framesDir, const QStringList &names,
                int *frames)
{
    // Decodes the video's best video stream with libavformat and libavcodec, converts each frame
    // to 32-bit RGB with swscale and compares it pixel by pixel with the picture at the same
    // position in `names`. The result is the mean of the per-frame PSNRs, or 0 when the file
    // cannot be opened or no frame was compared.
    AVFormatContext *fmt = nullptr;
    *frames = 0;
    if (avformat_open_input(&fmt, QFile::encodeName(video).constData(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(fmt, nullptr);
    // Only packets of this stream reach the decoder below; packets of other streams are read and
    // dropped.
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
    AVCodecContext *dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar);
    avcodec_open2(dec, codec, nullptr);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double sum = 0;
    // Drains every frame the decoder has ready. It runs after each packet and once more after the
    // end-of-stream flush, so frames the decoder held back are counted too.
    const auto take = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            QImage decoded(frame->width, frame->height, QImage::Format_RGB32);
            // Source and destination sizes are equal, so swscale only converts the pixel format.
            // It writes straight into the QImage's buffer, using its bytes per line as the stride.
            SwsContext *sws =
                sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                               frame->width, frame->height, AV_PIX_FMT_RGB32,
                               SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            uint8_t *dst[1] = {decoded.bits()};
            const int stride[1] = {int(decoded.bytesPerLine())};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            sws_freeContext(sws);
            // The frame is released before the comparison: the RGB copy in `decoded` is all that
            // is used from here on.
            av_frame_unref(frame);
            // Frames beyond the number of sources are converted but neither compared nor counted,
            // so `frames` stays at most names.size().
            if (*frames >= names.size())
                continue;
            const QImage source = QImage(framesDir + QLatin1Char('/') + names.at(*frames))
                                      .convertToFormat(QImage::Format_RGB32);
            double se = 0;
            // The loops index the decoded picture by the source's dimensions, so both must have
            // the same size.
            for (int y = 0; y < source.height(); ++y) {
                const QRgb *a = reinterpret_cast<const QRgb *>(source.constScanLine(y));
                const QRgb *b = reinterpret_cast<const QRgb *>(decoded.constScanLine(y));
                for (int x = 0; x < source.width(); ++x) {
                    const int dr = qRed(a[x]) - qRed(b[x]), dg = qGreen(a[x]) - qGreen(b[x]),
                              db = qBlue(a[x]) - qBlue(b[x]);
                    se += dr * dr + dg * dg + db * db;
                }
            }
            // MSE is the mean over the three channels of every pixel; at 1920x1080 the divisor is
            // 3 * 2,073,600 = 6,220,800. An MSE of 6.5 gives 10 * log10(65025 / 6.5), about 40.0
            // dB. Identical pictures would divide by zero, so they score 99 dB instead.
            const double mse = se / (3.0 * source.width() * source.height());
            sum += mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
            ++*frames;
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index) {
            avcodec_send_packet(dec, pkt);
            take();
        }
        av_packet_unref(pkt);
    }
    // A null packet starts the decoder's drain; the take() that follows collects the frames still
    // buffered.
    avcodec_send_packet(dec, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return *frames > 0 ? sum / *frames : 0;
}

// Builds a snapshot with every name in one range at 12 fps, cropped to the first picture's size.
// Only the exportVideo call is timed. Returns its seconds, or -1 when the outcome failed or names
// a path other than `out`.
double exportOnce(const QString &framesDir, const QStringList &names, const QString &out)
{
    ExportSnapshot s;
    s.contentsDir = QFileInfo(out).absolutePath() + QLatin1Char('/');
    s.capturedDir = framesDir + QLatin1Char('/');
    for (const QString &n : names)
        s.frames.append({n, false, false});
    s.rangeStart = 0;
    // The range is inclusive: for 120 names it runs from 0 to 119, with a size of 120.
    s.rangeEnd = int(names.size()) - 1;
    s.rangeSize = int(names.size());
    s.modelFps = 12;
    s.cropSize = QImage(framesDir + QLatin1Char('/') + names.first()).size();
    s.videoExportPolicy = Ov::ExportPolicyCropped;
    s.videoCodec = VideoFormat::H264;
    s.videoQuality = 20;
    s.videoOutputPath = out;
    MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, QStringLiteral("bench"));
    QElapsedTimer t;
    t.start();
    robot.exportVideo(s);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (!robot.outcome().succeeded() || robot.outcome().resultPath != out) {
        std::fprintf(stderr, "the export failed\n");
        return -1;
    }
    return seconds;
}

// Runs the ffmpeg program at the export's settings. The timing includes starting the process.
// Input comes from the %04d.jpg pattern, not from `names`, so the frames must be numbered that
// way. Returns -1 on a nonzero exit code.
double ffmpegOnce(const QString &ffmpeg, const QString &framesDir, const QString &out)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(ffmpeg, {"-v", "error", "-y", "-framerate", "12", "-i", framesDir + "/%04d.jpg", "-c:v",
                     "libx264", "-preset", "medium", "-crf", "20", "-pix_fmt", "yuv420p", out});
    p.waitForFinished(-1);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Debug messages are hidden so they do not mix with the printed figures.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_videoexport FRAMES_DIR [RUNS]\n");
        return 2;
    }
    const QString framesDir = QDir(args.at(1)).absolutePath();
    // A RUNS value below 1, or one that is not a number, counts as 1; without the argument, 3 runs
    // are made.
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;
    // Sorted by name, so the export, ffmpeg's numbered pattern and the PSNR comparison all take
    // the frames in the same order.
    const QStringList names =
        QDir(framesDir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (names.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "no JPEG frames in %s, or no ffmpeg program\n", qPrintable(framesDir));
        return 2;
    }
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.mp4"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.mp4"));
    std::vector<double> ourTimes, theirTimes, ratios;
    // ffmpeg's -y lets each run overwrite theirs.mp4. The PSNR and byte sizes printed below come
    // from the files left by the last run.
    for (int r = 0; r < runs; ++r) {
        // Alternated, so that neither always runs on a warmer cache.
        const double a = exportOnce(framesDir, names, ours);
        const double b = ffmpegOnce(ffmpeg, framesDir, theirs);
        if (a < 0 || b < 0)
            return 1;
        ourTimes.push_back(a);
        theirTimes.push_back(b);
        // The median of the per-run ratios can differ from the ratio of the median times. With
        // runs (10, 8), (11, 4) and (12, 5), the ratios 1.25, 2.75 and 2.4 have a median of 2.4,
        // while 11 / 5 = 2.2.
        ratios.push_back(a / b);
        std::printf("run %d: export %.2f s, ffmpeg %.2f s, ratio %.3f\n", r + 1, a, b, a / b);
    }
    int ourFrames = 0, theirFrames = 0;
    const double ourPsnr = meanPsnr(ours, framesDir, names, &ourFrames);
    const double theirPsnr = meanPsnr(theirs, framesDir, names, &theirFrames);
    std::printf("%d frames of %s, MP4 H.264 CRF 20 preset medium, %d runs (medians)\n",
                int(names.size()), qPrintable(framesDir), runs);
    std::printf("video export: %.2f s, %lld bytes, %d frames, PSNR %.3f dB\n", median(ourTimes),
                QFileInfo(ours).size(), ourFrames, ourPsnr);
    std::printf("ffmpeg:       %.2f s, %lld bytes, %d frames, PSNR %.3f dB\n", median(theirTimes),
                QFileInfo(theirs).size(), theirFrames, theirPsnr);
    // A positive difference means the export's output is closer to the source frames than
    // ffmpeg's.
    std::printf("time ratio %.3f (export / ffmpeg), PSNR difference %+.3f dB\n", median(ratios),
                ourPsnr - theirPsnr);
    return 0;
}
