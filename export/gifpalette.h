#pragma once
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

// The first pass of a GIF: one palette for the whole film, made from the colour statistics of
// every frame, so colours stay put from frame to frame. Frames stream through: only the counts
// of the colours seen are kept, never the pictures, so memory does not grow with the film's
// length (the second pass reads the frames again and maps them to the palette).
//
// Used on one thread (the export job's).
class GifPalette
{
    Q_DECLARE_TR_FUNCTIONS(GifPalette)

public:
    GifPalette();
    ~GifPalette();
    GifPalette(const GifPalette &) = delete;
    GifPalette &operator=(const GifPalette &) = delete;

    // Starts the statistics for frames of `size` and a palette of at most `maxColors` (2..256).
    bool begin(QSize size, int maxColors);
    // Counts the colours of `image` (scaled to the size when it differs).
    bool add(const QImage &image);
    // Makes the palette from what was counted.
    bool finish();

    // The palette: 256 entries, the unused ones black. Empty before finish().
    const QList<QRgb> &colors() const { return m_colors; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what, int err);
    void reset();

    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_sink = nullptr;
    AVFrame *m_frame = nullptr;
    QSize m_size;
    qint64 m_frames = 0;
    QList<QRgb> m_colors;
    QString m_error;
};
