/*
 * Turns a camera picture into a saved shot and its thumbnail. prepare() crops to a centred
 * rectangle, greys through linear light and gives a half turn; writePicture() then picks a JPEG or
 * PNG writer by the path's suffix. process() chains these, makes the thumbnail from the prepared
 * picture, and sends progress and one ShotSaved or ShotFailed through the Report callback before
 * endProgress(). The grey conversion uses a table set built once on first use and only read
 * afterwards; thumbnailOfFrame() works on an OpenCV frame without converting all of it.
 */
#include "capture/shotprocessor.h"

#include "capture/webcamevent.h"
#include "core/fileutils.h"
#include "core/trcontexts.h"
#include "imaging/jpegwriter.h"
#include "imaging/pngwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

namespace
{

// sRGB decoding of an 8-bit component to linear light in [0, 1]; for example, c = 10 gives v ≈
// 0.0392, which is on the linear branch, so the result is ≈ 0.00304.
double linearise(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double encodeCurve(double l)
{
    return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
}

// Rounds half up. The three weights sum to exactly 1.0, so the luminance passed in stays in [0, 1]
// and the result stays in 0..255 (l = 1.0 gives 255.5, which truncates to 255).
int greyFromLinear(double l)
{
    return int(encodeCurve(l) * 255 + 0.5);
}

// Per-channel weighted linear values, and the smallest linear luminance that reaches each grey
// level. The encode curve is monotonic, so counting the thresholds at or below a luminance gives
// exactly the level the direct formula gives.
struct GreyTables {
    // Each entry is the weight times the linear value, with the same products as
    // linearGreyReference(). Summed in the same order, they give the identical double.
    std::array<double, 256> wr{}, wg{}, wb{};
    std::array<double, 256> threshold{}; // threshold[y]: least L with greyFromLinear(L) >= y
    // Level at the start of each of kBins equal slices of [0, 1]; a slice spans at most about one
    // level, so one look-up and a step or two of comparison give the exact level.
    static constexpr int kBins = 4096;
    // kBins + 1 entries, so a luminance of exactly 1.0 has a bin of its own at index kBins.
    std::array<uchar, kBins + 1> binLevel{};

    GreyTables()
    {
        for (int c = 0; c < 256; ++c) {
            const double lin = linearise(c);
            wr[c] = 0.212655 * lin;
            wg[c] = 0.715158 * lin;
            wb[c] = 0.072187 * lin;
        }
        // -1 keeps level 0 reachable for every l ≥ 0, and the downward step in grey() stops at 0
        // regardless.
        threshold[0] = -1.0;
        for (int y = 1; y < 256; ++y) {
            // 1.5 lies above the largest luminance (1.0), so hi always starts at or past level y;
            // lo = 0 encodes to level 0, which is below every y ≥ 1.
            double lo = 0.0, hi = 1.5; // greyFromLinear(lo) < y <= greyFromLinear(hi)
            while (true) {
                const double mid = lo + (hi - lo) / 2;
                // Stops once no double lies between lo and hi, so hi is the least double that
                // reaches level y.
                if (mid <= lo || mid >= hi)
                    break;
                (greyFromLinear(mid) >= y ? hi : lo) = mid;
            }
            threshold[y] = hi;
        }
        for (int i = 0; i <= kBins; ++i)
            binLevel[i] = uchar(levelBySearch(double(i) / kBins));
    }

    // Levels are the thresholds 1..255 at or below l.
    int levelBySearch(double l) const
    {
        // upper_bound finds the first threshold above l among 1..255, and its offset minus one
        // counts the thresholds at or below l. For l = 0 the first threshold is already above, so
        // the level is 0.
        return int(std::upper_bound(threshold.begin() + 1, threshold.end(), l) -
                   threshold.begin()) -
               1;
    }

    int grey(int r, int g, int b) const
    {
        const double l = wr[r] + wg[g] + wb[b];
        // l * kBins truncates toward zero; the clamp only guards against rounding past kBins.
        const int bin = std::clamp(int(l * kBins), 0, kBins);
        int level = binLevel[bin];
        // The bin's level can be off by a step either way, because a level boundary may fall
        // inside the bin; these two loops settle on the exact count.
        while (level > 0 && l < threshold[level])
            --level;
        while (level < 255 && l >= threshold[level + 1])
            ++level;
        return level;
    }
};

const GreyTables &greyTables()
{
    // A function-local static is initialised once, and thread-safely, so concurrent shots share
    // one set of tables.
    static const GreyTables tables;
    return tables;
}

// The linear grey of an RGB picture as one channel: what toLinearGrey() gives, a third of the
// bytes to compress and write.
QImage linearGreyPlane(const QImage &picture)
{
    const GreyTables &t = greyTables();
    // RGB888 makes every pixel three bytes, which the inner loop steps through.
    const QImage rgb = picture.format() == QImage::Format_RGB888
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB888);
    QImage out(rgb.size(), QImage::Format_Grayscale8);
    // A null input or a failed allocation both give a null result.
    if (rgb.isNull() || out.isNull())
        return {};
    for (int y = 0; y < rgb.height(); ++y) {
        // Scan lines may be padded, so each row gets its own pointer instead of one running
        // pointer.
        const uchar *p = rgb.constScanLine(y);
        uchar *q = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3)
            q[x] = uchar(t.grey(p[0], p[1], p[2]));
    }
    return out;
}

