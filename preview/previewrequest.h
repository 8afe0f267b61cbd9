#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

// One picture request of the RAM preview, decoded from the integer list the item sends
// (smooth, crop width, crop height, mirrored, processed, source folder, target width, target
// height, forced, scale policy, and optionally the export crop's width and height), together
// with the geometry rules every load follows. Plain values: built on the interface thread, read
// on the loader thread.
struct PreviewRequest {
    QString name;
    qreal scaleFactor = 0;
    int cropWidth = 12000;
    int cropHeight = 12000;
    bool postProcess = false;
    int folder = 1; // -1 backgrounds, 0 reference pictures, anything else captured pictures
    int targetWidth = 100;
    int targetHeight = 100;
    bool force = false;
    int policy = 0; // Ov::ScalePolicy
    // The part of the full picture an export keeps (ExportFraming): the picture on show is that
    // part, fitted to the target. Empty: the whole picture.
    QSize exportCrop;
    QVariantMap settings;

    static PreviewRequest fromParams(const QString &name, qreal scaleFactor,
                                     const QList<int> &params, const QVariantMap &settings);

    bool processed() const { return postProcess && !settings.isEmpty(); }
    // The size the picture is fitted into: the full size times the scale factor when there is
    // one, else the target width and height.
    QSize target(QSize full) const;
    // The name the interface clears by: the file name, "filter_" + name for processed pictures.
    QString baseKey() const;
    // The memory-cache key: the base key and the geometry the picture was made for, so a
    // picture of another size or crop is never served. File names hold no "/", so the base key
    // is everything before the first one.
    QString cacheKey() const;
    static QString baseKeyOf(const QString &cacheKey);
};

namespace PreviewGeometry
{

// Large pictures are reduced once to fit this box, in memory and in the disk cache.
inline constexpr int kMaxStoredWidth = 1536;
inline constexpr int kMaxStoredHeight = 864;

// A name that stays inside its folder: not empty, no "/", not "." or "..".
bool isBareName(const QString &name);

// `picture` scaled into `box` by an Ov::ScalePolicy: by height, by width, or to fit keeping the
// aspect ratio. Never smaller than 1 x 1 for a non-empty picture.
QSize fitBy(QSize picture, QSize box, int policy);

// The size a large picture is reduced to (the picture itself when it is not large).
QSize reduced(QSize full, int policy);
bool isLarge(QSize full);

// The disk-cache file name of a picture: name + "_@WxH.jpg" with the full size.
QString diskCacheName(const QString &name, QSize full);
// True when `fileName` is a disk-cache file of `name` (any full size).
bool isDiskCacheVariant(const QString &fileName, const QString &name);

// How a picture of `full` size is shown for a request: the whole picture scaled to `scaled`,
// of which the rectangle `shown` (in the scaled picture's pixels) is kept. With an export crop
// that cuts or pads the picture (`cut`), the kept part is what is fitted into the target and the
// rectangle may reach past the scaled picture where the export pads; otherwise the whole picture
// is fitted and kept.
struct Framing {
    QSize scaled;
    QRect shown;
    bool cut = false;
};
Framing framing(QSize full, const PreviewRequest &request);

// The "store" text read back by the item: scale; cropped coefficient; full width; full height;
// target width; target height.
QString storeText(qreal scale, qreal croppedCoef, QSize full, QSize target);

} // namespace PreviewGeometry
