#include "capture/camerasource.h"

#include "core/commandline.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <opencv2/videoio.hpp>

namespace
{

// OpenCV expands the pattern itself, so only one plain integer conversion is let through: any
// other conversion would make it read arguments that do not exist.
bool isSafeSequencePattern(const QString &path)
{
    static const QRegularExpression conversion(QStringLiteral("%(%|0?[0-9]*d)"));
    int integerConversions = 0;
    int percents = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == QLatin1Char('%'))
            ++percents;
    }
    auto it = conversion.globalMatch(path);
    int matchedPercents = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("%")) {
            matchedPercents += 2;
        } else {
            ++integerConversions;
            ++matchedPercents;
        }
    }
    return integerConversions == 1 && matchedPercents == percents;
}

bool isPictureSuffix(const QString &suffix)
{
    static const QStringList known = {
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("bmp"),  QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("ppm"), QStringLiteral("pgm")};
    return known.contains(suffix.toLower());
}

} // namespace

CameraSource CameraSource::fromText(const QString &text)
{
    CameraSource s;
    const QString source = text.trimmed();
    if (source.isEmpty()) {
        s.error = QStringLiteral("no camera source given");
        return s;
    }
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (scheme.size() > 1 && scheme != QLatin1String("file")) {
        static const QStringList streams = {QStringLiteral("http"), QStringLiteral("https"),
                                            QStringLiteral("rtsp"), QStringLiteral("rtsps"),
                                            QStringLiteral("rtmp")};
        if (!streams.contains(scheme) || !url.isValid()) {
            s.error = QStringLiteral("unsupported stream address: %1").arg(source);
            return s;
        }
        s.kind = Stream;
        s.target = url.toString(QUrl::FullyEncoded).toStdString();
        s.apiPreference = cv::CAP_FFMPEG;
        return s;
    }
    const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : source;
    if (path.contains(QLatin1Char('%'))) {
        if (!isSafeSequencePattern(path)) {
            s.error = QStringLiteral("a picture sequence needs one number field such as %04d: %1")
                          .arg(path);
            return s;
        }
        s.kind = ImageSequence;
        s.apiPreference = cv::CAP_IMAGES;
    } else if (isPictureSuffix(QFileInfo(path).suffix())) {
        // OpenCV takes the digits of a numbered picture as the start of a sequence.
        s.kind = ImageSequence;
        s.apiPreference = cv::CAP_IMAGES;
    } else {
        s.kind = VideoFile;
        s.apiPreference = cv::CAP_ANY;
    }
    s.target = QFile::encodeName(path).toStdString();
    return s;
}

CameraSource CameraSource::forIndex(int index, const QString &fileSource)
{
    if (index == CommandLine::FileSourceDeviceIndex)
        return fromText(fileSource);
    CameraSource s;
    if (index < 0) {
        s.error = QStringLiteral("no camera index");
        return s;
    }
    s.kind = V4l2Device;
    s.apiPreference = cv::CAP_V4L2;
    return s;
}
