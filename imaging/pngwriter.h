#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Lossless PNG for shots, written fast. A camera picture takes a photograph's noise, which
// zlib's default level spends most of its time on for a few per cent of size: zlib level 1
// with the "up" row filter writes a 1080p photograph in about a fifth of the time of the
// image-format plug-in's default at about 4 % more bytes (see bench_shotqueue). Grey pictures
// (Format_Grayscale8) are written as one-channel PNGs, pictures with alpha as RGBA, everything
// else as RGB.
namespace PngWriter
{

// Encodes `image`. Returns an empty array on failure and sets `error`.
QByteArray encode(const QImage &image, QString *error = nullptr);

// Encodes and writes atomically and synced: the file either holds the whole picture or is left
// untouched, even across a power cut.
bool write(const QImage &image, const QString &path, QString *error = nullptr);

} // namespace PngWriter
