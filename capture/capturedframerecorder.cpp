#include "capture/capturedframerecorder.h"

#include "core/ov.h"
#include "capture/webcamwindow.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"

#include <algorithm>

CapturedFrameRecorder::CapturedFrameRecorder(WebcamGlobal *global, FramesModel *frames,
                                             QObject *parent)
    : QObject(parent), m_global(global), m_frames(frames)
{
}

void CapturedFrameRecorder::attach(WebCamWindow *item)
{
    if (m_item) {
        disconnect(m_item, nullptr, this, nullptr);
        // The old item will not report to this recorder any more.
        endOutstanding();
    }
    m_item = item;
    if (!item)
        return;
    connect(item, &WebCamWindow::frameSaved, this, &CapturedFrameRecorder::frameSaved);
    connect(item, &WebCamWindow::frameSaveError, this, &CapturedFrameRecorder::frameSaveError);
    // An item destroyed during a shot takes its camera thread along: the shot never reports.
    connect(item, &QObject::destroyed, this, &CapturedFrameRecorder::endOutstanding);
}

void CapturedFrameRecorder::endOutstanding()
{
    if (!m_outstanding)
        return;
    m_outstanding = false;
    if (m_global)
        m_global->setCapturingInprogress(-1);
}

QVariantMap CapturedFrameRecorder::frameRecord(const QString &tumbName, const QString &fullName)
{
    return QVariantMap{{QStringLiteral("capTumb"), tumbName},
                       {QStringLiteral("capFull"), fullName},
                       {QStringLiteral("static"), -1}};
}

bool CapturedFrameRecorder::requestShot(const QString &frameExt, const QString &fullPath,
                                        const QString &tumbPath)
{
    if (!m_global || !m_frames || !m_item)
        return false;
    if (m_global->capturingInprogress() != -1) {
        emit m_global->appendMessage(Ov::CameraMessage, Ov::Warning,
                                     tr("Taking a picture. Please wait"));
        return false;
    }
    switch (m_frames->captureMode()) {
    case Ov::CaptureModeReplace:
        m_global->setCapturingInprogress(m_frames->currentIndex());
        break;
    case Ov::CaptureModeAppend:
        m_global->setCapturingInprogress(m_frames->framesCount());
        break;
    default:
        m_global->setCapturingInprogress(-1);
        break;
    }
    m_outstanding = true;
    m_item->captureFrame(frameExt, fullPath, tumbPath, m_global->cropAreaW(), m_global->cropAreaH(),
                         m_global->crop(), m_global->grayscale(), m_global->rotate());
    return true;
}

void CapturedFrameRecorder::frameSaveError()
{
    m_outstanding = false;
    if (m_global)
        m_global->setCapturingInprogress(-1);
}

void CapturedFrameRecorder::frameSaved()
{
    m_outstanding = false;
    if (!m_global || !m_frames)
        return;
    m_global->setCapturingInprogress(-1);
    const QVariantMap record =
        frameRecord(m_global->unsavedCapturedTumb(), m_global->unsavedCapturedFull());
    const int mode = m_frames->captureMode();
    // Replace mode needs a frame to write over; with none, the shot is appended rather than
    // lost (its picture is already on disk).
    if (mode == Ov::CaptureModeReplace && m_frames->currentIndex() >= 0 &&
        m_frames->framesCount() > 0) {
        const int multiple = m_frames->shootMultipleFrames();
        if (m_frames->last() - m_frames->currentIndex() < multiple)
            m_frames->setCurrentIndex(std::max(0, m_frames->last() - multiple));
        m_frames->modifyFrame(record, m_frames->currentIndex(), false, true);
        emit m_frames->timelineChanged(Ov::ActInsert);
    } else if (mode == Ov::CaptureModeAppend || mode == Ov::CaptureModeReplace) {
        m_frames->appendFrame(record, true, -1, true, false);
    }
}
