#include "capture/shotprocessor.h"

#include "capture/webcamevent.h"
#include "core/fileutils.h"
#include "core/trcontexts.h"
#include "imaging/jpegwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

namespace
{

double linearise(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double encodeCurve(double l)
{
    return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
}

int greyFromLinear(double l)
{
    return int(encodeCurve(l) * 255 + 0.5);
}

// Per-channel weighted linear values, and the smallest linear luminance that reaches each grey
// level. The encode curve is monotonic, so counting the thresholds at or below a luminance gives
// exactly the level the direct formula gives.
struct GreyTables {
    std::array<double, 256> wr{}, wg{}, wb{};
    std::array<double, 256> threshold{}; // threshold[y]: least L with greyFromLinear(L) >= y
    // Level at the start of each of kBins equal slices of [0, 1]; a slice spans at most about one
    // level, so one look-up and a step or two of comparison give the exact level.
    static constexpr int kBins = 4096;
    std::array<uchar, kBins + 1> binLevel{};

    GreyTables()
    {
        for (int c = 0; c < 256; ++c) {
            const double lin = linearise(c);
            wr[c] = 0.212655 * lin;
            wg[c] = 0.715158 * lin;
            wb[c] = 0.072187 * lin;
        }
        threshold[0] = -1.0;
        for (int y = 1; y < 256; ++y) {
            double lo = 0.0, hi = 1.5; // greyFromLinear(lo) < y <= greyFromLinear(hi)
            while (true) {
                const double mid = lo + (hi - lo) / 2;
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
        return int(std::upper_bound(threshold.begin() + 1, threshold.end(), l) -
                   threshold.begin()) -
               1;
    }

    int grey(int r, int g, int b) const
    {
        const double l = wr[r] + wg[g] + wb[b];
        const int bin = std::clamp(int(l * kBins), 0, kBins);
        int level = binLevel[bin];
        while (level > 0 && l < threshold[level])
            --level;
        while (level < 255 && l >= threshold[level + 1])
            ++level;
        return level;
    }
};

const GreyTables &greyTables()
{
    static const GreyTables tables;
    return tables;
}

} // namespace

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
    const QSize size = picture.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Nearest pixels, like a fast transformation, but without converting the whole picture
    // first: only the thumbnail's own pixels are touched.
    QImage source = picture;
    if (source.format() != QImage::Format_RGB888 && source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32)
        source = source.convertToFormat(QImage::Format_RGB32);
    const int channels = source.format() == QImage::Format_RGB888 ? 3 : 4;
    QImage out(size, source.format());
    try {
        const cv::Mat in(source.height(), source.width(), channels == 3 ? CV_8UC3 : CV_8UC4,
                         const_cast<uchar *>(source.constBits()), size_t(source.bytesPerLine()));
        cv::Mat target(out.height(), out.width(), in.type(), out.bits(),
                       size_t(out.bytesPerLine()));
        cv::resize(in, target, target.size(), 0, 0, cv::INTER_NEAREST);
        if (target.data != out.bits())
            return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } catch (const cv::Exception &) {
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return out;
}

bool ShotProcessor::savePicture(const QImage &picture, const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return JpegWriter::write(picture, path, 100, error);
    if (suffix == QLatin1String("png")) {
        // Same promise as the JPEG path: a whole picture or no change to the file.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        QImageWriter writer(&file, "PNG");
        if (!writer.write(picture)) {
            if (error)
                *error = writer.errorString();
            file.cancelWriting();
            return false;
        }
        if (!file.commit()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        FileUtils::syncParentFolder(path);
        return true;
    }
    if (error)
        *error = QStringLiteral("unsupported picture format");
    return false;
}

bool ShotProcessor::process(const QImage &picture, const ShotRequest &request, double thumbScale,
                            const Report &report)
{
    auto progress = [&](int current) { report(WebCamEvent::ProgressCurrent, current); };
    auto action = [&](const QString &text) { report(WebCamEvent::ProgressAction, text); };

    report(WebCamEvent::ProgressTotal, 100);
    action(WebCamLiveViewThreadTr::tr("Transfer image..."));
    progress(3);

    bool saved = false;
    if (picture.width() >= 1 && picture.height() >= 1) {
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
            action(WebCamLiveViewThreadTr::tr("Applying grayscale..."));
            work = toLinearGrey(work);
        }
        progress(60);
        if (request.rotate)
            work = work.mirrored(true, true); // a half turn, pixel for pixel
        progress(70);
        action(WebCamLiveViewThreadTr::tr("Saving %1 file...")
                   .arg(QFileInfo(request.fullPath).suffix().toUpper()));

        QString error;
        const QString suffix = QFileInfo(request.fullPath).suffix().toLower();
        const bool known = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
                           suffix == QLatin1String("png");
        bool ok = false;
        if (!known) {
            qCDebug(lcCapture) << "Something went wrong";
            action(WebCamLiveViewThreadTr::tr("Error saving file..."));
        } else {
            ok = savePicture(work, request.fullPath, &error);
            if (!ok)
                qCWarning(lcCapture) << "shot not written:" << request.fullPath << error;
        }
        if (!ok) {
            action(WebCamLiveViewThreadTr::tr("Error: Failed to save processed image"));
            report(WebCamEvent::ShotFailed, 0);
        } else {
            const double s = thumbScale > 0 ? thumbScale : 1.0;
            const QImage thumb = thumbnail(work, QSize(int(90 * s), int(60 * s)));
            if (JpegWriter::write(thumb, request.tumbPath, 67, &error,
                                  JpegWriter::Durability::Regenerable)) {
                saved = true;
                report(WebCamEvent::ShotSaved, 0);
            } else {
                qCWarning(lcCapture) << "thumbnail not written:" << request.tumbPath << error;
                report(WebCamEvent::ShotFailed, 0);
                action(WebCamLiveViewThreadTr::tr("Error: Failed to save thumb"));
            }
        }
        progress(80);
    } else {
        // Nothing to save: the request still has to end, or the interface waits for ever.
        report(WebCamEvent::ShotFailed, 0);
    }
    progress(100);
    action(QString());
    progress(0);
    report(WebCamEvent::ProgressTotal, 0);
    return saved;
}
