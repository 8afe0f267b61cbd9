#include "imaging/pngwriter.h"

#include "core/fileutils.h"

#include <QSaveFile>

#include <png.h>

#include <cstring>

namespace PngWriter
{

namespace
{

constexpr int kZlibLevel = 1;
constexpr int kErrorSize = 256;

struct Sink {
    QByteArray data;
};

void writeData(png_structp png, png_bytep bytes, png_size_t length)
{
    static_cast<Sink *>(png_get_io_ptr(png))
        ->data.append(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

void flushData(png_structp) {}

void onError(png_structp png, png_const_charp message)
{
    auto *error = static_cast<char *>(png_get_error_ptr(png));
    std::strncpy(error, message ? message : "PNG error", kErrorSize - 1);
    error[kErrorSize - 1] = '\0';
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back to the setjmp here: nothing with a destructor may
// live in this frame, so it takes plain pointers only.
bool encodeRows(const uchar *bits, qsizetype stride, int width, int height, int colourType,
                Sink *sink, char *error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, writeData, flushData);
    png_set_compression_level(png, kZlibLevel);
    // One filter instead of trying all five per row: most of the time goes into that trial, and
    // "up" compresses camera pictures as well as the adaptive choice does.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(bits + qsizetype(y) * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray encode(const QImage &image, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return {};
    }
    QImage source = image;
    int colourType = PNG_COLOR_TYPE_RGB;
    if (source.format() == QImage::Format_Grayscale8) {
        colourType = PNG_COLOR_TYPE_GRAY;
    } else if (source.hasAlphaChannel()) {
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        if (source.format() != QImage::Format_RGBA8888)
            source = source.convertToFormat(QImage::Format_RGBA8888);
    } else if (source.format() != QImage::Format_RGB888) {
        source = source.convertToFormat(QImage::Format_RGB888);
    }
    if (source.isNull()) {
        if (error)
            *error = QStringLiteral("out of memory");
        return {};
    }
    Sink sink;
    // Camera pictures come out at about half their raw size: one growth step at most.
    sink.data.reserve(source.sizeInBytes() / 2);
    char message[kErrorSize] = {};
    if (!encodeRows(source.constBits(), source.bytesPerLine(), source.width(), source.height(),
                    colourType, &sink, message)) {
        if (error)
            *error = message[0] ? QString::fromLocal8Bit(message) : QStringLiteral("PNG error");
        return {};
    }
    return sink.data;
}

bool write(const QImage &image, const QString &path, QString *error)
{
    const QByteArray data = encode(image, error);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    FileUtils::syncParentFolder(path);
    return true;
}

} // namespace PngWriter
