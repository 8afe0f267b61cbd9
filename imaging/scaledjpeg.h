#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG decoding for the hot paths through libjpeg-turbo. A picture needed only small (a
// thumbnail, a preview) is decoded with the DCT scaling of the codec, which skips most of the
// work of a full decode instead of shrinking a full-size picture afterwards. Pictures stored in
// CMYK or YCCK (print workflows) are converted to RGB here, as the image plug-in does. A picture
// whose header declares more pixels than PictureLimits allows is refused before anything is
// allocated. Safe to call from any thread.
namespace ScaledJpeg
{

// True when `data` starts like a JPEG stream.
bool isJpeg(const QByteArray &data);

// The picture's size from its header; an invalid size when `data` is no readable JPEG.
QSize headerSize(const QByteArray &data);

// The size the codec decodes a `full`-size picture at so that it still covers `atLeast` in both
// directions: the smallest of its reducing factors that does, or the full size when none does
// or `atLeast` is empty. Never larger than `full`.
QSize scaledSize(QSize full, QSize atLeast);

// How the inverse DCT is computed: accurately, or faster and a little coarser (previews).
enum class Dct { Accurate, Fast };

// Decodes `data` at scaledSize(header size, atLeast) into `format` (RGB32 or RGB888; others
// are converted). A damaged stream, or a picture over the pixel limit, gives a null picture
// and sets `error`.
QImage decode(const QByteArray &data, const QSize &atLeast = QSize(), QString *error = nullptr,
              QImage::Format format = QImage::Format_RGB32, Dct dct = Dct::Accurate);

} // namespace ScaledJpeg
