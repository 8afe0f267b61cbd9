/*
 * Runs one camera connection at a time for the interface and mirrors its state as properties and
 * signals. connects() builds a WebCamLiveViewThread, hands it the receivers and starting values,
 * wires the pace, area and property signals, and starts it. The thread answers only through posted
 * WebCamEvents, which customEvent() turns into property changes and signals. Stopping takes two
 * steps: disconnects() or a failure event only asks the thread to stop, and the queued finished
 * signal then reaches disconnectsContinued(), which drops the thread and resets the connection
 * state. Shot requests go to the thread, and those that no thread can take end at once as failed.
 */
#include "capture/webcamwindow.h"

#include "capture/webcamcapturewnd.h"
#include "capture/webcamevent.h"
#include "capture/webcamliveviewthread.h"
#include "core/ov.h"
#include "imaging/pictureaverager.h"
#include "model/webcamglobal.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

WebCamWindow::WebCamWindow(QQuickItem *parent) : QQuickItem(parent)
{
    // The item paints nothing itself; drawing is left to the child capture window, which
    // updateScreen() repaints.
    setFlag(QQuickItem::ItemHasContents, false);
    setSmooth(false);
    setClip(true);
    // m_global starts as a global this item owns, so typedGlobal() has an object before any
    // setGlobal() call.
    m_ownGlobal = new WebcamGlobal(this);
    m_global = m_ownGlobal;
    m_capture = new WebCamCaptureWnd(this); // sizes itself and this item to 360 x 250
    connect(m_capture, &WebCamCaptureWnd::refreshme, this, &WebCamWindow::updateScreen);
    connect(m_capture, &WebCamCaptureWnd::setEyedropper, this, &WebCamWindow::setEyedropper);
    connect(m_capture, &WebCamCaptureWnd::mousePressed, this, &WebCamWindow::mousePressed);
    connect(m_capture, &WebCamCaptureWnd::rightClick, this, &WebCamWindow::rightClick);
    connect(this, &WebCamWindow::enableEyedropper, m_capture, &WebCamCaptureWnd::setEyedropperOn);
}

WebCamWindow::~WebCamWindow()
{
    // The thread's signals are cut first, so the queued finished signal cannot reach
    // disconnectsContinued() on an item being destroyed; wait() then blocks until run() returns,
    // and only then is the thread object destroyed.
    if (m_thread) {
        QObject::disconnect(m_thread.get(), nullptr, this, nullptr);
        m_thread->requestStop();
        m_thread->wait();
        m_thread.reset();
    }
}

WebcamGlobal *WebCamWindow::typedGlobal() const
{
    // Null when the global was cleared or is of another type, so every caller checks the result.
    return qobject_cast<WebcamGlobal *>(m_global.data());
}

void WebCamWindow::setBusyState(bool on)
{
    // Only a real change reaches the global and emits busyChanged.
    if (m_busy == on)
        return;
    m_busy = on;
    if (WebcamGlobal *g = typedGlobal())
        g->setBusy(on);
    emit busyChanged();
}

void WebCamWindow::setFirmWareVer(const QString &v)
{
    m_firmWareVer = v;
    emit firmWareVerChanged();
}

void WebCamWindow::postToCapture(int kind, bool high)
{
    // High priority is asked for by setPaused() only, so a pause is handled before normal events
    // already queued.
    WebCamEvent::post(m_capture, kind, QVariant(),
                      high ? Qt::HighEventPriority : Qt::NormalEventPriority);
}

