#include "imaging/picturelimits.h"

#include <QCoreApplication>

namespace PictureLimits
{

bool exceeds(QSize size)
{
    if (!size.isValid())
        return false;
    return qint64(size.width()) * qint64(size.height()) > kMaxPixels;
}

QString tooLargeText(QSize size)
{
    return QCoreApplication::translate("PictureReader",
                                       "the picture is %1 x %2 pixels, more than the %3 "
                                       "megapixels this program reads")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPixels / 1000000);
}

void guardImageReaders()
{
    // Once per process (the limit is a plain process-wide value, read by every reader thread):
    // zero switches the plug-ins' limit off, and a larger value would let them allocate past ours.
    static const bool guarded = [] {
        const int current = QImageReader::allocationLimit();
        if (current <= 0 || current > kImageReaderLimitMB)
            QImageReader::setAllocationLimit(kImageReaderLimitMB);
        return true;
    }();
    Q_UNUSED(guarded);
}

bool readerMayRead(QImageReader &reader, QString *error)
{
    guardImageReaders();
    const QSize size = reader.size();
    if (!exceeds(size))
        return true;
    if (error)
        *error = tooLargeText(size);
    return false;
}

} // namespace PictureLimits
