/*
 * Encodes pictures to JPEG through libjpeg-turbo and writes them either in place or through an
 * atomic save.
 */
#include "imaging/jpegwriter.h"

#include "core/fileutils.h"

#include <QFile>
#include <QSaveFile>

#include <turbojpeg.h>

namespace JpegWriter
{

namespace
{

// Frees the encoder handle on every return path of encode().
struct Compressor {
    tjhandle handle = tjInitCompress();
    ~Compressor()
    {
        if (handle)
            tjDestroy(handle);
    }
};

} // namespace

QByteArray encode(const QImage &source, int quality, QString *error)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1) {
        if (error)
            *error = QStringLiteral("empty picture");
        return {};
    }
    QImage image = source;
    int pixelFormat = TJPF_RGB;
    switch (image.format()) {
    case QImage::Format_RGB888:
        pixelFormat = TJPF_RGB;
        break;
    case QImage::Format_BGR888:
        pixelFormat = TJPF_BGR;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // 0xAARRGGBB words: bytes B, G, R, A on little-endian machines.
        pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
        break;
    case QImage::Format_Grayscale8:
        pixelFormat = TJPF_GRAY;
        break;
    default:
        image = image.convertToFormat(QImage::Format_RGB888);
        pixelFormat = TJPF_RGB;
        break;
    }
    Compressor c;
    if (!c.handle) {
        if (error)
            *error = QStringLiteral("cannot create JPEG encoder");
        return {};
    }
    // Example: 0 becomes 1 and 150 becomes 100.
    const int q = qBound(1, quality, 100);
    // Top quality keeps full colour resolution; lower qualities use the common 4:2:0.
    const int subsampling =
        pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : (q >= 90 ? TJSAMP_444 : TJSAMP_420);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(c.handle, image.constBits(), image.width(), int(image.bytesPerLine()),
                    image.height(), pixelFormat, &out, &size, subsampling, q, 0);
    if (rc != 0 || !out) {
        if (error)
            *error = QString::fromLocal8Bit(tjGetErrorStr2(c.handle));
        if (out)
            tjFree(out);
        return {};
    }
    // The output buffer belongs to the library, so it is copied before tjFree releases it.
    QByteArray result(reinterpret_cast<const char *>(out), qsizetype(size));
    tjFree(out);
    return result;
}

bool write(const QImage &image, const QString &path, int quality, QString *error,
           Durability durability)
{
    const QByteArray data = encode(image, quality, error);
    if (data.isEmpty())
        return false;
    // A regenerable picture is written in place; on failure the partial file is removed so no
    // broken picture remains.
    if (durability == Durability::Regenerable) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(data) != data.size()) {
            if (error)
                *error = file.errorString();
            file.close();
            file.remove();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and commit() replaces the target only when everything
    // was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Reached only after a successful commit, so it is the new file's folder entry that gets
    // synced.
    FileUtils::syncParentFolder(path);
    return true;
}

} // namespace JpegWriter
