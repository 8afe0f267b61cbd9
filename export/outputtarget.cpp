/*
 * Sorts an export's target name into one Kind, using lstat so that a link is seen as a link rather
 * than as what it names. Message and file name are then built from that Kind. inspect() follows a
 * link only when the file it leads to lies in the same canonical folder, then stats that file
 * instead. refusal() and besideName() use only what inspect() stored or what the caller passes in,
 * and touch nothing on disk except besideName's existence checks.
 */
#include "export/outputtarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Gives the canonical folder of path, or its cleaned absolute folder when that cannot be resolved,
// so a link and its destination are compared by where they really are.
QString folderOf(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(dir) : canonical;
}

// Where the link `path` leads, as an absolute clean path (also for a dangling link).
QString linkDestination(const QString &path)
{
    // canonicalFilePath is empty for a dangling link, so the link's own text is used instead.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? QString() : QDir::cleanPath(target);
}

} // namespace

OutputTarget OutputTarget::inspect(const QString &path)
{
    OutputTarget t;
    t.m_path = QFileInfo(path).absoluteFilePath();
    t.m_file = t.m_path;
    struct stat st {
    };
    QByteArray name = QFile::encodeName(t.m_path);
    if (::lstat(name.constData(), &st) != 0) {
        t.m_kind = Kind::New; // a missing name, or one the writer will fail to make and say why
        return t;
    }
    if (S_ISLNK(st.st_mode)) {
        t.m_linkTarget = linkDestination(t.m_path);
        // An empty destination, or one in another folder, is refused: a link /out/a.mp4 leading to
        // /dev/null has folder /dev, not /out, so it becomes LinkOutside.
        if (t.m_linkTarget.isEmpty() || folderOf(t.m_linkTarget) != folderOf(t.m_path)) {
            t.m_kind = Kind::LinkOutside;
            return t;
        }
        t.m_file = t.m_linkTarget;
        name = QFile::encodeName(t.m_file);
        if (::lstat(name.constData(), &st) != 0) {
            t.m_kind = Kind::New; // a dangling link inside the folder: the file it names is made
            return t;
        }
        if (S_ISLNK(st.st_mode)) { // a loop, or a link the resolution could not follow
            t.m_kind = Kind::LinkOutside;
            return t;
        }
    }
    if (S_ISDIR(st.st_mode)) {
        t.m_kind = Kind::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        t.m_kind = Kind::Special;
        t.m_what = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? tr("a device")
                   : S_ISFIFO(st.st_mode)                     ? tr("a named pipe")
                   : S_ISSOCK(st.st_mode)                     ? tr("a socket")
                                                              : tr("not a regular file");
    } else if ((st.st_mode & 0222) == 0 ||
               (::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM))) {
        // Read-only when no write bit is set at all, which holds even for the superuser, or when
        // access() denies this user with EACCES or EPERM; any other access() failure falls through
        // to Regular and is left to the writer to report.
        t.m_kind = Kind::ReadOnly;
    } else {
        t.m_kind = Kind::Regular;
    }
    return t;
}

QString OutputTarget::refusal() const
{
    const QString name = QDir::toNativeSeparators(m_path);
    switch (m_kind) {
    case Kind::New:
    case Kind::Regular:
        // New and Regular may be written, so there is nothing to refuse.
        return {};
    case Kind::ReadOnly:
        return tr("The file '%1' is read-only: it is kept as it is").arg(name);
    case Kind::Folder:
        return tr("'%1' is a folder: name a file to write").arg(name);
    case Kind::Special:
        return tr("'%1' is %2, not a file: an export never writes over it; name a file")
            .arg(name, m_what);
    case Kind::LinkOutside:
        return tr("'%1' is a link to '%2', outside its folder: an export does not follow it; "
                  "name that file itself to replace it")
            .arg(name, QDir::toNativeSeparators(m_linkTarget));
    }
    // Reached only for a Kind value that no case names.
    return {};
}

QString OutputTarget::besideName(const QString &path, const QDateTime &when)
{
    const QFileInfo info(path);
    // A time of the 14th at 06:30:12 gives the stamp "14063012", so /x/film.mp4 becomes
    // /x/film14063012.mp4, then film14063012-2.mp4, -3 and so on while each name exists.
    const QString stamp = when.toString(QStringLiteral("ddhhmmss"));
    const QString suffix = info.suffix();
    // completeBaseName keeps everything before the last dot, so "a.b.mp4" gives base "a.b" and
    // suffix "mp4".
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    QString name = base + stamp + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Two exports within the same second, or a read-only file of the new name too.
    for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n)
        name = base + stamp + QLatin1Char('-') + QString::number(n) +
               (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return name;
}
