/*
 * Draws a histogram scope: it counts the four channels' levels over every pixel, scales them all
 * by one shared peak and paints luminance as grey bars with red, green and blue outlines added
 * over them.
 */
#include "imaging/histogramimage.h"

#include "imaging/pixelrows.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

QImage computeHistogramImage(const QImage &picture, const ScopeSettings &settings)
{
    const int W = settings.width;
    const int H = settings.height;
    QImage result = settings.blankCanvas();
    if (result.isNull())
        return {};
    const QImage source = PixelRows::readable(picture);
    // An unreadable or empty picture gives the blank canvas rather than a null image.
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return result;

    // counts[0] luminance, then red, green and blue.
    std::array<std::array<quint32, 256>, 4> counts{};
    PixelRows::forEach(source, [&](int, int, int r, int g, int b) {
        ++counts[0][size_t((3 * r + 4 * g + b) >> 3)];
        ++counts[1][size_t(r)];
        ++counts[2][size_t(g)];
        ++counts[3][size_t(b)];
    });
    quint32 top = 0;
    for (const auto &c : counts)
        top = std::max(top, *std::max_element(c.begin(), c.end()));
    if (top == 0)
        return result;

    // Example: a 512-pixel-wide canvas gives 2 pixels per level.
    const double binWidth = double(W) / 256.0;
    auto heightOf = [&](quint32 n) { return double(H) * double(n) / double(top); };
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Luminance: one filled bar per level.
    for (int level = 0; level < 256; ++level) {
        const double bar = heightOf(counts[0][size_t(level)]);
        if (bar <= 0)
            continue;
        // At least one pixel wide, so bars still show on a canvas narrower than 256 pixels.
        p.fillRect(QRectF(level * binWidth, H - bar, std::max(binWidth, 1.0), bar),
                   QColor(110, 110, 110));
    }
    // The channels: outlines through the middle of each level, added over the grey.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const QColor colours[3] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(60, 90, 230)};
    for (int channel = 1; channel <= 3; ++channel) {
        QPainterPath line;
        for (int level = 0; level < 256; ++level) {
            const QPointF at((level + 0.5) * binWidth,
                             H - heightOf(counts[size_t(channel)][size_t(level)]));
            if (level == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        p.setPen(QPen(colours[channel - 1], 1.0));
        p.drawPath(line);
    }
    p.end();
    return result;
}
