#include "capture/shotwriter.h"

#include "capture/webcamevent.h"
#include "core/fileutils.h"
#include "core/trcontexts.h"
#include "imaging/scaledjpeg.h"
#include "preview/previewproxies.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSemaphore>

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

namespace
{

constexpr int kPictureNice = 10;

// Lowers the calling thread below normal priority for good (an ordinary user may not raise it
// again). Linux gives each thread its own nice value; Qt's thread priorities do nothing under
// the normal scheduling policy.
void lowerThisThreadsPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    if (::setpriority(PRIO_PROCESS, id_t(::gettid()), kPictureNice) != 0)
        qCDebug(lcCapture) << "cannot lower the shot thread's priority:" << std::strerror(errno);
}

} // namespace

ShotWriter::ShotWriter(Report report) : m_report(std::move(report))
{
    for (QThreadPool *pool : {&m_thumbnails, &m_pictures}) {
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
}

ShotWriter::~ShotWriter()
{
    waitForDone();
}

void ShotWriter::waitForDone()
{
    // Picture tasks wait for their thumbnails, so the thumbnails finish first anyway.
    m_thumbnails.waitForDone();
    m_pictures.waitForDone();
}

QImage ShotWriter::toRgb(const cv::Mat &source)
{
    if (source.empty() || source.depth() != CV_8U)
        return {};
    QImage picture(source.cols, source.rows, QImage::Format_RGB888);
    if (picture.isNull())
        return {};
    try {
        cv::Mat target(picture.height(), picture.width(), CV_8UC3, picture.bits(),
                       size_t(picture.bytesPerLine()));
        const int code = source.channels() == 1   ? cv::COLOR_GRAY2RGB
                         : source.channels() == 4 ? cv::COLOR_BGRA2RGB
                                                  : cv::COLOR_BGR2RGB;
        // Row by row: a whole 4K picture would be spread over OpenCV's worker threads, which
        // run at normal priority beside the live loop.
        for (int y = 0; y < source.rows; ++y)
            cv::cvtColor(source.row(y), target.row(y), code);
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "converting a shot failed:" << e.what();
        return {};
    }
    return picture;
}

bool ShotWriter::keepsEncoded(const ShotRequest &request, QSize frame)
{
    const QString suffix = QFileInfo(request.fullPath).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        return false;
    if (request.grayscale || request.rotate)
        return false;
    return !request.crop ||
           ShotProcessor::cropRect(frame, request.frameWidth, request.frameHeight) ==
               QRect(QPoint(0, 0), frame);
}

void ShotWriter::take(const cv::Mat &frame, const ShotRequest &request, double thumbScale,
                      qint64 arrival, std::function<void()> ended)
{
    auto thumbnail = [frame, request, thumbScale]() {
        // A shot whose picture cannot be written at all is never shown.
        return ShotProcessor::writableFormat(request.fullPath)
                   ? ShotProcessor::thumbnailOfFrame(frame, request, thumbScale)
                   : QImage();
    };
    auto picture = [this, frame, request](QString *error) {
        const QImage work = ShotProcessor::prepare(toRgb(frame), request, m_report);
        bool ok = false;
        if (!work.isNull())
            ok = ShotProcessor::writePicture(work, request, m_report, error);
        // The preview's copies, made while the picture is at hand: the first playback of the
        // new frame then needs no decode of the file.
        if (ok)
            PreviewProxies::keep(request.fullPath, work);
        else if (error->isEmpty())
            *error = QStringLiteral("the camera frame could not be used");
        return ok;
    };
    run(thumbnail, picture, request, arrival, std::move(ended));
}

void ShotWriter::takeJpeg(const QByteArray &jpeg, const ShotRequest &request, double thumbScale,
                          qint64 arrival, std::function<void()> ended)
{
    auto thumbnail = [jpeg, request, thumbScale]() -> QImage {
        if (!ShotProcessor::writableFormat(request.fullPath))
            return {};
        // The codec decodes the picture small (an eighth of each side, say), which takes a
        // fraction of the whole decode: the frame is shown long before its picture is ready.
        const QSize full = ScaledJpeg::headerSize(jpeg);
        const QImage small = ScaledJpeg::decode(jpeg, ShotProcessor::thumbnailBox(thumbScale),
                                                nullptr, QImage::Format_RGB32);
        if (small.isNull() || !full.isValid())
            return {};
        // The crop is given for the whole picture: scaled with it.
        ShotRequest scaled = request;
        scaled.frameWidth = qRound(request.frameWidth * double(small.width()) / full.width());
        scaled.frameHeight = qRound(request.frameHeight * double(small.height()) / full.height());
        const cv::Mat wrapped(small.height(), small.width(), CV_8UC4,
                              const_cast<uchar *>(small.constBits()), size_t(small.bytesPerLine()));
        return ShotProcessor::thumbnailOfFrame(wrapped, scaled, thumbScale);
    };
    auto picture = [this, jpeg, request](QString *error) {
        const QSize full = ScaledJpeg::headerSize(jpeg);
        if (!full.isValid()) {
            *error = QStringLiteral("the camera's picture is no JPEG");
            return false;
        }
        if (keepsEncoded(request, full)) {
            m_report(WebCamEvent::ProgressTotal, 100);
            m_report(WebCamEvent::ProgressAction,
                     WebCamLiveViewThreadTr::tr("Saving %1 file...").arg(QStringLiteral("JPG")));
            QSaveFile file(request.fullPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() ||
                !file.commit()) {
                *error = file.errorString();
                return false;
            }
            FileUtils::syncParentFolder(request.fullPath);
            const QSize display = PreviewProxies::displaySize();
            if (display.isValid())
                PreviewProxies::keep(request.fullPath, ScaledJpeg::decode(jpeg, display));
            return true;
        }
        const QImage whole = ScaledJpeg::decode(jpeg, QSize(), error, QImage::Format_RGB888);
        if (whole.isNull()) {
            if (error->isEmpty())
                *error = QStringLiteral("the camera's picture could not be decoded");
            return false;
        }
        const QImage work = ShotProcessor::prepare(whole, request, m_report);
        const bool ok =
            !work.isNull() && ShotProcessor::writePicture(work, request, m_report, error);
        if (ok)
            PreviewProxies::keep(request.fullPath, work);
        else if (error->isEmpty())
            *error = QStringLiteral("the camera's picture could not be used");
        return ok;
    };
    run(thumbnail, picture, request, arrival, std::move(ended));
}

void ShotWriter::run(std::function<QImage()> thumbnail, std::function<bool(QString *)> picture,
                     const ShotRequest &request, qint64 arrival, std::function<void()> ended)
{
    // Released by the thumbnail task whatever becomes of it: the picture task starts, and so
    // reports its end, only after the shot was shown (or could not be).
    auto shown = std::make_shared<QSemaphore>(0);
    auto wasShown = std::make_shared<std::atomic<bool>>(false);
    const QVariantMap payload = ShotProcessor::shotPayload(request, arrival);

    m_thumbnails.start([this, thumbnail, request, payload, shown, wasShown]() {
        const QImage thumb = thumbnail();
        if (!thumb.isNull()) {
            QVariantMap shot = payload;
            QString error;
            if (!ShotProcessor::writeThumbnail(thumb, request.tumbPath, &error)) {
                // The frame is still worth having: its picture is what matters, and the
                // timeline shows it without a thumbnail.
                qCWarning(lcCapture) << "thumbnail not written:" << request.tumbPath << error;
                shot.insert(QStringLiteral("thumbError"), error);
            }
            *wasShown = true;
            m_report(WebCamEvent::ShotShown, shot);
        }
        shown->release();
    });

    m_pictures.start([this, picture, payload, shown, wasShown, ended]() {
        lowerThisThreadsPriority();
        // The request's own report, for progress and for the end.
        // The thumbnail first: on a machine with few cores, the whole picture's work would
        // otherwise delay the frame's showing.
        shown->acquire();
        QString error;
        // The picture's memory goes before the next shot's is taken.
        const bool ok = picture(&error);
        if (!ok)
            m_report(WebCamEvent::ProgressAction,
                     WebCamLiveViewThreadTr::tr("Error: Failed to save processed image"));
        QVariantMap result = payload;
        result.insert(QStringLiteral("shown"), bool(*wasShown));
        if (ok) {
            m_report(WebCamEvent::ShotSaved, result);
        } else {
            result.insert(QStringLiteral("error"), error);
            m_report(WebCamEvent::ShotFailed, result);
        }
        m_report(WebCamEvent::ProgressCurrent, 80);
        m_report(WebCamEvent::ProgressCurrent, 100);
        m_report(WebCamEvent::ProgressAction, QString());
        m_report(WebCamEvent::ProgressCurrent, 0);
        m_report(WebCamEvent::ProgressTotal, 0);
        if (ended)
            ended();
    });
}
