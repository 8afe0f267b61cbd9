#pragma once
#include "capture/helpercamera.h"
#include "capture/shotprocessor.h"
#include "capture/shotwriter.h"
#include "capture/tetheredcamera.h"
#include "imaging/pictureaverager.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSize>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>
#include <QWaitCondition>

#include <opencv2/core/mat.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <memory>

class HistoCalc;
class JpegSequence;

// The worker that owns one camera connection. run() opens the device, warms it up and then
// reads frames on a single-shot timer in its own event loop; every result leaves as a posted
// WebCamEvent, so nothing here touches an interface object.
//
// Threads: the object itself lives on the interface thread, so its slots and setters run there
// and only write atomics or mutex-guarded fields. run(), accuireEvfImage() and every device call
// run on the worker thread: property requests from the interface are queued and carried out
// before the next read, so the device is never used from two threads and the interface never
// waits for it. Shots queue: each request takes the next frame read (read at once), and its
// thumbnail and picture are made and written behind by a ShotWriter, so the live view keeps
// running and a press is never turned away while earlier shots are written, up to kMaxShots.
// A stop request is seen within one timer period or one sleep slice, including during warm-up.
//
// A tethered stills camera (CameraSource::Tethered) runs through the same loop: its live view
// pictures are decoded here at the camera's own rate (capped by the pace), and a shot does not
// take the next live picture but triggers the camera's own capture, downloads its files (a JPEG,
// and a RAW kept beside the frame's picture), shows the picture at once and hands it to the
// same ShotWriter. Its settings are queued like the properties and read back after every change.
// The camera library runs in a helper process (HelperCamera): when the helper ends or falls
// silent, the shot in flight fails, the status line says the connection failed and the camera is
// connected again once; a second failure before anything has worked again ends the connection.
class WebCamLiveViewThread : public QThread
{
    Q_OBJECT
public:
    explicit WebCamLiveViewThread(QObject *parent = nullptr);
    ~WebCamLiveViewThread() override;

    // Receivers; set before start().
    void setItem(QObject *item) { m_item = item; }
    void setCaptureWindow(QObject *window) { m_captureWindow = window; }
    void setCameraIndex(int index) { m_cameraIndex = index; }
    int cameraIndex() const { return m_cameraIndex; }

    void requestStop();
    // Shots asked for and not yet ended that the thread takes on: each holds a camera picture
    // until it is written, so this bounds the memory shots take.
    static constexpr int kMaxShots = 16;
    // Accepts a shot only while frames are read (warm-up or live loop) and reading is not
    // paused, and while fewer than kMaxShots shots have not ended (past that the item gets
    // CaptureBusy first); a refused shot ends at once with ShotFailed. An accepted shot is taken
    // from the next frame read, which is read at once, and ends with exactly one ShotSaved or
    // ShotFailed. Returns acceptance.
    // `average` > 1 makes the shot the mean of that many live pictures in a row, read at the
    // live pace (AveragingProgress follows them); shots asked for meanwhile wait their turn.
    bool requestCapture(const QString &fullPath, const QString &tumbPath, int frameWidth,
                        int frameHeight, bool crop, bool grayscale, bool rotate, int average = 1);
    // Waits up to `msec` until every accepted shot has ended (its last event is posted then);
    // true when none is left.
    bool waitForShots(int msec);
    // A stills camera's shot still waiting for the camera `msec` from now is given up then: it
    // fails and the connection ends (the program is closing). Any thread.
    void endCameraWaitsAfter(int msec);
    void setHistogramOn(bool on) { m_histogramOn = on; }
    bool histogramOn() const { return m_histogramOn; }
    void setRequestedFrameSize(int width, int height);
    void setSmoothScaling(bool on) { m_smoothScaling = on; }
    // The driver's own settings dialog does not exist here: always false ("not supported").
    bool showDriverSettings(int show);

    bool liveLoopRunning() const { return m_liveLoopRunning; }
    bool runStarted() const { return m_runStarted; }
    bool pausedByPower() const { return m_pausedByPower; }
    bool capturePending() const { return m_shotsOutstanding > 0; }
    int shotsOutstanding() const { return m_shotsOutstanding; }
    int period() const { return m_period; }
    int availWidth() const { return m_availWidth; }
    int availHeight() const { return m_availHeight; }
    QSize nativeSize() const { return {m_nativeWidth, m_nativeHeight}; }
    QSize displaySize() const { return {m_displayWidth, m_displayHeight}; }

