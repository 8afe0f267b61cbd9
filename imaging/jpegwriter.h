#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG encoding for the hot paths (shots, thumbnails) through libjpeg-turbo, which is markedly
// faster here than the image-format plug-in. Accepts RGB888, RGB32/ARGB32 and grey pictures;
// anything else is converted first.
namespace JpegWriter
{

// Encodes `image` at `quality` (1..100). Returns an empty array on failure and sets `error`.
QByteArray encode(const QImage &image, int quality, QString *error = nullptr);

// Encodes and writes. A durable write is atomic and synced: the file either holds the whole
// picture or is left untouched, even across a power cut. Pictures that can be made again
// (thumbnails) skip that cost.
enum class Durability { Durable, Regenerable };
bool write(const QImage &image, const QString &path, int quality, QString *error = nullptr,
           Durability durability = Durability::Durable);

} // namespace JpegWriter