// The last steps of every shot's progress, whatever happened.
void endProgress(const ShotProcessor::Report &report)
{
    // The bar is shown full, then cleared and its total reset, so the next shot starts from zero.
    report(WebCamEvent::ProgressCurrent, 100);
    report(WebCamEvent::ProgressAction, QString());
    report(WebCamEvent::ProgressCurrent, 0);
    report(WebCamEvent::ProgressTotal, 0);
}

} // namespace

// For a 1921×1080 picture and a 1280×720 frame, left = int(641 × 0.5) = 320 and top = 180; odd
// differences round toward the left and top.
QRect ShotProcessor::cropRect(const QSize &picture, int frameWidth, int frameHeight)
{
    int w = frameWidth, h = frameHeight;
    if (w < 1 || w > picture.width())
        w = picture.width();
    if (h < 1 || h > picture.height())
        h = picture.height();
    const int left = std::max(0, int(float(picture.width() - w) * 0.5f));
    const int top = std::max(0, int(float(picture.height() - h) * 0.5f));
    return QRect(left, top, w, h);
}

int ShotProcessor::linearGreyReference(int r, int g, int b)
{
    const double l = 0.212655 * linearise(r) + 0.715158 * linearise(g) + 0.072187 * linearise(b);
    return greyFromLinear(l);
}

QImage ShotProcessor::toLinearGrey(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    const GreyTables &t = greyTables();
    // Writes into its own RGB888 copy, so the caller's picture is not changed.
    QImage out = picture.format() == QImage::Format_RGB888
                     ? picture.copy()
                     : picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            const uchar v = uchar(t.grey(p[0], p[1], p[2]));
            p[0] = p[1] = p[2] = v;
        }
    }
    return out;
}

