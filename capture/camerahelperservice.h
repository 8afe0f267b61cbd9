#pragma once
#include "capture/cameraprotocol.h"
#include "capture/tetheredcamera.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// The camera helper process's side of the protocol: it owns the one TetheredCamera (libgphoto2)
// and answers the program's requests one at a time. A watchdog thread beside it tells the
// program the helper is alive while a request takes long, and ends the process itself when the
// library stops making progress: a download that stalls or sends more than the camera declared,
// or a call past its deadline. The program ends a helper that falls silent, so a hang anywhere
// (the watchdog's too) costs the connection and never the program.
//
// Threads: run() on the process's main thread; the watchdog only reads atomics, follows the
// download's memory file under m_downloadMutex and writes to the socket under m_sendMutex, where
// a request's reply is sent once (by whichever thread gets there first).
class CameraHelperService : public TetheredCamera::DownloadWatcher
{
public:
    explicit CameraHelperService(int fd);
    ~CameraHelperService() override;

    // Serves until Quit or until the program's end of the socket closes; the exit status.
    int run();

    // The process's own bounds, set first in the helper's main: file size (a download's memory
    // file included), address space (not under the address sanitizer, which reserves terabytes),
    // open files, no core files, no new privileges, death with the program; every descriptor
    // but the standard ones and `keepFd` closed, standard input from /dev/null.
    static void limitProcess(qint64 maxFileBytes, int keepFd);

    // A download that brings fewer than this many new bytes over the stall time has stalled.
    static constexpr qint64 kProgressBytes = 64 * 1024;

    void downloadStarted(int fd, qint64 declared, const QString &name) override;
    void downloadEnded() override;

private:
    void serve(const CameraProtocol::Message &request);
    // Sends the reply of the request in progress, unless the watchdog has answered it.
    void reply(QCborMap body);
    // Answers the request in progress with a fault and ends the process (watchdog thread).
    [[noreturn]] void giveUp(TetheredCamera::Fault fault, const QString &message);
    void watch();
    void setDeadline(qint64 msFromNow);

    CameraProtocol::Channel m_channel;
    TetheredCamera m_camera;
    qint64 m_maxFileBytes = CameraProtocol::kMaxFileBytes;
    std::atomic<qint64> m_stallMs{10000};

    std::mutex m_sendMutex;
    bool m_answered = true; // under m_sendMutex: the request in progress has had its reply

    std::atomic<bool> m_busy{false};
    std::atomic<qint64> m_deadline{-1}; // steady-clock ms; -1: none (a download follows bytes)

    std::mutex m_downloadMutex; // guards the three below
    int m_downloadFd = -1;
    qint64 m_declared = -1;
    QString m_downloadName;

    std::atomic<bool> m_stopping{false};
    std::thread m_watchdog;
};