void WebCamWindow::connects()
{
    // m_thread is kept until disconnectsContinued(), so a connect made while the previous
    // connection is still stopping is ignored as well.
    if (m_thread) {
        qCDebug(lcCapture) << "Cannot start - thread is already running";
        return;
    }
    emit message(Ov::Info, tr("Connecting..."));
    setBusyState(true);

    auto thread = std::make_shared<WebCamLiveViewThread>();
    // Receivers and starting values are set before start(), because run() reads them on the worker
    // thread.
    thread->setItem(this);
    thread->setCaptureWindow(m_capture);
    thread->setAvailWidth(m_availWidth);
    thread->setAvailHeight(m_availHeight);
    thread->setSmoothScaling(m_renderSmooth);
    thread->setCameraSettingsToApply(m_settingsToApply);
    WebcamGlobal *global = typedGlobal();
    thread->setCameraIndex(global ? global->camindex() : 0);
    // The reading pace chosen before stays chosen: a new connection starts with it, unpaused (a
    // pause belongs to the connection it was made on).
    if (m_paused) {
        m_paused = false;
        emit pausedChanged();
    }
    // 1000 is the factor setPaused() sends while paused; only values strictly between 0 and 1000
    // are carried over, so a new connection never starts at the paused pace or at zero.
    if (m_powerFactor > 0 && m_powerFactor < 1000)
        thread->setPowerFactor(m_powerFactor);
    m_thread = thread;

    // The thread object lives on this item's thread, so these setters run directly here and only
    // store values that the worker reads.
    connect(this, &WebCamWindow::availWidthChanged, thread.get(),
            &WebCamLiveViewThread::setAvailWidth);
    connect(this, &WebCamWindow::availHeightChanged, thread.get(),
            &WebCamLiveViewThread::setAvailHeight);
    connect(this, &WebCamWindow::powerFactorChanged, thread.get(),
            &WebCamLiveViewThread::setPowerFactor);
    // Emitted from the camera thread: arrives queued, after run() has returned.
    connect(thread.get(), &QThread::finished, this, &WebCamWindow::disconnectsContinued);

    // Without a global, property requests and their answers are never wired for this connection.
    if (!global) {
        qCDebug(lcCapture) << "WebCamWindow::init failed to conect to global";
    } else {
        // Property requests run in the camera thread; their answers come back queued.
        connect(global, &WebcamGlobal::webCameraProperty, thread.get(),
                &WebCamLiveViewThread::webCameraProperty);
        connect(thread.get(), &WebCamLiveViewThread::webCameraPropChanged, global,
                &WebcamGlobal::webCameraPropChanged);
    }
    thread->start(QThread::HighestPriority);
    emit threadIsRunningChanged();
}

void WebCamWindow::connects(bool getListOnly)
{
    // The argument has no effect; both overloads connect the same way.
    Q_UNUSED(getListOnly);
    connects();
}

void WebCamWindow::disconnects()
{
    // Only asks for the stop; the clean-up waits for the thread's finished signal to reach
    // disconnectsContinued().
    setFirmWareVer(QString());
    if (m_thread)
        m_thread->requestStop();
}

void WebCamWindow::disconnectsContinued()
{
    if (!m_thread)
        return;
    // Waits in 800 ms slices until the thread reports it has finished, logging each slice.
    while (!m_thread->isFinished()) {
        qCDebug(lcCapture) << "Waiting for Thread to finish...";
        m_thread->wait(800);
    }
    // Both directions are cut, so no later setter call or signal reaches the thread object after
    // it is reset.
    QObject::disconnect(m_thread.get(), nullptr, this, nullptr);
    QObject::disconnect(this, nullptr, m_thread.get(), nullptr);
    m_thread.reset();
    emit threadIsRunningChanged();
    setBusyState(false);
    // The frame rate and connected flag go back to zero, so the interface shows no stale rate once
    // disconnected.
    m_fps = 0;
    emit fpsChanged();
    m_connected = false;
    emit connectedChanged();
    // Said after the reset, so the end-of-source text is the last status message; std::exchange
    // empties it, so it is said only once.
    if (!m_endOfSource.isEmpty())
        emit message(Ov::Info, std::exchange(m_endOfSource, QString()));
    // Stills-camera state is cleared, and its signals emitted, only when something was actually
    // set.
    if (m_tethered || !m_cameraModel.isEmpty()) {
        m_tethered = false;
        m_cameraModel.clear();
        emit tetheredChanged();
    }
    if (!m_stillsSettings.isEmpty()) {
        m_stillsSettings.clear();
        emit cameraSettingsChanged();
    }
}

void WebCamWindow::setCameraSettingsToApply(const QVariantMap &settings)
{
    // An equal map emits nothing.
    if (settings == m_settingsToApply)
        return;
    m_settingsToApply = settings;
    emit cameraSettingsToApplyChanged();
}

void WebCamWindow::setCameraSetting(const QString &key, const QString &value)
{
    // Without a running tethered camera the setting fails at once, so whoever asked still gets an
    // answer.
    if (!m_thread || !m_tethered) {
        emit cameraSettingFailed(key, tr("No stills camera is connected"));
        return;
    }
    m_thread->setCameraSetting(key, value);
}