    // Interface scale factor for thumbnails (90 x 60 times this); set once at start-up.
    static void setInterfaceScale(double scale);
    static double interfaceScale();

    // A camera frame (grey, BGR or BGRA) scaled to fit the available area and converted to an
    // opaque ARGB32 picture; null when the frame cannot be used. Pure, so any thread may call it.
    static QImage fitFrame(const cv::Mat &frame, int availWidth, int availHeight, bool smooth);
    // Brings a grey, BGR or BGRA frame of any depth to 8 bits per channel in place (the full
    // range of the depth onto 0..255, floating point taken as 0..1); false when the frame has
    // another channel count or cannot be converted.
    static bool toEightBit(cv::Mat &frame);

    // Tethered stills cameras. Settings to set right after the connection, before live view
    // (set before start()); a setting request is queued, carried out between live frames, and
    // followed by a read-back of every setting (WebCamEvent::CameraSettings).
    void setCameraSettingsToApply(const QVariantMap &settings);
    void setCameraSetting(const QString &key, const QString &value);
    // True once a tethered camera is connected (for the lifetime of the connection).
    bool tethered() const { return m_isTethered; }
    // The longest a tethered shot waits for the camera's files (30 s unless changed; tests
    // shorten it). Process-wide, read when a shot starts.
    static void setTetheredShotTimeout(int msec);
    static int tetheredShotTimeout();

    // The OpenCV property an Ov::WebcamProperties value stands for, or -1.
    static int cvPropertyFor(int webcamProperty);

signals:
    void stopRunning();
    void continueRunning(int msec);
    void webCameraPropChanged(int prop, qreal camValue);

public slots:
    // Reads one live frame (a kept name, spelling and all).
    void accuireEvfImage();
    void setAvailWidth(int aw);
    void setAvailHeight(int ah);
    void setPowerFactor(int pf);
    void webCameraProperty(int propId, int value);

protected:
    void run() override;

    // Device access, worker thread only. Virtual so tests can stand in a device that misbehaves.
    virtual bool openDevice();
    virtual bool readDevice(cv::Mat &frame);
    virtual bool setDeviceProperty(int cvProperty, double value);
    virtual double deviceProperty(int cvProperty);
    virtual void releaseDevice();

private:
    enum class Grab { Failed, Shot, Published };
    Grab grabFrame();
    bool grabSucceeded(Grab g) const { return g != Grab::Failed; }
    void publish(const QImage &fitted);
    void computeHistograms(const QImage &fitted);
    void computeScopes(const QImage &fitted);
    // Takes the oldest shot asked for from this frame; false when none is waiting any more.
    bool startShots(const cv::Mat &frame, qint64 arrival);
    // Adds a live picture to the averaged shot being taken; hands the shot to the writer once
    // it has all its pictures. Worker thread only.
    void continueAveraging(const cv::Mat &frame);
    // Ends an averaged shot still taking its pictures as failed (the loop stops or pauses).
    void failAveragingShot();
    void drainPropertyRequests();
    // Takes the oldest waiting shot request; false when none waits any more.
    bool takeWaitingShot(ShotRequest *request);
    // Tethered cameras, worker thread only.
    bool openTethered(const QString &port);
    bool readTethered(cv::Mat &frame);
    Grab tetheredShot(const ShotRequest &request);
    void failShot(const ShotRequest &request, const QString &message);
    void tetheredLost(const QString &message);
    // After a call failed: when its helper has gone, connects again (once, see above); false
    // when the connection is lost for good.
    bool recoverTethered(const TetheredCamera::Error &error);
    void applySettingsAfterConnect();
    void drainSettingRequests();
    void readBackSettings();
    void postMessage(int level, const QString &text);
    // Ends the shots still waiting for a frame as failed.
    void failWaitingShots();
    void endShot();
    // Sleeps up to `msec`, waking early on a stop request; false when a stop was requested.
    bool sleepUnlessStopped(int msec);
    void post(int kind, const QVariant &payload = QVariant(), bool high = false);

