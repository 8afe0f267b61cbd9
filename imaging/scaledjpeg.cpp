#include "imaging/scaledjpeg.h"

#include "imaging/picturelimits.h"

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

// One decoder per thread: the loaders call this for every frame.
tjhandle decompressor()
{
    thread_local Decompressor d;
    return d.handle;
}

struct Header {
    QSize size;
    int colourspace = TJCS_RGB;
};

bool readHeader(tjhandle h, const QByteArray &data, Header *header)
{
    int w = 0, hgt = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(data.constData()),
                            static_cast<unsigned long>(data.size()), &w, &hgt, &subsampling,
                            &colourspace) != 0 ||
        w < 1 || hgt < 1)
        return false;
    header->size = QSize(w, hgt);
    header->colourspace = colourspace;
    return true;
}

bool isInk(int colourspace)
{
    return colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
}

// CMYK as the codec hands it (four bytes a pixel) into 0xffRRGGBB, in place. The values are
// taken as Adobe applications store them, inverted (255 is no ink), which is what nearly every
// CMYK JPEG in the wild is and what the image plug-in assumes too.
void inkToRgb(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(p);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const int c = p[0], m = p[1], yel = p[2], k = p[3];
            out[x] = qRgb(c * k / 255, m * k / 255, yel * k / 255);
        }
    }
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
    tjhandle h = decompressor();
    Header header;
    if (!h || !readHeader(h, data, &header))
        return {};
    return header.size;
}

QSize scaledSize(QSize full, QSize atLeast)
{
    if (full.isEmpty() || atLeast.isEmpty())
        return full;
    // In 64 bits: the areas of large pictures do not fit an int, and a wrapped product once
    // made an enlarging factor look like the smallest.
    auto area = [](qint64 w, qint64 h) { return w * h; };
    qint64 bestW = full.width(), bestH = full.height();
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num <= 0 || f.denom <= 0 || f.num >= f.denom)
            continue; // only reducing factors: a decode never enlarges
        const qint64 sw = (qint64(full.width()) * f.num + f.denom - 1) / f.denom;
        const qint64 sh = (qint64(full.height()) * f.num + f.denom - 1) / f.denom;
        if (sw >= atLeast.width() && sh >= atLeast.height() && area(sw, sh) < area(bestW, bestH)) {
            bestW = sw;
            bestH = sh;
        }
    }
    return QSize(int(bestW), int(bestH));
}

QImage decode(const QByteArray &data, const QSize &atLeast, QString *error, QImage::Format format,
              Dct dct)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (!isJpeg(data))
        return fail(QStringLiteral("not a JPEG stream"));
    tjhandle tj = decompressor();
    if (!tj)
        return fail(QStringLiteral("cannot create JPEG decoder"));
    Header header;
    if (!readHeader(tj, data, &header))
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(tj)));
    if (PictureLimits::exceeds(header.size))
        return fail(PictureLimits::tooLargeText(header.size));

    const QSize scaled = scaledSize(header.size, atLeast);
    const bool ink = isInk(header.colourspace);
    // Three bytes a pixel where the caller keeps them so; ink is decoded four bytes a pixel and
    // converted in place.
    const bool direct888 = format == QImage::Format_RGB888 && !ink;
    QImage image(scaled, direct888 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("out of memory for a %1 x %2 picture")
                        .arg(scaled.width())
                        .arg(scaled.height()));
    // 0xffRRGGBB words: bytes B, G, R, A on little-endian machines; the codec sets A to 0xff.
    const int pixelFormat = ink                               ? TJPF_CMYK
                            : direct888                       ? TJPF_RGB
                            : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA
                                                              : TJPF_ARGB;
    const int flags = dct == Dct::Fast ? TJFLAG_FASTDCT : 0;
    const int rc =
        tjDecompress2(tj, reinterpret_cast<const unsigned char *>(data.constData()),
                      static_cast<unsigned long>(data.size()), image.bits(), scaled.width(),
                      int(image.bytesPerLine()), scaled.height(), pixelFormat, flags);
    // A warning (extra bytes before a marker, a stream cut short) still leaves the picture that
    // every viewer shows; only errors refuse it.
    if (rc != 0 && tjGetErrorCode(tj) != TJERR_WARNING)
        return fail(QString::fromLocal8Bit(tjGetErrorStr2(tj)));
    if (ink)
        inkToRgb(image);
    if (image.format() != format)
        image = image.convertToFormat(format);
    return image;
}

} // namespace ScaledJpeg