void WebCamWindow::setBlendUnderlay(const QImage &picture, QQuickItem *placedOver, bool mirrored)
{
    // Mirrored once here, when the frame changes, rather than at every live frame's paint.
    m_capture->setBlendUnderlay(mirrored ? picture.mirrored(true, false) : picture, placedOver);
}

void WebCamWindow::refuseCapture(const QVariantMap &shot)
{
    // Nothing will take this shot: end the request, or the interface stays "capturing".
    emit shotFailed(shot);
    // Both the per-shot signal and the general save-error signal fire, in the same order as for
    // shots that failed after being shown.
    emit frameSaveError();
    // A stills camera says what went wrong (a full card, a busy camera...).
    const QString reason = shot.value(QStringLiteral("message")).toString();
    emit message(Ov::Warning,
                 reason.isEmpty() ? tr("Failed to receive image from camera") : reason);
}

bool WebCamWindow::captureFrame(const QString &frameExt, const QString &fullPath,
                                const QString &tumbPath, int frameWidth, int frameHeight, bool crop,
                                bool grayscale, bool rotate)
{
    // The suffix of `fullPath` says the picture's format; `frameExt` stays for the documents.
    Q_UNUSED(frameExt)
    if (!m_thread) {
        // Built with the same payload helper the thread uses, and marked not shown, so listeners
        // get one format for every failure.
        QVariantMap shot = ShotProcessor::shotPayload(
            {fullPath, tumbPath, frameWidth, frameHeight, crop, grayscale, rotate});
        shot.insert(QStringLiteral("shown"), false);
        refuseCapture(shot);
        return false;
    }
    // The thread refuses (with a failed-shot event) when its live loop is not running or
    // reading is paused, and warns when too many shots are waiting to be written.
    return m_thread->requestCapture(fullPath, tumbPath, frameWidth, frameHeight, crop, grayscale,
                                    rotate, m_shotAverage);
}

void WebCamWindow::setShotAverage(int pictures)
{
    // Any count PictureAverager does not offer falls back to 1, a plain single-picture shot.
    m_shotAverage = PictureAverager::isChoice(pictures) ? pictures : 1;
}

void WebCamWindow::endCameraWaitsAfter(int msec)
{
    if (m_thread)
        m_thread->endCameraWaitsAfter(msec);
}

bool WebCamWindow::waitForShots(int msec)
{
    // With no thread no shot can be waiting, so the answer is true at once.
    return !m_thread || m_thread->waitForShots(msec);
}

void WebCamWindow::setFrameSize(int x, int y)
{
    // A size asked for while no thread runs is dropped, not kept for the next connection.
    if (m_thread && m_thread->isRunning())
        m_thread->setRequestedFrameSize(x, y);
}

void WebCamWindow::showSettingsDialog(int show)
{
    if (!m_thread)
        return;
    // A false answer from the thread becomes a warning on the status line.
    if (!m_thread->showDriverSettings(show))
        emit message(Ov::Warning, tr("The camera driver's settings dialog is not supported"));
}

void WebCamWindow::printMessage(int err, const QString &text)
{
    // Logged only; nothing is shown to the user.
    qCDebug(lcCapture).noquote() << err << QStringLiteral("\"%1\"").arg(text);
}

void WebCamWindow::loadCameraSettings()
{
    if (WebcamGlobal *g = typedGlobal())
        m_cameraSettings = g->cameraSettings();
}

void WebCamWindow::updateScreen()
{
    setClip(true);
    if (m_capture)
        m_capture->update();
}

void WebCamWindow::setGlobal(QObject *g)
{
    // The old global's links to this item and to the capture window are removed, so two globals
    // never feed it at once.
    if (m_global) {
        QObject::disconnect(m_global, nullptr, this, nullptr);
        QObject::disconnect(m_global, nullptr, m_capture, nullptr);
    }
    m_global = g;
    if (WebcamGlobal *wg = typedGlobal()) {
        connect(wg, &WebcamGlobal::cameraSettingsJustLoaded, this,
                &WebCamWindow::loadCameraSettings);
        connect(wg, &WebcamGlobal::currentBlend, m_capture, &WebCamCaptureWnd::setBlend);
    }
    emit globalChanged();
}

void WebCamWindow::setRotate(bool v)
{
    // The choice is kept even without a thread, so handleFrameSize() can send it again once a
    // connection reports its size.
    m_rotate = v;
    if (m_thread)
        postToCapture(v ? WebCamEvent::RotateOn : WebCamEvent::RotateOff);
    emit rotateChanged();
}