    QVariantList m_histLuma, m_histRed, m_histGreen, m_histBlue;
    int m_cameraIndex = 0;
    cv::VideoCapture m_device;
    std::unique_ptr<JpegSequence>
        m_jpegSequence;              // worker thread: a JPEG sequence read without m_device
    bool m_cameraProperties = false; // worker thread only: the open source has camera controls
    // Worker thread only: what to say when reads fail for good; empty for a real camera, whose
    // failing reads mean it is gone. A file source simply ran out of pictures.
    QString m_endOfSourceMessage;
    std::atomic<bool> m_deviceOpen{false};
    int m_histogramCounter = 0;
    std::atomic<bool> m_pausedByPower{false};
    std::atomic<int> m_requestedWidth{-1};
    std::atomic<int> m_requestedHeight{-1};
    std::atomic<bool> m_captureRequested{false};
    std::atomic<int> m_period{33};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_liveLoopRunning{false};
    std::atomic<bool> m_runStarted{false};
    QObject *m_item = nullptr;
    QObject *m_captureWindow = nullptr;
    QElapsedTimer m_clock;  // worker thread: started by run()
    qint64 m_nextDue = -1;  // when the next regular read is due on m_clock; -1: none yet
    qint64 m_rateStart = 0; // start of the current frame-rate count on m_clock
    int m_framesCounted = 0;
    double m_measuredFps = 0;
    int m_failureCount = 0;
    std::atomic<bool> m_histogramOn{true};
    std::atomic<bool> m_smoothScaling{true};
    std::atomic<int> m_nativeWidth{0};
    std::atomic<int> m_nativeHeight{0};
    std::atomic<int> m_displayWidth{0};
    std::atomic<int> m_displayHeight{0};

    // Requests wait in m_waitingShots under m_shotMutex for the next frame, and the live-loop
    // state that decides acceptance changes under the same lock, so no request is ever lost.
    // m_captureRequested tells the loop cheaply that the list is not empty.
    QMutex m_shotMutex;
    QWaitCondition m_shotEnded;
    QList<ShotRequest> m_waitingShots;
    std::atomic<int> m_shotsOutstanding{0};    // accepted and not yet ended
    std::atomic<bool> m_acceptingShots{false}; // device open and frames being read
    std::unique_ptr<ShotWriter> m_shotWriter;
    // The averaged shot taking its pictures: written on the worker thread only; the flag is
    // read by requestCapture() on the interface thread.
    std::atomic<bool> m_averaging{false};
    PictureAverager m_averager;
    ShotRequest m_averagingRequest;
    qint64 m_averagingArrival = 0;

    std::unique_ptr<HistoCalc> m_histoCalc;
    std::atomic<int> m_availWidth{10};
    std::atomic<int> m_availHeight{10};
    int m_scopeCounter = 0;

    QMutex m_propertyMutex;
    QList<QPair<int, int>> m_propertyRequests;

    std::unique_ptr<HelperCamera> m_tethered; // worker thread: the open stills camera
    QString m_tetheredPort;                   // worker thread: where it was found
    bool m_reconnected = false; // worker: connected again after a failure, nothing worked since
    std::atomic<qint64> m_cameraWaitDeadline{-1}; // steady ms: a camera wait ends then; -1 none
    bool cameraWaitEnded() const;
    bool m_inTetheredShot = false;               // worker: a shot waits for the stills camera
    std::unique_ptr<JpegSequence> m_jpegDecoder; // worker thread: decodes its JPEG pictures
    std::atomic<bool> m_isTethered{false};
    bool m_liveViewMissing = false; // worker: the stills camera has no live view
    bool m_cameraLost = false;      // worker: the stills camera went away
    cv::Mat m_still;                // worker: shown in place of live view (the last shot)
    qint64 m_holdUntil = -1;        // worker: the shot's picture stays shown until then
    QString m_failureMessage;       // worker: why the connection failed (translated)
    QMutex m_settingMutex;
    QList<QPair<QString, QString>> m_settingRequests;
    QVariantMap m_settingsToApply;

    QMutex m_sleepMutex;
    QWaitCondition m_sleepWake;
};
