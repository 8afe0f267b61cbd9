/*
 * Runs the camera library in a separate process spawned with one end of a Unix socket pair as its
 * descriptor 3, and talks to it in request/reply messages. call() sends one request, skips
 * Progress messages and returns on the first Reply. On a send failure, silence, a closed socket or
 * a malformed message it calls lost(), which kills the helper. open() always starts a fresh
 * helper, and the destructor and close() end it, first with Quit. The helper path and download
 * limits are process-wide and guarded by one mutex.
 */
#include "capture/helpercamera.h"

#include "capture/cameramessages.h"
#include "capture/downloadcheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the helper gets the program's environment.
extern char **environ;

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

namespace
{

// Gives tr() the translation context "HelperCamera".
struct HelperCameraTr {
    Q_DECLARE_TR_FUNCTIONS(HelperCamera)
};

using Kind = CameraProtocol::Kind;
using ReadResult = CameraProtocol::ReadResult;

// Guards g_program and g_limits, which any thread may set or read through the static setters and
// getters.
std::mutex g_configMutex;
QString g_program;
HelperCamera::Limits g_limits;

constexpr const char *kHelperName = "zoetrix-camera-helper";

HelperCamera::Error makeError(HelperCamera::Fault fault, const QString &message)
{
    HelperCamera::Error e;
    e.fault = fault;
    e.message = message;
    return e;
}

// `out` may be null; stopPreview passes nullptr because it ignores failures.
void setError(HelperCamera::Error *out, const HelperCamera::Error &e)
{
    if (out)
        *out = e;
}

// How a child ended, for the log.
QString howEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

} // namespace

void HelperCamera::setHelperProgram(const QString &path)
{
    std::lock_guard lock(g_configMutex);
    g_program = path;
}

