/*
 * Applies the filters chosen in a settings map to a frame. Contrast, saturation, noise removal and
 * detail enhancement each pass through OpenCV by way of matconvert. Chroma keying and a background
 * picture then work on 32-bit ARGB. ImLightEq holds the state that spans frames: the key colour
 * with its derived chroma, similarity and blend, a cache of the decoded and scaled background, and
 * the messages already reported. A filter that fails is skipped, with one warning per distinct
 * text.
 */
#include "imaging/postprocessing.h"

#include "core/ov.h"
#include "imaging/matconvert.h"
#include "imaging/picturelimits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcFilters, "zv.imaging")

namespace
{

void failed(QString *error, const char *filter, const cv::Exception &e)
{
    // Logs the failure and passes the OpenCV text on as the error.
    qCDebug(lcFilters) << filter << "failed:" << e.what();
    if (error)
        *error = QString::fromLocal8Bit(e.what());
}

QImage toArgb32(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32 ? image
                                                   : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

ImLightEq::ImLightEq(QObject *parent) : QObject(parent)
{
    // Derive the chroma of the initial green as any later key colour is derived.
    setColor(QColor(0, 255, 0));
}

void ImLightEq::setColor(QColor color)
{
    if (color == m_keyColor)
        return;
    m_keyColor = color;
    m_keyRed = color.red();
    m_keyGreen = color.green();
    m_keyBlue = color.blue();
    m_keyAlpha = color.alpha();
    const int r = m_keyRed, g = m_keyGreen, b = m_keyBlue;
    // 127 - (X >> 10) equals the cb that alphaFor computes for the same colour. Arithmetic right
    // shift floors, so (-X - 1) >> 10 is -(X >> 10) - 1.
    m_keyCb = quint16(127 - ((173 * r + 339 * g - 512 * b - 512) >> 10));
    m_keyCr = quint16(((512 * r - 429 * g - 83 * b + 511) >> 10) + 128);
}

int ImLightEq::alphaFor(int r, int g, int b) const
{
    // Chroma is computed in fixed point, scaled by 1024, with 128 as the neutral value. The key's
    // cb and cr come from the same arithmetic, so a pixel of exactly the key colour gives a
    // difference of 0.
    const int cb = ((-173 * r - 339 * g + 512 * b + 511) >> 10) + 128;
    const int cr = ((512 * r - 429 * g - 83 * b + 511) >> 10) + 128;
    const int dcb = cb - int(m_keyCb);
    const int dcr = cr - int(m_keyCr);
    // 130050 is 2 x 255 squared, the largest squared difference of two chroma pairs. d is
    // therefore the chroma distance on 0..1, divided by a further 9.
    const double d = std::sqrt(double(dcb * dcb + dcr * dcr) / 130050.0) / 9.0;
    if (m_blend > 0.0001) {
        // For example, with similarity 0.02 and blend 0.01, d = 0.025 gives t = 0.5 and alpha 127.
        // Distances of 0.02 or less become fully transparent.
        const double t = (d - m_similarity) / m_blend;
        if (t > 1.0)
            return 255;
        if (t <= 0.0)
            return 0;
        return int(255.0 * t);
    }
    // With no blend there is a hard cut: beyond the similarity the pixel is fully opaque,
    // otherwise fully transparent.
    return d > m_similarity ? 255 : 0;
}

void ImLightEq::keyPicture(QImage &argb) const
{
    if (argb.format() != QImage::Format_ARGB32)
        argb = toArgb32(argb);
    for (int y = 0; y < argb.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            // Only the alpha byte changes. ARGB32 is not premultiplied, so red, green and blue
            // stay as they were.
            line[x] = (p & 0x00ffffffu) | (QRgb(alphaFor(qRed(p), qGreen(p), qBlue(p))) << 24);
        }
    }
}

QImage ImLightEq::background(const QString &path, int height, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = tr("the file does not exist");
        return {};
    }
    const QDateTime modified = info.lastModified();
    // The cache is keyed by path, modification time and byte size. Replacing the file under the
    // same name therefore reloads it.
    if (m_background.path != path || m_background.modified != modified ||
        m_background.bytes != info.size() || m_background.source.isNull()) {
        QImageReader reader(path);
        QString refused;
        // readerMayRead refuses pictures over the size limit before read() allocates anything.
        // refused holds that reason, and the reader's own error covers the rest.
        QImage source = PictureLimits::readerMayRead(reader, &refused) ? reader.read() : QImage();
        if (source.isNull()) {
            if (error)
                *error = refused.isEmpty() ? reader.errorString() : refused;
            // A failed load clears the cache, so the next frame tries the file again.
            m_background = {};
            return {};
        }
        m_background = {path, modified, info.size(), source, {}};
    }
    if (height < 1)
        return {};
    // Comparing the height is enough. The width follows from the source's aspect ratio, and a
    // reload empties the scaled copy.
    if (m_background.scaled.height() != height)
        m_background.scaled = m_background.source.scaledToHeight(height, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return m_background.scaled;
}

void ImLightEq::reportOnce(int type, const QString &text)
{
    // Messages are deduplicated by their exact text, so the same filter failing with a different
    // reason is reported again.
    if (m_reported.contains(text))
        return;
    m_reported.insert(text);
    emit message(type, text);
}

QImage changeContrast(const QImage &image, double strength, QString *error)
{
    if (image.isNull()) {
        qCDebug(lcFilters) << "changeContrast: input image is NULL";
        return {};
    }
    try {
        cv::Mat bgr = qImageToMat(image);
        cv::Mat lab;
        // Equalization works only on the L plane, so colours keep their hue and only lightness is
        // redistributed over 8 x 8 tiles.
        cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
        std::vector<cv::Mat> planes;
        cv::split(lab, planes);
        cv::Ptr<cv::CLAHE> clahe = cv::createCLAHE(40.0, cv::Size(8, 8));
        // The clip limit set here replaces the 40.0 given above. A strength of 2.5 gives a limit
        // of 2.5, and anything above 4 is held at 4.
        clahe->setClipLimit(std::clamp(strength * 1.0, 0.001, 4.0));
        cv::Mat light;
        clahe->apply(planes[0], light);
        light.copyTo(planes[0]);
        cv::merge(planes, lab);
        cv::Mat out;
        cv::cvtColor(lab, out, cv::COLOR_Lab2BGR);
        return matToQImage(out);
    } catch (const cv::Exception &e) {
        failed(error, "changeContrast", e);
        return {};
    }
}

QImage adjustSaturation(const QImage &image, int amount, QString *error)
{
    if (image.isNull()) {
        qCDebug(lcFilters) << "saturate: input image is NULL";
        return {};
    }
    // The amount maps onto a factor from 0 to 2. 50 leaves saturation as it is, 25 halves it and
    // 100 doubles it.
    const double factor = std::clamp(amount, 0, 100) / 100.0 * 2.0;
    try {
        // Hue is read from the matrix with red and blue exchanged and written back the same way,
        // so the channel order survives and saturation, which ignores the order, is exact.
        cv::Mat hsv;
        cv::cvtColor(qImageToMat(image), hsv, cv::COLOR_RGB2HSV);
        for (int y = 0; y < hsv.rows; ++y) {
            auto *row = hsv.ptr<cv::Vec3b>(y);
            for (int x = 0; x < hsv.cols; ++x)
                row[x][1] = uchar(std::clamp(int(factor * row[x][1]), 0, 255));
        }
        cv::Mat out;
        cv::cvtColor(hsv, out, cv::COLOR_HSV2RGB);
        return matToQImage(out);
    } catch (const cv::Exception &e) {
        failed(error, "adjustSaturation", e);
        return {};
    }
}

QImage removeNoise(const QImage &image, int diameter, double strength, QString *error)
{
    if (image.isNull()) {
        qCDebug(lcFilters) << "removeNoise: input image is NULL";
        return {};
    }
    // Both sigmas, for colour and for space, take this same clamped value.
    const double s = std::clamp(strength, 10.0, 100.0);
    try {
        const cv::Mat src = qImageToMat(image);
        cv::Mat out; // the filter refuses to work in place
        cv::bilateralFilter(src, out, diameter, s, s, cv::BORDER_DEFAULT);
        return matToQImage(out);
    } catch (const cv::Exception &e) {
        failed(error, "removeNoise", e);
        return {};
    }
}

QImage enhanceDetails(const QImage &image, int spatial, double range, QString *error)
{
    if (image.isNull()) {
        qCDebug(lcFilters) << "enhanceDetails: input image is NULL";
        return {};
    }
    try {
        const cv::Mat src = qImageToMat(image);
        cv::Mat out;
        // Spatial sigma is held at 0..200 and range sigma at no less than 0, whatever the caller
        // passes.
        cv::detailEnhance(src, out, float(std::clamp(spatial, 0, 200)),
                          float(std::max(0.0, range)));
        return matToQImage(out);
    } catch (const cv::Exception &e) {
        failed(error, "enhanceDetails", e);
        return {};
    }
}

namespace
{

// Runs one filter; a failed filter leaves `result` as it was and is reported.
template <typename Filter>
void runStep(ImLightEq &lightEq, QImage &result, const QString &name, Filter filter)
{
    QString error;
    // The lambda reads result by reference, so it sees the output of every earlier step.
    QImage next = filter(&error);
    if (next.isNull()) {
        lightEq.reportOnce(Ov::Warning, QCoreApplication::translate(
                                            "ImLightEq", "The %1 filter failed (%2); frames are "
                                                         "shown without it.")
                                            .arg(name, error));
        return;
    }
    result = next;
}

void applyBackground(ImLightEq &lightEq, QImage &result, const QString &entry)
{
    const QStringList parts = entry.split(QLatin1Char(';'));
    // The entry has four ';'-separated parts: an enabled flag ("true" in any case), a height
    // factor, a file name, and a fourth part. Any other shape leaves result untouched.
    if (parts.size() != 4 || parts.at(0).toLower() != QLatin1String("true") ||
        parts.at(2).isEmpty())
        return;
    bool ok = false;
    double factor = parts.at(1).toDouble(&ok);
    if (!ok)
        factor = 1.0;
    // The background is scaled to the frame height times the factor. A 720-pixel frame with factor
    // 0.5 gets a 360-pixel background, and an unreadable factor means 1.0.
    const int height = int(std::lround(result.height() * factor));
    if (height < 1)
        return;
    const QString path = lightEq.backgroundDir() + QLatin1Char('/') + parts.at(2);
    QString error;
    const QImage background = lightEq.background(path, height, &error);
    if (background.isNull()) {
        qCDebug(lcFilters).noquote() << "Failed top load background image" << ('"' + path + '"');
        lightEq.reportOnce(Ov::Warning, QCoreApplication::translate(
                                            "ImLightEq", "Cannot load the background picture "
                                                         "\"%1\" (%2). Choose another picture in "
                                                         "the filters tab.")
                                            .arg(path, error));
        return;
    }
    QImage canvas(result.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return;
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The background is centred. A background larger than the canvas gets negative offsets and is
    // cropped evenly on both sides.
    painter.drawImage((canvas.width() - background.width()) / 2,
                      (canvas.height() - background.height()) / 2, background);
    // The frame is drawn over the background, so pixels the key made transparent let the
    // background show. Canvas areas the background does not cover stay transparent.
    painter.drawImage(0, 0, result);
    painter.end();
    result = canvas;
}

} // namespace

QImage applyPostProcessing(ImLightEq &lightEq, const QImage &image, const QVariantMap &settings,
                           double scale)
{
    QImage result = image;
    // Without settings, or for an empty picture, the input comes back unchanged and unconverted.
    if (result.width() < 1 || result.height() < 1 || settings.isEmpty())
        return result;
    // Converted up front so that keying and the returned picture are ARGB32 even when no filter
    // runs.
    result = toArgb32(result);

    bool ok = false;
    if (settings.contains(QStringLiteral("contrast"))) {
        const double v = settings.value(QStringLiteral("contrast")).toDouble(&ok);
        // The stored value is ten times the strength: 25 gives changeContrast a strength of 2.5.
        if (ok && v > 0)
            runStep(lightEq, result, QStringLiteral("contrast"),
                    [&](QString *e) { return changeContrast(result, v / 10.0, e); });
    }
    if (settings.contains(QStringLiteral("saturation"))) {
        // A value that does not convert counts as 0, as it always has.
        const int v = settings.value(QStringLiteral("saturation")).toInt();
        // 50 is the neutral setting (a factor of 1.0), so the filter is skipped for it.
        if (v != 50)
            runStep(lightEq, result, QStringLiteral("saturation"),
                    [&](QString *e) { return adjustSaturation(result, v, e); });
    }
    if (settings.contains(QStringLiteral("denoise"))) {
        // The strength grows with scale, then is clamped to 10..100. For example, 40 at scale 0.5
        // gives 20, and 5 at scale 1 is raised to 10.
        double s = settings.value(QStringLiteral("denoise")).toDouble(&ok) * scale;
        if (ok && s > 0) {
            s = std::clamp(s, 10.0, 100.0);
            runStep(lightEq, result, QStringLiteral("noise removal"),
                    [&](QString *e) { return removeNoise(result, 10, s, e); });
        }
    }
    if (settings.contains(QStringLiteral("enhance"))) {
        const QStringList parts = settings.value(QStringLiteral("enhance"))
                                      .toString()
                                      .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            // toInt without a check gives 0 for text that is not a number, and enhanceDetails
            // accepts 0.
            const int sigmaS = parts.at(0).toInt();
            const double sigmaR = parts.at(1).toDouble(&ok);
            if (ok)
                runStep(lightEq, result, QStringLiteral("detail"), [&](QString *e) {
                    return enhanceDetails(result, int(sigmaS * scale), sigmaR * scale, e);
                });
        }
    }
    // Every OpenCV filter returns a three-channel picture without alpha, so the frame is brought
    // back to ARGB32 before keying writes alpha into it.
    result = toArgb32(result);

    // The background is composited only when chromakey or drawpoints is among the settings. This
    // return skips it otherwise.
    if (!settings.contains(QStringLiteral("chromakey")) &&
        !settings.contains(QStringLiteral("drawpoints")))
        return result;

    if (settings.contains(QStringLiteral("chromakey"))) {
        const QStringList parts = settings.value(QStringLiteral("chromakey"))
                                      .toString()
                                      .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (parts.size() == 3) {
            const int k = parts.at(0).toInt();
            const int f = parts.at(1).toInt();
            const QColor colour = QColor::fromString(parts.at(2));
            if (k > 0 && f > 0 && colour.isValid()) {
                // The setters must run before keyPicture, which reads them. A stored 50 gives
                // similarity 0.02, and 100 gives blend 0.01.
                lightEq.setSimilarity(k / 2500.0);
                lightEq.setBlend(f / 10000.0);
                lightEq.setColor(colour);
                lightEq.keyPicture(result);
            }
        }
    }
    if (settings.contains(QStringLiteral("background")))
        applyBackground(lightEq, result, settings.value(QStringLiteral("background")).toString());
    // A composited background leaves a premultiplied canvas, and this converts it back to ARGB32.
    return toArgb32(result);
}