void WebCamWindow::setPaused(bool v)
{
    // Ignored while not connected; connects() resets m_paused anyway.
    if (!m_thread)
        return;
    m_paused = v;
    postToCapture(v ? WebCamEvent::PauseOn : WebCamEvent::PauseOff, true);
    emit pausedChanged();
    // The thread is given the paused pace through the signal, while m_powerFactor itself stays
    // unchanged; the factor saved here is sent again on resume.
    if (v) {
        m_savedPowerFactor = m_powerFactor;
        emit powerFactorChanged(1000);
    } else {
        emit powerFactorChanged(m_savedPowerFactor);
    }
}

void WebCamWindow::setRenderSmooth(bool v)
{
    m_renderSmooth = v;
    if (m_thread) {
        postToCapture(v ? WebCamEvent::SmoothOn : WebCamEvent::SmoothOff);
        // The worker's scaling and the capture window's drawing are both told, so picture and
        // paint agree.
        m_thread->setSmoothScaling(v);
    }
    setSmooth(v);
    emit renderSmoothChanged();
}

void WebCamWindow::setHistogramOn(bool v)
{
    // Only accepted while frames are read; otherwise the flag keeps its old value and no change is
    // emitted.
    if (!m_thread || !m_thread->liveLoopRunning())
        return;
    m_histogramOn = v;
    m_thread->setHistogramOn(v);
    emit histogramOnChanged();
}

void WebCamWindow::setGrayscale(bool v)
{
    m_grayscale = v;
    emit grayscaleChanged();
    // Posted even without a thread, because the capture window always exists.
    postToCapture(v ? WebCamEvent::GrayscaleOn : WebCamEvent::GrayscaleOff);
}

void WebCamWindow::setFocusFrameOn(bool v)
{
    m_focusFrameOn = v;
    emit focusFrameOnChanged();
}

void WebCamWindow::setPowerFactor(int v)
{
    m_powerFactor = v;
    emit powerFactorChanged(v);
}

void WebCamWindow::setAvailWidth(int v)
{
    // An unchanged value is not sent on to the thread.
    if (v == m_availWidth)
        return;
    m_availWidth = v;
    emit availWidthChanged(v);
}

void WebCamWindow::setAvailHeight(int v)
{
    if (v == m_availHeight)
        return;
    m_availHeight = v;
    emit availHeightChanged(v);
}

void WebCamWindow::setEyedropperOn(bool v)
{
    m_eyedropperOn = v;
    // Reaches the capture window through the connection made in the constructor.
    emit enableEyedropper(v);
    emit eyedropperOnChanged();
}

void WebCamWindow::handleFrameSize(const QVariant &payload)
{
    // Missing keys read as 0, giving a zero size.
    const QVariantMap sizes = payload.toMap();
    const int w = sizes.value(QStringLiteral("width")).toInt();
    const int h = sizes.value(QStringLiteral("height")).toInt();
    const int dw = sizes.value(QStringLiteral("displayWidth")).toInt();
    const int dh = sizes.value(QStringLiteral("displayHeight")).toInt();
    if (WebcamGlobal *g = typedGlobal()) {
        g->setCoordSystemHeight(qreal(h));
        g->setCoordSystemWidth(qreal(w));
    }
    m_coordSystemWidth = w;
    m_coordSystemHeight = h;
    emit coordSystemChanged();
    // The item takes the display size, while the coordinate system keeps the frame's own size; for
    // example a 1920 x 1080 frame shown at 640 x 360 still gives coordinates in 1920 x 1080.
    setSize(QSizeF(dw, dh));
    // The stored rotation, greyscale and smoothing choices are sent again, so the capture window
    // holds the current ones for the new size.
    setRotate(m_rotate);
    setGrayscale(m_grayscale);
    setRenderSmooth(m_renderSmooth);
    // The first size report marks the connection as made and ends the busy state begun in
    // connects().
    if (!m_connected) {
        m_connected = true;
        emit connectedChanged();
        setBusyState(false);
    }
}

