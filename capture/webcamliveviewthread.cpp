#include "capture/webcamliveviewthread.h"

#include "capture/camerasource.h"
#include "capture/jpegsequence.h"
#include "capture/webcamevent.h"
#include "core/commandline.h"
#include "core/fileutils.h"
#include "core/ov.h"
#include "core/trcontexts.h"
#include "imaging/histocalc.h"
#include "imaging/rawdecoder.h"
#include "imaging/scaledjpeg.h"
#include "scopes/liveframestore.h"
#include "scopes/scopefeed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCapture, "zv.capture")

namespace
{

std::atomic<double> g_interfaceScale{1.0};

constexpr int kLockWaitMs = 100;
constexpr int kWarmupRetries = 20;
constexpr int kWarmupSleepMs = 500;
constexpr int kFailedStartSleepMs = 1500;
constexpr int kPausePollMs = 400;
constexpr int kMaxFailures = 4;
constexpr int kScopeSide = 800;
constexpr int kEarlyToleranceMs = 2;
constexpr int kTetheredOpenMs = 10000;
constexpr int kShotReviewMs = 600; // the shot's picture stays in the live view this long
constexpr QSize kBlankStill(600, 400);

std::atomic<int> g_tetheredShotTimeout{30000};

// What the status line says for a stills camera's fault; the camera's own words (g1's message)
// where the fault has no reading of its own.
QString faultMessage(const TetheredCamera::Error &error)
{
    using F = TetheredCamera::Fault;
    switch (error.fault) {
    case F::Claimed:
        return WebCamLiveViewThreadTr::tr(
            "The camera is held by another program (the desktop's automounter). Unmount the "
            "camera in the file manager, then connect again");
    case F::Disconnected:
        return WebCamLiveViewThreadTr::tr(
            "The camera was disconnected. Check its cable or network and connect again");
    case F::CardFull:
        return WebCamLiveViewThreadTr::tr(
            "The camera's memory card is full. Free some space on it and shoot again");
    case F::Busy:
        return WebCamLiveViewThreadTr::tr("The camera is busy. Wait a moment and shoot again");
    case F::Timeout:
        return WebCamLiveViewThreadTr::tr(
            "The camera did not finish the shot in time. Check the camera and shoot again");
    case F::HelperLost:
        return WebCamLiveViewThreadTr::tr("The camera's connection failed: nothing was taken");
    case F::Malformed:
        return WebCamLiveViewThreadTr::tr(
            "The camera sent data that does not follow its protocol (a malformed packet)");
    default:
        break;
    }
    if (!error.message.isEmpty())
        return error.message;
    return WebCamLiveViewThreadTr::tr("The camera did not answer as expected");
}

// Why a stills camera could not be connected, for the status line.
QString openFailure(const QString &port, const TetheredCamera::Error &error)
{
    using F = TetheredCamera::Fault;
    if (error.fault == F::NotFound || error.fault == F::Timeout)
        return WebCamLiveViewThreadTr::tr("No stills camera answers at %1").arg(port);
    if (error.fault == F::HelperLost)
        return WebCamLiveViewThreadTr::tr(
            "The camera's connection failed while connecting. Check the camera and connect again");
    return faultMessage(error);
}

// The shown name of a stills camera setting, by the program's key.
QString settingName(const QString &key)
{
    if (key == QLatin1String("iso"))
        return WebCamLiveViewThreadTr::tr("sensitivity (ISO)");
    if (key == QLatin1String("shutterspeed"))
        return WebCamLiveViewThreadTr::tr("shutter speed");
    if (key == QLatin1String("aperture"))
        return WebCamLiveViewThreadTr::tr("aperture");
    if (key == QLatin1String("whitebalance"))
        return WebCamLiveViewThreadTr::tr("white balance");
    if (key == QLatin1String("imageformat"))
        return WebCamLiveViewThreadTr::tr("picture format");
    if (key == QLatin1String("focusmode"))
        return WebCamLiveViewThreadTr::tr("focus mode");
    return key;
}

// Writes `data` to `path` whole or not at all.
bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    FileUtils::syncParentFolder(path);
    return true;
}

} // namespace

void WebCamLiveViewThread::setTetheredShotTimeout(int msec)
{
    g_tetheredShotTimeout = std::max(1, msec);
}

int WebCamLiveViewThread::tetheredShotTimeout()
{
    return g_tetheredShotTimeout;
}

