#pragma once
#include "imaging/postprocessing.h"
#include "preview/previewrequest.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariantMap>

#include <atomic>

// Loads frame pictures for one RAM preview item on a thread of its own: fits them to the
// preview's size, crops them to the frame area, runs the post-processing filters when asked,
// and keeps the results in a least-recently-used memory cache with a byte budget. Large
// photographs are also kept on disk as reduced copies in the project's "tmp/cache" folder, so
// reopening a project of big pictures reads small files. A copy records the size and
// modification time of the source it was made from and counts only while they still match; the
// folder is used only while it is the project's own (no link on the way).
//
// Contract: the object lives in its loader thread and every slot runs there, one at a time.
// Every request ends with finishedInThread() (a null picture when the picture could not be had)
// followed by setCaching(false), so the item always learns that it may ask again. Results leave
// only by signal; the item connects them queued. Disk-cache files are written by a helper
// thread of this object so the loader is not held up by encoding; they are written whole under
// a temporary name and renamed, so a reader never sees half a file.
class RamPreviewWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kCaptureCacheMax = 155520000;

    explicit RamPreviewWorker(QObject *parent = nullptr);
    ~RamPreviewWorker() override;

    // Process-wide: cleared by an item that wants its current picture read from the source
    // again; the next successful load sets it again.
    static bool diskCacheEnabled();
    static void setDiskCacheEnabled(bool on);

    // Cache figures, for the owner's thread checks and for tests that drive the worker directly.
    qsizetype cacheTotal() const { return m_cache.totalCost(); }
    qsizetype cacheMax() const { return m_cache.maxCost(); }
    int cacheCount() const { return int(m_cache.count()); }
    QStringList cacheKeys() const { return m_cache.keys(); }
    // Blocks until queued disk-cache files are written.
    void waitForDiskWrites();

public slots:
    void requestImage(const QString &imageName, qreal scaleFactor, const QList<int> &params,
                      const QVariantMap &setts);
    // The first name is the picture on show; the others (onion-skin frames, the picture to blend
    // with) are fetched with the same geometry and delivered alongside, null where missing.
    void requestImages(const QStringList &names, qreal scaleFactor, const QList<int> &params,
                       const QVariantMap &setts);
    // Empty: everything. A name: that picture in every geometry, and every processed picture.
    void clearCache(const QString &remkey);
    void setCacheMax(int mx, bool sendSignal);
    void setCacheMaxInBytes(int cmax) { setCacheMax(cmax, false); }
    void process() {}

signals:
    void setCaching(bool caching);
    void finishedInThread(const QImage &picture, const QList<QImage> &layers);
    void cacheUsedPercentChanged(qreal percent);
    void imageSizeChanged(int width, int height);
    void proportionChanged(qreal proportion);
    void cacheMaxInBytesChanged(int max);
    // Ov::MessageTypes level and text for the message list.
    void message(int type, const QString &text);

private:
    QImage fetch(const PreviewRequest &request, bool mainPicture, bool *announced);
    QImage load(const PreviewRequest &request, bool mainPicture);
    // One reduced copy to write: of `source` (as recorded by `stamp`), into `folder`, which must
    // stay inside the project's `content` folder. `decoded` may be null: the writer then
    // decodes `source` itself.
    struct DiskCopy {
        QString source;
        QByteArray stamp;
        QImage decoded;
        QSize reducedSize;
        QString folder;
        QString content;
        QString name;
        QSize full;
    };
    void scheduleDiskWrite(const DiskCopy &copy);
    // Runs on the disk-writer thread; touches nothing of this object but the counter.
    static void writeDiskCopy(const DiskCopy &copy);
    void reportUsage();

    QCache<QString, QImage> m_cache;
    ImLightEq m_lightEq;
    QThreadPool m_diskWriter;
    static constexpr int kMaxPendingWrites = 2;
    std::atomic<int> m_pendingWrites{0};
    static std::atomic<bool> s_diskCacheEnabled;
};
