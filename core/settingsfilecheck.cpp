#include "core/settingsfilecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettingsCheck, "zv.settings.check")

namespace SettingsFileCheck
{

namespace
{

// The child's whole job: what the program's first reads would do, then a plain exit. A crash,
// an abort or a sanitizer report ends it otherwise.
[[noreturn]] void readAllInChild(const QByteArray &path)
{
    // A crash here is expected for a bad file: no core file, no output, and no crash handler
    // inherited from the parent (one that prints a backtrace a hundred thousand frames deep
    // would take minutes).
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP})
        ::signal(sig, SIG_DFL);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    {
        QSettings settings(QFile::decodeName(path), QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            (void)settings.value(key);
    }
    ::_exit(0);
}

void sleepMs(int ms)
{
    timespec t{0, long(ms) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

QString fileSetting(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".conf");
}

} // namespace

QStringList userSettingsFiles(const QString &organisation, const QString &application)
{
    // QSettings' own rule for the user scope on this platform.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return {fileSetting(folder + QLatin1Char('/') + organisation, application),
            fileSetting(folder, organisation)};
}

Verdict check(const QString &path, int timeoutMs)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Verdict::Missing;
    if (info.size() > MaxFileSize)
        return Verdict::TooLarge;

    const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
    const pid_t child = ::fork();
    if (child < 0) {
        // Without a child there is nothing to learn from: read it as before.
        qCWarning(lcSettingsCheck) << "Cannot check the settings file:" << std::strerror(errno);
        return Verdict::Usable;
    }
    if (child == 0)
        readAllInChild(encoded);

    int status = 0;
    for (int waited = 0;; waited += 5) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            qCWarning(lcSettingsCheck) << "Lost the settings check:" << std::strerror(errno);
            return Verdict::Usable;
        }
        if (waited >= timeoutMs) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return Verdict::TimedOut;
        }
        sleepMs(5);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Verdict::Usable;
    qCWarning(lcSettingsCheck).noquote()
        << QStringLiteral("Reading %1 failed (%2)")
               .arg(path, WIFSIGNALED(status) ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                              : QStringLiteral("exit %1").arg(WEXITSTATUS(status)));
    return Verdict::Unreadable;
}

QString moveAside(const QString &path, const QDateTime &when)
{
    const QString base =
        path + QStringLiteral(".broken-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 999)
            return {};
        target = base + QLatin1Char('-') + QString::number(n);
    }
    // rename(2) keeps the file whole; it is the user's and may be wanted back.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData())
        != 0) {
        qCWarning(lcSettingsCheck) << "Cannot move" << path << "aside:" << std::strerror(errno);
        return {};
    }
    return target;
}

QList<Rescue> rescue(const QStringList &paths)
{
    QList<Rescue> rescued;
    for (const QString &path : paths) {
        const Verdict verdict = check(path);
        if (verdict == Verdict::Usable || verdict == Verdict::Missing)
            continue;
        rescued.append({path, moveAside(path, QDateTime::currentDateTime()), verdict});
    }
    for (const Rescue &r : std::as_const(rescued)) {
        if (!r.movedTo.isEmpty())
            continue;
        // The file stays where it is and must not be read: this session keeps its settings in
        // a folder of its own.
        QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zv-settings-XXXXXX"));
        if (::mkdtemp(folder.data())) {
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QFile::decodeName(folder));
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFile::decodeName(folder));
        }
        break;
    }
    return rescued;
}

QString describe(const Rescue &r)
{
    if (r.movedTo.isEmpty())
        return QCoreApplication::translate(
                   "MainWindow",
                   "The settings file '%1' cannot be read and could not be moved aside. This "
                   "session starts with default settings and does not keep changes to them.")
            .arg(r.path);
    return QCoreApplication::translate("MainWindow",
                                       "The settings file '%1' cannot be read. It was moved to "
                                       "'%2', and the program starts with default settings.")
        .arg(r.path, r.movedTo);
}

} // namespace SettingsFileCheck
