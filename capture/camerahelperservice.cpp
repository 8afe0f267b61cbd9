/*
 * Serves the helper process: run() reads one request at a time from the socket, serve() dispatches
 * it to the TetheredCamera, sets a deadline for it and answers through reply(). A watchdog thread
 * wakes every 100 ms while a request is in progress, sends a Progress heartbeat, ends the process
 * through giveUp() once the deadline passes, and follows the size of the download file the camera
 * reports through downloadStarted()/downloadEnded(). The two threads share m_answered under
 * m_sendMutex, so each request gets exactly one reply, and the download fields under
 * m_downloadMutex. m_busy, m_deadline and m_stallMs are atomics written by the main thread.
 */
#include "capture/camerahelperservice.h"

#include "capture/cameramessages.h"
#include "capture/downloadcheck.h"

#include <QCoreApplication>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace
{

// Gives this file tr() under the CameraHelperService translation context without a QObject.
struct CameraHelperTr {
    Q_DECLARE_TR_FUNCTIONS(CameraHelperService)
};

using Kind = CameraProtocol::Kind;
using Fault = TetheredCamera::Fault;

constexpr int kHeartbeatMs = 500;
constexpr int kWatchSliceMs = 100;
constexpr qint64 kCallSlackMs = 10000; // beyond a request's own timeout
// Fixed deadlines for the requests that carry no timeout of their own.
constexpr qint64 kSettingsMs = 20000;
constexpr qint64 kPreviewMs = 10000;

// A monotonic clock, so a change of the wall clock neither fires nor postpones a deadline.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sets the soft and hard limits alike, so the process cannot raise them again; a failing call
// leaves the limit as it was.
void setLimit(int resource, rlim_t value)
{
    rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// Compile-time test for the address sanitizer under both the GCC macro and the Clang feature
// check.
bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

void CameraHelperService::limitProcess(qint64 maxFileBytes, int keepFd)
{
    // The helper never outlives the program, whatever ends the program.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the death signal was armed, the helper has already been reparented
    // (a changed parent, or init), and no signal would ever come.
    if (::getppid() != parent || parent == 1)
        ::_exit(1);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    // Writing past the file-size limit fails the write instead of ending the process, so the
    // download is refused with its reason.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to a socket whose other end has closed then returns an error instead of killing the
    // helper.
    std::signal(SIGPIPE, SIG_IGN);
    setLimit(RLIMIT_CORE, 0);
    // 1 MiB above the largest allowed download, so the watchdog's size check, which compares
    // against m_maxFileBytes, can act before writes start to fail.
    setLimit(RLIMIT_FSIZE, rlim_t(maxFileBytes + 1024 * 1024));
    setLimit(RLIMIT_NOFILE, 256);
    if (!underAddressSanitizer()) {
        // A picture of the largest size twice over (the download and its message), the library
        // and its drivers.
        setLimit(RLIMIT_AS, rlim_t(2 * maxFileBytes + 1024ll * 1024 * 1024));
    }
    // Nothing inherited but the socket to the program.
    if (keepFd > 3)
        ::syscall(SYS_close_range, 3u, unsigned(keepFd - 1), 0u);
    ::syscall(SYS_close_range, unsigned(std::max(3, keepFd + 1)), ~0u, 0u);
    // The temporary descriptor is close-on-exec, but the copy that dup2 puts on 0 is not.
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 0);
        ::close(null);
    }
    // Relative paths no longer resolve against the program's working directory.
    if (::chdir("/") != 0)
        ::_exit(1);
}

// Registers itself as the download watcher, then starts the watchdog, which runs until the
// destructor.
CameraHelperService::CameraHelperService(int fd) : m_channel(fd)
{
    m_camera.setDownloadWatcher(this);
    m_watchdog = std::thread([this] { watch(); });
}

// The watchdog sees m_stopping within one 100 ms slice. The watcher is cleared only after the
// join, so the watchdog never runs against a detached camera.
CameraHelperService::~CameraHelperService()
{
    m_stopping = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    m_camera.setDownloadWatcher(nullptr);
}

int CameraHelperService::run()
{
    for (;;) {
        CameraProtocol::Message request;
        // Waits with no timeout; a closed socket or a malformed frame ends serving just as Quit
        // does.
        if (m_channel.receive(&request, -1) != CameraProtocol::ReadResult::Ok)
            break;
        if (request.kind == Kind::Quit)
            break;
        {
            // The reset comes before m_busy is set, so a busy request is never taken as already
            // answered, which would silence its heartbeats and its reply.
            std::lock_guard lock(m_sendMutex);
            m_answered = false;
        }
        m_busy = true;
        serve(request);
        m_busy = false;
        // Cleared after every request, so an idle helper never times out.
        m_deadline = -1;
    }
    m_camera.close();
    return 0;
}

