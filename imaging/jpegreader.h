#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG decoding for the hot paths (export, preview fills) through libjpeg-turbo, markedly faster
// here than the image-format plug-in. Pictures come back as 32-bit images (0xffRRGGBB), so they
// can be painted, scaled and handed to encoders without another conversion.
namespace JpegReader
{

// True when `data` starts with the JPEG start-of-image marker.
bool looksLikeJpeg(const QByteArray &data);

// Decodes a whole JPEG picture into Format_RGB32. Returns a null image on failure and sets
// `error`.
QImage decode(const QByteArray &data, QString *error = nullptr);

// Reads a picture file: JPEG through decode(), every other format through the image readers.
// Returns a null image on failure and sets `error`.
QImage load(const QString &path, QString *error = nullptr);

} // namespace JpegReader
