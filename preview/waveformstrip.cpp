/*
 * Paints a strip that lays the sound's peak levels under a timeline of fixed-width frame cells,
 * scrolled by contentX. Each setter returns early on an unchanged value and emits peaksChanged or
 * layoutChanged, and the constructor ties both signals to update(), so any change schedules a
 * repaint. paint() works out the first and last frame in view and records them in m_painted. It
 * then draws, in order so later layers sit on top: the outline per pixel column, the frame
 * boundaries, the current frame's box, the sound start line and the marks. levelAt and frameAt use
 * the same frame-to-seconds and pixel-to-frame mapping as paint.
 */
#include "preview/waveformstrip.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "sound/waveformpeaks.h"

using Peaks = std::shared_ptr<const WaveformPeaks>;

WaveformStrip::WaveformStrip(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Every stroke is placed on a pixel centre (x + 0.5), so one-pixel lines stay sharp without
    // antialiasing.
    setAntialiasing(false);
    connect(this, &WaveformStrip::layoutChanged, this, [this] { update(); });
    connect(this, &WaveformStrip::peaksChanged, this, [this] { update(); });
}

QVariant WaveformStrip::peaks() const
{
    // Without peaks the result is an invalid QVariant rather than a variant holding a null
    // pointer.
    return m_peaks ? QVariant::fromValue(m_peaks) : QVariant();
}

void WaveformStrip::setPeaks(const QVariant &peaks)
{
    // Anything that does not convert becomes a null pointer and clears the outline; pointers are
    // compared, so handing over the same WaveformPeaks object again emits nothing.
    Peaks next = peaks.canConvert<Peaks>() ? peaks.value<Peaks>() : Peaks();
    if (next == m_peaks)
        return;
    m_peaks = std::move(next);
    emit peaksChanged();
}

bool WaveformStrip::hasPeaks() const
{
    return m_peaks && !m_peaks->isEmpty();
}

void WaveformStrip::setFps(double fps)
{
    // The negated test also rejects NaN, which a plain fps <= 0 would let through; fps divides
    // every time computation, so zero or NaN is never kept.
    if (!(fps > 0) || fps == m_fps)
        return;
    m_fps = fps;
    emit layoutChanged();
}

void WaveformStrip::setOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit layoutChanged();
}

void WaveformStrip::setCellWidth(double width)
{
    // As with fps, NaN and non-positive widths are dropped, since cellWidth divides in frameAt and
    // paint.
    if (!(width > 0) || width == m_cellWidth)
        return;
    m_cellWidth = width;
    emit layoutChanged();
}

void WaveformStrip::setContentX(double x)
{
    if (x == m_contentX)
        return;
    m_contentX = x;
    emit layoutChanged();
}

void WaveformStrip::setFrameCount(int count)
{
    if (count == m_frameCount)
        return;
    // A negative count is kept as 0, which makes paint draw nothing and frameAt return -1.
    m_frameCount = std::max(0, count);
    emit layoutChanged();
}

void WaveformStrip::setCurrentIndex(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit layoutChanged();
}

void WaveformStrip::setMarks(const QVariantMap &marks)
{
    if (marks == m_marks)
        return;
    m_marks = marks;
    emit layoutChanged();
}

QPointF WaveformStrip::levelAt(int frame) const
{
    if (!m_peaks)
        return {};
    float low = 0, high = 0;
    // Timeline frame f covers sound seconds (f - offset) / fps to (f + 1 - offset) / fps; with
    // offset 10 and fps 25, frame 35 covers 1.0 to 1.04 s.
    m_peaks->range((frame - m_offset) / m_fps, (frame + 1 - m_offset) / m_fps, &low, &high);
    return {low, high};
}

int WaveformStrip::frameAt(double x) const
{
    // With contentX 120 and cellWidth 60, x = 30 gives floor(150 / 60) = 2; a point before frame 0
    // or past the last frame gives -1.
    const int f = int(std::floor((x + m_contentX) / m_cellWidth));
    return f >= 0 && f < m_frameCount ? f : -1;
}