namespace
{

QSize fitInto(const QSize &size, int availWidth, int availHeight)
{
    if (size.width() <= availWidth && size.height() <= availHeight)
        return size;
    QSize fitted =
        size.scaled(QSize(std::max(1, availWidth), std::max(1, availHeight)), Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

} // namespace

WebCamLiveViewThread::WebCamLiveViewThread(QObject *parent)
    : QThread(parent), m_histoCalc(std::make_unique<HistoCalc>())
{
    // Every event about a shot goes at the same priority, so the item hears of each shot in the
    // order the writer reports (shown before saved).
    m_shotWriter = std::make_unique<ShotWriter>(
        [this](int kind, const QVariant &payload) { post(kind, payload); });
}

WebCamLiveViewThread::~WebCamLiveViewThread()
{
    requestStop();
    wait();
    m_shotWriter->waitForDone();
}

void WebCamLiveViewThread::setInterfaceScale(double scale)
{
    if (scale > 0)
        g_interfaceScale = scale;
}

double WebCamLiveViewThread::interfaceScale()
{
    return g_interfaceScale;
}

int WebCamLiveViewThread::cvPropertyFor(int webcamProperty)
{
    switch (webcamProperty) {
    case Ov::WebcamBrightness:
        return cv::CAP_PROP_BRIGHTNESS;
    case Ov::WebcamContrast:
        return cv::CAP_PROP_CONTRAST;
    case Ov::WebcamSaturation:
        return cv::CAP_PROP_SATURATION;
    case Ov::WebcamHue:
        return cv::CAP_PROP_HUE;
    case Ov::WebcamGain:
        return cv::CAP_PROP_GAIN;
    case Ov::WebcamExposure:
        return cv::CAP_PROP_EXPOSURE;
    case Ov::WebcamAutoExposure:
        return cv::CAP_PROP_AUTO_EXPOSURE;
    case Ov::WebcamSharpness:
        return cv::CAP_PROP_SHARPNESS;
    case Ov::WebcamZoom:
        return cv::CAP_PROP_ZOOM;
    case Ov::WebcamFocus:
        return cv::CAP_PROP_FOCUS;
    case Ov::WebcamAutofocus:
        return cv::CAP_PROP_AUTOFOCUS;
    default:
        return -1;
    }
}

void WebCamLiveViewThread::post(int kind, const QVariant &payload, bool high)
{
    WebCamEvent::post(m_item, kind, payload,
                      high ? Qt::HighEventPriority : Qt::NormalEventPriority);
}

void WebCamLiveViewThread::requestStop()
{
    m_stopRequested = true;
    {
        QMutexLocker lock(&m_sleepMutex);
        m_sleepWake.wakeAll();
    }
    emit stopRunning();
}

bool WebCamLiveViewThread::sleepUnlessStopped(int msec)
{
    QDeadlineTimer deadline(msec);
    QMutexLocker lock(&m_sleepMutex);
    while (!m_stopRequested && !deadline.hasExpired())
        m_sleepWake.wait(&m_sleepMutex, deadline);
    return !m_stopRequested;
}

bool WebCamLiveViewThread::requestCapture(const QString &fullPath, const QString &tumbPath,
                                          int frameWidth, int frameHeight, bool crop,
                                          bool grayscale, bool rotate, int average)
{
    const int pictures = std::clamp(average, 1, PictureAverager::kMaxPictures);
    const ShotRequest request{fullPath, tumbPath,  frameWidth, frameHeight,
                              crop,     grayscale, rotate,     pictures};
    {
        QMutexLocker lock(&m_shotMutex);
        const bool full = m_shotsOutstanding >= kMaxShots;
        if (full || !m_acceptingShots || m_pausedByPower || m_stopRequested) {
            lock.unlock();
            if (full)
                post(WebCamEvent::CaptureBusy,
                     QCoreApplication::translate("WebCamLiveViewThread",
                                                 "Too many pictures are waiting to be written. "
                                                 "Please wait"));
            // Nobody will take this shot: say so, or the interface waits for ever.
            QVariantMap shot = ShotProcessor::shotPayload(request);
            shot.insert(QStringLiteral("shown"), false);
            post(WebCamEvent::ShotFailed, shot);
            return false;
        }
        m_waitingShots.append(request);
        ++m_shotsOutstanding;
        m_captureRequested = true;
    }
    // Read the shot now rather than after the rest of the current pause; an averaged shot
    // taking its pictures keeps the live pace, so its pictures stay apart in time.
    if (!m_averaging)
        emit continueRunning(0);
    return true;
}

void WebCamLiveViewThread::endCameraWaitsAfter(int msec)
{
    m_cameraWaitDeadline = QDeadlineTimer(std::max(0, msec)).deadline();
}

bool WebCamLiveViewThread::cameraWaitEnded() const
{
    const qint64 deadline = m_cameraWaitDeadline;
    return deadline >= 0 && QDeadlineTimer::current().deadline() >= deadline;
}

bool WebCamLiveViewThread::waitForShots(int msec)
{
    QDeadlineTimer deadline(msec);
    QMutexLocker lock(&m_shotMutex);
    while (m_shotsOutstanding > 0 && !deadline.hasExpired())
        m_shotEnded.wait(&m_shotMutex, deadline);
    return m_shotsOutstanding == 0;
}

void WebCamLiveViewThread::endShot()
{
    QMutexLocker lock(&m_shotMutex);
    --m_shotsOutstanding;
    m_shotEnded.wakeAll();
}

void WebCamLiveViewThread::failWaitingShots()
{
    QList<ShotRequest> lost;
    {
        QMutexLocker lock(&m_shotMutex);
        lost.swap(m_waitingShots);
        m_captureRequested = false;
    }
    for (const ShotRequest &request : std::as_const(lost)) {
        QVariantMap shot = ShotProcessor::shotPayload(request);
        shot.insert(QStringLiteral("shown"), false);
        post(WebCamEvent::ShotFailed, shot);
        endShot();
    }
}

void WebCamLiveViewThread::setRequestedFrameSize(int width, int height)
{
    m_requestedWidth = width;
    m_requestedHeight = height;
}

bool WebCamLiveViewThread::showDriverSettings(int show)
{
    Q_UNUSED(show);
    return false;
}

void WebCamLiveViewThread::setAvailWidth(int aw)
{
    m_availWidth = aw;
}

void WebCamLiveViewThread::setAvailHeight(int ah)
{
    m_availHeight = ah;
}

void WebCamLiveViewThread::setPowerFactor(int pf)
{
    if (pf <= 33) {
        m_period = 33;
        m_pausedByPower = false;
    } else if (pf <= 400) {
        m_period = pf;
        m_pausedByPower = false;
    } else if (pf >= 1000) {
        m_pausedByPower = true;
        // A shot asked for but not yet read would wait for the end of the pause.
        failWaitingShots();
    }
}

void WebCamLiveViewThread::webCameraProperty(int propId, int value)
{
    if (!m_deviceOpen || m_pausedByPower || cvPropertyFor(propId) < 0)
        return;
    if (value > 255)
        return;
    QMutexLocker lock(&m_propertyMutex);
    m_propertyRequests.append({propId, value});
}

void WebCamLiveViewThread::drainPropertyRequests()
{
    QList<QPair<int, int>> requests;
    {
        QMutexLocker lock(&m_propertyMutex);
        requests.swap(m_propertyRequests);
    }
    for (const auto &r : requests) {
        const int prop = cvPropertyFor(r.first);
        if (prop < 0 || !m_deviceOpen)
            continue;
        if (r.second < 0) {
            emit webCameraPropChanged(r.first, deviceProperty(prop));
            continue;
        }
        if (!setDeviceProperty(prop, double(r.second)))
            emit webCameraPropChanged(r.first, -1.0);
        if (r.first == Ov::WebcamAutoExposure || r.first == Ov::WebcamAutofocus)
            emit webCameraPropChanged(r.first, deviceProperty(prop));
    }
}

bool WebCamLiveViewThread::openDevice()
{
    const CameraSource source =
        CameraSource::forIndex(m_cameraIndex, CommandLine::activeCameraSource());
    if (source.kind == CameraSource::Invalid) {
        qCWarning(lcCapture) << "camera source:" << source.error;
        if (TetheredCamera::isTetheredText(CommandLine::activeCameraSource()))
            m_failureMessage =
                WebCamLiveViewThreadTr::tr("The camera address is not valid: %1").arg(source.error);
        return false;
    }
    m_cameraProperties = source.hasCameraProperties();
    m_endOfSourceMessage.clear();
    if (source.kind == CameraSource::ImageSequence)
        m_endOfSourceMessage = WebCamLiveViewThreadTr::tr(
            "The picture sequence has ended: its last picture was shown");
    else if (source.kind == CameraSource::VideoFile)
        m_endOfSourceMessage =
            WebCamLiveViewThreadTr::tr("The video file has ended: its last picture was shown");
    if (source.kind == CameraSource::Tethered)
        return openTethered(source.port);
    try {
        bool ok = false;
        if (source.kind == CameraSource::V4l2Device) {
            ok = m_device.open(m_cameraIndex, source.apiPreference);
            // One buffered frame: a shot is the newest picture, not one from the queue.
            if (ok)
                m_device.set(cv::CAP_PROP_BUFFERSIZE, 1);
        } else if (source.kind == CameraSource::ImageSequence &&
                   source.target.find('%') != std::string::npos &&
                   (m_jpegSequence = std::make_unique<JpegSequence>())->open(source.target)) {
            return true;
        } else {
            m_jpegSequence.reset();
            ok = m_device.open(source.target, source.apiPreference);
        }
        return ok && m_device.isOpened();
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "opening the camera failed:" << e.what();
        return false;
    }
}

bool WebCamLiveViewThread::readDevice(cv::Mat &frame)
{
    if (m_tethered)
        return readTethered(frame);
    if (m_jpegSequence)
        return m_jpegSequence->read(frame);
    try {
        return m_device.isOpened() && m_device.read(frame);
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "reading the camera failed:" << e.what();
        return false;
    }
}

bool WebCamLiveViewThread::setDeviceProperty(int cvProperty, double value)
{
    if (!m_cameraProperties)
        return false;
    try {
        return m_device.isOpened() && m_device.set(cvProperty, value);
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "setting a camera property failed:" << e.what();
        return false;
    }
}

double WebCamLiveViewThread::deviceProperty(int cvProperty)
{
    // OpenCV answers 0 for what a file or stream lacks, which would move every slider to 0.
    if (!m_cameraProperties)
        return -1.0;
    try {
        return m_device.isOpened() ? m_device.get(cvProperty) : -1.0;
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "reading a camera property failed:" << e.what();
        return -1.0;
    }
}

void WebCamLiveViewThread::releaseDevice()
{
    if (m_tethered) {
        m_tethered->close();
        m_tethered.reset();
    }
    m_jpegDecoder.reset();
    m_still.release();
    m_jpegSequence.reset();
    try {
        m_device.release();
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "releasing the camera failed:" << e.what();
    }
}

void WebCamLiveViewThread::run()
{
    m_clock.start();
    m_rateStart = 0;
    m_nextDue = -1;
    m_runStarted = true;
    m_measuredFps = 0;
    m_failureCount = 0;
    m_cameraLost = false;
    m_liveViewMissing = false;
    m_holdUntil = -1;
    m_failureMessage.clear();
    m_cameraWaitDeadline = -1;

    // Every way out ends a shot nobody will take, waits for a shot being written and releases
    // the device, so no request is left hanging and nothing outlives the thread.
    auto finish = [this]() {
        {
            QMutexLocker lock(&m_shotMutex);
            m_acceptingShots = false;
            m_liveLoopRunning = false;
        }
        failWaitingShots();
        failAveragingShot();
        m_shotWriter->waitForDone();
        m_deviceOpen = false;
        releaseDevice();
        m_isTethered = false;
        m_runStarted = false;
    };

    if (m_stopRequested) {
        finish();
        return;
    }
    m_deviceOpen = openDevice();
    if (!m_deviceOpen) {
        finish();
        post(WebCamEvent::CameraFailed, m_failureMessage);
        return;
    }
    {
        // From here a shot is taken by the next frame read, during warm-up or in the loop.
        QMutexLocker lock(&m_shotMutex);
        m_acceptingShots = true;
    }

    // Warm-up: some cameras deliver their first frame only after a few seconds. A stop request
    // ends the wait at once.
    bool started = grabSucceeded(grabFrame());
    for (int retry = 0; !started && retry < kWarmupRetries && !m_stopRequested && !m_cameraLost;
         ++retry) {
        QCoreApplication::processEvents();
        if (!sleepUnlessStopped(kWarmupSleepMs))
            break;
        started = grabSucceeded(grabFrame());
    }
    if (m_stopRequested) {
        finish();
        WebCamEvent::post(m_captureWindow, WebCamEvent::LiveLoopEnded, 0);
        return;
    }
    if (m_cameraLost || !grabSucceeded(grabFrame())) {
        finish();
        post(WebCamEvent::CameraFailed, m_failureMessage);
        QCoreApplication::processEvents();
        sleepUnlessStopped(kFailedStartSleepMs);
        return;
    }

    m_framesCounted = 0;
    m_failureCount = 0;
    m_histogramCounter = 0;
    m_scopeCounter = 0;

    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // A coarse timer may fire a few milliseconds off, which a 33 ms pace cannot spare.
        timer.setTimerType(Qt::PreciseTimer);
        // Requests from the interface thread arrive queued; the loop's own requests are direct.
        connect(this, &WebCamLiveViewThread::stopRunning, &loop, &QEventLoop::quit);
        connect(this, &WebCamLiveViewThread::stopRunning, &timer, &QTimer::stop);
        connect(this, &WebCamLiveViewThread::continueRunning, &timer,
                qOverload<int>(&QTimer::start));
        connect(&timer, &QTimer::timeout, this, &WebCamLiveViewThread::accuireEvfImage,
                Qt::DirectConnection);
        m_liveLoopRunning = true;
        // The connections exist now, so a stop request is either seen here or quits the loop.
        if (!m_stopRequested) {
            timer.start(m_captureRequested ? 0 : int(m_period));
            QCoreApplication::processEvents();
            if (!m_stopRequested)
                loop.exec();
        }
        m_liveLoopRunning = false;
        disconnect(this, nullptr, &loop, nullptr);
        disconnect(this, nullptr, &timer, nullptr);
    }

    finish();
    WebCamEvent::post(m_captureWindow, WebCamEvent::LiveLoopEnded, 0);
    m_framesCounted = 0;
    m_nativeWidth = 0;
    m_nativeHeight = 0;
    m_displayWidth = 0;
    m_displayHeight = 0;
    qCDebug(lcCapture) << "Closed web camera thread";
}

void WebCamLiveViewThread::accuireEvfImage()
{
    if (m_stopRequested)
        return;
    const qint64 started = m_clock.elapsed();
    drainPropertyRequests();
    if (m_tethered)
        drainSettingRequests();
    if (m_pausedByPower) {
        failAveragingShot();
        m_nextDue = -1; // after the pause a fresh schedule starts
        emit continueRunning(kPausePollMs);
        return;
    }
    const Grab result = grabFrame();
    if ((result == Grab::Failed && m_failureCount > kMaxFailures) || m_cameraLost) {
        // The device is gone (or the file source ended): behave as an unplugged camera. The end
        // of a file is no fault, and is not reported as one.
        if (!m_cameraLost && !m_endOfSourceMessage.isEmpty())
            post(WebCamEvent::SourceEnded, m_endOfSourceMessage);
        else
            post(WebCamEvent::CameraFailed, m_failureMessage);
        m_failureCount = 0;
        m_stopRequested = true;
        emit stopRunning();
        return;
    }
    if (result == Grab::Published && m_captureWindow && !LiveFrameStore::instance().copyInProgress)
        WebCamEvent::post(m_captureWindow, WebCamEvent::LiveFrameReady, 0);

    ++m_framesCounted;
    const qint64 now = m_clock.elapsed();
    if (now - m_rateStart >= 4000) {
        m_measuredFps = m_framesCounted * 1000.0 / double(now - m_rateStart);
        m_rateStart = now;
        m_framesCounted = 0;
        post(WebCamEvent::FrameRate, int(m_measuredFps + 0.5));
    }
    // Reads are paced to a deadline: the next is due one period after this one was due, not
    // after it ended, so the time a read takes and the lateness of a wake-up on a busy machine
    // do not add up to a slower pace. A read that is a whole period late starts a fresh schedule
    // instead of a burst of catching up, and so does one made early for a shot. The timer is
    // re-armed only after the frame.
    if (m_nextDue < 0 || started < m_nextDue - kEarlyToleranceMs || started - m_nextDue >= m_period)
        m_nextDue = started;
    m_nextDue += m_period;
    // A stills camera's shot stays shown for a moment before live view takes over again.
    if (m_holdUntil >= 0) {
        m_nextDue = std::max(m_nextDue, m_holdUntil);
        m_holdUntil = -1;
    }
    // Shots still waiting for a frame are read at once; an averaged shot's pictures come at the
    // live pace.
    if (!m_stopRequested)
        emit continueRunning(m_captureRequested && !m_averaging
                                 ? 0
                                 : int(std::max<qint64>(0, m_nextDue - m_clock.elapsed())));
}

WebCamLiveViewThread::Grab WebCamLiveViewThread::grabFrame()
{
    if (!m_deviceOpen || !m_item)
        return Grab::Failed;

    const int rw = m_requestedWidth, rh = m_requestedHeight;
    if (rw > 0 && rh > 0 && (rw != m_nativeWidth || rh != m_nativeHeight)) {
        setDeviceProperty(cv::CAP_PROP_FRAME_WIDTH, rw);
        setDeviceProperty(cv::CAP_PROP_FRAME_HEIGHT, rh);
    }

    // A stills camera takes its own picture for a shot instead of the next live one.
    if (m_tethered && m_captureRequested) {
        ShotRequest request;
        if (takeWaitingShot(&request))
            return tetheredShot(request);
    }

    cv::Mat frame;
    const bool read = readDevice(frame);
    const qint64 arrival = QDateTime::currentMSecsSinceEpoch();
    if (!read || frame.empty() || frame.cols < 1 || frame.rows < 1 || frame.total() == 0 ||
        !toEightBit(frame)) {
        // A frame that cannot be used counts like one that was not read: a source that only
        // delivers such frames fails like an unplugged camera, and a pending shot with it.
        ++m_failureCount;
        return Grab::Failed;
    }
    // The shot's frame is shown too: skipping it would stall the live view for a whole period
    // (more, when frames take longer to read than the period).
    // A stills camera's shot is never a live picture: a request made while this one was read
    // waits for the next round, which comes at once.
    bool shot = false;
    if (!m_tethered && m_averaging) {
        continueAveraging(frame);
        shot = true;
    } else {
        shot = !m_tethered && m_captureRequested && startShots(frame, arrival);
    }

    const QSize native(frame.cols, frame.rows);
    const QImage fitted = fitFrame(frame, m_availWidth, m_availHeight, m_smoothScaling);
    if (fitted.isNull()) {
        if (shot) {
            m_failureCount = 0;
            return Grab::Shot;
        }
        ++m_failureCount;
        return Grab::Failed;
    }
    m_failureCount = 0;
    const QSize fittedSize = fitted.size();

    computeHistograms(fitted);

    if (native.width() != m_nativeWidth || native.height() != m_nativeHeight) {
        m_nativeWidth = native.width();
        m_nativeHeight = native.height();
        m_requestedWidth = native.width();
        m_requestedHeight = native.height();
        m_displayWidth = fittedSize.width();
        m_displayHeight = fittedSize.height();
        ScopeFeed::instance().nativeWidth = native.width();
        ScopeFeed::instance().nativeHeight = native.height();
        // The sizes travel with the event: the receiver never reads them across threads.
        QVariantMap sizes;
        sizes.insert(QStringLiteral("width"), native.width());
        sizes.insert(QStringLiteral("height"), native.height());
        sizes.insert(QStringLiteral("displayWidth"), fittedSize.width());
        sizes.insert(QStringLiteral("displayHeight"), fittedSize.height());
        post(WebCamEvent::FrameSizeChanged, sizes, true);
    }

    publish(fitted);
    computeScopes(fitted);
    return Grab::Published;
}

bool WebCamLiveViewThread::toEightBit(cv::Mat &frame)
{
    if (frame.channels() != 1 && frame.channels() != 3 && frame.channels() != 4)
        return false;
    if (frame.depth() == CV_8U)
        return true;
    // Full range of the source depth onto 0..255; floating-point frames hold 0..1.
    double scale = 1.0, shift = 0.0;
    switch (frame.depth()) {
    case CV_8S:
        shift = 128.0;
        break;
    case CV_16U:
        scale = 1.0 / 256.0;
        break;
    case CV_16S:
        scale = 1.0 / 256.0;
        shift = 128.0;
        break;
    case CV_32S:
        scale = 1.0 / 16777216.0;
        shift = 128.0;
        break;
    case CV_16F:
    case CV_32F:
    case CV_64F:
        scale = 255.0;
        break;
    default:
        return false;
    }
    try {
        cv::Mat converted;
        frame.convertTo(converted, CV_8U, scale, shift);
        frame = converted;
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "converting a frame to 8 bits failed:" << e.what();
        return false;
    }
    return frame.depth() == CV_8U;
}

QImage WebCamLiveViewThread::fitFrame(const cv::Mat &frame, int availWidth, int availHeight,
                                      bool smooth)
{
    if (frame.empty() || frame.depth() != CV_8U)
        return {};
    // Fit before converting: the scaled frame is all the live view needs.
    const QSize native(frame.cols, frame.rows);
    const QSize fittedSize = fitInto(native, availWidth, availHeight);
    QImage fitted(fittedSize, QImage::Format_ARGB32);
    if (fitted.isNull())
        return {};
    try {
        cv::Mat source = frame;
        if (fittedSize != native) {
            const cv::Size wanted(fittedSize.width(), fittedSize.height());
            if (smooth) {
                // Area averaging at an uneven ratio cost 12-16 ms a 1080p frame, a third of a
                // core at 25 fps taken from the window. Exact halvings average as well at a tenth
                // of the cost; what is left, less than a halving, is made by a bilinear step to
                // twice the wanted size and one more halving, so fine detail does not alias.
                while (source.cols >= 2 * wanted.width && source.rows >= 2 * wanted.height) {
                    cv::Mat half;
                    cv::resize(source, half, cv::Size(source.cols / 2, source.rows / 2), 0, 0,
                               cv::INTER_AREA);
                    source = half;
                }
                if (source.size() != wanted) {
                    const bool shrinking =
                        source.cols >= wanted.width && source.rows >= wanted.height;
                    cv::Mat last;
                    if (shrinking) {
                        cv::Mat twice;
                        cv::resize(source, twice, cv::Size(2 * wanted.width, 2 * wanted.height), 0,
                                   0, cv::INTER_LINEAR);
                        cv::resize(twice, last, wanted, 0, 0, cv::INTER_AREA);
                    } else {
                        cv::resize(source, last, wanted, 0, 0, cv::INTER_LINEAR);
                    }
                    source = last;
                }
            } else {
                cv::resize(frame, source, wanted, 0, 0, cv::INTER_NEAREST);
            }
        }
        // ARGB32 words are B, G, R, A in memory on little-endian machines; the target wraps the
        // picture's own buffer, so the conversion writes the result in place.
        cv::Mat target(fitted.height(), fitted.width(), CV_8UC4, fitted.bits(),
                       size_t(fitted.bytesPerLine()));
        if (source.channels() == 4) {
            // Camera alpha means nothing here: the live picture is opaque.
            cv::Mat bgr;
            cv::cvtColor(source, bgr, cv::COLOR_BGRA2BGR);
            cv::cvtColor(bgr, target, cv::COLOR_BGR2BGRA);
        } else if (source.channels() == 1) {
            cv::cvtColor(source, target, cv::COLOR_GRAY2BGRA);
        } else if (source.channels() == 3) {
            cv::cvtColor(source, target, cv::COLOR_BGR2BGRA);
        } else {
            return {};
        }
        if (target.data != fitted.bits())
            return {};
    } catch (const cv::Exception &e) {
        qCWarning(lcCapture) << "converting a frame failed:" << e.what();
        return {};
    }
    return fitted;
}

void WebCamLiveViewThread::computeHistograms(const QImage &fitted)
{
    if (!m_histogramOn)
        return;
    if (double(m_histogramCounter) < m_measuredFps) {
        ++m_histogramCounter;
        return;
    }
    m_histogramCounter = 0;
    if (m_histoCalc->calcHistograms(fitted, m_histLuma, m_histRed, m_histGreen, m_histBlue)) {
        post(WebCamEvent::HistogramLuma, QVariant(m_histLuma));
        post(WebCamEvent::HistogramRed, QVariant(m_histRed));
        post(WebCamEvent::HistogramGreen, QVariant(m_histGreen));
        post(WebCamEvent::HistogramBlue, QVariant(m_histBlue));
    }
}

void WebCamLiveViewThread::publish(const QImage &fitted)
{
    LiveFrameStore &store = LiveFrameStore::instance();
    if (!store.mutex.tryLock(kLockWaitMs))
        return;
    // Implicit sharing: the store takes the buffer, no copy is made under the lock.
    store.picture = fitted;
    store.mutex.unlock();
}

void WebCamLiveViewThread::computeScopes(const QImage &fitted)
{
    // Scopes work on their own copy, after the live store is released, and the feed's lock is
    // only taken to swap the finished pictures in: neither the capture window nor the scope
    // player ever waits for a computation.
    ScopeFeed &feed = ScopeFeed::instance();
    const bool due = m_scopeCounter >= 4;
    ++m_scopeCounter;
    if (!due || !feed.hasComputer())
        return;
    m_scopeCounter = 1;
    const int side = std::min(kScopeSide, fitted.width());
    feed.computeAndPublish(fitted.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

bool WebCamLiveViewThread::takeWaitingShot(ShotRequest *request)
{
    // Only a request that still stands is taken: a pause may have failed it since the flag
    // was read, and a failed request must not be saved as well. One request per frame:
    // each press gets a picture of its own, and the next read comes at once for the rest.
    QMutexLocker lock(&m_shotMutex);
    if (m_waitingShots.isEmpty()) {
        m_captureRequested = false;
        return false;
    }
    *request = m_waitingShots.takeFirst();
    m_captureRequested = !m_waitingShots.isEmpty();
    return true;
}

bool WebCamLiveViewThread::startShots(const cv::Mat &frame, qint64 arrival)
{
    ShotRequest request;
    if (!takeWaitingShot(&request))
        return false;
    if (request.average > 1) {
        m_averager.start(request.average);
        m_averager.add(frame);
        m_averagingRequest = request;
        m_averagingArrival = arrival;
        m_averaging = true;
        post(WebCamEvent::AveragingProgress,
             QVariantMap{{QStringLiteral("done"), 1}, {QStringLiteral("total"), request.average}});
        return true;
    }
    // The live loop goes on with the next frame at once: the shots are made and written on the
    // writer's workers. A frame of our own JPEG reader is never written again and is shared; a
    // device's frame may be, and is copied.
    cv::Mat source = frame;
    if (!m_jpegSequence) {
        try {
            source = frame.clone();
        } catch (const cv::Exception &e) {
            qCWarning(lcCapture) << "copying a shot failed:" << e.what();
            source.release(); // the writer fails the shots
        }
    }
    m_shotWriter->take(source, request, interfaceScale(), arrival, [this]() { endShot(); });
    return true;
}

void WebCamLiveViewThread::continueAveraging(const cv::Mat &frame)
{
    m_averager.add(frame);
    post(WebCamEvent::AveragingProgress,
         QVariantMap{{QStringLiteral("done"), m_averager.added()},
                     {QStringLiteral("total"), m_averager.wanted()}});
    if (!m_averager.complete())
        return;
    // The mean is a picture of its own, so the writer may hold it without a copy. An empty
    // mean (the sums could not be divided) makes the writer fail the shot.
    const cv::Mat mean = m_averager.result();
    m_averaging = false;
    m_averager.start(1);
    post(WebCamEvent::AveragingProgress,
         QVariantMap{{QStringLiteral("done"), 0}, {QStringLiteral("total"), 0}});
    m_shotWriter->take(mean, m_averagingRequest, interfaceScale(), m_averagingArrival,
                       [this]() { endShot(); });
}

void WebCamLiveViewThread::failAveragingShot()
{
    if (!m_averaging)
        return;
    m_averaging = false;
    m_averager.start(1);
    QVariantMap shot = ShotProcessor::shotPayload(m_averagingRequest);
    shot.insert(QStringLiteral("shown"), false);
    post(WebCamEvent::AveragingProgress,
         QVariantMap{{QStringLiteral("done"), 0}, {QStringLiteral("total"), 0}});
    post(WebCamEvent::ShotFailed, shot);
    endShot();
}

// ---- tethered stills cameras ----

void WebCamLiveViewThread::setCameraSettingsToApply(const QVariantMap &settings)
{
    QMutexLocker lock(&m_settingMutex);
    m_settingsToApply = settings;
}

void WebCamLiveViewThread::setCameraSetting(const QString &key, const QString &value)
{
    {
        QMutexLocker lock(&m_settingMutex);
        m_settingRequests.append({key, value});
    }
    // Carried out before the next live frame, which need not wait out the pace.
    emit continueRunning(0);
}

void WebCamLiveViewThread::postMessage(int level, const QString &text)
{
    post(WebCamEvent::CameraMessage,
         QVariantMap{{QStringLiteral("level"), level}, {QStringLiteral("text"), text}});
}

bool WebCamLiveViewThread::openTethered(const QString &port)
{
    auto camera = std::make_unique<HelperCamera>();
    // A stop ends any wait for the camera at once (the helper is ended with it), and so does
    // the program closing once it has waited long enough.
    camera->setStopCheck(
        [this]() { return m_stopRequested.load() || (m_inTetheredShot && cameraWaitEnded()); });
    TetheredCamera::Error error;
    if (!camera->open(port, kTetheredOpenMs, &error)) {
        qCWarning(lcCapture) << "stills camera at" << port << "not opened:" << error.message
                             << error.gpCode;
        m_failureMessage = openFailure(port, error);
        return false;
    }
    m_tethered = std::move(camera);
    m_tetheredPort = port;
    m_reconnected = false;
    m_jpegDecoder = std::make_unique<JpegSequence>();
    m_isTethered = true;
    post(WebCamEvent::TetheredConnected,
         QVariantMap{{QStringLiteral("model"), m_tethered->model()}}, true);
    applySettingsAfterConnect();
    return !m_cameraLost;
}

void WebCamLiveViewThread::tetheredLost(const QString &message)
{
    m_cameraLost = true;
    m_failureMessage = message;
}

bool WebCamLiveViewThread::recoverTethered(const TetheredCamera::Error &error)
{
    if (m_cameraLost)
        return false;
    if (error.fault == TetheredCamera::Fault::Disconnected) {
        tetheredLost(faultMessage(error));
        return false;
    }
    if (m_tethered->helperPid() > 0 || m_stopRequested)
        return true;
    // The helper has gone: it ended (or was ended) in the middle of a call. Its refusal of a
    // bad download has had its own message; anything else is said here.
    if (error.fault != TetheredCamera::Fault::BadDownload)
        postMessage(Ov::Warning,
                    WebCamLiveViewThreadTr::tr("The camera's connection failed; reconnecting…"));
    if (m_reconnected) {
        tetheredLost(WebCamLiveViewThreadTr::tr(
            "The camera's connection failed again. Check the camera and connect again"));
        return false;
    }
    m_reconnected = true;
    TetheredCamera::Error openError;
    if (!m_tethered->open(m_tetheredPort, kTetheredOpenMs, &openError)) {
        qCWarning(lcCapture) << "stills camera not connected again:" << openError.message;
        tetheredLost(m_stopRequested ? QString() : openFailure(m_tetheredPort, openError));
        return false;
    }
    qCInfo(lcCapture) << "stills camera connected again at" << m_tetheredPort;
    postMessage(Ov::Info, WebCamLiveViewThreadTr::tr("The camera is connected again"));
    m_liveViewMissing = false;
    // The project's settings hold on the new connection as on the first.
    applySettingsAfterConnect();
    return !m_cameraLost;
}

bool WebCamLiveViewThread::readTethered(cv::Mat &frame)
{
    if (m_cameraLost)
        return false;
    if (!m_liveViewMissing) {
        QByteArray jpeg;
        TetheredCamera::Error error;
        if (m_tethered->preview(&jpeg, &error)) {
            m_reconnected = false;
            if (m_jpegDecoder->decode(jpeg, frame))
                return true;
            qCDebug(lcCapture) << "a live view picture could not be decoded";
            return false;
        }
        if (error.fault == TetheredCamera::Fault::Disconnected || m_tethered->helperPid() < 0) {
            recoverTethered(error);
            return false;
        }
        if (error.fault != TetheredCamera::Fault::NotSupported) {
            qCDebug(lcCapture) << "live view picture not read:" << error.message;
            return false;
        }
        // Shots work without live view: the live picture is the last shot, blank before.
        m_liveViewMissing = true;
        postMessage(Ov::Info, WebCamLiveViewThreadTr::tr(
                                  "This camera offers no live view: shots still work"));
    }
    if (m_still.empty())
        m_still = cv::Mat(kBlankStill.height(), kBlankStill.width(), CV_8UC3, cv::Scalar::all(32));
    frame = m_still;
    return true;
}

void WebCamLiveViewThread::failShot(const ShotRequest &request, const QString &message)
{
    QVariantMap shot = ShotProcessor::shotPayload(request);
    shot.insert(QStringLiteral("shown"), false);
    shot.insert(QStringLiteral("error"), message);
    shot.insert(QStringLiteral("message"), message);
    post(WebCamEvent::ShotFailed, shot);
    endShot();
}

WebCamLiveViewThread::Grab WebCamLiveViewThread::tetheredShot(const ShotRequest &request)
{
    post(WebCamEvent::ProgressAction, WebCamLiveViewThreadTr::tr("Taking the picture..."));
    // Many cameras cannot capture while live view runs; the next preview() starts it again.
    m_tethered->stopPreview();
    QList<TetheredCamera::ShotFile> files;
    TetheredCamera::Error error;
    QStringList warnings;
    // A stop (the window closing, a disconnect) ends the wait for a camera that never delivers:
    // the helper camera asks m_stopRequested while it waits.
    // A close asked for before this shot does not cut it short.
    m_cameraWaitDeadline = -1;
    m_inTetheredShot = true;
    const bool taken = m_tethered->capture(&files, tetheredShotTimeout(), &error, &warnings);
    m_inTetheredShot = false;
    post(WebCamEvent::ProgressAction, QString());
    if (!taken && cameraWaitEnded()) {
        const QString message = WebCamLiveViewThreadTr::tr(
            "The camera had not delivered the picture when the program closed: no frame was "
            "taken");
        failShot(request, message);
        tetheredLost(message);
        return Grab::Failed;
    }
    if (!taken) {
        const QString message = faultMessage(error);
        qCWarning(lcCapture) << "stills camera shot failed:" << error.message << error.gpCode;
        failShot(request, message);
        if (!recoverTethered(error))
            return Grab::Failed;
        return Grab::Shot;
    }
    m_reconnected = false;
    for (const QString &warning : std::as_const(warnings))
        postMessage(Ov::Warning, warning);
    const qint64 arrival = QDateTime::currentMSecsSinceEpoch();
    for (const TetheredCamera::ShotFile &file : std::as_const(files))
        qCDebug(lcCapture) << "stills camera shot file" << file.folder << file.name
                           << file.data.size();

    const TetheredCamera::ShotFile *picture = nullptr;
    QList<const TetheredCamera::ShotFile *> raws;
    for (const TetheredCamera::ShotFile &file : std::as_const(files)) {
        if (file.isRaw())
            raws.append(&file);
        else if (!picture && ScaledJpeg::isJpeg(file.data))
            picture = &file;
    }

    // The RAW files are kept with the frame's picture, in the "raw" folder beside it and under
    // its name, where the project keeps the RAW files of imported frames: the RAW of a frame is
    // found (and developed again) there.
    const QFileInfo target(request.fullPath);
    const QString rawDir = target.absolutePath() + QStringLiteral("/raw/");
    QStringList rawsWritten;
    // A shot that fails leaves no RAW behind: no frame will name it.
    auto dropRaws = [&rawsWritten]() {
        for (const QString &path : std::as_const(rawsWritten))
            QFile::remove(path);
    };
    for (const TetheredCamera::ShotFile *raw : std::as_const(raws)) {
        const QString suffix = QFileInfo(raw->name).suffix().toLower();
        const QString path = rawDir + target.completeBaseName() + QLatin1Char('.') +
                             (suffix.isEmpty() ? QStringLiteral("raw") : suffix);
        QString why;
        if (!FileUtils::ensureDir(rawDir))
            why = WebCamLiveViewThreadTr::tr("the folder %1 cannot be made").arg(rawDir);
        if (!why.isEmpty() || !writeWhole(path, raw->data, &why)) {
            qCWarning(lcCapture) << "RAW file not written:" << path << why;
            dropRaws();
            failShot(request, WebCamLiveViewThreadTr::tr("The camera's RAW file could not be "
                                                         "written: %1")
                                  .arg(why));
            return Grab::Shot;
        }
        rawsWritten.append(path);
    }

    // The picture is decoded whole and written behind, on the writer's workers, so live view
    // goes on meanwhile; a JPEG the shot leaves unchanged is written as the camera made it. The
    // writer starts first: the frame's showing waits for its thumbnail, not for the live view.
    const bool jpeg = picture && ScaledJpeg::headerSize(picture->data).isValid();
    if (jpeg)
        m_shotWriter->takeJpeg(picture->data, request, interfaceScale(), arrival,
                               [this]() { endShot(); });

    // What the live view shows of the shot: the JPEG decoded by the codec at about the size
    // shown (a fraction of the whole decode), else the picture developed from the RAW.
    cv::Mat shown;
    QImage small;
    if (jpeg) {
        small = ScaledJpeg::decode(picture->data, QSize(m_availWidth, m_availHeight), nullptr,
                                   QImage::Format_RGB32, ScaledJpeg::Dct::Fast);
        if (!small.isNull())
            shown = cv::Mat(small.height(), small.width(), CV_8UC4,
                            const_cast<uchar *>(small.constBits()), size_t(small.bytesPerLine()));
    } else {
        if (!rawsWritten.isEmpty()) {
            // A camera set to RAW only: the frame's picture is developed from the RAW.
            QImage developed;
            QString why;
            if (RawDecoder::decode(rawsWritten.constFirst(), RawDecoder::Options(), &developed,
                                   &why)) {
                const QImage rgb = developed.convertToFormat(QImage::Format_RGB888);
                try {
                    cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3,
                                    const_cast<uchar *>(rgb.constBits()),
                                    size_t(rgb.bytesPerLine()));
                    cv::cvtColor(wrapped, shown, cv::COLOR_RGB2BGR);
                } catch (const cv::Exception &e) {
                    qCWarning(lcCapture) << "converting a RAW shot failed:" << e.what();
                    shown.release();
                }
            } else {
                qCWarning(lcCapture) << "RAW shot not developed:" << why;
            }
        }
        if (shown.empty()) {
            dropRaws();
            failShot(request, WebCamLiveViewThreadTr::tr("The camera's picture could not be read. "
                                                         "Set the camera to JPEG or RAW+JPEG"));
            return Grab::Shot;
        }
        m_shotWriter->take(shown, request, interfaceScale(), arrival, [this]() { endShot(); });
    }

    // The live view shows the shot at once and keeps it for a moment (a camera without live
    // view keeps it until the next shot).
    const QImage fitted = fitFrame(shown, m_availWidth, m_availHeight, m_smoothScaling);
    if (!fitted.isNull()) {
        publish(fitted);
        if (m_captureWindow)
            WebCamEvent::post(m_captureWindow, WebCamEvent::LiveFrameReady, 0);
        if (m_liveViewMissing) {
            try {
                cv::Mat still;
                cv::resize(shown, still, cv::Size(fitted.width(), fitted.height()), 0, 0,
                           cv::INTER_AREA);
                if (still.channels() == 4)
                    cv::cvtColor(still, still, cv::COLOR_BGRA2BGR);
                m_still = still;
            } catch (const cv::Exception &e) {
                qCWarning(lcCapture) << "keeping the shot's picture failed:" << e.what();
            }
        }
    }
    m_holdUntil = m_clock.elapsed() + kShotReviewMs;
    return Grab::Shot;
}

void WebCamLiveViewThread::applySettingsAfterConnect()
{
    QVariantMap toApply;
    {
        QMutexLocker lock(&m_settingMutex);
        toApply = m_settingsToApply;
    }
    const QStringList &known = TetheredCamera::settingKeys();
    for (auto it = toApply.cbegin(); it != toApply.cend() && !m_cameraLost; ++it) {
        if (!known.contains(it.key()))
            continue;
        {
            QMutexLocker lock(&m_settingMutex);
            m_settingRequests.prepend({it.key(), it.value().toString()});
        }
    }
    drainSettingRequests();
    // Read back even when nothing was set: the interface shows the camera's values.
    if (toApply.isEmpty())
        readBackSettings();
}

void WebCamLiveViewThread::drainSettingRequests()
{
    QList<QPair<QString, QString>> requests;
    {
        QMutexLocker lock(&m_settingMutex);
        requests.swap(m_settingRequests);
    }
    if (requests.isEmpty() || !m_tethered || m_cameraLost)
        return;
    for (const auto &request : std::as_const(requests)) {
        TetheredCamera::Setting readBack;
        TetheredCamera::Error error;
        if (m_tethered->setSetting(request.first, request.second, &readBack, &error))
            continue;
        QString message;
        switch (error.fault) {
        case TetheredCamera::Fault::BadValue:
            message = WebCamLiveViewThreadTr::tr("The camera does not offer %1 for %2")
                          .arg(request.second, settingName(request.first));
            break;
        case TetheredCamera::Fault::NotSupported:
            message = WebCamLiveViewThreadTr::tr("This camera has no setting %1")
                          .arg(settingName(request.first));
            break;
        case TetheredCamera::Fault::Disconnected:
        case TetheredCamera::Fault::HelperLost:
            message = faultMessage(error);
            if (!recoverTethered(error))
                message = m_failureMessage;
            break;
        default:
            message = WebCamLiveViewThreadTr::tr("The camera refused %1: %2")
                          .arg(settingName(request.first), faultMessage(error));
            break;
        }
        post(WebCamEvent::CameraSettingFailed, QVariantMap{{QStringLiteral("key"), request.first},
                                                           {QStringLiteral("message"), message}});
        // A new connection has set and read back everything again.
        if (m_cameraLost || error.fault == TetheredCamera::Fault::HelperLost)
            return;
    }
    readBackSettings();
}

void WebCamLiveViewThread::readBackSettings()
{
    TetheredCamera::Error error;
    const QList<TetheredCamera::Setting> settings = m_tethered->settings(&error);
    if (error.fault == TetheredCamera::Fault::Disconnected ||
        error.fault == TetheredCamera::Fault::HelperLost) {
        recoverTethered(error);
        return;
    }
    QVariantList list;
    for (const TetheredCamera::Setting &s : settings) {
        list.append(QVariantMap{{QStringLiteral("key"), s.key},
                                {QStringLiteral("label"), s.label},
                                {QStringLiteral("value"), s.value},
                                {QStringLiteral("choices"), s.choices},
                                {QStringLiteral("readOnly"), s.readOnly}});
    }
    post(WebCamEvent::CameraSettings, list);
}
