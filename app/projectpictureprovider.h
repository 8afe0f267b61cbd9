#pragma once
#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Serves project pictures (timeline thumbnails, the onion-skin pictures) to the documents as
// ProjectLayout::pictureUrl(). They are read off the GUI thread by the program's own reader, at
// the size the item asks for: a picture whose header declares more pixels than the program
// reads is refused from the header instead of being decoded, and any picture that cannot be
// read shows the placeholder the documents use for a missing one (a served picture, not an
// error, so the item never reports a failure for a damaged file).
//
// One provider per engine; the engine owns it. Each request runs as a task on the provider's
// own small pool, so a timeline full of thumbnails never takes the processors from the capture
// and export work on the global pool; the pool waits for its tasks when the provider goes.
class ProjectPictureProvider : public QQuickAsyncImageProvider
{
public:
    ProjectPictureProvider();
    ~ProjectPictureProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    // What a request for the picture at `path` delivers: the picture no larger than needed to
    // cover `requestedSize` (its own size when none is asked), or the placeholder with the
    // reason in `error`. Any thread.
    static QImage load(const QString &path, QSize requestedSize, QString *error = nullptr);
    // The picture shown for a missing or refused one.
    static QImage placeholder();

private:
    QThreadPool m_pool;
};
