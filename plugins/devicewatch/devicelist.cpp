#include "devicelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDevicewatch, "zv.devicewatch")

namespace DeviceList
{

bool isVideoCapture(const NodeCapabilities &caps)
{
    // Since kernel 3.3 "capabilities" describes the whole device and "device_caps" this node:
    // a camera's metadata node reports VIDEO_CAPTURE in the former but not in the latter.
    const quint32 node =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.deviceCaps : caps.capabilities;
    return (node & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

std::optional<NodeCapabilities> V4l2CapabilityQuery::query(const QString &nodePath) const
{
    const QByteArray path = QFile::encodeName(nodePath);
    struct stat st {
    };
    // Only character devices: opening a FIFO or a file that merely has a video name could
    // block or mean nothing.
    if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    // Non-blocking, so a busy or slow driver answers at once instead of holding the caller.
    int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCDebug(lcDevicewatch) << "Cannot open" << nodePath << std::strerror(errno);
        return std::nullopt;
    }
    v4l2_capability cap{};
    int rc;
    do {
        rc = ::ioctl(fd, VIDIOC_QUERYCAP, &cap);
    } while (rc < 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (rc < 0) {
        qCDebug(lcDevicewatch) << "No video capabilities from" << nodePath << std::strerror(error);
        return std::nullopt;
    }
    NodeCapabilities result;
    // The card field is not NUL-terminated when it is full.
    const auto *card = reinterpret_cast<const char *>(cap.card);
    result.card = QString::fromUtf8(card, int(strnlen(card, sizeof(cap.card)))).trimmed();
    result.capabilities = cap.capabilities;
    result.deviceCaps = cap.device_caps;
    return result;
}

int videoNodeNumber(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^video(0|[1-9][0-9]{0,8})$"));
    const auto match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList DeviceFolder::videoNodeNames() const
{
    QStringList names;
    const QStringList entries = QDir(m_path).entryList(
        {QStringLiteral("video*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (videoNodeNumber(name) >= 0)
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return videoNodeNumber(a) < videoNodeNumber(b);
    });
    return names;
}

QVariantMap entry(const QString &name, int index)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("index"), index}};
}

QString fileSourceName(const QString &source)
{
    QString shown;
    const bool fileUrl = source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (source.contains(QLatin1String("://")) && !fileUrl) {
        QUrl url(source);
        if (!url.isValid()) {
            // A password may hold an unencoded "@": the host follows the last one.
            const qsizetype from = source.indexOf(QLatin1String("://")) + 3;
            static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
            qsizetype end = source.indexOf(authorityEnd, from);
            if (end < 0)
                end = source.size();
            const qsizetype lastAt = source.lastIndexOf(QLatin1Char('@'), end - 1);
            if (lastAt >= from)
                url = QUrl(source.left(from) + QStringLiteral("user") + source.mid(lastAt));
        }
        // User information and the query (where many cameras take their password) are never
        // shown.
        shown = url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery
                                                    | QUrl::RemoveFragment)
                              : QStringLiteral("URL");
    } else if (fileUrl) {
        // "%04d" is a sequence's number field, not the escaped byte 0x04.
        static const QRegularExpression numberField(QStringLiteral("%(0[0-9]d)"));
        QString text = source;
        text.replace(numberField, QStringLiteral("%25\\1"));
        shown = QFileInfo(QUrl(text).toLocalFile()).fileName();
        if (shown.isEmpty())
            shown = QStringLiteral("file");
    } else {
        shown = QFileInfo(source).fileName();
        if (shown.isEmpty())
            shown = source;
    }
    // "web" makes the source identify as a webcam, which is what it stands in for.
    return QStringLiteral("Virtual webcam (%1)").arg(shown);
}

QVariantList build(const DeviceFolder &folder, const CapabilityQuery &query,
                   const QString &fileSource)
{
    QVariantList list;
    const QDir dir(folder.path());
    for (const QString &name : folder.videoNodeNames()) {
        const int number = videoNodeNumber(name);
        if (number >= FileSourceDeviceIndex) {
            // Such a node would be confused with the file source; the kernel never makes one.
            qCWarning(lcDevicewatch) << "Skipping" << name << "(index reserved)";
            continue;
        }
        const auto caps = query.query(dir.filePath(name));
        if (!caps || !isVideoCapture(*caps))
            continue;
        const QString display = caps->card.isEmpty() ? name : caps->card;
        list.append(entry(display, number));
    }
    if (!fileSource.trimmed().isEmpty())
        list.append(entry(fileSourceName(fileSource.trimmed()), FileSourceDeviceIndex));
    return list;
}

} // namespace DeviceList
