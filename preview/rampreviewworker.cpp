#include "preview/rampreviewworker.h"

#include "core/ov.h"
#include "imaging/jpegwriter.h"
#include "imaging/picturereader.h"
#include "imaging/picturescaler.h"
#include "imaging/scaledjpeg.h"
#include "preview/diskcachestamp.h"
#include "preview/previewproxies.h"
#include "preview/readahead.h"
#include "project/currentproject.h"
#include "project/projectlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRamPreview, "zv.preview")

namespace
{
constexpr int kWriterNice = 10;
}

std::atomic<bool> RamPreviewWorker::s_diskCacheEnabled{true};

namespace
{

QString sourceFolder(const CurrentProject::Folders &f, int folder)
{
    if (folder == -1)
        return f.background;
    return folder == 0 ? f.reference : f.captured;
}

// Disk-cache copies are small; anything much larger in the folder was not written by us.
constexpr qint64 kMaxCopyBytes = 32 * 1024 * 1024;

QString diskCacheFolder(const CurrentProject::Folders &f)
{
    return f.content.isEmpty() ? QString() : QDir(f.content).filePath(QStringLiteral("tmp/cache"));
}

// The cache folder is read, written and pruned only while it is the project's own: a "tmp" or
// "tmp/cache" that is a link (a project unpacked from an archive can carry one to anywhere)
// would have copies written, and files taken for old copies deleted, wherever it leads.
bool isOwnCacheFolder(const QString &folder, const QString &content)
{
    if (folder.isEmpty())
        return false;
    if (ProjectLayout::isOwnFolder(folder, content))
        return true;
    qCDebug(lcRamPreview).noquote()
        << "RamPreview: not using the disk cache" << folder << "- it leads out of the project";
    return false;
}

// Writes `data` to `path` under a temporary name in the same folder and renames it into place.
bool writeWhole(const QString &path, const QByteArray &data)
{
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush())
        return false;
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace

RamPreviewWorker::RamPreviewWorker(QObject *parent) : QObject(parent)
{
    m_cache.setMaxCost(kCaptureCacheMax);
    m_diskWriter.setMaxThreadCount(1);
    m_readers.setMaxThreadCount(ReadAhead::loaderThreads(QThread::idealThreadCount()));
    m_readers.setObjectName(QStringLiteral("RamPreview reader"));
    connect(&m_lightEq, &ImLightEq::message, this, &RamPreviewWorker::message);
}

RamPreviewWorker::~RamPreviewWorker()
{
    cancelReadAhead(0);
    m_readers.waitForDone();
    m_diskWriter.waitForDone();
    m_cache.clear();
}

bool RamPreviewWorker::diskCacheEnabled()
{
    return s_diskCacheEnabled.load();
}

void RamPreviewWorker::setDiskCacheEnabled(bool on)
{
    s_diskCacheEnabled.store(on);
}

void RamPreviewWorker::waitForDiskWrites()
{
    m_diskWriter.waitForDone();
}

qsizetype RamPreviewWorker::cacheTotal() const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.totalCost();
}

qsizetype RamPreviewWorker::cacheMax() const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.maxCost();
}

int RamPreviewWorker::cacheCount() const
{
    QMutexLocker lock(&m_cacheLock);
    return int(m_cache.count());
}

QStringList RamPreviewWorker::cacheKeys() const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.keys();
}

QImage RamPreviewWorker::cachedPicture(const QString &key) const
{
    QMutexLocker lock(&m_cacheLock);
    const QImage *hit = m_cache.object(key);
    return hit ? *hit : QImage();
}

bool RamPreviewWorker::isCached(const QString &key) const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.contains(key);
}

void RamPreviewWorker::waitForReaders()
{
    m_readers.waitForDone();
}

void RamPreviewWorker::cancelReadAhead(quint64 generation)
{
    m_readGeneration.store(generation);
    // Requests not yet started are simply dropped; the ones running see the new generation
    // when they end and store nothing.
    m_readers.clear();
}

