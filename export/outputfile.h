#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

// A file an export writes, whole or not at all. The bytes go to a temporary file beside the
// target; commit() puts them on disk and renames the temporary file over the target in one
// step. Until then an earlier file of that name stays exactly as it was, and a failed or
// abandoned write leaves nothing behind: no half picture, no stray temporary file.
//
// Only a regular file (or a new name) is ever replaced, and a read-only file never is
// (OutputTarget): open() refuses the others and says why, and commit() looks again just before
// the rename, so a device put in the file's place meanwhile is not replaced either. A link in the
// target's own folder is written through to the file it names.
//
// open() also removes what killed exports left in the folder (StaleTemporaries).
//
// Failures are told in words the user can act on ("the disk is full"), taken from the system's
// own error code rather than from a generic write error.
//
// One object per file, used on one thread.
class OutputFile
{
    Q_DECLARE_TR_FUNCTIONS(OutputFile)

public:
    explicit OutputFile(const QString &target);
    // An uncommitted temporary file is removed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file in the target's folder.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Flushes the temporary file to disk and renames it over the target. The new file keeps
    // the permissions of the one it replaces (or the usual ones for a new file).
    bool commit();
    // Drops what was written; the target is left alone.
    void cancel();

    QString target() const { return m_target; }
    // The temporary file while it is open, for writers that write it by name themselves (then
    // close it before commit()); empty otherwise.
    QString tempPath() const { return QFile::decodeName(m_tempName); }
    // Why the last call failed, without the file name ("the disk is full").
    QString errorString() const { return m_error; }
    // The last failure was a full disk (or a used-up quota): the next file will fail too.
    bool diskFull() const { return m_diskFull; }
    // The last failure was the target itself: read-only, or not a file an export may replace
    // (OutputTarget::refused()).
    bool readOnly() const { return m_readOnly; }
    bool refused() const { return m_refused; }

    // Writes `data` as the whole file `target`. On failure `error` says why and `diskFull`
    // tells whether the disk was full.
    static bool writeWhole(const QString &target, const QByteArray &data, QString *error = nullptr,
                           bool *diskFull = nullptr);
    // As above, and tells which failure it was through `failed` (its errorString(), diskFull(),
    // readOnly() and refused() stay readable).
    static bool writeWhole(const QString &target, const QByteArray &data, OutputFile &failed);
    // Words for a system error code.
    static QString describe(int errnum);

private:
    bool fail(int errnum);
    // Fails when the target may not be written; sets m_file to where the bytes go.
    bool checkTarget();

    QString m_target;
    QByteArray m_file; // the target, or the file a link in its folder leads to
    QByteArray m_tempName;
    int m_fd = -1;
    QString m_error;
    bool m_diskFull = false;
    bool m_readOnly = false;
    bool m_refused = false;
};
