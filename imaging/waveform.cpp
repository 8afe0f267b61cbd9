#include "imaging/waveform.h"

#include "imaging/pixelrows.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace
{

enum class Kind { Channels, Composite, Luminance };

// Brightness of a level hit `count` times: intencity x count, kept to 0..255 (no overflow for
// any intencity a settings map can carry).
std::vector<uchar> brightnessTable(int maxCount, int intencity)
{
    std::vector<uchar> table(size_t(maxCount) + 1);
    for (int n = 0; n <= maxCount; ++n)
        table[size_t(n)] = uchar(std::clamp<qint64>(qint64(intencity) * n, 0, 255));
    return table;
}

} // namespace

QImage computeWaveform(const QImage &picture, const ScopeSettings &settings)
{
    const int W = settings.width;
    const int H = settings.height;
    QImage result = settings.blankCanvas();
    if (result.isNull())
        return {};
    const QImage source = PixelRows::readable(picture);
    const int w = source.width();
    const int h = source.height();
    if (source.isNull() || w <= 0 || h <= 0)
        return result;

    const Kind kind = settings.composite   ? Kind::Composite
                      : settings.luminance ? Kind::Luminance
                                           : Kind::Channels;
    const int planes = kind == Kind::Luminance ? 1 : 3;

    // counts[plane][level * w + column]: a panel row reads one level across all columns, so
    // building the panels walks memory in order.
    const size_t planeSize = size_t(w) * 256;
    std::vector<quint32> counts(planeSize * size_t(planes), 0);
    quint32 *red = counts.data();
    quint32 *green = planes == 3 ? red + planeSize : nullptr;
    quint32 *blue = planes == 3 ? green + planeSize : nullptr;
    if (kind == Kind::Luminance) {
        // Exact weights in integers: a neutral grey lands on its own level (the same sum in
        // floating point falls one level short for a quarter of the greys).
        PixelRows::forEach(source, [&](int x, int, int r, int g, int b) {
            ++red[size_t((299 * r + 587 * g + 114 * b) / 1000) * size_t(w) + size_t(x)];
        });
    } else {
        PixelRows::forEach(source, [&](int x, int, int r, int g, int b) {
            ++red[size_t(r) * size_t(w) + size_t(x)];
            ++green[size_t(g) * size_t(w) + size_t(x)];
            ++blue[size_t(b) * size_t(w) + size_t(x)];
        });
    }

    const std::vector<uchar> bright = brightnessTable(h, settings.intencity);
    auto panelFor = [&](int panel) {
        QImage image(w, 256, QImage::Format_RGB32);
        if (image.isNull())
            return image;
        for (int row = 0; row < 256; ++row) {
            const size_t level = size_t(255 - row) * size_t(w);
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
            for (int x = 0; x < w; ++x) {
                const size_t at = level + size_t(x);
                switch (kind) {
                case Kind::Composite:
                    line[x] = qRgb(bright[red[at]], bright[green[at]], bright[blue[at]]);
                    break;
                case Kind::Luminance: {
                    const int v = bright[red[at]];
                    line[x] = qRgb(v, v, v);
                    break;
                }
                case Kind::Channels:
                    line[x] = panel == 0   ? qRgb(bright[red[at]], 0, 0)
                              : panel == 1 ? qRgb(0, bright[green[at]], 0)
                                           : qRgb(0, 0, bright[blue[at]]);
                    break;
                }
            }
        }
        return image;
    };

    const int panels = kind == Kind::Channels ? 3 : 1;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int p = 0; p < panels; ++p) {
        const QImage panel = panelFor(p);
        if (!panel.isNull())
            painter.drawImage(QRect(p * (W / 3), 0, W / panels, H), panel);
    }
    painter.end();
    return result;
}
