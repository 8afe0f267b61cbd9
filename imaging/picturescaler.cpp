/*
 * Resizes a picture by wrapping both the source and a newly allocated QImage in OpenCV matrices,
 * so cv::resize writes straight into the new picture's pixels. Only RGB32, premultiplied ARGB32
 * and RGB888 are wrapped, and other formats are converted first. When OpenCV throws, Qt's smooth
 * scaling of the converted source is used instead.
 */
#include "imaging/picturescaler.h"

#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

Q_LOGGING_CATEGORY(lcScaler, "zv.imaging")

QImage scalePicture(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Returns the input itself, without converting its format.
    if (image.size() == size)
        return image;
    QImage src = image;
    switch (src.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
        break;
    default:
        src = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB888);
        break;
    }
    const int type = src.format() == QImage::Format_RGB888 ? CV_8UC3 : CV_8UC4;
    QImage out(size, src.format());
    if (out.isNull())
        return {};
    try {
        const cv::Mat from(src.height(), src.width(), type, const_cast<uchar *>(src.constBits()),
                           size_t(src.bytesPerLine()));
        cv::Mat to(out.height(), out.width(), type, out.bits(), size_t(out.bytesPerLine()));
        // Going from 1920 x 1080 to 960 x 540 is exactly half and uses INTER_AREA. Going to 1000 x
        // 540 uses bilinear, because 2000 > 1920.
        const bool halfOrLess =
            size.width() * 2 <= src.width() && size.height() * 2 <= src.height();
        cv::resize(from, to, to.size(), 0, 0, halfOrLess ? cv::INTER_AREA : cv::INTER_LINEAR);
        return out;
    } catch (const cv::Exception &e) {
        qCDebug(lcScaler) << "scalePicture:" << e.what();
        return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}
