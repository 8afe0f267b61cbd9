#pragma once
#include "imaging/postprocessing.h"
#include "preview/previewrequest.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QMutex>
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
// Ahead of playback, further pictures are decoded on a pool of reader threads (readAhead()),
// into the same cache; the cache is guarded by a lock so the interface thread can look pictures
// up directly (cachedPicture()) and playback never waits for the loader thread.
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
    qsizetype cacheTotal() const;
    qsizetype cacheMax() const;
    int cacheCount() const;
    QStringList cacheKeys() const;
    // Any thread: the cached picture of `key` (null when absent), made the most recently used.
    QImage cachedPicture(const QString &key) const;
    // Any thread: whether `key` is cached, without touching its place in the order of use.
    bool isCached(const QString &key) const;

    // Any thread: decodes `request` on a reader thread into the cache and then reports
    // readAheadDone(frame, generation, ok). Nothing is reported for a request cancelled before
    // it started; one cancelled while it ran reports with its old generation and stores nothing.
    // Requests with filters are not read ahead (the filters keep state of their own).
    void readAhead(const PreviewRequest &request, int frame, quint64 generation);
    // Any thread: requests of generations other than `generation` are dropped.
    void cancelReadAhead(quint64 generation);
    int readerThreads() const { return m_readers.maxThreadCount(); }
    // Blocks until the reader threads are idle (tests, shutdown).
    void waitForReaders();
    // Blocks until queued disk-cache files are written.
    void waitForDiskWrites();
    // Writes the disk-cache copy of a large picture just written at `source` (recorded by
    // `stamp`) from `picture`, on the calling thread; nothing for a small picture or where the
    // project's cache folder is not its own.
    static void keepReducedCopy(const QString &source, const QByteArray &stamp,
                                const QImage &picture);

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
    void readAheadDone(int frame, quint64 generation, bool ok);
    // After every clearCache() call, emptied or not.
    void cacheCleared();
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
    void clearEntries(const QString &remkey);

    // Stores `picture` under `key`; false when it is larger than the whole budget.
    bool store(const QString &key, const QImage &picture);

    mutable QMutex m_cacheLock; // guards m_cache: the loader, the readers and the item use it
    QCache<QString, QImage> m_cache;
    QThreadPool m_readers;
    std::atomic<quint64> m_readGeneration{1};
    ImLightEq m_lightEq;
    QThreadPool m_diskWriter;
    static constexpr int kMaxPendingWrites = 2;
    std::atomic<int> m_pendingWrites{0};
    static std::atomic<bool> s_diskCacheEnabled;
};