void RamPreviewWorker::readAhead(const PreviewRequest &request, int frame, quint64 generation)
{
    if (request.processed() || request.name.isEmpty())
        return;
    m_readers.start([this, request, frame, generation] {
        if (m_readGeneration.load() != generation) {
            emit readAheadDone(frame, generation, false);
            return;
        }
        const QString key = request.cacheKey();
        bool ok = isCached(key);
        if (!ok) {
            const QImage picture = load(request, false);
            ok = !picture.isNull() && m_readGeneration.load() == generation && store(key, picture);
        }
        emit readAheadDone(frame, generation, ok);
    });
}

bool RamPreviewWorker::store(const QString &key, const QImage &picture)
{
    {
        QMutexLocker lock(&m_cacheLock);
        if (!m_cache.insert(key, new QImage(picture), picture.sizeInBytes()))
            return false;
    }
    reportUsage();
    return true;
}

void RamPreviewWorker::requestImage(const QString &imageName, qreal scaleFactor,
                                    const QList<int> &params, const QVariantMap &setts)
{
    requestImages(QStringList{imageName}, scaleFactor, params, setts);
}

void RamPreviewWorker::requestImages(const QStringList &names, qreal scaleFactor,
                                     const QList<int> &params, const QVariantMap &setts)
{
    bool announced = false;
    QImage picture;
    QList<QImage> layers;
    const PreviewRequest base = PreviewRequest::fromParams(QString(), scaleFactor, params, setts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        PreviewRequest r = base;
        r.name = names.at(i);
        // Only the picture on show is forced; the others are served from the cache as usual.
        r.force = base.force && i == 0;
        QImage got = r.name.isEmpty() ? QImage() : fetch(r, i == 0, &announced);
        if (i == 0)
            picture = got;
        else
            layers.append(got);
    }
    emit finishedInThread(picture, layers);
    emit setCaching(false);
}

QImage RamPreviewWorker::fetch(const PreviewRequest &request, bool mainPicture, bool *announced)
{
    const QString key = request.cacheKey();
    if (!request.force) {
        const QImage hit = cachedPicture(key);
        if (!hit.isNull())
            return hit;
    }
    if (!*announced) {
        *announced = true;
        emit setCaching(true);
    }
    QImage picture = load(request, mainPicture);
    if (picture.isNull())
        return {};
    if (!store(key, picture)) {
        // Larger than the whole budget: shown, but not kept.
        qCDebug(lcRamPreview).noquote() << "Failed to store " << ('"' + key + '"');
    }
    return picture;
}

