/*
 * Writes a file so the target name only ever shows a complete result: open() checks the target and
 * makes a hidden temporary in the same folder, write() appends to it, and commit() gives it the
 * final mode, flushes it to disk and renames it over the target. cancel(), also run by the
 * destructor and by each failing commit step, closes and deletes the temporary. Failures leave a
 * readable message and a disk-full flag.
 */
#include "export/outputfile.h"

#include "export/outputtarget.h"
#include "export/staletemporaries.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The process's file-creation mask, read without changing it (umask() itself would change it
// for every thread for a moment).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

} // namespace

OutputFile::OutputFile(const QString &target) : m_target(target) {}

OutputFile::~OutputFile()
{
    cancel();
}

QString OutputFile::describe(int errnum)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return tr("the disk is full");
    case EROFS:
        return tr("the disk is read-only");
    case EACCES:
    case EPERM:
        return tr("permission denied");
    case EFBIG:
        return tr("the file is too large for this disk");
    case ENOENT:
    case ENOTDIR:
        return tr("the folder does not exist");
    case EISDIR:
        return tr("a folder of that name is in the way");
    case ENAMETOOLONG:
        return tr("the name is too long");
    case EIO:
        return tr("input/output error (the disk may be failing)");
    default:
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

bool OutputFile::fail(int errnum)
{
    // A system error is not a refusal of the target, so the flags checkTarget() set are cleared.
    m_readOnly = false;
    m_refused = false;
    m_error = describe(errnum);
    m_diskFull = errnum == ENOSPC || errnum == EDQUOT;
    return false;
}

bool OutputFile::checkTarget()
{
    const OutputTarget t = OutputTarget::inspect(m_target);
    m_readOnly = t.kind() == OutputTarget::Kind::ReadOnly;
    m_refused = t.refused();
    if (!t.writable()) {
        m_error = t.refusal();
        return false;
    }
    m_file = QFile::encodeName(t.file());
    return true;
}

bool OutputFile::open()
{
    // Opening again drops any earlier temporary first.
    cancel();
    m_error.clear();
    m_diskFull = false;
    if (!checkTarget())
        return false;
    const QString folder = QFileInfo(QFile::decodeName(m_file)).absolutePath();
    StaleTemporaries::sweep(folder);
    // A short fixed name: the target's own name may already be as long as names can be. The
    // leading dot keeps it out of file managers' and exports' listings while it exists.
    m_tempName =
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(StaleTemporaries::Prefix) +
                          QStringLiteral("XXXXXX"));
    // mkostemp replaces the six X's with a unique suffix in place inside m_tempName, so the name
    // left there is the file to delete or rename; O_CLOEXEC keeps child processes from inheriting
    // the descriptor.
    m_fd = ::mkostemp(m_tempName.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int e = errno;
        m_tempName.clear();
        return fail(e);
    }
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return fail(EBADF);
    while (size > 0) {
        // At most 1 GiB per call; a short write just moves on by what was taken, e.g. 3 GiB takes
        // at least three calls.
        const ssize_t n = ::write(m_fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC); // the system took nothing and said nothing: no room
        data += n;
        size -= n;
    }
    return true;
}

bool OutputFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    // What stands at the name may have changed while the file was written.
    if (!checkTarget()) {
        cancel();
        return false;
    }
    struct stat old {
    };
    const QByteArray target = m_file;
    // An existing file keeps its permission bits; a new one gets what the system would give a
    // fresh file.
    const mode_t mode =
        ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    // Delayed allocation may report a full disk only here, at the flush.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
        const int e = errno;
        cancel();
        return fail(e);
    }
    // m_fd is cleared before close() so cancel() never closes it a second time.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(m_tempName.constData());
        m_tempName.clear();
        return fail(e);
    }
    // The temporary lies in the target's folder, so rename() replaces the target in one step on
    // the same filesystem.
    if (::rename(m_tempName.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(m_tempName.constData());
        m_tempName.clear();
        return fail(e);
    }
    m_tempName.clear();
    return true;
}

void OutputFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Each part is cleared after use, so cancel() can run any number of times.
    if (!m_tempName.isEmpty()) {
        ::unlink(m_tempName.constData());
        m_tempName.clear();
    }
}

bool OutputFile::writeWhole(const QString &target, const QByteArray &data, OutputFile &file)
{
    // Reuses the caller's object so its error and disk-full flag stay readable afterwards.
    file.m_target = target;
    return file.open() && file.write(data) && file.commit();
}

bool OutputFile::writeWhole(const QString &target, const QByteArray &data, QString *error,
                            bool *diskFull)
{
    OutputFile file(target);
    const bool ok = writeWhole(target, data, file);
    if (!ok) {
        if (error)
            *error = file.errorString();
        if (diskFull)
            *diskFull = file.diskFull();
    }
    return ok;
}
