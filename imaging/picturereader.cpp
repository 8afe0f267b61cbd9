/*
 * Opens a picture once to learn its stored size, then decodes it at the size the caller asks for.
 * A JPEG that the fast decoder understands is read into memory and decoded from those bytes.
 * Anything else goes through the image plug-ins, which read from the kept bytes or, when no bytes
 * were kept, from the path again. read() checks in order that the file opened and that the stored
 * size is within PictureLimits. It then tries the fast decoder and falls back to the plug-ins.
 */
#include "imaging/picturereader.h"

#include "imaging/picturelimits.h"
#include "imaging/scaledjpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

PictureFile::PictureFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    m_readable = true;
    // peek leaves the first four bytes in the file, so readAll still gets the whole file.
    if (ScaledJpeg::isJpeg(file.peek(4))) {
        m_data = file.readAll();
        m_size = ScaledJpeg::headerSize(m_data);
        m_jpeg = m_size.isValid();
        if (m_jpeg)
            return;
        // A variant the fast decoder does not know: the plug-in reads it from the same bytes.
        QBuffer buffer;
        buffer.setData(m_data);
        buffer.open(QIODevice::ReadOnly);
        m_size = QImageReader(&buffer).size();
        return;
    }
    // m_data stays empty here, and that empty array is what makes readThroughPlugins read from
    // m_path.
    file.close();
    m_size = QImageReader(path).size();
}

PictureFile PictureFile::fromData(const QByteArray &data)
{
    PictureFile f;
    f.m_readable = true;
    f.m_data = data;
    f.m_size = ScaledJpeg::headerSize(data);
    f.m_jpeg = f.m_size.isValid();
    if (!f.m_jpeg) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        f.m_size = QImageReader(&buffer).size();
    }
    return f;
}

QImage PictureFile::read(QSize atLeast, QString *error) const
{
    if (!m_readable) {
        if (error)
            *error = m_error;
        return {};
    }
    // An invalid size passes this check. The plug-in path checks again through readerMayRead once
    // the reader is set up.
    if (PictureLimits::exceeds(m_size)) {
        if (error)
            *error = PictureLimits::tooLargeText(m_size);
        return {};
    }
    if (!m_jpeg)
        return readThroughPlugins(atLeast, error);
    QString jpegError;
    QImage out = ScaledJpeg::decode(m_data, atLeast, &jpegError, QImage::Format_RGB888,
                                    ScaledJpeg::Dct::Fast);
    if (!out.isNull())
        return out;
    // The plug-in gets a second try; when it fails too, the fast decoder's reason is the one
    // that says most.
    out = readThroughPlugins(atLeast, nullptr);
    if (out.isNull() && error)
        *error = jpegError;
    return out;
}

QImage PictureFile::readThroughPlugins(QSize atLeast, QString *error) const
{
    QBuffer buffer;
    QImageReader reader;
    if (m_data.isEmpty()) {
        reader.setFileName(m_path);
    } else {
        buffer.setData(m_data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    }
    if (!PictureLimits::readerMayRead(reader, error))
        return {};
    const QSize stored = reader.size();
    // Scaling is requested only when atLeast is smaller than the stored size in both directions.
    // For example, a 4000 x 3000 picture needed at 800 x 800 is asked for at 800 high and about
    // 1066 wide, the smallest size that covers 800 x 800.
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
    // When the header gave no size, the decoded picture's size is reported instead.
    if (fullSize && !fullSize->isValid() && !out.isNull())
        *fullSize = out.size();
    return out;
}

} // namespace PictureReader