QImage RamPreviewWorker::load(const PreviewRequest &r, bool mainPicture)
{
    using namespace PreviewGeometry;
    if (!isBareName(r.name)) {
        // Names come from the project file: one that leads out of its folder is not a frame.
        qCDebug(lcRamPreview).noquote()
            << "RamPreview: refusing picture name" << ('"' + r.name + '"');
        return {};
    }
    const CurrentProject::Folders folders = CurrentProject::folders();
    const QString dir = sourceFolder(folders, r.folder);
    const QString path = dir.isEmpty() ? QString() : QDir(dir).filePath(r.name);
    const QFileInfo source(path);
    if (path.isEmpty() || !source.isFile()) {
        qCDebug(lcRamPreview).noquote()
            << QStringLiteral("RamPreview: Failed to load image \"%1\"").arg(path);
        return {};
    }

    // What a cached copy must have been made from: the source as it stands before it is read,
    // so a source replaced during the read makes the copy count as stale, never the reverse.
    const QByteArray stamp = DiskCacheStamp::of(source);
    const PictureFile sourceFile(path);
    QSize full = sourceFile.size();
    const bool diskOn = diskCacheEnabled();
    const QString cacheDir = diskCacheFolder(folders);
    // Looked at only where a copy is read or written (large pictures).
    auto cacheUsable = [&] { return isOwnCacheFolder(cacheDir, folders.content); };
    QImage decoded;
    bool fromDisk = false;
    if (full.isValid() && !r.force) {
        // A frame captured in this session: its display-size copy is already in memory.
        decoded = PreviewProxies::find(path, stamp, framing(full, r).scaled);
        fromDisk = !decoded.isNull();
    }
    if (!fromDisk && full.isValid() && isLarge(full) && diskOn && !r.force && cacheUsable()) {
        // A cached copy counts only when it was made from the source as it is now: same size,
        // same modification time (a date newer than the source's proves nothing: a replaced
        // source may carry an older date).
        const QFileInfo cached(QDir(cacheDir).filePath(diskCacheName(r.name, full)));
        QFile copy(cached.filePath());
        if (cached.isFile() && !cached.isSymLink() && cached.size() <= kMaxCopyBytes &&
            copy.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = copy.readAll();
            copy.close();
            if (DiskCacheStamp::read(bytes) == stamp) {
                const QSize fitted = framing(full, r).scaled;
                decoded = ScaledJpeg::decode(bytes, fitted, nullptr, QImage::Format_RGB888,
                                             ScaledJpeg::Dct::Fast);
                fromDisk = !decoded.isNull();
                if (!fromDisk)
                    QFile::remove(cached.filePath());
            }
        }
    }
    if (!fromDisk) {
        // Decode only at the size on show; the reduced copy for the disk cache is made by the
        // writer thread, from this picture when it is large enough, else by its own decode.
        const QSize fitted = full.isValid() ? framing(full, r).scaled : QSize();
        QString error;
        decoded = sourceFile.read(fitted, &error);
        if (decoded.isNull()) {
            qCDebug(lcRamPreview).noquote()
                << QStringLiteral("RamPreview: Failed to load image \"%1\"").arg(path) << error;
            return {};
        }
        if (!full.isValid())
            full = decoded.size();
        if (isLarge(full) && cacheUsable()) {
            const QSize small = reduced(full, r.policy);
            const bool enough =
                decoded.width() >= small.width() && decoded.height() >= small.height();
            scheduleDiskWrite({path, stamp, enough ? decoded : QImage(), small, cacheDir,
                               folders.content, r.name, full});
        }
    }
    if (!diskOn) {
        setDiskCacheEnabled(true);
        qCDebug(lcRamPreview) << "Will use disk cache next time";
    }

    const QSize target = r.target(full);
    // The part an export keeps, fitted to the target; without an export crop, the whole picture.
    const Framing frame = framing(full, r);
    if (r.scaleFactor > 0 && mainPicture) {
        const QSize reported = frame.cut ? frame.shown.size() : target;
        emit imageSizeChanged(reported.width(), reported.height());
    }
    QImage picture = scalePicture(decoded, frame.scaled);
    decoded = QImage(); // the picture alone holds its pixels, so marking it below copies nothing
    if (picture.isNull())
        return {};
    if (frame.cut) {
        // Where the export pads, the margins stay transparent, as in the exported files.
        if (!picture.rect().contains(frame.shown) &&
            picture.format() != QImage::Format_ARGB32_Premultiplied)
            picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture = picture.copy(frame.shown);
    }

    // Crop to the frame area.
    const int w = std::min(picture.width(), r.cropWidth);
    const qreal croppedCoef = picture.width() > 0 ? qreal(w) / picture.width() : -1.0;
    if (r.policy != Ov::ScaleByWidth && r.policy != Ov::ScaleByHeight) {
        const int left = std::max(0, int((picture.width() - r.cropWidth) * 0.5));
        const int top = std::max(0, int((picture.height() - r.cropHeight) * 0.5));
        const int h = std::min(picture.height(), r.cropHeight);
        if (mainPicture)
            emit proportionChanged(w >= 1 ? qreal(h) / w : 1.0);
        if (w != picture.width() || h != picture.height())
            picture = picture.copy(left, top, w, h);
    }

    if (r.processed()) {
        m_lightEq.setBackgroundDir(folders.background);
        picture = applyPostProcessing(m_lightEq, picture, r.settings, 1.0);
    }
    // Opaque pictures are kept in 24 bits: a quarter less memory than 32-bit for about the same
    // painting cost. Pictures with alpha are kept premultiplied, the form that paints fastest.
    if (picture.hasAlphaChannel()) {
        if (picture.format() != QImage::Format_ARGB32_Premultiplied)
            picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (picture.format() != QImage::Format_RGB888) {
        picture = picture.convertToFormat(QImage::Format_RGB888);
    }

    const qreal scale = r.scaleFactor > 0  ? r.scaleFactor
                        : frame.cut        ? qreal(frame.scaled.width()) / std::max(1, full.width())
                        : full.width() > 0 ? qreal(picture.width()) / full.width()
                                           : 1.0;
    picture.setText(QStringLiteral("store"), storeText(scale, croppedCoef, full, target));
    return picture;
}

void RamPreviewWorker::scheduleDiskWrite(const DiskCopy &copy)
{
    // Copies are a convenience, not a duty: while the writer is behind, further copies are
    // skipped (and written on a later load) rather than queued, so memory stays bounded.
    if (m_pendingWrites.load() >= kMaxPendingWrites)
        return;
    ++m_pendingWrites;
    m_diskWriter.start([this, copy] {
        // A smaller share of the processor: the copies must not slow the pictures on show.
        // (Not the idle class, which would starve them whenever anything else runs.)
        setpriority(PRIO_PROCESS, id_t(gettid()), kWriterNice);
        writeDiskCopy(copy);
        --m_pendingWrites;
    });
}

void RamPreviewWorker::keepReducedCopy(const QString &source, const QByteArray &stamp,
                                       const QImage &picture)
{
    const QSize full = picture.size();
    if (picture.isNull() || !PreviewGeometry::isLarge(full))
        return;
    const CurrentProject::Folders folders = CurrentProject::folders();
    const QString folder = diskCacheFolder(folders);
    if (!isOwnCacheFolder(folder, folders.content))
        return;
    writeDiskCopy({source, stamp, picture, PreviewGeometry::reduced(full, Ov::ScaleToFit), folder,
                   folders.content, QFileInfo(source).fileName(), full});
}

void RamPreviewWorker::writeDiskCopy(const DiskCopy &c)
{
    const QImage from =
        c.decoded.isNull() ? PictureReader::read(c.source, c.reducedSize) : c.decoded;
    const QImage small = scalePicture(from, c.reducedSize);
    const QByteArray jpeg = DiskCacheStamp::attach(JpegWriter::encode(small, 80), c.stamp);
    // Checked again here, just before the folder is made, written and pruned: the folder may
    // have changed since the request.
    if (jpeg.isEmpty() || !isOwnCacheFolder(c.folder, c.content) || !QDir().mkpath(c.folder))
        return;
    const QString fileName = PreviewGeometry::diskCacheName(c.name, c.full);
    if (!writeWhole(QDir(c.folder).filePath(fileName), jpeg)) {
        qCDebug(lcRamPreview) << "Cannot write disk cache file" << fileName;
        return;
    }
    // A source replaced by one of another size leaves its old copy behind: drop it.
    const QStringList present = QDir(c.folder).entryList(QDir::Files);
    for (const QString &other : present) {
        if (other != fileName && PreviewGeometry::isDiskCacheVariant(other, c.name))
            QFile::remove(QDir(c.folder).filePath(other));
    }
}

void RamPreviewWorker::reportUsage()
{
    qreal used = 0;
    {
        QMutexLocker lock(&m_cacheLock);
        used = m_cache.maxCost() > 0
                   ? qreal(float(m_cache.totalCost()) / float(m_cache.maxCost()) * 100.0f)
                   : 0.0;
    }
    emit cacheUsedPercentChanged(used == 0.0 ? 0.2 : used);
}

void RamPreviewWorker::clearCache(const QString &remkey)
{
    clearEntries(remkey);
    emit cacheCleared();
}

void RamPreviewWorker::clearEntries(const QString &remkey)
{
    {
        QMutexLocker lock(&m_cacheLock);
        if (m_cache.isEmpty())
            return;
        if (remkey.isEmpty()) {
            m_cache.clear();
            lock.unlock();
            emit cacheUsedPercentChanged(0);
            return;
        }
        const QStringList keys = m_cache.keys();
        for (const QString &key : keys) {
            const QString base = PreviewRequest::baseKeyOf(key);
            if ((base.startsWith(QLatin1String("filter_")) || base == remkey) &&
                !m_cache.remove(key))
                qCDebug(lcRamPreview).noquote()
                    << QStringLiteral("RamPreviewWorker::clearCache failed to remove %1").arg(key);
        }
    }
    reportUsage();
}

void RamPreviewWorker::setCacheMax(int mx, bool sendSignal)
{
    {
        QMutexLocker lock(&m_cacheLock);
        m_cache.setMaxCost(std::max(0, mx));
    }
    if (sendSignal)
        emit cacheMaxInBytesChanged(int(cacheMax()));
    reportUsage();
}
