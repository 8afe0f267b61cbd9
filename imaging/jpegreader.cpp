#include "imaging/jpegreader.h"

#include <QFile>
#include <QImageReader>

#include <turbojpeg.h>

namespace JpegReader
{

namespace
{

struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor()
    {
        if (handle)
            tjDestroy(handle);
    }
};

} // namespace

bool looksLikeJpeg(const QByteArray &data)
{
    return data.size() > 3 && uchar(data.at(0)) == 0xFF && uchar(data.at(1)) == 0xD8
           && uchar(data.at(2)) == 0xFF;
}

QImage decode(const QByteArray &data, QString *error)
{
    Decompressor d;
    if (!d.handle) {
        if (error)
            *error = QStringLiteral("cannot create JPEG decoder");
        return {};
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    if (tjDecompressHeader3(d.handle, bytes, static_cast<unsigned long>(data.size()), &width,
                            &height, &subsampling, &colorspace)
            != 0
        || width < 1 || height < 1) {
        if (error)
            *error = QString::fromLocal8Bit(tjGetErrorStr2(d.handle));
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("not enough memory for a %1x%2 picture").arg(width).arg(height);
        return {};
    }
    // 0xAARRGGBB words are the bytes B, G, R, A on little-endian machines; the decoder sets
    // the alpha byte to 255.
    const int pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;
    if (tjDecompress2(d.handle, bytes, static_cast<unsigned long>(data.size()), image.bits(),
                      width, int(image.bytesPerLine()), height, pixelFormat, 0)
        != 0) {
        // A warning (a truncated but displayable file) still leaves a usable picture.
        if (tjGetErrorCode(d.handle) != TJERR_WARNING) {
            if (error)
                *error = QString::fromLocal8Bit(tjGetErrorStr2(d.handle));
            return {};
        }
    }
    return image;
}

QImage load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    const QByteArray head = file.peek(4);
    if (looksLikeJpeg(head)) {
        const QByteArray data = file.readAll();
        QImage image = decode(data, error);
        if (!image.isNull())
            return image;
        // Not every JPEG variant is one the fast decoder takes; the readers get a second try.
        file.seek(0);
    }
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace JpegReader
