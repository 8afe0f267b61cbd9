#pragma once
#include <QImage>

// Reads the red, green and blue of every pixel without a QColor or a per-pixel call: the
// pictures the scopes get are 32-bit or 24-bit RGB, and anything else is converted once.
namespace PixelRows
{

// The picture in a format forEach() reads directly (RGB32, ARGB32 or RGB888).
inline QImage readable(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
        return picture;
    default:
        return picture.convertToFormat(QImage::Format_ARGB32);
    }
}

// Calls f(x, y, r, g, b) for every pixel, rows top to bottom, pixels left to right. `picture`
// must come from readable(); alpha is ignored.
template <typename F> void forEach(const QImage &picture, F &&f)
{
    const int w = picture.width();
    const int h = picture.height();
    if (picture.format() == QImage::Format_RGB888) {
        for (int y = 0; y < h; ++y) {
            const uchar *p = picture.constScanLine(y);
            for (int x = 0; x < w; ++x, p += 3)
                f(x, y, int(p[0]), int(p[1]), int(p[2]));
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            f(x, y, qRed(px), qGreen(px), qBlue(px));
        }
    }
}

} // namespace PixelRows
