/*
 * Decodes a preview request from the item's integer list and derives from it the cache key, the
 * size to fit into, and the framing of an export crop. PreviewGeometry holds the size rules shared
 * with the caches: fitting by policy, reducing large pictures, disk-cache file names and the text
 * reported back.
 */
#include "preview/previewrequest.h"

#include "core/ov.h"
#include "imaging/exportframing.h"

#include <QRegularExpression>

#include <cmath>

PreviewRequest PreviewRequest::fromParams(const QString &name, qreal scaleFactor,
                                          const QList<int> &params, const QVariantMap &settings)
{
    PreviewRequest r;
    r.name = name;
    r.scaleFactor = scaleFactor;
    r.settings = settings;
    // A list too short for an index leaves that field at its default.
    auto at = [&params](int i, int fallback) {
        return i < params.size() ? params.at(i) : fallback;
    };
    r.cropWidth = at(1, r.cropWidth);
    r.cropHeight = at(2, r.cropHeight);
    // Only the value 1 switches this on; any other number leaves it off.
    r.postProcess = at(4, 0) == 1;
    r.folder = at(5, r.folder);
    r.targetWidth = at(6, r.targetWidth);
    r.targetHeight = at(7, r.targetHeight);
    r.force = at(8, 0) == 1;
    r.policy = at(9, Ov::ScaleToFit);
    const QSize exportCrop(at(10, 0), at(11, 0));
    // Both sides must be positive for an export crop to be set.
    if (!exportCrop.isEmpty())
        r.exportCrop = exportCrop;
    return r;
}

QSize PreviewRequest::target(QSize full) const
{
    // A positive scale factor wins over the target size, truncating: 4000 x 3000 at 0.25 gives
    // 1000 x 750.
    return scaleFactor > 0
               ? QSize(int(full.width() * scaleFactor), int(full.height() * scaleFactor))
               : QSize(targetWidth, targetHeight);
}

QString PreviewRequest::baseKey() const
{
    return processed() ? QStringLiteral("filter_") + name : name;
}

QString PreviewRequest::cacheKey() const
{
    const QString size = scaleFactor > 0
                             ? QStringLiteral("s%1").arg(scaleFactor, 0, 'g', 12)
                             : QStringLiteral("%1x%2").arg(targetWidth).arg(targetHeight);
    // For "a.jpg" at 640 x 360 with default fields the key is
    // "a.jpg/640x360;c12000x12000;p0;f1;k-1x-1", since an unset export crop is QSize(-1, -1).
    return QStringLiteral("%1/%2;c%3x%4;p%5;f%6;k%7x%8")
        .arg(baseKey(), size)
        .arg(cropWidth)
        .arg(cropHeight)
        .arg(policy)
        .arg(folder)
        .arg(exportCrop.width())
        .arg(exportCrop.height());
}

QString PreviewRequest::baseKeyOf(const QString &cacheKey)
{
    const qsizetype slash = cacheKey.indexOf(QLatin1Char('/'));
    return slash < 0 ? cacheKey : cacheKey.left(slash);
}

namespace PreviewGeometry
{

bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

QSize fitBy(QSize picture, QSize box, int policy)
{
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    QSize out;
    // By height, 4000 x 3000 into a box 864 high gives 1152 x 864, whatever the box's width.
    if (policy == Ov::ScaleByHeight)
        out = QSize(int(std::lround(double(picture.width()) * box.height() / picture.height())),
                    box.height());
    else if (policy == Ov::ScaleByWidth)
        out = QSize(box.width(),
                    int(std::lround(double(picture.height()) * box.width() / picture.width())));
    else
        out = picture.scaled(box, Qt::KeepAspectRatio);
    // A 10000 x 1 picture fitted into 100 x 100 scales to 100 x 0, which this lifts to 100 x 1.
    return out.expandedTo(QSize(1, 1));
}

bool isLarge(QSize full)
{
    return full.width() > kMaxStoredWidth || full.height() > kMaxStoredHeight;
}

QSize reduced(QSize full, int policy)
{
    // 6000 x 4000 fitted to the stored box becomes 1296 x 864.
    return isLarge(full) ? fitBy(full, QSize(kMaxStoredWidth, kMaxStoredHeight), policy) : full;
}

Framing framing(QSize full, const PreviewRequest &r)
{
    Framing f;
    const QSize target = r.target(full);
    const QRect kept = ExportFraming::keptRect(full, r.exportCrop);
    // With no export crop, or one that keeps the whole picture, the whole picture is fitted and
    // kept.
    if (full.isEmpty() || r.exportCrop.isEmpty() || kept == QRect(QPoint(0, 0), full)) {
        f.scaled = fitBy(full, target, r.policy);
        f.shown = QRect(QPoint(0, 0), f.scaled);
        return f;
    }
    const QSize shown = r.scaleFactor > 0 ? QSize(std::max(1, int(kept.width() * r.scaleFactor)),
                                                  std::max(1, int(kept.height() * r.scaleFactor)))
                                          : fitBy(kept.size(), target, r.policy);
    // The scale the kept part got is applied to the whole picture, so the kept part lands exactly
    // on `shown` inside it.
    const double sx = double(shown.width()) / kept.width();
    const double sy = double(shown.height()) / kept.height();
    f.scaled = QSize(std::max(1, int(std::lround(full.width() * sx))),
                     std::max(1, int(std::lround(full.height() * sy))));
    // Kept 3000 x 2000 at (500, 500) of 4000 x 3000 with a 600 x 400 target: sx = sy = 0.2, scaled
    // 800 x 600, shown (100, 100, 600, 400).
    f.shown = QRect(int(std::lround(kept.x() * sx)), int(std::lround(kept.y() * sy)), shown.width(),
                    shown.height());
    f.cut = true;
    return f;
}

QString diskCacheName(const QString &name, QSize full)
{
    return QStringLiteral("%1_@%2x%3.jpg").arg(name).arg(full.width()).arg(full.height());
}

bool isDiskCacheVariant(const QString &fileName, const QString &name)
{
    const QString prefix = name + QStringLiteral("_@");
    const QString suffix = QStringLiteral(".jpg");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix) ||
        fileName.size() <= prefix.size() + suffix.size())
        return false;
    // Compiled once; between prefix and suffix only digits, "x", digits are accepted.
    static const QRegularExpression size(QStringLiteral("^[0-9]+x[0-9]+$"));
    return size.match(fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size()))
        .hasMatch();
}

QString storeText(qreal scale, qreal croppedCoef, QSize full, QSize target)
{
    // Six significant digits, so one third is written 0.333333.
    auto g6 = [](double v) { return QString::number(v, 'g', 6); };
    return QStringList{g6(scale),         g6(croppedCoef),    g6(full.width()),
                       g6(full.height()), g6(target.width()), g6(target.height())}
        .join(QLatin1Char(';'));
}

} // namespace PreviewGeometry