void WaveformStrip::paint(QPainter *painter)
{
    const double w = width(), h = height();
    // m_painted is reset so paintedFrames reports that nothing was drawn.
    if (w <= 0 || h <= 0 || m_frameCount <= 0) {
        m_painted = {-1, -1};
        return;
    }
    // With contentX 90, width 200 and cellWidth 60: first = floor(1.5) = 1 and last = ceil(290 /
    // 60) = 5, unless frameCount - 1 is smaller.
    const int first = std::max(0, int(std::floor(m_contentX / m_cellWidth)));
    const int last = std::min(m_frameCount - 1, int(std::ceil((m_contentX + w) / m_cellWidth)));
    m_painted = {first, last};
    const double mid = h / 2;
    // One pixel of margin keeps a level of ±1 inside the item.
    const double amp = h / 2 - 1;

    // The outline: one vertical stroke per pixel column, from the lowest to the highest level
    // of the stretch of sound under it.
    if (m_peaks && !m_peaks->isEmpty()) {
        painter->setPen(QPen(m_waveColor, 1));
        // A cell is 1 / fps seconds over cellWidth pixels: with fps 25 and cellWidth 60, one pixel
        // is 1/1500 s.
        const double secondsPerPixel = 1.0 / (m_fps * m_cellWidth);
        const int x0 = std::max(0, int(std::floor(first * m_cellWidth - m_contentX)));
        const int x1 =
            std::min(int(std::ceil(w)), int(std::ceil((last + 1) * m_cellWidth - m_contentX)));
        const double soundStart = m_offset / m_fps; // timeline seconds where the sound starts
        for (int x = x0; x < x1; ++x) {
            // t is the sound time at the column's left edge: timeline seconds minus the time where
            // the sound starts.
            const double t = (x + m_contentX) / (m_fps * m_cellWidth) - soundStart;
            // Columns whose span ends before the sound starts, or starts after it ends, are left
            // blank.
            if (t + secondsPerPixel <= 0 || t >= m_peaks->seconds())
                continue;
            float low = 0, high = 0;
            m_peaks->range(t, t + secondsPerPixel, &low, &high);
            // Screen y grows downward, so the high level is the top end of the stroke.
            painter->drawLine(QPointF(x + 0.5, mid - high * amp),
                              QPointF(x + 0.5, mid - low * amp));
        }
    }

    // Frame boundaries, the current frame and the frame where the sound starts.
    painter->setPen(QPen(m_lineColor, 1));
    // The loop runs to last + 1 so that the right edge of the last cell is drawn too.
    for (int f = first; f <= last + 1; ++f) {
        const double x = std::floor(f * m_cellWidth - m_contentX) + 0.5;
        painter->drawLine(QPointF(x, 0), QPointF(x, h));
    }
    if (m_current >= first && m_current <= last) {
        painter->setPen(QPen(m_currentColor, 1));
        painter->setBrush(Qt::NoBrush);
        // The box is inset by half a pixel and shrunk by one, so its one-pixel outline stays
        // inside the cell.
        painter->drawRect(
            QRectF(m_current * m_cellWidth - m_contentX + 0.5, 0.5, m_cellWidth - 1, h - 1));
    }
    // This needs only a peaks object, not a non-empty one; the line is drawn when its boundary
    // falls between first and last + 1.
    if (m_peaks && m_offset >= first && m_offset <= last + 1) {
        painter->setPen(QPen(m_markColor, 2));
        const double x = m_offset * m_cellWidth - m_contentX;
        painter->drawLine(QPointF(x, 0), QPointF(x, h));
    }

    // The marks: their text at the start of their frame, over the outline.
    if (!m_marks.isEmpty()) {
        QFont font = painter->font();
        // The text is 40% of the strip's height, but never below 8 pixels.
        font.setPixelSize(std::max(8, int(h * 0.4)));
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
            bool ok = false;
            // Keys are frame numbers as text; a key that is not a number is skipped.
            const int f = it.key().toInt(&ok);
            if (!ok || f < first || f > last)
                continue;
            const QRectF cell(f * m_cellWidth - m_contentX + 2, 1, m_cellWidth - 4, h - 2);
            const QString text =
                metrics.elidedText(it.value().toString(), Qt::ElideRight, cell.width());
            // The dark backing covers only the elided text plus two pixels, so the outline stays
            // visible beside it.
            painter->fillRect(QRectF(cell.topLeft(),
                                     QSizeF(metrics.horizontalAdvance(text) + 2, metrics.height())),
                              QColor(0, 0, 0, 160));
            painter->setPen(m_markColor);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
}
