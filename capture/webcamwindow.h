#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class WebCamCaptureWnd;
class WebCamLiveViewThread;
class WebcamGlobal;

// The item through which the interface drives a webcam: it connects and disconnects the camera,
// forwards shot, property and display requests to the live-view thread, turns that thread's
// events into properties and signals, and carries the capture window that paints the picture.
//
// Everything here runs on the interface thread. The thread object is created by connects(), is
// the only link to the camera, and is finished and destroyed before this item goes away: a
// connection never outlives its item.
class WebCamWindow : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool threadIsRunning READ threadIsRunning NOTIFY threadIsRunningChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool rotate READ rotate WRITE setRotate NOTIFY rotateChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool renderSmooth READ renderSmooth WRITE setRenderSmooth NOTIFY renderSmoothChanged)
    Q_PROPERTY(bool histogramOn READ histogramOn WRITE setHistogramOn NOTIFY histogramOnChanged)
    Q_PROPERTY(bool grayscale READ grayscale WRITE setGrayscale NOTIFY grayscaleChanged)
    Q_PROPERTY(QVariantList histogramDataY READ histogramDataY NOTIFY histogramDataYChanged)
    Q_PROPERTY(QVariantList histogramDataR READ histogramDataR NOTIFY histogramDataRChanged)
    Q_PROPERTY(QVariantList histogramDataG READ histogramDataG NOTIFY histogramDataGChanged)
    Q_PROPERTY(QVariantList histogramDataB READ histogramDataB NOTIFY histogramDataBChanged)
    Q_PROPERTY(qreal coordSystemWidth READ coordSystemWidth NOTIFY coordSystemChanged)
    Q_PROPERTY(qreal coordSystemHeight READ coordSystemHeight NOTIFY coordSystemChanged)
    Q_PROPERTY(QString progressAction READ progressAction NOTIFY progressActionChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY progressTotalChanged)
    Q_PROPERTY(int progressCurrent READ progressCurrent NOTIFY progressCurrentChanged)
    Q_PROPERTY(bool focusFrameOn READ focusFrameOn WRITE setFocusFrameOn NOTIFY focusFrameOnChanged)
    Q_PROPERTY(QString firmWareVer READ firmWareVer NOTIFY firmWareVerChanged)
    Q_PROPERTY(QObject *global READ global WRITE setGlobal NOTIFY globalChanged)
    Q_PROPERTY(int powerFactor READ powerFactor WRITE setPowerFactor NOTIFY powerFactorChanged)
    Q_PROPERTY(int zoomFactor READ zoomFactor CONSTANT)
    Q_PROPERTY(int availWidth READ availWidth WRITE setAvailWidth NOTIFY availWidthChanged)
    Q_PROPERTY(int availHeight READ availHeight WRITE setAvailHeight NOTIFY availHeightChanged)
    Q_PROPERTY(bool eyedropperOn READ eyedropperOn WRITE setEyedropperOn NOTIFY eyedropperOnChanged)
    // A tethered stills camera (libgphoto2): known once connected, false again after.
    Q_PROPERTY(bool tethered READ tethered NOTIFY tetheredChanged)
    Q_PROPERTY(QString cameraModel READ cameraModel NOTIFY tetheredChanged)
    // The stills camera's settings as last read back from it: {"key", "label", "value",
    // "choices" (QStringList), "readOnly" (bool)} by TetheredCamera::settingKeys(); empty for a
    // webcam and before the first read.
    Q_PROPERTY(QVariantList cameraSettings READ cameraSettings NOTIFY cameraSettingsChanged)
    // {key: value} the camera thread applies right after every connection (a reconnection
    // too), before live view starts, then reads back.
    Q_PROPERTY(QVariantMap cameraSettingsToApply READ cameraSettingsToApply WRITE
                   setCameraSettingsToApply NOTIFY cameraSettingsToApplyChanged)

