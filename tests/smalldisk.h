#pragma once
// A small file system of its own (tmpfs) mounted over a folder for the life of the guard, to run
// out of room on purpose: writes there fail as on a full disk (ENOSPC), nothing else is touched.
// Mounting needs the right to (the superuser here); mounted() false tells the test to skip.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace zvtest
{

class SmallDisk
{
public:
    SmallDisk(const QString &path, qint64 bytes) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData())
                    == 0;
    }
    ~SmallDisk()
    {
        // Detached: a file a failed test left open cannot keep the mount alive.
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // Takes every byte still free with one file; returns how many it took.
    qint64 fill(const QString &name = QStringLiteral("filler")) const
    {
        QFile f(QFile::decodeName(m_path) + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return 0;
        const QByteArray block(4096, 'x');
        qint64 taken = 0;
        for (;;) {
            const qint64 n = f.write(block);
            if (n <= 0)
                break;
            taken += n;
        }
        return taken;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

} // namespace zvtest
