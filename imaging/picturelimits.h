#pragma once
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QtGlobal>

// The largest picture the program reads. A header of a few hundred bytes can declare 30000 x
// 30000 pixels, and decoding that (even scaled down: the codec still walks every block, and a
// progressive stream keeps all of its coefficients) takes gigabytes and minutes. Every reader
// asks here first, from the size in the header, before it allocates anything.
//
// The bound is the one the image plug-ins apply by default (256 MB of 32-bit pixels, about 67
// megapixels), so a picture that one path takes is never refused by another: the fast JPEG
// decoder and the plug-ins agree.
namespace PictureLimits
{

inline constexpr int kImageReaderLimitMB = 256;
inline constexpr qint64 kMaxPixels = qint64(kImageReaderLimitMB) * 1024 * 1024 / 4;

// True when a picture of `size` is larger than the program reads. An unknown (invalid) size
// is not: the reader that learns it still has the plug-ins' own limit behind it.
bool exceeds(QSize size);

// The message for a picture refused by its size: it names the size and the limit.
QString tooLargeText(QSize size);

// Makes sure the image plug-ins have an allocation limit no looser than ours (they read every
// format other than JPEG, and JPEG variants the fast decoder does not take). Acts once per
// process; the readers call it before using a QImageReader.
void guardImageReaders();

// A QImageReader check before read(): false with `error` set when the picture's declared size
// is over the limit.
bool readerMayRead(QImageReader &reader, QString *error);

} // namespace PictureLimits
