#pragma once
#include <QDateTime>
#include <QFileInfoList>
#include <QFutureWatcher>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

#include "core/ov.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

// The project layer's file operations: the folder copy after save-as, the cleanup of the content
// folder, the file copy of a frame import and the reading of a project's frame list. They run
// one at a time on the global thread pool.
//
// Contract: a start*() call takes a snapshot of everything the task needs, so the GUI thread is
// free to change its own state while the task runs; it returns false and changes nothing when
// another operation runs. Progress and messages reach the GUI thread by queued calls only; the
// result arrives with finished() on the GUI thread. stop() ends a task after the entry in hand;
// the destructor stops and waits.
class ProjectOps : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        int operation = Ov::ONoOperation; // Ov::CurrentThreadOperations
        bool ok = false;
        bool stopped = false;
        int removed = 0;                     // cleanup: files that are really gone
        QList<ProjectFile::Frame> frames;    // import: frames naming their copies; read: frames
        QStringList warnings;                // read: names refused
        ProjectFile::ReadResult read;        // read: parser outcome
        bool forImport = false;              // read: the request was an import, not an open
    };

    struct Cleanup
    {
        ProjectLayout layout;
        QList<ProjectFile::Frame> frames; // the frames of the file just written
        // Frames that are not in the file but may come back (undo and redo steps): their files
        // are kept too. They never start a cleanup of the picture folders on their own.
        QList<ProjectFile::Frame> restorable;
        // Files modified at or after this moment are kept whatever they are: a shot written
        // after the keep-list was taken is not in it. Null: the keep-list alone decides.
        QDateTime keepFrom;
        // Extracted pictures still in use (bare names): kept however the folder is cleaned.
        QStringList extractedKeep;
        bool captured = false, reference = false, extracted = false, cache = false, report = false;
    };

    // What a cleanup would remove now: the files and their size in bytes.
    struct CleanupPlan {
        int files = 0;
        qint64 bytes = 0;
    };

    explicit ProjectOps(QObject *parent = nullptr);
    ~ProjectOps() override;

    // Ov::CurrentThreadOperations of the running task, Ov::ONoOperation when idle.
    int current() const { return m_current; }
    bool isBusy() const;

    bool startSaveAsCopy(const ProjectLayout &from, const ProjectLayout &to);
    bool startCleanup(const Cleanup &request);
    // Counts, on the calling thread, what startCleanup() with `request` would remove, by the
    // same rules (files written from now on are kept by the real cleanup, so it never removes
    // more than this says).
    static CleanupPlan planCleanup(const Cleanup &request);
    // `existingNames` are names the open project's frames use; together with the files already
    // in the target folders they are never overwritten: clashing imports get free names.
    bool startImportCopy(const QString &sourceContentDir, const ProjectLayout &target,
                         const QList<ProjectFile::Frame> &frames, const QStringList &existingNames);
    // `forImport` travels with the result, so a late result can never be taken for the other
    // kind of request.
    bool startReadFrames(const QString &projectPath, bool forImport = false);

    void stop();
    void waitForDone();

    // Building blocks, also used directly by tests. They run on the calling thread.
    // Copies `from` into `to` (files replaced, links skipped). Refuses a target inside the source,
    // and never copies into a sub-folder of `to` that is a link.
    bool copyDirRecursive(const QString &from, const QString &to);
    // Removes the files of `folder` matching `patterns` whose names are not in `keep` and that
    // were last modified before `keepFrom` (when given); returns the number of files that are
    // really gone. `folder` must lie inside `root` (the project's content folder) with no link on
    // its way there; otherwise nothing is removed and a message says so.
    int cleanDir(const QString &folder, const QString &patterns, const QStringList &keep,
                 bool report, const QString &root, const QDateTime &keepFrom = QDateTime());
    // The file system's own clock now, read as the time stamp of a file made in `folder` (which
    // the files to compare with share), so no difference between clocks can make a file written
    // later look older. Falls back to the system clock less two seconds.
    static QDateTime fileClockNow(const QString &folder);
    // The files of `folder` matching `patterns` that are not in `keep` and were last modified
    // before `keepFrom` (when given): those a cleanup removes.
    static QFileInfoList removableFiles(const QString &folder, const QString &patterns,
                                        const QStringList &keep, const QDateTime &keepFrom);
    // A name that is free in `folder` and not in `taken`, derived from `name`.
    static QString freeName(const QString &folder, const QString &name, const QSet<QString> &taken);

signals:
    void progress(int total, int current, const QString &action);
    void message(int level, const QString &text);
    void finished(const ProjectOps::Result &result);

private:
    // One folder of a cleanup and what it keeps.
    struct CleanTarget {
        QString folder, patterns;
        QStringList keep;
        bool report = false;
        QDateTime keepFrom;
    };
    static QList<CleanTarget> cleanTargets(const Cleanup &request);

    bool begin(int operation);
    void postProgress(int total, int current, const QString &action);
    void postMessage(int level, const QString &text);
    Result runSaveAsCopy(const ProjectLayout &from, const ProjectLayout &to);
    Result runCleanup(const Cleanup &request);
    Result runImportCopy(const QString &source, const ProjectLayout &target,
                         QList<ProjectFile::Frame> frames, const QStringList &existingNames);

    QFutureWatcher<Result> m_watcher;
    int m_current;
    std::atomic<bool> m_stop{false};
};

Q_DECLARE_METATYPE(ProjectOps::Result)
