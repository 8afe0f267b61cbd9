/*
 * Converts pictures between QImage and OpenCV matrices for the filters. qImageToMat turns away
 * null or zero-sized pictures and passes the rest to toBgr. toBgr wraps the picture's pixels in a
 * matrix without copying them, then lets cvtColor write a new three-channel BGR matrix.
 * matToQImage wraps the matrix memory in a QImage view and returns either a copy or a
 * channel-swapped image, so neither result keeps pointing at its argument. An OpenCV exception
 * gives an empty or null result and a debug message.
 */
#include "imaging/matconvert.h"

#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

Q_LOGGING_CATEGORY(lcMatConvert, "zv.imaging")

namespace
{

cv::Mat toBgr(const QImage &image)
{
    // Rows of 24-bit pictures are padded to four bytes, so the step is always the picture's own
    // bytes per line, never width times channels.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN &&
        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)) {
        // 0xAARRGGBB words lie in memory as blue, green, red, alpha.
        const cv::Mat wrapped(image.height(), image.width(), CV_8UC4,
                              const_cast<uchar *>(image.constBits()), size_t(image.bytesPerLine()));
        cv::Mat out;
        // The wrapped matrix points into the picture's own pixels, so this conversion is the step
        // that gives the caller separate memory.
        cv::cvtColor(wrapped, out, cv::COLOR_BGRA2BGR);
        return out;
    }
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                          size_t(rgb.bytesPerLine()));
    cv::Mat out;
    cv::cvtColor(wrapped, out, cv::COLOR_RGB2BGR);
    return out;
}

const QList<QRgb> &greyTable()
{
    // The table is built once, as a function-local static. Entry i is qRgb(i, i, i), so a grey
    // level v in the matrix shows through index v.
    static const QList<QRgb> table = [] {
        QList<QRgb> t;
        t.reserve(256);
        for (int i = 0; i < 256; ++i)
            t.append(qRgb(i, i, i));
        return t;
    }();
    return table;
}

} // namespace

cv::Mat qImageToMat(const QImage &image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    try {
        return toBgr(image);
    } catch (const cv::Exception &e) {
        qCDebug(lcMatConvert) << "qImageToMat:" << e.what();
        return {};
    }
}

QImage matToQImage(const cv::Mat &mat)
{
    if (mat.empty())
        return {};
    switch (mat.type()) {
    case CV_8UC4: {
        const QImage view(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_ARGB32);
        // rgbSwapped builds a new image, so the view over the matrix memory never leaves this
        // function.
        return view.copy();
    }
    case CV_8UC3: {
        const QImage view(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_RGB888);
        return view.rgbSwapped();
    }
    case CV_8UC1: {
        QImage view(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_Indexed8);
        view.setColorTable(greyTable());
        return view.copy();
    }
    default:
        qCDebug(lcMatConvert) << "ASM::cvMatToQImage() - cv::Mat image type not handled in switch:"
                              << mat.type();
        return {};
    }
}
