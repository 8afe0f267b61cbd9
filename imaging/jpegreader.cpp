/*
 * Loads pictures, trying the fast JPEG decoder first and falling back to the generic image
 * readers.
 */
#include "imaging/jpegreader.h"
#include "imaging/picturelimits.h"
#include "imaging/scaledjpeg.h"

#include <QFile>
#include <QImageReader>

namespace JpegReader
{

bool looksLikeJpeg(const QByteArray &data)
{
    return ScaledJpeg::isJpeg(data);
}

QImage decode(const QByteArray &data, QString *error)
{
    return ScaledJpeg::decode(data, QSize(), error);
}

QImage load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // peek() leaves the file position at the start, so the readers below still see the whole file.
    const QByteArray head = file.peek(4);
    if (looksLikeJpeg(head)) {
        const QByteArray data = file.readAll();
        const QSize declared = ScaledJpeg::headerSize(data);
        // Checks the size declared in the header before any pixels are decoded.
        if (PictureLimits::exceeds(declared)) {
            if (error)
                *error = PictureLimits::tooLargeText(declared);
            return {};
        }
        QImage image = decode(data, error);
        if (!image.isNull())
            return image;
        // Not every JPEG variant is one the fast decoder takes; the readers get a second try.
        file.seek(0);
    }
    QImageReader reader(&file);
    if (!PictureLimits::readerMayRead(reader, error))
        return {};
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace JpegReader
