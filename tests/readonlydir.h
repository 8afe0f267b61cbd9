#pragma once
// Makes a folder truly read-only for the life of the guard. Permission bits do not stop the
// superuser, so under root the folder is also marked immutable (ext4 and most local file
// systems); when neither works, writable() tells the test to skip.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

namespace zvtest
{

class ReadOnlyDir
{
public:
    explicit ReadOnlyDir(const QString &path) : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        if (::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~ReadOnlyDir()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    ReadOnlyDir(const ReadOnlyDir &) = delete;
    ReadOnlyDir &operator=(const ReadOnlyDir &) = delete;

    // True when a new file can still be made in the folder (the guard could not protect it).
    bool writable() const
    {
        QFile probe(m_path + QStringLiteral("/.zv-probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }

private:
    QString m_path;
    bool m_immutable = false;
};

// Makes a file truly read-only for the life of the guard, as ReadOnlyDir does a folder: read-only
// permission bits, and under root the immutable mark, which also stops it being replaced.
// writable() tells the test to skip when neither works.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path) : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        if (::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // True when the file can still be opened for writing (the guard could not protect it).
    bool writable() const
    {
        QFile probe(m_path);
        const bool ok = probe.open(QIODevice::ReadWrite);
        probe.close();
        return ok;
    }

private:
    QString m_path;
    bool m_immutable = false;
};

} // namespace zvtest