void WebCamWindow::customEvent(QEvent *event)
{
    // Other custom events go to the base class.
    auto *e = dynamic_cast<WebCamEvent *>(event);
    if (!e) {
        QQuickItem::customEvent(event);
        return;
    }
    e->accept();
    // Events posted before the thread was dropped may still arrive; with no thread they are
    // accepted and ignored.
    if (!m_thread)
        return;
    const QVariant payload = e->payload();
    switch (e->kind()) {
    case WebCamEvent::CameraFailed:
        // An empty payload falls back to the general not-present message.
        emit message(Ov::Error, !payload.toString().isEmpty()
                                    ? payload.toString()
                                    : tr("Camera not present, not connected or not supported. "
                                         "Check hardware connection"));
        setFirmWareVer(QString());
        // Only the stop is asked for here; disconnectsContinued() does the rest once the thread
        // finishes.
        m_thread->requestStop();
        break;
    case WebCamEvent::SourceEnded:
        // Said once the camera has stopped, after "Disconnected", so it is what the status
        // line keeps.
        m_endOfSource = payload.toString();
        setFirmWareVer(QString());
        m_thread->requestStop();
        break;
    case WebCamEvent::FrameRate: {
        bool ok = false;
        const int value = payload.toInt(&ok);
        if (!ok) {
            qCDebug(lcCapture) << "Failed to get FPS";
            break;
        }
        // The rate shows as 0 until the first size report marks the connection as made.
        m_fps = m_connected ? value : 0;
        emit fpsChanged();
        break;
    }
    case WebCamEvent::CaptureBusy:
        emit message(Ov::Warning, payload.toString());
        break;
    case WebCamEvent::HistogramLuma:
        m_histY = payload.toList();
        emit histogramDataYChanged();
        break;
    case WebCamEvent::HistogramRed:
        m_histR = payload.toList();
        emit histogramDataRChanged();
        break;
    case WebCamEvent::HistogramGreen:
        m_histG = payload.toList();
        emit histogramDataGChanged();
        break;
    case WebCamEvent::HistogramBlue:
        m_histB = payload.toList();
        emit histogramDataBChanged();
        break;
    case WebCamEvent::ProgressCurrent:
        // Payloads of any other type leave the progress value unchanged.
        if (payload.typeId() == QMetaType::Int) {
            m_progressCurrent = payload.toInt();
            emit progressCurrentChanged();
        }
        break;
    case WebCamEvent::ProgressTotal:
        if (payload.typeId() == QMetaType::Int) {
            m_progressTotal = payload.toInt();
            emit progressTotalChanged();
        }
        break;
    case WebCamEvent::ProgressAction:
        m_progressAction = payload.toString();
        emit progressActionChanged();
        break;
    case WebCamEvent::ShotShown:
        emit shotShown(payload.toMap());
        break;
    case WebCamEvent::ShotSaved:
        // A saved shot ends the busy state as well.
        setBusyState(false);
        emit shotWritten(payload.toMap());
        emit frameSaved();
        break;
    case WebCamEvent::ShotFailed: {
        const QVariantMap shot = payload.toMap();
        if (shot.value(QStringLiteral("shown")).toBool()) {
            // The frame is in the timeline already: whoever put it there says what happened.
            emit shotFailed(shot);
            emit frameSaveError();
        } else {
            // A shot never shown ends like a refused one, with a warning that carries the camera's
            // own reason when it gave one.
            refuseCapture(shot);
        }
        break;
    }
    case WebCamEvent::FrameSizeChanged:
        handleFrameSize(payload);
        break;
    case WebCamEvent::TetheredConnected:
        m_tethered = true;
        // The model comes from the payload map and is empty when the map has no model entry.
        m_cameraModel = payload.toMap().value(QStringLiteral("model")).toString();
        emit tetheredChanged();
        break;
    case WebCamEvent::CameraSettings:
        m_stillsSettings = payload.toList();
        emit cameraSettingsChanged();
        break;
    case WebCamEvent::CameraSettingFailed: {
        const QVariantMap failure = payload.toMap();
        emit cameraSettingFailed(failure.value(QStringLiteral("key")).toString(),
                                 failure.value(QStringLiteral("message")).toString());
        break;
    }
    case WebCamEvent::AveragingProgress: {
        const QVariantMap p = payload.toMap();
        emit averagingProgress(p.value(QStringLiteral("done")).toInt(),
                               p.value(QStringLiteral("total")).toInt());
        break;
    }
    case WebCamEvent::CameraMessage: {
        const QVariantMap m = payload.toMap();
        emit message(m.value(QStringLiteral("level")).toInt(),
                     m.value(QStringLiteral("text")).toString());
        break;
    }
    default:
        break;
    }
}
