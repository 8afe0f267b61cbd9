#include "app/projectpictureprovider.h"

#include "imaging/picturereader.h"
#include "project/projectlayout.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRunnable>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcProjectPictures, "zv.projectpictures")

namespace
{

// Decodes on a pool thread and hands the picture to its response by a queued signal: a
// response the engine deletes first (a delegate scrolled away) simply never hears of it.
class PictureTask : public QObject, public QRunnable
{
    Q_OBJECT
public:
    PictureTask(QString path, QSize requestedSize, std::shared_ptr<std::atomic_bool> cancelled)
        : m_path(std::move(path)), m_requestedSize(requestedSize), m_cancelled(std::move(cancelled))
    {
        setAutoDelete(true);
    }

    void run() override
    {
        if (m_cancelled->load())
            return;
        QString error;
        const QImage image = ProjectPictureProvider::load(m_path, m_requestedSize, &error);
        if (!error.isEmpty() && !m_path.isEmpty())
            qCInfo(lcProjectPictures).noquote() << "Not shown:" << m_path << '-' << error;
        emit done(image);
    }

signals:
    void done(const QImage &image);

private:
    QString m_path;
    QSize m_requestedSize;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

class PictureResponse : public QQuickImageResponse
{
    Q_OBJECT
public:
    PictureResponse(const QString &path, QSize requestedSize, QThreadPool *pool)
    {
        auto *task = new PictureTask(path, requestedSize, m_cancelled);
        connect(task, &PictureTask::done, this, &PictureResponse::take, Qt::QueuedConnection);
        pool->start(task);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    // A request nobody waits for any more is skipped when its turn comes.
    void cancel() override { m_cancelled->store(true); }

private:
    void take(const QImage &image)
    {
        m_image = image;
        emit finished();
    }

    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    QImage m_image;
};

} // namespace

ProjectPictureProvider::ProjectPictureProvider()
{
    // Two decodes at a time: enough to fill a timeline quickly, and with pictures bounded by the
    // reader's pixel limit, a bounded amount of memory.
    m_pool.setMaxThreadCount(2);
}

ProjectPictureProvider::~ProjectPictureProvider()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QQuickImageResponse *ProjectPictureProvider::requestImageResponse(const QString &id,
                                                                  const QSize &requestedSize)
{
    const QString path = ProjectLayout::picturePathFromId(id);
    if (path.isEmpty())
        qCInfo(lcProjectPictures).noquote() << "Not a picture path:" << id;
    return new PictureResponse(path, requestedSize, &m_pool);
}

QImage ProjectPictureProvider::placeholder()
{
    static const QImage image(QStringLiteral(":/") + ProjectLayout::emptyPicture());
    return image;
}

QImage ProjectPictureProvider::load(const QString &path, QSize requestedSize, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("ProjectPictureProvider", "not a picture path");
        return placeholder();
    }
    // An item that sets one side of its source size leaves the other free: the picture is then
    // wanted at least that wide (or high).
    QSize atLeast = requestedSize;
    if (atLeast.width() > 0 || atLeast.height() > 0)
        atLeast = atLeast.expandedTo(QSize(1, 1));
    QString readError;
    QImage image = PictureReader::read(path, atLeast, nullptr, &readError);
    if (image.isNull()) {
        if (error)
            *error = readError.isEmpty()
                         ? QCoreApplication::translate("ProjectPictureProvider", "unreadable")
                         : readError;
        return placeholder();
    }
    // The decoder's reducing factors stop at powers of two; the rest is one smooth scaling, so
    // the item holds no more pixels than it shows.
    if (!atLeast.isEmpty()) {
        const QSize wanted = image.size().scaled(atLeast, Qt::KeepAspectRatioByExpanding);
        if (wanted.width() < image.width() && wanted.height() < image.height())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The scene graph takes 32-bit pixels: converted here, on the pool thread, not when the
    // picture is uploaded on the thread that renders.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    return image;
}

#include "projectpictureprovider.moc"