QImage ShotProcessor::thumbnail(const QImage &picture, const QSize &box)
{
    if (picture.isNull() || box.width() < 1 || box.height() < 1)
        return {};
    // expandedTo keeps each side at least 1: a 4000×10 picture into 90×60 scales to 90×0, which
    // becomes 90×1.
    const QSize size = picture.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Nearest pixels, like a fast transformation, but without converting the whole picture
    // first: only the thumbnail's own pixels are touched.
    QImage source = picture;
    // These three formats map straight onto 3- or 4-channel 8-bit matrices; anything else is
    // converted to RGB32 first.
    if (source.format() != QImage::Format_RGB888 && source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32)
        source = source.convertToFormat(QImage::Format_RGB32);
    const int channels = source.format() == QImage::Format_RGB888 ? 3 : 4;
    QImage out(size, source.format());
    try {
        // Wraps the source's pixels without copying them; the const_cast is only there to build
        // the header, and resize only reads through it.
        const cv::Mat in(source.height(), source.width(), channels == 3 ? CV_8UC3 : CV_8UC4,
                         const_cast<uchar *>(source.constBits()), size_t(source.bytesPerLine()));
        // The target wraps the thumbnail's own buffer, so resize writes straight into `out`.
        cv::Mat target(out.height(), out.width(), in.type(), out.bits(),
                       size_t(out.bytesPerLine()));
        cv::resize(in, target, target.size(), 0, 0, cv::INTER_NEAREST);
        // If OpenCV had reallocated the target, `out` would still hold no pixels, so the Qt
        // scaling is used instead.
        if (target.data != out.bits())
            return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } catch (const cv::Exception &) {
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return out;
}

// A scale of 1.5 gives 135×60·1.5 = 135×90; zero or negative scales count as 1, giving 90×60.
QSize ShotProcessor::thumbnailBox(double thumbScale)
{
    const double s = thumbScale > 0 ? thumbScale : 1.0;
    return QSize(std::max(1, int(90 * s)), std::max(1, int(60 * s)));
}

QImage ShotProcessor::thumbnailOfFrame(const cv::Mat &frame, const ShotRequest &request,
                                       double thumbScale)
{
    if (frame.empty() || frame.depth() != CV_8U || frame.cols < 1 || frame.rows < 1)
        return {};
    const int channels = frame.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return {};
    // The crop is computed on the full frame size, as prepare() does, so the thumbnail covers the
    // same area as the saved picture.
    const QRect area = request.crop ? cropRect(QSize(frame.cols, frame.rows), request.frameWidth,
                                               request.frameHeight)
                                    : QRect(0, 0, frame.cols, frame.rows);
    const QSize size =
        area.size().scaled(thumbnailBox(thumbScale), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage thumb(size, QImage::Format_RGB888);
    if (thumb.isNull())
        return {};
    try {
        // A view into the frame; no pixels are copied.
        const cv::Mat region = frame(cv::Rect(area.x(), area.y(), area.width(), area.height()));
        cv::Mat small;
        // Scaling before the colour conversion means only the thumbnail's pixels are converted.
        cv::resize(region, small, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_NEAREST);
        cv::Mat target(thumb.height(), thumb.width(), CV_8UC3, thumb.bits(),
                       size_t(thumb.bytesPerLine()));
        // OpenCV frames are in BGR(A) order, while Format_RGB888 expects RGB.
        const int code = channels == 1   ? cv::COLOR_GRAY2RGB
                         : channels == 4 ? cv::COLOR_BGRA2RGB
                                         : cv::COLOR_BGR2RGB;
        cv::cvtColor(small, target, code);
        if (target.data != thumb.bits())
            return {};
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "making a shot's thumbnail failed:" << e.what();
        return {};
    }
    if (request.grayscale)
        thumb = toLinearGrey(thumb);
    if (request.rotate)
        thumb = thumb.mirrored(true, true);
    return thumb;
}

bool ShotProcessor::writeThumbnail(const QImage &thumb, const QString &path, QString *error)
{
    if (thumb.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return false;
    }
    return JpegWriter::write(thumb, path, 67, error, JpegWriter::Durability::Regenerable);
}

bool ShotProcessor::writableFormat(const QString &path)
{
    // The comparison is on the lower-cased suffix, so "Shot.JPG" is accepted.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("png");
}

bool ShotProcessor::savePicture(const QImage &picture, const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return JpegWriter::write(picture, path, 100, error);
    if (suffix == QLatin1String("png"))
        return PngWriter::write(picture, path, error);
    if (error)
        *error = QStringLiteral("unsupported picture format");
    return false;
}

QVariantMap ShotProcessor::shotPayload(const ShotRequest &request, qint64 arrival)
{
    // These keys are what event receivers read; renaming one here breaks them.
    return QVariantMap{{QStringLiteral("fullPath"), request.fullPath},
                       {QStringLiteral("tumbPath"), request.tumbPath},
                       {QStringLiteral("frameWidth"), request.frameWidth},
                       {QStringLiteral("frameHeight"), request.frameHeight},
                       {QStringLiteral("crop"), request.crop},
                       {QStringLiteral("grayscale"), request.grayscale},
                       {QStringLiteral("rotate"), request.rotate},
                       {QStringLiteral("arrival"), arrival}};
}

QImage ShotProcessor::prepare(const QImage &picture, const ShotRequest &request,
                              const Report &report)
{
    auto progress = [&](int current) { report(WebCamEvent::ProgressCurrent, current); };
    report(WebCamEvent::ProgressTotal, 100);
    report(WebCamEvent::ProgressAction, WebCamLiveViewThreadTr::tr("Transfer image..."));
    progress(3);
    // An empty or null picture gives a null result, which process() reports as ShotFailed without
    // writing anything.
    if (picture.width() < 1 || picture.height() < 1)
        return {};
    progress(25);
    QImage work;
    if (request.crop) {
        work = picture.copy(cropRect(picture.size(), request.frameWidth, request.frameHeight));
        progress(40);
    } else {
        work = picture;
    }
    progress(50);
    if (request.grayscale) {
        report(WebCamEvent::ProgressAction, WebCamLiveViewThreadTr::tr("Applying grayscale..."));
        // Unlike toLinearGrey(), this gives a one-channel Grayscale8 picture, so a grey shot is
        // saved with a single channel.
        work = linearGreyPlane(work);
    }
    progress(60);
    if (request.rotate)
        work = work.mirrored(true, true); // a half turn, pixel for pixel
    return work;
}

bool ShotProcessor::writePicture(const QImage &prepared, const ShotRequest &request,
                                 const Report &report, QString *error)
{
    report(WebCamEvent::ProgressCurrent, 70);
    const QString suffix = QFileInfo(request.fullPath).suffix();
    report(WebCamEvent::ProgressAction,
           WebCamLiveViewThreadTr::tr("Saving %1 file...").arg(suffix.toUpper()));
    // The suffix is checked before the picture, so an unsupported format reports the error action
    // even when the picture is null.
    if (!writableFormat(request.fullPath)) {
        qCDebug(lcCapture) << "Something went wrong";
        report(WebCamEvent::ProgressAction, WebCamLiveViewThreadTr::tr("Error saving file..."));
        if (error)
            *error = QStringLiteral("unsupported picture format");
        return false;
    }
    if (prepared.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return false;
    }
    const bool ok = savePicture(prepared, request.fullPath, error);
    if (!ok)
        qCWarning(lcCapture) << "shot not written:" << request.fullPath
                             << (error ? *error : QString());
    return ok;
}

bool ShotProcessor::process(const QImage &picture, const ShotRequest &request, double thumbScale,
                            const Report &report)
{
    // No arrival time is known here, so the payload carries -1.
    QVariantMap payload = shotPayload(request);
    const QImage work = prepare(picture, request, report);
    bool saved = false;
    if (!work.isNull()) {
        QString error;
        // The picture is written before the thumbnail, and the thumbnail is made from the prepared
        // picture, so it is already cropped, greyed and turned. A thumbnail failure after a
        // written picture still ends in ShotFailed.
        if (!writePicture(work, request, report, &error)) {
            report(WebCamEvent::ProgressAction,
                   WebCamLiveViewThreadTr::tr("Error: Failed to save processed image"));
            payload.insert(QStringLiteral("error"), error);
            report(WebCamEvent::ShotFailed, payload);
        } else if (!writeThumbnail(thumbnail(work, thumbnailBox(thumbScale)), request.tumbPath,
                                   &error)) {
            qCWarning(lcCapture) << "thumbnail not written:" << request.tumbPath << error;
            payload.insert(QStringLiteral("error"), error);
            report(WebCamEvent::ShotFailed, payload);
            report(WebCamEvent::ProgressAction,
                   WebCamLiveViewThreadTr::tr("Error: Failed to save thumb"));
        } else {
            saved = true;
            report(WebCamEvent::ShotSaved, payload);
        }
        // Only the path that tried to write reaches 80 before endProgress() runs.
        report(WebCamEvent::ProgressCurrent, 80);
    } else {
        // Nothing to save: the request still has to end, or the interface waits for ever.
        report(WebCamEvent::ShotFailed, payload);
    }
    endProgress(report);
    return saved;
}
