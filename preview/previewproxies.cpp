/*
 * Keeps display-size copies of captured pictures in a process-wide, mutex-guarded cache keyed by
 * absolute path. Each copy is tagged with the disk-cache stamp of its file, so find() serves it
 * only while that stamp matches and the copy is large enough. keep() also passes the full picture
 * and stamp to the RAM preview worker.
 */
#include "preview/previewproxies.h"

#include "core/ov.h"
#include "imaging/picturescaler.h"
#include "preview/diskcachestamp.h"
#include "preview/previewrequest.h"
#include "preview/rampreviewworker.h"
#include "project/currentproject.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace PreviewProxies
{

namespace
{
struct Proxy {
    QByteArray stamp;
    QImage picture;
};

struct Store {
    QMutex lock;
    QSize display;
    // Each copy costs its size in bytes, so at most kMaxBytes of pixels are held and the least
    // recently used copies make room.
    QCache<QString, Proxy> copies{kMaxBytes};
};

Store &store()
{
    // A function-local static is built once, on first use, even when first called from several
    // threads.
    static Store s;
    return s;
}
} // namespace

void setDisplaySize(QSize size)
{
    Store &s = store();
    QMutexLocker lock(&s.lock);
    s.display = size;
}

QSize displaySize()
{
    Store &s = store();
    QMutexLocker lock(&s.lock);
    return s.display;
}

void keep(const QString &path, const QImage &picture)
{
    const CurrentProject::Folders folders = CurrentProject::folders();
    const QFileInfo file(path);
    // Only files lying directly in the project's captured folder are kept.
    if (picture.isNull() || folders.captured.isEmpty() || !file.isFile() ||
        QDir(file.absolutePath()).absolutePath() != QDir(folders.captured).absolutePath())
        return;
    const QByteArray stamp = DiskCacheStamp::of(file);
    const QSize display = displaySize();
    if (display.isValid() && !display.isEmpty()) {
        const QSize fitted = PreviewGeometry::fitBy(picture.size(), display, Ov::ScaleToFit);
        QImage copy = scalePicture(picture, fitted);
        // Three bytes a pixel instead of four: a 1280 x 720 copy takes 2,764,800 bytes rather than
        // 3,686,400.
        if (!copy.hasAlphaChannel() && copy.format() != QImage::Format_RGB888)
            copy = copy.convertToFormat(QImage::Format_RGB888);
        if (!copy.isNull()) {
            Store &s = store();
            QMutexLocker lock(&s.lock);
            // QCache takes ownership of the Proxy, and one costing more than the whole budget is
            // deleted instead of stored.
            s.copies.insert(file.absoluteFilePath(), new Proxy{stamp, copy}, copy.sizeInBytes());
        }
    }
    // Runs even when no display size is set, so the reduced copy is made without a memory copy.
    RamPreviewWorker::keepReducedCopy(file.absoluteFilePath(), stamp, picture);
}

QImage find(const QString &path, const QByteArray &stamp, QSize atLeast)
{
    Store &s = store();
    QMutexLocker lock(&s.lock);
    const Proxy *p = s.copies.object(QFileInfo(path).absoluteFilePath());
    // A stale stamp or a copy that is too small gives a null picture and leaves the entry in
    // place.
    if (!p || p->stamp != stamp || p->picture.width() < atLeast.width() ||
        p->picture.height() < atLeast.height())
        return {};
    return p->picture;
}

int count()
{
    Store &s = store();
    QMutexLocker lock(&s.lock);
    return int(s.copies.count());
}

void clear()
{
    Store &s = store();
    QMutexLocker lock(&s.lock);
    s.copies.clear();
}

} // namespace PreviewProxies
