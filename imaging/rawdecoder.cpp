/*
 * Develops a RAW file with LibRaw when the build includes it. The file is opened, unpacked and
 * processed, and the developed 8-bit, three-colour memory image is then copied into an RGB888
 * QImage. Each call makes its own decoder object. Without LibRaw, both functions report that RAW
 * files cannot be read.
 */
#include "imaging/rawdecoder.h"

#include <QFile>

#include <algorithm>
#include <memory>

#ifdef ZV_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace RawDecoder
{

#ifdef ZV_HAVE_LIBRAW

bool available()
{
    return true;
}

bool decode(const QString &path, const Options &options, QImage *out, QString *error)
{
    // The helper stores the reason when the caller asked for one and always yields false.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The decoder object holds several megabytes of tables: keep it off the stack.
    auto raw = std::make_unique<LibRaw>();
    libraw_output_params_t &p = raw->imgdata.params;
    p.output_bps = 8;
    p.output_color = 1; // sRGB
    p.use_camera_wb = options.cameraWhiteBalance ? 1 : 0;
    p.use_auto_wb = 0;
    // The exposure is clamped before scaling, so 100 gives 8.0 and 1 gives 0.3; with exposure off,
    // brightness stays 1.0.
    p.bright = options.applyExposure ? std::clamp(options.exposure, 3, 80) / 10.0f : 1.0f;
    // 0 clips highlights; 2 blends them; 3..9 rebuild them, more with larger values.
    p.highlight =
        !options.preserveHighlights
            ? 0
            : (options.highlightsValue < 1 ? 2 : std::min(9, 2 + options.highlightsValue));

    // Each stage runs only after the previous one succeeded, so the first failing code is the one
    // reported.
    int rc = raw->open_file(QFile::encodeName(path).constData());
    if (rc == LIBRAW_SUCCESS)
        rc = raw->unpack();
    if (rc == LIBRAW_SUCCESS)
        rc = raw->dcraw_process();
    if (rc != LIBRAW_SUCCESS)
        return fail(QString::fromLatin1(libraw_strerror(rc)));
    libraw_processed_image_t *img = raw->dcraw_make_mem_image(&rc);
    if (!img)
        return fail(QString::fromLatin1(libraw_strerror(rc)));
    // From here on, every return frees the memory image through dcraw_clear_mem, including the
    // validation failure below.
    const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t *)> guard(
        img, LibRaw::dcraw_clear_mem);
    // Only the packed 8-bit RGB bitmap that the parameters above request can be copied byte for
    // byte.
    if (img->type != LIBRAW_IMAGE_BITMAP || img->colors != 3 || img->bits != 8 || img->width < 1 ||
        img->height < 1)
        return fail(QStringLiteral("unexpected developed picture"));
    QImage picture(img->width, img->height, QImage::Format_RGB888);
    if (picture.isNull())
        return fail(QStringLiteral("out of memory"));
    // The copy goes row by row because QImage pads its rows to four bytes while LibRaw packs them
    // tightly: a width of 5 gives 15 source bytes per row but a 16-byte scanline.
    const int rowBytes = img->width * 3;
    for (int y = 0; y < img->height; ++y)
        std::copy_n(img->data + qsizetype(y) * rowBytes, rowBytes, picture.scanLine(y));
    *out = picture;
    return true;
}

#else

bool available()
{
    return false;
}

bool decode(const QString &, const Options &, QImage *, QString *error)
{
    if (error)
        *error = QStringLiteral("this build reads no RAW files");
    return false;
}

#endif

} // namespace RawDecoder
