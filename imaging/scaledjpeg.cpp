#include "imaging/scaledjpeg.h"

#include <turbojpeg.h>

namespace ScaledJpeg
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

bool readHeader(tjhandle h, const QByteArray &data, int *w, int *hgt)
{
    int subsampling = 0, colorspace = 0;
    return tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(data.constData()),
                               static_cast<unsigned long>(data.size()), w, hgt, &subsampling,
                               &colorspace) == 0;
}

} // namespace

bool isJpeg(const QByteArray &data)
{
    return data.size() > 3 && static_cast<unsigned char>(data.at(0)) == 0xFF &&
           static_cast<unsigned char>(data.at(1)) == 0xD8 &&
           static_cast<unsigned char>(data.at(2)) == 0xFF;
}

QSize headerSize(const QByteArray &data)
{
    if (!isJpeg(data))
        return {};
    Decompressor d;
    int w = 0, h = 0;
    if (!d.handle || !readHeader(d.handle, data, &w, &h))
        return {};
    return {w, h};
}

QImage decode(const QByteArray &data, const QSize &atLeast, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (!isJpeg(data))
        return fail(QStringLiteral("not a JPEG stream"));
    Decompressor d;
    if (!d.handle)
        return fail(QStringLiteral("cannot create JPEG decoder"));
    int w = 0, h = 0;
    if (!readHeader(d.handle, data, &w, &h) || w < 1 || h < 1)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(d.handle)));

    int scaledW = w, scaledH = h;
    if (atLeast.isValid() && !atLeast.isEmpty()) {
        // Factors come largest first; keep the last one that still covers the wanted size.
        int count = 0;
        const tjscalingfactor *factors = tjGetScalingFactors(&count);
        for (int i = 0; factors && i < count; ++i) {
            const int sw = TJSCALED(w, factors[i]);
            const int sh = TJSCALED(h, factors[i]);
            if (sw >= atLeast.width() && sh >= atLeast.height() && sw * sh < scaledW * scaledH) {
                scaledW = sw;
                scaledH = sh;
            }
        }
    }
    QImage image(scaledW, scaledH, QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("out of memory"));
    // 0xffRRGGBB words: bytes B, G, R, A on little-endian machines; the codec sets A to 0xff.
    const int pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;
    const int rc =
        tjDecompress2(d.handle, reinterpret_cast<const unsigned char *>(data.constData()),
                      static_cast<unsigned long>(data.size()), image.bits(), scaledW,
                      int(image.bytesPerLine()), scaledH, pixelFormat, 0);
    // A warning (extra bytes before a marker, a stream cut short) still leaves the picture that
    // every viewer shows; only errors refuse it.
    if (rc != 0 && tjGetErrorCode(d.handle) != TJERR_WARNING)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(d.handle)));
    return image;
}

} // namespace ScaledJpeg
