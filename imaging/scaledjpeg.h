#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG decoding for the hot paths through libjpeg-turbo. A picture needed only small (a
// thumbnail) is decoded with the DCT scaling of the codec, which skips most of the work of a
// full decode instead of shrinking a full-size picture afterwards.
namespace ScaledJpeg
{

// True when `data` starts like a JPEG stream.
bool isJpeg(const QByteArray &data);

// The picture's size from its header; an invalid size when `data` is no readable JPEG.
QSize headerSize(const QByteArray &data);

// Decodes `data` at the smallest scale of the codec whose result still covers `atLeast` in
// both directions (the full size when none does; an empty `atLeast` means the full size).
// The result is RGB32. A damaged stream gives a null picture and sets `error`.
QImage decode(const QByteArray &data, const QSize &atLeast = QSize(), QString *error = nullptr);

} // namespace ScaledJpeg