// An absolute steady-clock time, which the watchdog compares with its own clock.
void CameraHelperService::setDeadline(qint64 msFromNow)
{
    m_deadline = steadyMs() + msFromNow;
}

void CameraHelperService::serve(const CameraProtocol::Message &request)
{
    const QCborMap &in = request.body;
    TetheredCamera::Error error;
    QCborMap out;
    out.insert(QStringLiteral("ok"), true);
    // Captures `error` by reference, so it sends whatever the failed camera call filled in.
    auto fail = [&](bool restart = false) { reply(CameraMessages::fromError(error, restart)); };

    switch (request.kind) {
    case Kind::Detect: {
        setDeadline(kSettingsMs);
        QString why;
        const QList<TetheredCamera::Listed> found = TetheredCamera::detect(&why);
        QCborArray cameras;
        for (const TetheredCamera::Listed &l : found)
            cameras.append(
                QCborMap{{QStringLiteral("model"), l.model}, {QStringLiteral("port"), l.port}});
        out.insert(QStringLiteral("cameras"), cameras);
        out.insert(QStringLiteral("error"), why);
        reply(out);
        return;
    }
    case Kind::Open: {
        // Example: a missing timeoutMs gives 10000, and 50 is raised to 100; the deadline is then
        // that timeout plus 10 s.
        const qint64 timeoutMs =
            std::clamp<qint64>(in.value(QStringLiteral("timeoutMs")).toInteger(10000), 100, 120000);
        // The same bound goes to the camera and to the watchdog's size check.
        m_maxFileBytes = std::clamp<qint64>(
            in.value(QStringLiteral("maxFileBytes")).toInteger(CameraProtocol::kMaxFileBytes), 1,
            CameraProtocol::kMaxFileBytes);
        m_stallMs =
            std::clamp<qint64>(in.value(QStringLiteral("stallMs")).toInteger(10000), 100, 600000);
        m_camera.setMaxFileBytes(m_maxFileBytes);
        setDeadline(timeoutMs + kCallSlackMs);
        if (!m_camera.open(in.value(QStringLiteral("port")).toString(), int(timeoutMs), &error))
            return fail();
        out.insert(QStringLiteral("model"), m_camera.model());
        out.insert(QStringLiteral("port"), m_camera.port());
        reply(out);
        return;
    }
    case Kind::Close:
        setDeadline(kCallSlackMs);
        m_camera.close();
        reply(out);
        return;
    case Kind::Preview: {
        setDeadline(kPreviewMs);
        QByteArray jpeg;
        if (!m_camera.preview(&jpeg, &error))
            return fail();
        out.insert(QStringLiteral("jpeg"), jpeg);
        reply(out);
        return;
    }
    case Kind::StopPreview:
        setDeadline(kSettingsMs);
        m_camera.stopPreview();
        reply(out);
        return;
    case Kind::Capture: {
        // With the default of 30000 ms the deadline is 40 s. A download started within the call
        // clears it, and downloadEnded sets a fresh one.
        const qint64 timeoutMs =
            std::clamp<qint64>(in.value(QStringLiteral("timeoutMs")).toInteger(30000), 1, 600000);
        setDeadline(timeoutMs + kCallSlackMs);
        QList<TetheredCamera::ShotFile> files;
        QStringList warnings;
        if (!m_camera.capture(&files, int(timeoutMs), &error, {}, &warnings))
            return fail();
        QCborArray list;
        for (const TetheredCamera::ShotFile &f : std::as_const(files))
            list.append(CameraMessages::fromFile(f));
        out.insert(QStringLiteral("files"), list);
        out.insert(QStringLiteral("warnings"), CameraMessages::fromStrings(warnings));
        reply(out);
        return;
    }
    case Kind::Settings: {
        setDeadline(kSettingsMs);
        const QList<TetheredCamera::Setting> settings = m_camera.settings(&error);
        // An empty list alone does not mean failure, so only the fault decides.
        if (error.fault != Fault::None)
            return fail();
        QCborArray list;
        for (const TetheredCamera::Setting &s : settings)
            list.append(CameraMessages::fromSetting(s));
        out.insert(QStringLiteral("settings"), list);
        reply(out);
        return;
    }
    case Kind::SetSetting: {
        setDeadline(kSettingsMs);
        TetheredCamera::Setting readBack;
        const bool ok =
            m_camera.setSetting(in.value(QStringLiteral("key")).toString(),
                                in.value(QStringLiteral("value")).toString(), &readBack, &error);
        // A failed reply still carries the read-back setting whenever the camera filled in its
        // key.
        QCborMap body = ok ? out : CameraMessages::fromError(error);
        if (!readBack.key.isEmpty())
            body.insert(QStringLiteral("setting"), CameraMessages::fromSetting(readBack));
        reply(body);
        return;
    }
    // An unknown kind is answered with NotSupported, and the helper goes on serving.
    default:
        error.fault = Fault::NotSupported;
        error.message = CameraHelperTr::tr("The camera helper does not know this request.");
        return fail();
    }
}

