#pragma once
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// What stands at the name an export is about to write, and what the export may do there.
//
// Exports replace a file only by renaming a complete new one over it, and only over a regular
// file: a device, a pipe or a socket that happens to carry the name is never replaced by a file
// (as root, aimed at /dev/null, that would break the system), and a folder is never touched.
// A symbolic link is followed only while it stays in the folder the user named; a link that
// leads elsewhere is refused with a message rather than followed in silence.
//
// Read-only is a property of the file, not of who runs the export: a file without any write
// permission bit is read-only for the superuser too, who could otherwise replace it.
class OutputTarget
{
    Q_DECLARE_TR_FUNCTIONS(OutputTarget)

public:
    enum class Kind {
        New,         // nothing of that name: the export makes it
        Regular,     // a file the export may replace
        ReadOnly,    // a file that is kept: the export fails or writes beside it
        Folder,      // refused
        Special,     // a device, FIFO or socket: refused
        LinkOutside, // a link leading out of its folder: refused
    };

    // Looks at `path` now. `file()` is where the bytes go: the name itself, or the file a link
    // in the same folder leads to.
    static OutputTarget inspect(const QString &path);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString file() const { return m_file; }
    // The export may write (New or Regular).
    bool writable() const { return m_kind == Kind::New || m_kind == Kind::Regular; }
    // Not a file an export may ever write over (Folder, Special or LinkOutside).
    bool refused() const
    {
        return m_kind == Kind::Folder || m_kind == Kind::Special || m_kind == Kind::LinkOutside;
    }
    // Why the export will not write here, with the name ("'/x/out.mp4' is a device, not a
    // file: ..."); empty when it may.
    QString refusal() const;

    // The name a window export writes instead of a read-only file: the time in it, before the
    // suffix ("film.mp4" -> "film14063012.mp4"), the animated WebP export's long-standing form.
    static QString besideName(const QString &path, const QDateTime &when);

private:
    Kind m_kind = Kind::New;
    QString m_path;
    QString m_file;
    QString m_linkTarget;
    QString m_what; // for Special: "a device", "a FIFO", ...
};
