/*
 * Builds one GIF palette from many frames with an FFmpeg filter graph: buffer source, then
 * palettegen, then buffer sink. begin() makes the graph for one frame size, add() brings each
 * picture to that size and a four-byte format and pushes it in, and finish() ends the stream and
 * unpacks the palette frame into 256 opaque colours. Any failing step goes through fail(), which
 * records the message and frees the graph, so later add() and finish() calls return false until
 * begin() runs again.
 */
#include "export/gifpalette.h"

#include "sound/ffmpeglog.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstring>

GifPalette::GifPalette()
{
    // Done before any graph is made; fail() takes FfmpegLog's last error when it has one.
    FfmpegLog::install();
}

GifPalette::~GifPalette()
{
    reset();
}

void GifPalette::reset()
{
    avfilter_graph_free(&m_graph);
    av_frame_free(&m_frame);
    m_source = m_sink = nullptr;
    m_frames = 0;
}

bool GifPalette::fail(const QString &what, int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    const QString library = FfmpegLog::takeLastError();
    m_error = what + QStringLiteral(": ") + (library.isEmpty() ? QString::fromUtf8(text) : library);
    reset();
    return false;
}

bool GifPalette::begin(QSize size, int maxColors)
{
    // Starts over: an earlier graph, palette and error are dropped, so one object can make several
    // palettes in turn.
    reset();
    m_colors.clear();
    m_error.clear();
    m_size = size;
    m_graph = avfilter_graph_alloc();
    m_frame = av_frame_alloc();
    if (!m_graph || !m_frame)
        return fail(tr("Cannot make the GIF palette"), AVERROR(ENOMEM));
    // One thread: the statistics are a hash of colours that a second thread would only lock.
    m_graph->nb_threads = 1;
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/100:"
                                           "pixel_aspect=1/1")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(AV_PIX_FMT_RGB32))
                                .toLatin1();
    // maxColors is clamped, e.g. 300 gives 256 and 1 gives 2; no slot is kept for transparency,
    // and stats_mode=full counts the colours of every frame into one palette.
    const QByteArray palettegen =
        QStringLiteral("max_colors=%1:reserve_transparent=0:stats_mode=full")
            .arg(std::clamp(maxColors, 2, 256))
            .toLatin1();
    AVFilterContext *gen = nullptr;
    int r = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in",
                                         args.constData(), nullptr, m_graph);
    if (r >= 0)
        r = avfilter_graph_create_filter(&gen, avfilter_get_by_name("palettegen"), "palette",
                                         palettegen.constData(), nullptr, m_graph);
    if (r >= 0)
        r = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out",
                                         nullptr, nullptr, m_graph);
    if (r >= 0)
        r = avfilter_link(m_source, 0, gen, 0);
    if (r >= 0)
        r = avfilter_link(gen, 0, m_sink, 0);
    if (r >= 0)
        r = avfilter_graph_config(m_graph, nullptr);
    if (r < 0)
        return fail(tr("Cannot make the GIF palette"), r);
    return true;
}

bool GifPalette::add(const QImage &source)
{
    if (!m_graph)
        return false;
    QImage image = source;
    if (image.size() != m_size)
        image = image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // ARGB32 is kept as it is: both formats are four bytes a pixel, which the row copy below
    // relies on.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    av_frame_unref(m_frame);
    m_frame->format = AV_PIX_FMT_RGB32;
    m_frame->width = m_size.width();
    m_frame->height = m_size.height();
    int r = av_frame_get_buffer(m_frame, 0);
    if (r >= 0) {
        av_image_copy_plane(m_frame->data[0], m_frame->linesize[0], image.constBits(),
                            int(image.bytesPerLine()), m_size.width() * 4, m_size.height());
        m_frame->pts = m_frames++;
        // Pushed through at once: without it the frames wait in the graph's queue until the
        // palette is asked for, and the whole film is in memory.
        r = av_buffersrc_add_frame_flags(m_source, m_frame, AV_BUFFERSRC_FLAG_PUSH);
    }
    if (r < 0)
        return fail(tr("Cannot make the GIF palette"), r);
    return true;
}

bool GifPalette::finish()
{
    if (!m_graph)
        return false;
    // A null frame marks the end of the stream, after which palettegen hands out its single
    // palette frame.
    int r = av_buffersrc_add_frame_flags(m_source, nullptr, 0);
    av_frame_unref(m_frame);
    if (r >= 0)
        r = av_buffersink_get_frame(m_sink, m_frame);
    if (r < 0)
        return fail(tr("Cannot make the GIF palette"), r);
    // palettegen hands the palette as a 16 x 16 picture, one colour a pixel.
    m_colors.resize(256);
    for (int i = 0; i < 256; ++i) {
        // Entry i sits at row i/16, column i%16: e.g. entry 37 is row 2, column 5.
        const uint8_t *row = m_frame->data[0] + (i / 16) * m_frame->linesize[0];
        QRgb c = 0;
        std::memcpy(&c, row + (i % 16) * 4, 4);
        // The alpha byte is forced to opaque so every entry is a full colour.
        m_colors[i] = c | 0xff000000u;
    }
    // The graph is freed but the colours stay for colors().
    reset();
    return true;
}