// Every reply, errors included, reports whether the camera is open. If the watchdog has already
// answered, this reply is dropped.
void CameraHelperService::reply(QCborMap body)
{
    body.insert(QStringLiteral("open"), m_camera.isOpen());
    std::lock_guard lock(m_sendMutex);
    if (m_answered)
        return;
    m_answered = true;
    m_channel.send({Kind::Reply, body});
}

// Answers with restart set, then exits with status 3 whether or not an answer was sent.
void CameraHelperService::giveUp(Fault fault, const QString &message)
{
    TetheredCamera::Error error;
    error.fault = fault;
    error.message = message;
    {
        std::lock_guard lock(m_sendMutex);
        if (!m_answered) {
            m_answered = true;
            m_channel.send({Kind::Reply, CameraMessages::fromError(error, true)});
        }
        // The library is in the middle of a call that will not end well: the process ends
        // here, holding the lock so the main thread sends nothing more.
        ::_exit(3);
    }
}

// Called by the camera while it downloads. Under m_downloadMutex, so the watchdog never sees a new
// descriptor with an old size or name.
void CameraHelperService::downloadStarted(int fd, qint64 declared, const QString &name)
{
    std::lock_guard lock(m_downloadMutex);
    m_downloadFd = fd;
    m_declared = declared;
    m_downloadName = name;
    // A download's time follows its bytes, not the request's deadline.
    m_deadline = -1;
}

// The watchdog stops following the file. The rest of the call gets a fresh 10 s deadline.
void CameraHelperService::downloadEnded()
{
    std::lock_guard lock(m_downloadMutex);
    m_downloadFd = -1;
    setDeadline(kCallSlackMs);
}

void CameraHelperService::watch()
{
    qint64 lastBeat = steadyMs();
    int followedFd = -1;
    qint64 mark = 0, markAt = 0;
    while (!m_stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWatchSliceMs));
        const qint64 now = steadyMs();
        // Forgets the followed file, so the next download starts with a fresh mark.
        if (!m_busy) {
            followedFd = -1;
            continue;
        }
        // The heartbeat carries the last byte count that counted as progress, and is sent only
        // while the request is unanswered.
        if (now - lastBeat >= kHeartbeatMs) {
            lastBeat = now;
            std::lock_guard lock(m_sendMutex);
            if (!m_answered)
                m_channel.send({Kind::Progress, QCborMap{{QStringLiteral("bytes"), mark}}});
        }
        // Read once, so the test and the comparison use the same value.
        const qint64 deadline = m_deadline;
        if (deadline >= 0 && now > deadline)
            giveUp(Fault::Timeout, CameraHelperTr::tr("The camera did not answer in time."));

        // Held for the rest of the pass, so downloadStarted and downloadEnded wait for the check
        // to finish.
        std::lock_guard lock(m_downloadMutex);
        if (m_downloadFd < 0) {
            followedFd = -1;
            continue;
        }
        struct stat st = {};
        if (::fstat(m_downloadFd, &st) != 0)
            continue;
        // A newly seen file starts at mark 0, so its stall time counts from the moment the
        // watchdog first sees it.
        if (followedFd != m_downloadFd) {
            followedFd = m_downloadFd;
            mark = 0;
            markAt = now;
        }
        const qint64 size = st.st_size;
        // Example: with 5000000 bytes declared, 5000001 bytes is Long; any size above
        // m_maxFileBytes is TooLarge, even when it is also past the declared size.
        if ((m_declared >= 0 && size > m_declared) || size > m_maxFileBytes)
            giveUp(Fault::BadDownload,
                   DownloadCheck::message(size > m_maxFileBytes ? DownloadCheck::Verdict::TooLarge
                                                                : DownloadCheck::Verdict::Long,
                                          m_downloadName, m_maxFileBytes));
        // Progress is at least 64 KiB since the last mark, or reaching exactly the declared size.
        // Example: with m_stallMs at 10000 and only 40 KB after 10.1 s, the download is refused as
        // "40 KB in the last 10 s".
        if (size - mark >= kProgressBytes || (m_declared >= 0 && size == m_declared)) {
            mark = size;
            markAt = now;
        } else if (now - markAt > m_stallMs) {
            // A name over 64 characters is shown as its first 30 and last 30 characters joined by
            // an ellipsis.
            giveUp(Fault::BadDownload,
                   CameraHelperTr::tr("The camera sends %1 too slowly (%2 KB in the last %3 "
                                      "s): it was not taken")
                       .arg(m_downloadName.size() > 64
                                ? m_downloadName.left(30) + QChar(0x2026) + m_downloadName.right(30)
                                : m_downloadName)
                       .arg((size - mark) / 1024)
                       .arg(m_stallMs / 1000));
        }
    }
}
