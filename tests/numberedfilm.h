#pragma once
// A film whose every picture says its own number as one flat grey level (16, 24, 32, ...), which
// survives lossy coding; written at run time through the program's own video writer, and read
// back from any picture (the middle of the picture is averaged).
#include "export/videowriter.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cmath>

namespace zvtest
{

constexpr int NumberedFilmMaxPictures = 29; // levels 16 .. 240

inline int levelOfNumber(int n)
{
    return 16 + 8 * n;
}

// The number a picture carries, or -1 when its middle is not one flat level of the scale.
inline int numberOfPicture(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int x0 = img.width() / 4, x1 = img.width() * 3 / 4;
    const int y0 = img.height() / 4, y1 = img.height() * 3 / 4;
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += qGray(img.pixel(x, y));
            ++count;
        }
    if (count == 0)
        return -1;
    const double level = sum / count;
    const double n = (level - 16) / 8;
    const int rounded = int(std::lround(n));
    return std::abs(n - rounded) < 0.3 ? rounded : -1;
}

// `count` pictures 0 .. count-1 at `fps` in H.264 (or VP9 where this system lacks H.264).
inline bool writeNumberedFilm(const QString &path, int count, double fps, QString *error,
                              QSize size = QSize(160, 96))
{
    VideoWriter w;
    VideoWriter::Options o;
    o.codec = VideoWriter::encoderAvailable(VideoFormat::H264) ? VideoFormat::H264
                                                              : VideoFormat::VP9;
    o.size = size;
    o.rate = VideoFormat::rateFor(fps);
    o.speed = QStringLiteral("veryfast");
    bool ok = w.open(path, o);
    for (int i = 0; ok && i < count; ++i) {
        QImage picture(size, QImage::Format_RGB32);
        const int level = levelOfNumber(i);
        picture.fill(QColor(level, level, level));
        ok = w.addFrame(picture, 1);
    }
    ok = ok && w.finish();
    if (error)
        *error = w.errorString();
    return ok;
}

// The source picture on screen at output picture k of an extraction at `outFps` from a film
// at `filmFps`: the last one whose time k/outFps has come.
inline int expectedSource(int k, double outFps, double filmFps)
{
    return int(std::floor(k * filmFps / outFps + 1e-9));
}

} // namespace zvtest
