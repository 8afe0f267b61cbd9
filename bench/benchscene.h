#pragma once
// Generated camera pictures for the benchmarks that run without make_frames.py's photographs:
// smooth light with shapes and mild grain, which compresses like a photograph, not like noise.
#include "imaging/jpegwriter.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

inline QImage scene(int w, int h, int frameNo)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(40, 60, 90));
    g.setColorAt(1, QColor(220, 190, 150));
    p.fillRect(img.rect(), g);
    QRandomGenerator rng(7);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256), 160));
        p.setPen(Qt::NoPen);
        const int r = int(rng.bounded(h / 4)) + 10;
        p.drawEllipse(QPoint(int(rng.bounded(w)) + frameNo * 3, int(rng.bounded(h))), r, r);
    }
    p.end();
    QRandomGenerator grain(frameNo);
    for (int y = 0; y < h; y += 2) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; x += 3) {
            const int d = int(grain.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255),
                           qBound(0, qBlue(c) + d, 255));
        }
    }
    return img;
}

// `count` JPEG frames named %04d.jpg from 0; returns the pattern that opens them.
inline QString writeFrames(const QString &dir, int count, int w, int h)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i)
        JpegWriter::write(scene(w, h, i),
                          QStringLiteral("%1/%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0')), 90);
    return dir + QStringLiteral("/%04d.jpg");
}
