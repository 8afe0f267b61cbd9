#include "imaging/vectorscope.h"

#include "imaging/pixelrows.h"

#include <QLineF>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

double chromaU(int r, int g, int b, double gain)
{
    return (-0.299 * r - 0.587 * g + 0.886 * b) * 0.493 * gain;
}

double chromaV(int r, int g, int b, double gain)
{
    return (0.701 * r - 0.587 * g - 0.114 * b) * 0.877 * gain;
}

// HSL lightness of an 8-bit colour exactly as QColor::lightness() gives it.
int lightness(int r, int g, int b)
{
    const int hi = std::max({r, g, b});
    const int lo = std::min({r, g, b});
    return (hi + lo + 1) / 2;
}

// Offsets beyond this cannot land inside any picture; skipping them keeps the conversion to
// int defined for any gain.
constexpr double kFarOff = 1e9;

} // namespace

QImage computeVectorscope(const QImage &picture, const ScopeSettings &settings)
{
    const int W = settings.width;
    const int H = settings.height;
    QImage result = settings.blankCanvas();
    if (result.isNull())
        return {};
    if (picture.isNull())
        return result;
    const QImage source =
        PixelRows::readable(picture.scaled(W, H, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (source.isNull())
        return result;

    // The lightness of what each dot holds, kept beside the picture so a pixel is compared
    // without reading it back (black: 0).
    std::vector<uchar> held(size_t(W) * size_t(H), 0);
    const double gain = settings.gain;
    const int cx = W / 2;
    const int cy = H / 2;
    uchar *bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    PixelRows::forEach(source, [&](int, int, int r, int g, int b) {
        const double u = chromaU(r, g, b, gain);
        const double v = chromaV(r, g, b, gain);
        if (!(std::fabs(u) < kFarOff && std::fabs(v) < kFarOff))
            return;
        const int x = std::max(0, int(u) + cx);
        const int y = std::max(0, cy - int(v));
        if (x >= W || y >= H)
            return;
        const int lr = (r + 200) / 2, lg = (g + 200) / 2, lb = (b + 200) / 2;
        const int light = lightness(lr, lg, lb);
        uchar &there = held[size_t(y) * size_t(W) + size_t(x)];
        if (light <= there)
            return;
        there = uchar(light);
        reinterpret_cast<QRgb *>(bits + y * stride)[x] = qRgb(lr, lg, lb);
    });
    return result;
}

QVariantMap vectorscopeTargets(double gain)
{
    struct Target {
        const char *name;
        int r, g, b;
    };
    static const Target targets[] = {{"R", 255, 0, 0},    {"Yl", 255, 255, 0}, {"G", 0, 255, 0},
                                     {"Cy", 0, 255, 255}, {"B", 0, 0, 255},    {"Mg", 255, 0, 255}};
    QVariantMap map;
    for (const Target &t : targets) {
        const double u = chromaU(t.r, t.g, t.b, gain);
        const double v = chromaV(t.r, t.g, t.b, gain);
        if (!(std::fabs(u) < kFarOff && std::fabs(v) < kFarOff))
            continue;
        // Screen y points down, so the target sits at (u, -v) from the centre.
        const QLineF line(0, 0, int(u), -int(v));
        map.insert(QLatin1String(t.name), QPoint(int(line.angle()), int(line.length())));
    }
    return map;
}
