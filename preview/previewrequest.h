#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

// One picture request of the RAM preview, decoded from the ten-integer list the item sends
// (smooth, crop width, crop height, mirrored, processed, source folder, target width, target
// height, forced, scale policy), together with the geometry rules every load follows. Plain
// values: built on the interface thread, read on the loader thread.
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
    QVariantMap settings;

    static PreviewRequest fromParams(const QString &name, qreal scaleFactor,
                                     const QList<int> &params, const QVariantMap &settings);

    bool processed() const { return postProcess && !settings.isEmpty(); }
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

// The "store" text read back by the item: scale; cropped coefficient; full width; full height;
// target width; target height.
QString storeText(qreal scale, qreal croppedCoef, QSize full, QSize target);

} // namespace PreviewGeometry