public:
    explicit WebCamWindow(QQuickItem *parent = nullptr);
    ~WebCamWindow() override;

    bool threadIsRunning() const { return bool(m_thread); }
    bool isConnected() const { return m_connected; }
    int fps() const { return m_fps; }
    bool busy() const { return m_busy; }
    bool rotate() const { return m_rotate; }
    void setRotate(bool v);
    bool paused() const { return m_paused; }
    void setPaused(bool v);
    bool renderSmooth() const { return m_renderSmooth; }
    void setRenderSmooth(bool v);
    bool histogramOn() const { return m_histogramOn; }
    void setHistogramOn(bool v);
    bool grayscale() const { return m_grayscale; }
    void setGrayscale(bool v);
    QVariantList histogramDataY() const { return m_histY; }
    QVariantList histogramDataR() const { return m_histR; }
    QVariantList histogramDataG() const { return m_histG; }
    QVariantList histogramDataB() const { return m_histB; }
    qreal coordSystemWidth() const { return m_coordSystemWidth; }
    qreal coordSystemHeight() const { return m_coordSystemHeight; }
    QString progressAction() const { return m_progressAction; }
    int progressTotal() const { return m_progressTotal; }
    int progressCurrent() const { return m_progressCurrent; }
    bool focusFrameOn() const { return m_focusFrameOn; }
    void setFocusFrameOn(bool v);
    QString firmWareVer() const { return m_firmWareVer; }
    QObject *global() const { return m_global; }
    void setGlobal(QObject *g);
    int powerFactor() const { return m_powerFactor; }
    void setPowerFactor(int v);
    int zoomFactor() const { return 1; }
    int availWidth() const { return m_availWidth; }
    void setAvailWidth(int v);
    int availHeight() const { return m_availHeight; }
    void setAvailHeight(int v);
    bool eyedropperOn() const { return m_eyedropperOn; }
    void setEyedropperOn(bool v);

    bool tethered() const { return m_tethered; }
    QString cameraModel() const { return m_cameraModel; }
    QVariantList cameraSettings() const { return m_stillsSettings; }
    QVariantMap cameraSettingsToApply() const { return m_settingsToApply; }
    void setCameraSettingsToApply(const QVariantMap &settings);

    WebCamCaptureWnd *captureWindow() const { return m_capture; }
    QVariantMap cameraSettingsSnapshot() const { return m_cameraSettings; }

    Q_INVOKABLE void connects();
    Q_INVOKABLE void connects(bool getListOnly);
    Q_INVOKABLE void disconnects();
    // Asks the camera thread for a shot; false when it was refused at once (the refusal is also
    // reported: shotFailed() without a thread or a live loop, a warning when too many shots
    // are waiting). An accepted shot is reported by shotShown() and then by exactly one of
    // shotWritten() and shotFailed(), each with the shot's payload (ShotProcessor::shotPayload:
    // the request's fields and "arrival"; "shown" and, on failure, "error" at the end). The
    // picture's format is the suffix of `fullPath`: `frameExt` is not read.
    Q_INVOKABLE bool captureFrame(const QString &frameExt, const QString &fullPath,
                                  const QString &tumbPath, int frameWidth, int frameHeight,
                                  bool crop, bool grayscale, bool rotate);
    // How many live pictures the next shots average (1, 2, 4, 8 or 16; others count as 1);
    // read when a shot is asked for. A stills camera always takes one picture.
    void setShotAverage(int pictures);
    int shotAverage() const { return m_shotAverage; }
    // Waits up to `msec` until every shot asked for has ended and its events are posted (the
    // caller delivers them); true when none is left.
    bool waitForShots(int msec);
    // A shot still waiting for a stills camera is given up `msec` from now (it fails, and the
    // camera's connection ends): the program closing waits no longer for a camera.
    void endCameraWaitsAfter(int msec);
    Q_INVOKABLE void setFrameSize(int x, int y);
    Q_INVOKABLE void showSettingsDialog(int show);
    // The frame layer's picture for the live picture to blend onto (see WebCamCaptureWnd).
    Q_INVOKABLE void setBlendUnderlay(const QImage &picture, QQuickItem *placedOver, bool mirrored);
    // Queued to the camera thread and carried out between live frames; then every setting is
    // read back and cameraSettings updates (also when the camera refused: it then shows the
    // camera's value, and cameraSettingFailed() says why).
    Q_INVOKABLE void setCameraSetting(const QString &key, const QString &value);
    Q_INVOKABLE void setZoomRectPos() {}
    Q_INVOKABLE void calcHistogramData() {}