QString HelperCamera::helperProgram()
{
    {
        std::lock_guard lock(g_configMutex);
        if (!g_program.isEmpty())
            return g_program;
    }
    const QString fromEnvironment = qEnvironmentVariable("ZOETRIX_CAMERA_HELPER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + QLatin1String(kHelperName);
    // Without ZV_HELPER_DIR_FROM_BIN the path beside the program is returned even when nothing
    // executable is there, so start() fails with an error that names that path.
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef ZV_HELPER_DIR_FROM_BIN
    return QDir::cleanPath(dir + QStringLiteral("/" ZV_HELPER_DIR_FROM_BIN "/") +
                           QLatin1String(kHelperName));
#else
    return beside;
#endif
}

void HelperCamera::setLimits(const Limits &limits)
{
    std::lock_guard lock(g_configMutex);
    g_limits = limits;
}

HelperCamera::Limits HelperCamera::limits()
{
    std::lock_guard lock(g_configMutex);
    return g_limits;
}

QList<TetheredCamera::Listed> HelperCamera::detect(QString *error, std::function<bool()> stop)
{
    QList<TetheredCamera::Listed> out;
    // A helper of its own for this one request; the destructor ends it with Quit when detect
    // returns.
    HelperCamera helper;
    helper.setStopCheck(std::move(stop));
    Error e;
    QCborMap reply;
    if (!helper.start(&e) || !helper.call(Kind::Detect, {}, &reply, &e)) {
        if (error)
            *error = e.message;
        return out;
    }
    const QCborValue cameras = reply.value(QStringLiteral("cameras"));
    if (cameras.isArray()) {
        for (const QCborValue &v : cameras.toArray()) {
            const QCborMap m = v.toMap();
            const QString port = CameraMessages::text(m.value(QStringLiteral("port")), 256);
            // Entries without a port are dropped, and the list stops at 64 cameras.
            if (!port.isEmpty())
                out.append({CameraMessages::text(m.value(QStringLiteral("model")), 256), port});
            if (out.size() >= 64)
                break;
        }
    }
    if (error)
        *error = CameraMessages::text(reply.value(QStringLiteral("error")));
    return out;
}

HelperCamera::HelperCamera() = default;

HelperCamera::~HelperCamera()
{
    end(true);
}

// Kills the helper without Quit (it may not answer) and returns the HelperLost error that callers
// pass on.
HelperCamera::Error HelperCamera::lost(const QString &why)
{
    qCWarning(lcCapture) << "camera helper lost:" << why;
    end(false);
    Error e = makeError(Fault::HelperLost,
                        HelperCameraTr::tr("The camera's connection failed; reconnecting…"));
    return e;
}

bool HelperCamera::start(Error *error)
{
    // A running helper is reused; only end() clears m_pid.
    if (m_pid > 0)
        return true;
    const QString program = helperProgram();
    int pair[2];
    // SOCK_CLOEXEC keeps both ends out of any other process the program starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        setError(error,
                 makeError(Fault::Failed, HelperCameraTr::tr("The camera helper cannot "
                                                             "be started: %1")
                                              .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        return false;
    }
    // The helper's end becomes its descriptor 3; a number above that so the move never meets
    // itself (which would leave it closed on exec).
    const int child = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    ::close(pair[1]);
    const QByteArray path = QFile::encodeName(program);
    // The size limit is read when the helper starts and passed on its command line.
    const QByteArray maxBytes = QByteArray::number(limits().maxFileBytes);
    const QByteArray locale = QLocale().name().toLatin1();
    const char *argv[] = {
        path.constData(),   "--fd", "3", "--max-file-bytes", maxBytes.constData(), "--locale",
        locale.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on descriptor 3, so that copy alone survives exec; addclosefrom_np
    // closes every descriptor from 4 up in the child.
    posix_spawn_file_actions_adddup2(&actions, child, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno, hence strerror(r) below.
    const int r = ::posix_spawn(&pid, path.constData(), &actions, nullptr,
                                const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(child);
    if (r != 0) {
        ::close(pair[0]);
        qCWarning(lcCapture) << "camera helper" << program << "not started:" << std::strerror(r);
        setError(error, makeError(Fault::Failed,
                                  HelperCameraTr::tr("The camera helper %1 cannot be started: %2")
                                      .arg(program, QString::fromLocal8Bit(std::strerror(r)))));
        return false;
    }
    // m_pid is set only after a successful spawn; m_pid > 0 is what every other method takes to
    // mean a helper runs.
    m_pid = pid;
    m_channel.setFd(pair[0]);
    return true;
}

void HelperCamera::end(bool gracefully)
{
    m_open = false;
    // No helper: only a descriptor left after lost() or a reaped helper may remain, and it is
    // closed.
    if (m_pid <= 0) {
        if (m_channel.fd() >= 0) {
            ::close(m_channel.fd());
            m_channel.setFd(-1);
        }
        return;
    }
    int status = 0;
    bool reaped = false;
    // If Quit cannot be sent, the grace period is skipped and the helper is killed at once.
    if (gracefully && m_channel.send({Kind::Quit, {}})) {
        // It closes the camera's session and ends; one that is stuck in the library is killed.
        QDeadlineTimer deadline(kQuitGraceMs);
        // Polls every 10 ms, so up to about 100 times in kQuitGraceMs.
        while (!deadline.hasExpired()) {
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            // Any waitpid error other than EINTR (such as the child already being reaped) counts
            // as reaped, so no kill is sent to that pid.
            if (r == m_pid || (r < 0 && errno != EINTR)) {
                reaped = true;
                break;
            }
            ::usleep(10 * 1000);
        }
    }
    if (!reaped) {
        ::kill(m_pid, SIGKILL);
        // The blocking wait is retried after EINTR so the killed child is always reaped.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    qCDebug(lcCapture) << "camera helper" << m_pid << "ended:" << howEnded(status);
    m_pid = -1;
    ::close(m_channel.fd());
    m_channel.setFd(-1);
}

// Each receive waits up to kSilenceMs afresh, so a long download lasts as long as Progress
// messages keep coming.
bool HelperCamera::call(Kind kind, const QCborMap &body, QCborMap *reply, Error *error)
{
    if (m_pid <= 0) {
        // The helper of this connection has gone (a refused download ends it).
        setError(error,
                 makeError(Fault::HelperLost, HelperCameraTr::tr("The camera's connection failed; "
                                                                 "reconnecting…")));
        return false;
    }
    if (!m_channel.send({kind, body})) {
        setError(error, lost(QStringLiteral("the request could not be sent")));
        return false;
    }
    for (;;) {
        CameraProtocol::Message message;
        const ReadResult r = m_channel.receive(&message, kSilenceMs, m_stop);
        switch (r) {
        case ReadResult::Ok:
            break;
        // Ended without Quit so the stop is not held up by a busy helper.
        case ReadResult::Cancelled:
            // The program is stopping: the helper's call is not worth waiting for.
            end(false);
            setError(error,
                     makeError(Fault::Timeout, HelperCameraTr::tr("The camera was disconnected.")));
            return false;
        case ReadResult::TimedOut:
            setError(error, lost(QStringLiteral("no answer for %1 ms").arg(kSilenceMs)));
            return false;
        case ReadResult::Closed:
        case ReadResult::Malformed: {
            int status = 0;
            // The helper has ended (or sends what it must not): how, for the log.
            const pid_t pid = m_pid;
            QString why = r == ReadResult::Malformed ? QStringLiteral("a malformed message")
                                                     : QStringLiteral("the helper ended");
            // When the helper is reaped here, m_pid becomes -1 and lost() then only closes the
            // socket instead of killing a pid already reaped.
            if (r == ReadResult::Closed && ::waitpid(pid, &status, WNOHANG) == pid) {
                m_pid = -1;
                why += QStringLiteral(" (%1)").arg(howEnded(status));
            }
            setError(error, lost(why));
            return false;
        }
        }
        if (message.kind == Kind::Progress)
            continue;
        if (message.kind != Kind::Reply) {
            setError(error, lost(QStringLiteral("an unexpected message")));
            return false;
        }
        *reply = message.body;
        // m_open follows every reply, failed ones too, so isOpen() matches the helper's own view
        // of the session.
        m_open = reply->value(QStringLiteral("open")).toBool(false);
        if (reply->value(QStringLiteral("ok")).toBool(false))
            return true;
        // A refused reply keeps the helper running unless it asks for a restart.
        const Error e = CameraMessages::toError(*reply);
        // A helper that gave up on a call (a stalled download, a deadline) ends itself: the
        // connection starts again with a new one.
        if (reply->value(QStringLiteral("restart")).toBool(false))
            end(false);
        setError(error, e);
        return false;
    }
}

bool HelperCamera::open(const QString &port, int timeoutMs, Error *error)
{
    // Ends any running helper first, so each open runs in a new process with the current limits.
    end(true);
    if (!start(error))
        return false;
    const Limits l = limits();
    QCborMap reply;
    const bool ok = call(Kind::Open,
                         QCborMap{{QStringLiteral("port"), port},
                                  {QStringLiteral("timeoutMs"), timeoutMs},
                                  {QStringLiteral("maxFileBytes"), l.maxFileBytes},
                                  {QStringLiteral("stallMs"), l.stallMs}},
                         &reply, error);
    if (!ok) {
        // A failed open leaves no helper behind.
        end(true);
        return false;
    }
    m_model = CameraMessages::text(reply.value(QStringLiteral("model")), 256);
    m_port = CameraMessages::text(reply.value(QStringLiteral("port")), 256);
    m_open = true;
    return true;
}

void HelperCamera::close()
{
    end(true);
    m_model.clear();
    m_port.clear();
}

bool HelperCamera::preview(QByteArray *jpeg, Error *error)
{
    QCborMap reply;
    if (!call(Kind::Preview, {}, &reply, error))
        return false;
    const QCborValue bytes = reply.value(QStringLiteral("jpeg"));
    // A bad live picture fails the call but keeps the helper and session.
    if (!bytes.isByteArray() || !DownloadCheck::isWholeJpeg(bytes.toByteArray())) {
        setError(error, makeError(Fault::Failed,
                                  HelperCameraTr::tr("The camera sent a live picture that is not "
                                                     "a whole JPEG.")));
        return false;
    }
    *jpeg = bytes.toByteArray();
    return true;
}

void HelperCamera::stopPreview()
{
    QCborMap reply;
    // Errors are dropped, but a fault still ends the helper inside call().
    call(Kind::StopPreview, {}, &reply, nullptr);
}

bool HelperCamera::capture(QList<ShotFile> *files, int timeoutMs, Error *error,
                           QStringList *warnings)
{
    // Cleared first so a failed capture always leaves an empty list.
    files->clear();
    QCborMap reply;
    if (!call(Kind::Capture, QCborMap{{QStringLiteral("timeoutMs"), timeoutMs}}, &reply, error))
        return false;
    const QCborValue list = reply.value(QStringLiteral("files"));
    const qint64 limit = limits().maxFileBytes;
    if (list.isArray()) {
        for (const QCborValue &v : list.toArray()) {
            ShotFile f;
            // Entries that do not parse and any beyond 16 kept files are skipped without an error.
            if (!CameraMessages::toFile(v, &f) || files->size() >= 16)
                continue;
            // The helper checked the file against what the camera declared; here it must at
            // least be whole, whatever the helper's state.
            const QString suffix = QFileInfo(f.name).suffix().toLower();
            // A file counts as JPEG by its suffix or by an FF D8 start, so a file with another
            // suffix that begins FF D8 is tested too.
            const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
                              f.data.startsWith("\xFF\xD8");
            // One bad file rejects the whole shot: the files already kept are cleared with it.
            if (f.data.size() > limit || (jpeg && !DownloadCheck::isWholeJpeg(f.data))) {
                setError(error,
                         makeError(Fault::BadDownload,
                                   DownloadCheck::message(
                                       f.data.size() > limit ? DownloadCheck::Verdict::TooLarge
                                                             : DownloadCheck::Verdict::NotWholeJpeg,
                                       f.name, limit)));
                files->clear();
                return false;
            }
            files->append(f);
        }
    }
    // Also reached when every entry was skipped as unparsable.
    if (files->isEmpty()) {
        setError(error, makeError(Fault::BadDownload,
                                  HelperCameraTr::tr("The camera made no file that could be "
                                                     "taken")));
        return false;
    }
    if (warnings)
        *warnings = CameraMessages::toStrings(reply.value(QStringLiteral("warnings")), 16);
    return true;
}

QList<HelperCamera::Setting> HelperCamera::settings(Error *error)
{
    QList<Setting> out;
    QCborMap reply;
    if (!call(Kind::Settings, {}, &reply, error))
        return out;
    const QCborValue list = reply.value(QStringLiteral("settings"));
    if (list.isArray()) {
        for (const QCborValue &v : list.toArray()) {
            Setting s;
            // Settings beyond 64, and entries that do not parse, are dropped.
            if (CameraMessages::toSetting(v, &s) && out.size() < 64)
                out.append(s);
        }
    }
    // Cleared on success so a caller's old error does not remain.
    if (error)
        *error = Error();
    return out;
}

bool HelperCamera::setSetting(const QString &key, const QString &value, Setting *readBack,
                              Error *error)
{
    QCborMap reply;
    const bool ok = call(Kind::SetSetting,
                         QCborMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}},
                         &reply, error);
    Setting s;
    // readBack is filled whenever the reply holds a valid setting, even when the set failed;
    // otherwise it is left as it was.
    if (readBack && CameraMessages::toSetting(reply.value(QStringLiteral("setting")), &s))
        *readBack = s;
    return ok;
}
