#include "imaging/picturereader.h"

#include <QFile>
#include <QImageReader>

#include <turbojpeg.h>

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

bool looksLikeJpeg(const QByteArray &data)
{
    return data.size() > 3 && uchar(data[0]) == 0xff && uchar(data[1]) == 0xd8 &&
           uchar(data[2]) == 0xff;
}

bool jpegHeader(const QByteArray &data, QSize *size)
{
    tjhandle tj = decompressor();
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (!tj ||
        tjDecompressHeader3(tj, reinterpret_cast<const unsigned char *>(data.constData()),
                            static_cast<unsigned long>(data.size()), &w, &h, &subsampling,
                            &colourspace) != 0 ||
        w < 1 || h < 1)
        return false;
    *size = QSize(w, h);
    return true;
}

QImage readJpeg(const QByteArray &data, QSize full, QSize atLeast, QString *error)
{
    tjhandle tj = decompressor();
    if (!tj) {
        if (error)
            *error = QStringLiteral("cannot create JPEG decoder");
        return {};
    }
    const int w = full.width(), h = full.height();
    // The smallest scaling factor whose picture still covers the size asked for.
    int sw = w, sh = h;
    if (!atLeast.isEmpty() && atLeast.width() < w && atLeast.height() < h) {
        int count = 0;
        const tjscalingfactor *factors = tjGetScalingFactors(&count);
        for (int i = 0; factors && i < count; ++i) {
            const int fw = TJSCALED(w, factors[i]);
            const int fh = TJSCALED(h, factors[i]);
            if (fw >= atLeast.width() && fh >= atLeast.height() && fw * fh < sw * sh) {
                sw = fw;
                sh = fh;
            }
        }
    }
    QImage out(sw, sh, QImage::Format_RGB888);
    if (out.isNull()) {
        if (error)
            *error = QStringLiteral("out of memory for a %1 x %2 picture").arg(sw).arg(sh);
        return {};
    }
    // Three bytes a pixel: opaque frames are kept that way, a quarter less memory than 32-bit.
    if (tjDecompress2(tj, reinterpret_cast<const unsigned char *>(data.constData()),
                      static_cast<unsigned long>(data.size()), out.bits(), sw,
                      int(out.bytesPerLine()), sh, TJPF_RGB, TJFLAG_FASTDCT) != 0) {
        // Warnings (a truncated file) still leave a usable picture; errors do not.
        if (tjGetErrorCode(tj) != TJERR_WARNING) {
            if (error)
                *error = QString::fromLocal8Bit(tjGetErrorStr2(tj));
            return {};
        }
    }
    return out;
}

} // namespace

PictureFile::PictureFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    m_readable = true;
    if (looksLikeJpeg(file.peek(4))) {
        m_jpeg = file.readAll();
        if (jpegHeader(m_jpeg, &m_size))
            return;
        // Colour spaces the fast decoder refuses (CMYK) still open through the plug-in.
        m_jpeg.clear();
    }
    file.close();
    QImageReader reader(path);
    m_size = reader.size();
}

QImage PictureFile::read(QSize atLeast, QString *error) const
{
    if (!m_readable) {
        if (error)
            *error = m_error;
        return {};
    }
    if (!m_jpeg.isEmpty())
        return readJpeg(m_jpeg, m_size, atLeast, error);
    QImageReader reader(m_path);
    const QSize stored = reader.size();
    if (stored.isValid() && !atLeast.isEmpty() && atLeast.width() < stored.width() &&
        atLeast.height() < stored.height() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(stored.scaled(atLeast, Qt::KeepAspectRatioByExpanding));
    }
    QImage out = reader.read();
    if (out.isNull() && error)
        *error = reader.errorString();
    return out;
}

namespace PictureReader
{

QSize peekSize(const QString &path)
{
    QImageReader reader(path);
    return reader.size();
}

QImage read(const QString &path, QSize atLeast, QSize *fullSize, QString *error)
{
    const PictureFile file(path);
    if (fullSize)
        *fullSize = file.size();
    QImage out = file.read(atLeast, error);
    if (fullSize && !fullSize->isValid() && !out.isNull())
        *fullSize = out.size();
    return out;
}

} // namespace PictureReader