signals:
    void frameSaved();
    void frameSaveError();
    void shotShown(const QVariantMap &shot);
    void shotWritten(const QVariantMap &shot);
    void shotFailed(const QVariantMap &shot);
    // An averaged shot has `done` of its `total` pictures; total 0: no averaging goes on.
    void averagingProgress(int done, int total);
    void message(int mtype, QString mtext);
    void threadIsRunningChanged();
    void connectedChanged();
    void fpsChanged();
    void busyChanged();
    void rotateChanged();
    void pausedChanged();
    void renderSmoothChanged();
    void histogramOnChanged();
    void grayscaleChanged();
    void histogramDataYChanged();
    void histogramDataRChanged();
    void histogramDataGChanged();
    void histogramDataBChanged();
    void coordSystemChanged();
    void progressActionChanged();
    void progressTotalChanged();
    void progressCurrentChanged();
    void focusFrameOnChanged();
    void firmWareVerChanged();
    void globalChanged();
    void powerFactorChanged(int powerFactor);
    void availWidthChanged(int availWidth);
    void availHeightChanged(int availHeight);
    void eyedropperOnChanged();
    void tetheredChanged();
    void cameraSettingsChanged();
    void cameraSettingsToApplyChanged();
    void cameraSettingFailed(const QString &key, const QString &message);
    void enableEyedropper(bool on);
    void setEyedropper(QPoint mouse, QColor colour);
    void mousePressed(QPoint mouse);
    void rightClick(QPoint mouse);

public slots:
    void printMessage(int err, const QString &text);
    void loadCameraSettings();
    void updateScreen();

protected:
    void customEvent(QEvent *event) override;

private slots:
    void disconnectsContinued();

private:
    void setBusyState(bool on);
    void setFirmWareVer(const QString &v);
    void refuseCapture(const QVariantMap &shot);
    void handleFrameSize(const QVariant &payload);
    void postToCapture(int kind, bool high = false);
    WebcamGlobal *typedGlobal() const;

    WebCamCaptureWnd *m_capture = nullptr;
    std::shared_ptr<WebCamLiveViewThread> m_thread;
    QPointer<QObject> m_global;
    QObject *m_ownGlobal = nullptr;
    int m_savedPowerFactor = 300;
    QVariantMap m_cameraSettings;

    bool m_connected = false;
    int m_fps = 25;
    bool m_busy = false;
    bool m_rotate = false;
    bool m_paused = false;
    bool m_renderSmooth = true;
    int m_shotAverage = 1;
    bool m_histogramOn = true;
    bool m_grayscale = false;
    QVariantList m_histY, m_histR, m_histG, m_histB;
    qreal m_coordSystemWidth = 99;
    qreal m_coordSystemHeight = 99;
    QString m_progressAction;
    int m_progressTotal = 0;
    int m_progressCurrent = 0;
    bool m_focusFrameOn = true;
    QString m_firmWareVer = QStringLiteral("?");
    int m_powerFactor = 0;
    int m_availWidth = 10;
    int m_availHeight = 10;
    bool m_eyedropperOn = false;
    bool m_tethered = false;
    QString m_cameraModel;
    QString m_endOfSource; // the file source's end, said once the camera has stopped
    QVariantList m_stillsSettings;
    QVariantMap m_settingsToApply;
};
