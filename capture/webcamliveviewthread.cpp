#include "capture/webcamliveviewthread.h"

#include "capture/camerasource.h"
#include "capture/jpegsequence.h"
#include "capture/webcamevent.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "imaging/histocalc.h"
#include "scopes/liveframestore.h"
#include "scopes/scopefeed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTimer>

#include <opencv2/imgproc.hpp>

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
                                          bool grayscale, bool rotate)
{
    const ShotRequest request{fullPath, tumbPath, frameWidth, frameHeight, crop, grayscale, rotate};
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
    // Read the shot now rather than after the rest of the current pause.
    emit continueRunning(0);
    return true;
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
        return false;
    }
    m_cameraProperties = source.hasCameraProperties();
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

    // Every way out ends a shot nobody will take, waits for a shot being written and releases
    // the device, so no request is left hanging and nothing outlives the thread.
    auto finish = [this]() {
        {
            QMutexLocker lock(&m_shotMutex);
            m_acceptingShots = false;
            m_liveLoopRunning = false;
        }
        failWaitingShots();
        m_shotWriter->waitForDone();
        m_deviceOpen = false;
        releaseDevice();
        m_runStarted = false;
    };

    if (m_stopRequested) {
        finish();
        return;
    }
    m_deviceOpen = openDevice();
    if (!m_deviceOpen) {
        finish();
        post(WebCamEvent::CameraFailed);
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
    for (int retry = 0; !started && retry < kWarmupRetries && !m_stopRequested; ++retry) {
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
    if (!grabSucceeded(grabFrame())) {
        finish();
        post(WebCamEvent::CameraFailed);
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
    if (m_pausedByPower) {
        m_nextDue = -1; // after the pause a fresh schedule starts
        emit continueRunning(kPausePollMs);
        return;
    }
    const Grab result = grabFrame();
    if (result == Grab::Failed && m_failureCount > kMaxFailures) {
        // The device is gone (or the file source ended): behave as an unplugged camera.
        post(WebCamEvent::CameraFailed);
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
    // Shots still waiting for a frame are read at once.
    if (!m_stopRequested)
        emit continueRunning(
            m_captureRequested ? 0 : int(std::max<qint64>(0, m_nextDue - m_clock.elapsed())));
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
    const bool shot = m_captureRequested && startShots(frame, arrival);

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

bool WebCamLiveViewThread::startShots(const cv::Mat &frame, qint64 arrival)
{
    ShotRequest request;
    {
        // Only a request that still stands is taken: a pause may have failed it since the flag
        // was read, and a failed request must not be saved as well. One request per frame:
        // each press gets a picture of its own, and the next read comes at once for the rest.
        QMutexLocker lock(&m_shotMutex);
        if (m_waitingShots.isEmpty()) {
            m_captureRequested = false;
            return false;
        }
        request = m_waitingShots.takeFirst();
        m_captureRequested = !m_waitingShots.isEmpty();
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
