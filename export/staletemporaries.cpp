#include "export/staletemporaries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStale, "zv.export.temporaries")

namespace StaleTemporaries
{

namespace
{

qint64 readProcessStart()
{
    // Field 22 of /proc/self/stat counts clock ticks from the boot, which /proc/stat dates.
    QFile statFile(QStringLiteral("/proc/self/stat"));
    QFile bootFile(QStringLiteral("/proc/stat"));
    if (statFile.open(QIODevice::ReadOnly) && bootFile.open(QIODevice::ReadOnly)) {
        const QByteArray stat = statFile.readAll();
        // The command name may hold spaces; the fields are counted after its closing bracket.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        qint64 boot = -1;
        for (const QByteArray &line : bootFile.readAll().split('\n'))
            if (line.startsWith("btime "))
                boot = line.mid(6).trimmed().toLongLong();
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (fields.size() > 19 && boot > 0 && ticks > 0)
            return boot + fields.at(19).toLongLong() / ticks;
    }
    return qint64(std::time(nullptr));
}

// The files any process holds open, among `names`.
QSet<QString> heldOpen(const QSet<QString> &names)
{
    QSet<QString> held;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : processes) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (!isPid)
            continue;
        QDirIterator fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"),
                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (fds.hasNext()) {
            const QString target = QFileInfo(fds.next()).symLinkTarget();
            if (names.contains(target))
                held.insert(target);
        }
    }
    return held;
}

} // namespace

qint64 processStart()
{
    static const qint64 start = readProcessStart();
    return start;
}

int sweep(const QString &folder)
{
    // Once per folder and run: only files older than the run are taken, so a later look could
    // find nothing new, and a sequence export would otherwise list its folder per picture.
    {
        static QMutex mutex;
        static QSet<QString> swept;
        const QMutexLocker lock(&mutex);
        const QString key = QDir(folder).absolutePath();
        if (swept.contains(key))
            return 0;
        swept.insert(key);
    }
    const QString prefix = QLatin1String(Prefix);
    const QDir dir(folder);
    const QStringList entries = dir.entryList({prefix + QStringLiteral("??????")},
                                              QDir::Files | QDir::Hidden | QDir::System);
    if (entries.isEmpty())
        return 0;
    const qint64 start = processStart();
    QSet<QString> candidates;
    for (const QString &entry : entries) {
        const QString path = QFileInfo(dir.absoluteFilePath(entry)).canonicalFilePath();
        struct stat st {
        };
        if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        // Written at or after this run's start: it may be this run's own, or a newer run's.
        if (qint64(st.st_mtime) >= start)
            continue;
        candidates.insert(path);
    }
    if (candidates.isEmpty())
        return 0;
    candidates -= heldOpen(candidates);
    int removed = 0;
    for (const QString &path : std::as_const(candidates)) {
        if (QFile::remove(path)) {
            ++removed;
            qCDebug(lcStale).noquote() << "removed a killed export's temporary file" << path;
        }
    }
    return removed;
}

} // namespace StaleTemporaries
