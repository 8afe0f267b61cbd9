#include "capture/capturedframerecorder.h"

#include "capture/webcamliveviewthread.h"
#include "capture/webcamwindow.h"
#include "core/ov.h"
#include "model/framerecord.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <algorithm>

static_assert(CapturedFrameRecorder::kMaxShots <= WebCamLiveViewThread::kMaxShots,
              "the recorder refuses before the camera thread has to");

namespace
{

// "a/frame_1.png" with k = 2 gives "a/frame_1_2.png".
QString numbered(const QString &path, int k)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QStringLiteral("_%1").arg(k) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

CapturedFrameRecorder::CapturedFrameRecorder(WebcamGlobal *global, FramesModel *frames,
                                             QObject *parent)
    : QObject(parent), m_global(global), m_frames(frames)
{
}

void CapturedFrameRecorder::attach(WebCamWindow *item)
{
    if (item == m_item)
        return;
    if (m_item) {
        // The old item's shots end first: their frames and pictures belong to this project.
        waitForShots();
        disconnect(m_item, nullptr, this, nullptr);
        showAveraging(0, 0);
        // Whatever it has not reported by now it never will to this recorder.
        endOutstanding();
    }
    m_item = item;
    if (!item)
        return;
    connect(item, &WebCamWindow::shotShown, this, &CapturedFrameRecorder::onShotShown);
    connect(item, &WebCamWindow::shotWritten, this, &CapturedFrameRecorder::onShotWritten);
    connect(item, &WebCamWindow::shotFailed, this, &CapturedFrameRecorder::onShotFailed);
    connect(item, &WebCamWindow::averagingProgress, this, &CapturedFrameRecorder::showAveraging);
    // An item destroyed during a shot takes its camera thread along, after the thread finished
    // every shot it took: their reports are lost, their files tell.
    connect(item, &QObject::destroyed, this, &CapturedFrameRecorder::endOutstanding);
}

QVariantMap CapturedFrameRecorder::frameRecord(const QString &tumbName, const QString &fullName)
{
    return QVariantMap{{QStringLiteral("capTumb"), tumbName},
                       {QStringLiteral("capFull"), fullName},
                       {QStringLiteral("static"), -1}};
}

int CapturedFrameRecorder::indexOf(const QVariantMap &shot) const
{
    const QString path = shot.value(QStringLiteral("fullPath")).toString();
    for (int i = 0; i < m_shots.size(); ++i)
        if (m_shots.at(i).fullPath == path)
            return i;
    return -1;
}

bool CapturedFrameRecorder::nameTaken(const QString &fullPath, const QString &tumbPath) const
{
    if (QFileInfo::exists(fullPath) || QFileInfo::exists(tumbPath))
        return true;
    if (m_unwritten.contains(QFileInfo(fullPath).fileName()))
        return true;
    return std::any_of(m_shots.cbegin(), m_shots.cend(), [&](const Shot &s) {
        return s.fullPath == fullPath || s.tumbPath == tumbPath;
    });
}

bool CapturedFrameRecorder::requestShot(const QString &frameExt, const QString &fullPath,
                                        const QString &tumbPath)
{
    if (!m_global || !m_frames || !m_item)
        return false;
    // A shot ends a short play first: the current frame is back where the user left it before
    // a replace-mode shot reads it.
    m_frames->stopShortPlay();
    if (m_shots.size() >= kMaxShots) {
        emit m_global->appendMessage(
            Ov::CameraMessage, Ov::Warning,
            tr("Shot refused: %1 pictures are still being written. Capture again in a moment")
                .arg(m_shots.size()));
        publish();
        return false;
    }
    // Shots taken within one second get the same time stamp, and in replace mode the same
    // number: no shot may write over another's picture.
    Shot shot;
    shot.fullPath = fullPath;
    shot.tumbPath = tumbPath;
    for (int k = 2; nameTaken(shot.fullPath, shot.tumbPath) && k < 10000; ++k) {
        shot.fullPath = numbered(fullPath, k);
        shot.tumbPath = numbered(tumbPath, k);
    }
    shot.fullName = QFileInfo(shot.fullPath).fileName();
    shot.tumbName = QFileInfo(shot.tumbPath).fileName();

    int inProgress = -1;
    switch (m_frames->captureMode()) {
    case Ov::CaptureModeReplace:
        inProgress = m_frames->currentIndex();
        break;
    case Ov::CaptureModeAppend: {
        // The frame the shot lands on: a new one after the last, or the first frame waiting for
        // its shot (placeFrame() fills it), past those that shots in hand will take.
        const int target = m_frames->shotTargetRow();
        inProgress = target >= 0 ? target : m_frames->framesCount();
        for (const Shot &s : std::as_const(m_shots))
            inProgress += s.shown ? 0 : m_frames->shootMultipleFrames() + 1;
        break;
    }
    default:
        break;
    }
    m_shots.append(shot);
    publish();
    if (inProgress >= 0)
        m_global->setCapturingInprogress(inProgress);
    // A refusal ends the shot through onShotFailed (at once without a camera thread, else by
    // the thread's report). The averaging in force at the press is the shot's.
    m_item->setShotAverage(m_global->averagePictures());
    return m_item->captureFrame(frameExt, shot.fullPath, shot.tumbPath, m_global->cropAreaW(),
                                m_global->cropAreaH(), m_global->crop(), m_global->grayscale(),
                                m_global->rotate());
}

void CapturedFrameRecorder::showAveraging(int done, int total)
{
    if (!m_global)
        return;
    m_global->setAveragingTotal(total > 1 ? total : 0);
    m_global->setAveragingDone(total > 1 ? std::clamp(done, 0, total) : 0);
}

void CapturedFrameRecorder::placeFrame(const Shot &shot)
{
    if (!m_frames)
        return;
    const QVariantMap record = frameRecord(shot.tumbName, shot.fullName);
    const int mode = m_frames->captureMode();
    // Replace mode needs a frame to write over; with none, the shot is appended rather than
    // lost.
    if (mode == Ov::CaptureModeReplace && m_frames->currentIndex() >= 0 &&
        m_frames->framesCount() > 0) {
        const int multiple = m_frames->shootMultipleFrames();
        if (m_frames->last() - m_frames->currentIndex() < multiple)
            m_frames->setCurrentIndex(std::max(0, m_frames->last() - multiple));
        m_frames->modifyFrame(record, m_frames->currentIndex(), false, true);
        emit m_frames->timelineChanged(Ov::ActInsert);
    } else if (mode == Ov::CaptureModeAppend || mode == Ov::CaptureModeReplace) {
        // Frames waiting for their shots (a reference film lined up ahead) are filled first.
        const int target = m_frames->shotTargetRow();
        if (mode != Ov::CaptureModeAppend || !m_frames->fillWithShot(record, target))
            m_frames->appendFrame(record, true, -1, true, false);
    }
}

void CapturedFrameRecorder::markMissing(const QString &fullName, const QString &error)
{
    if (m_frames) {
        const QVariantMap missing{{QStringLiteral("capfullmiss"), true}};
        for (int row = 0; row < m_frames->rowCount(); ++row) {
            const FrameRecord *r = m_frames->frameAt(row);
            if (r && r->capFull == fullName)
                m_frames->modifyFrame(missing, row, false, false);
        }
    }
    if (m_global)
        emit m_global->appendMessage(
            Ov::CameraMessage, Ov::Error,
            tr("The picture %1 could not be written (%2). Its frame is marked as missing and is "
               "left out of the project file")
                .arg(fullName, error.isEmpty() ? tr("unknown error") : error));
}

void CapturedFrameRecorder::onShotShown(const QVariantMap &payload)
{
    const int i = indexOf(payload);
    if (i < 0 || m_shots.at(i).shown)
        return;
    Shot &shot = m_shots[i];
    shot.shown = true;
    m_unwritten.insert(shot.fullName);
    const Shot copy = shot;
    publish();
    placeFrame(copy);
    const QString thumbError = payload.value(QStringLiteral("thumbError")).toString();
    if (!thumbError.isEmpty() && m_global)
        emit m_global->appendMessage(
            Ov::CameraMessage, Ov::Warning,
            tr("The thumbnail %1 could not be written (%2)").arg(copy.tumbName, thumbError));
}

void CapturedFrameRecorder::onShotWritten(const QVariantMap &payload)
{
    const int i = indexOf(payload);
    if (i < 0)
        return;
    const Shot shot = m_shots.takeAt(i);
    if (!shot.shown)
        placeFrame(shot); // no thumbnail came, but the picture is there
    m_unwritten.remove(shot.fullName);
    publish();
    pictureLanded(shot.fullName);
}

void CapturedFrameRecorder::pictureLanded(const QString &fullName)
{
    if (m_frames) {
        // Whoever showed the current frame while its picture was not there yet shows it now.
        const FrameRecord *current = m_frames->frameAt(m_frames->currentIndex());
        if (current && current->capFull == fullName)
            m_frames->announceCurrentRewritten();
    }
    emit pictureWritten(fullName);
}

void CapturedFrameRecorder::onShotFailed(const QVariantMap &payload)
{
    const int i = indexOf(payload);
    if (i < 0)
        return;
    const Shot shot = m_shots.takeAt(i);
    publish();
    // A shot that never became a frame was reported by the item ("Failed to receive image from
    // camera"); a frame already shown stays, marked, and its name stays unwritten.
    if (shot.shown)
        markMissing(shot.fullName, payload.value(QStringLiteral("error")).toString());
}

void CapturedFrameRecorder::endOutstanding()
{
    showAveraging(0, 0);
    if (m_shots.isEmpty())
        return;
    const QList<Shot> shots = std::exchange(m_shots, {});
    publish();
    for (const Shot &shot : shots) {
        const bool written = QFileInfo::exists(shot.fullPath);
        if (written && !shot.shown)
            placeFrame(shot); // taken and written, only the word of it was lost
        if (written) {
            m_unwritten.remove(shot.fullName);
            pictureLanded(shot.fullName);
        } else if (shot.shown) {
            markMissing(shot.fullName, tr("the camera was disconnected"));
        }
    }
}

void CapturedFrameRecorder::endCameraWaitsAfter(int msec)
{
    if (m_item)
        m_item->endCameraWaitsAfter(msec);
}

bool CapturedFrameRecorder::waitForShots(int msec)
{
    if (m_shots.isEmpty())
        return true;
    if (!m_item) {
        endOutstanding();
        return true;
    }
    const QDeadlineTimer deadline(msec);
    QPointer<WebCamWindow> item = m_item;
    while (!m_shots.isEmpty() && item) {
        const bool ended = item->waitForShots(int(std::max<qint64>(0, deadline.remainingTime())));
        // The reports are posted to the item: hand them over now.
        QCoreApplication::sendPostedEvents(item, 0);
        if (ended || deadline.hasExpired())
            break;
    }
    // Ended in the camera thread but never reported here (the item lost them): the files tell.
    if (!m_shots.isEmpty() && (!item || item->waitForShots(0)))
        endOutstanding();
    return m_shots.isEmpty();
}

void CapturedFrameRecorder::publish()
{
    publishInFlight();
    if (!m_global)
        return;
    const int awaiting = int(
        std::count_if(m_shots.cbegin(), m_shots.cend(), [](const Shot &s) { return !s.shown; }));
    m_global->setShotsInProgress(int(m_shots.size()));
    m_global->setShotsAwaitingFrame(awaiting);
    m_global->setCaptureQueueFull(m_shots.size() >= kMaxShots);
    if (m_shots.isEmpty())
        m_global->setCapturingInprogress(-1);
}

void CapturedFrameRecorder::publishInFlight()
{
    if (!m_frames)
        return;
    QSet<QString> inFlight;
    for (const Shot &s : std::as_const(m_shots))
        if (s.shown)
            inFlight.insert(s.fullName);
    m_frames->setPicturesInFlight(inFlight);
}
