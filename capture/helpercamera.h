#pragma once
#include "capture/cameraprotocol.h"
#include "capture/tetheredcamera.h"

#include <QString>

#include <functional>
#include <sys/types.h>

// A stills camera reached through a helper process (zoetrix-camera-helper) that runs
// libgphoto2 for it: the same calls as TetheredCamera, carried as CameraProtocol messages over a
// socket pair. Whatever the library does in there (abort on a camera's overlong name, overrun,
// hang), the program only sees the helper end or fall silent: the call fails with
// Fault::HelperLost, the helper is gone, and open() starts a new one. Downloads are bounded in
// the helper (size limit, bytes as declared, a stall limit); the program checks the files again.
//
// Threads: one object is used by one thread at a time (the camera thread). Every call returns
// within its bound, and at once when the stop check says so (the helper is then ended).
class HelperCamera
{
public:
    using Fault = TetheredCamera::Fault;
    using Error = TetheredCamera::Error;
    using ShotFile = TetheredCamera::ShotFile;
    using Setting = TetheredCamera::Setting;

    // The helper program: set here, else $ZOETRIX_CAMERA_HELPER, else beside the program or in
    // the program's library folder.
    static void setHelperProgram(const QString &path);
    static QString helperProgram();

    // Bounds of every download (process-wide, read when a camera is opened).
    struct Limits {
        qint64 maxFileBytes = CameraProtocol::kMaxFileBytes;
        int stallMs = 10000; // a download bringing too few bytes for this long ends
    };
    static void setLimits(const Limits &limits);
    static Limits limits();

    // The helper is given this long to end by itself after Quit before it is killed.
    static constexpr int kQuitGraceMs = 1000;
    // A helper busy with a request says so at least twice a second; silent this long, it hangs.
    static constexpr int kSilenceMs = 5000;

    // TetheredCamera::detect, run in a helper of its own; `stop` as setStopCheck().
    static QList<TetheredCamera::Listed> detect(QString *error = nullptr,
                                                std::function<bool()> stop = {});

    HelperCamera();
    ~HelperCamera(); // ends the helper
    HelperCamera(const HelperCamera &) = delete;
    HelperCamera &operator=(const HelperCamera &) = delete;

    // Asked at least every 100 ms while a call waits; true ends the call and the helper.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    bool open(const QString &port, int timeoutMs, Error *error);
    // Ends the session and the helper within kQuitGraceMs (then kills it).
    void close();
    bool isOpen() const { return m_open && m_pid > 0; }
    QString model() const { return m_model; }
    QString port() const { return m_port; }
    // The helper's process id while it runs (tests end it from outside), else -1.
    pid_t helperPid() const { return m_pid; }

    bool preview(QByteArray *jpeg, Error *error);
    void stopPreview();
    bool capture(QList<ShotFile> *files, int timeoutMs, Error *error,
                 QStringList *warnings = nullptr);
    QList<Setting> settings(Error *error);
    bool setSetting(const QString &key, const QString &value, Setting *readBack, Error *error);

private:
    bool start(Error *error);
    // Ends the helper: asks it to quit when `gracefully`, kills it when it does not.
    void end(bool gracefully);
    // One request and its reply; false with `error` set on a fault (the helper may be gone).
    bool call(CameraProtocol::Kind kind, const QCborMap &body, QCborMap *reply, Error *error);
    Error lost(const QString &why);

    CameraProtocol::Channel m_channel;
    pid_t m_pid = -1;
    bool m_open = false;
    QString m_model;
    QString m_port;
    std::function<bool()> m_stop;
};
