#include "capture/camerasource.h"

#include "capture/tetheredcamera.h"
#include "core/commandline.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <opencv2/videoio.hpp>

#include <algorithm>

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

// "scheme://user:p@ss@host/..." as typed: every "@" of the user information but the last is
// the password's own, and is encoded so the address parses with the host after the last one.
QString withEncodedUserInfo(const QString &source)
{
    const qsizetype start = source.indexOf(QLatin1String("://"));
    if (start < 0)
        return source;
    const qsizetype from = start + 3;
    qsizetype end = source.size();
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = source.indexOf(c, from);
        if (at >= 0)
            end = std::min(end, at);
    }
    const qsizetype lastAt = source.lastIndexOf(QLatin1Char('@'), end - 1);
    if (lastAt < from)
        return source;
    QString userInfo = source.mid(from, lastAt - from);
    userInfo.replace(QLatin1Char('@'), QLatin1String("%40"));
    return source.left(from) + userInfo + source.mid(lastAt);
}

// In a "file:" URL, "%04d" is the sequence's number field, not the escaped byte 0x04 followed
// by "d" (no file name holds such a byte): escape its "%" before the URL is decoded.
QString withProtectedNumberField(const QString &fileUrl)
{
    static const QRegularExpression field(QStringLiteral("%(0[0-9]d)"));
    QString text = fileUrl;
    text.replace(field, QStringLiteral("%25\\1"));
    return text;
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
    if (TetheredCamera::isTetheredText(source)) {
        QString why;
        // Checked (and a name resolved) now; the camera is opened by the text itself, which
        // TetheredCamera::open turns into its port path again.
        const QString path = TetheredCamera::portForText(source, &why);
        if (path.isEmpty()) {
            s.error = why.isEmpty() ? QStringLiteral("not a camera address: %1").arg(source) : why;
            return s;
        }
        s.kind = Tethered;
        s.port = source;
        return s;
    }
    QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        url = QUrl(withProtectedNumberField(source));
    else if (scheme.size() > 1 && !url.isValid())
        url = QUrl(withEncodedUserInfo(source));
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
    if (isTetheredUsbIndex(index)) {
        const int bus = (index - TetheredUsbIndexBase) / 1000;
        const int dev = (index - TetheredUsbIndexBase) % 1000;
        s.port = QStringLiteral("usb:%1,%2")
                     .arg(bus, 3, 10, QLatin1Char('0'))
                     .arg(dev, 3, 10, QLatin1Char('0'));
        s.kind = Tethered;
        return s;
    }
    if (index < 0) {
        s.error = QStringLiteral("no camera index");
        return s;
    }
    s.kind = V4l2Device;
    s.apiPreference = cv::CAP_V4L2;
    return s;
}

int CameraSource::indexForUsbPort(const QString &port)
{
    static const QRegularExpression usb(QStringLiteral("^usb:(\\d{1,3}),(\\d{1,3})$"));
    const auto m = usb.match(port);
    if (!m.hasMatch())
        return -1;
    const int bus = m.captured(1).toInt();
    const int dev = m.captured(2).toInt();
    if (bus > 255 || dev > 999)
        return -1;
    return TetheredUsbIndexBase + bus * 1000 + dev;
}
