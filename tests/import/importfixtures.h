#pragma once
// Pictures and project folders for the import tests, made at run time.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

namespace zvimport
{

// A picture with a red left half and a blue right half, so scaling and turning show.
inline QImage twoTone(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    return img;
}

inline QByteArray encoded(const QImage &img, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(img);
    return bytes;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes `n` JPEG pictures "pic_<i>.jpg" into `folder`; returns their paths in order.
inline QStringList makeJpegs(const QString &folder, int n, int w = 64, int h = 48)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        QImage img = twoTone(w, h);
        img.setPixel(0, 0, qRgb(i, i, i)); // each file differs
        const QString path = folder + QStringLiteral("/pic_%1.jpg").arg(i);
        writeBytes(path, encoded(img, "jpeg", 90));
        out << path;
    }
    return out;
}

} // namespace zvimport
