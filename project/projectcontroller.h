#pragma once
#include <QObject>
#include <QString>

#include "project/projectfile.h"
#include "project/projectfilewriter.h"
#include "project/projectlayout.h"
#include "project/projectops.h"

class ProjectHost;

// The project lifecycle behind the main window: open, check, read, create, save, close, import,
// cleanup and autosave, with the folders derived from the project path.
//
// Contract:
// - Runs on the GUI thread; file work runs in ProjectOps one operation at a time, and frames are
//   added to the model in slices bounded in time, so a project of any size opens without
//   freezing the window.
// - A failed open or read leaves no project behind (reset kind 1, progress cleared).
// - A save never writes an incomplete frame list: saves are refused while a project or an import
//   is being loaded, and save-as, save-with-cleanup and new project while any operation runs.
// - A save that fails returns false, reports why and leaves the project marked changed; the old
//   file stays complete (atomic replace).
// - A reset (open, close, new project) first ends any running bulk action of the frames model,
//   and leaves nothing of an import behind: every read result says whether it answers an open
//   or an import.
// - Save as switches to the new project at once and copies the old folders behind it; the model
//   is never read back from the file, so edits and shots made during the copy stay. A copy that
//   fails returns to the old project, marked changed.
// - Save with cleanup keeps every file that the saved frames, undo and redo name, and every file
//   written after the keep-list was taken.
class ProjectController : public QObject
{
    Q_OBJECT
public:
    explicit ProjectController(ProjectHost *host, QObject *parent = nullptr);
    ~ProjectController() override;

    // State read by the main window's properties.
    const ProjectLayout &layout() const { return m_layout; }
    int currentOperation() const;
    bool projectLoaded() const { return m_loaded; }
    bool legacyProject() const { return m_legacy; }
    bool allowQuietExit() const { return m_quietExit; }
    void setAllowQuietExit(bool quiet, bool announce = true);
    bool fileOpsAllowed() const { return m_fileOpsAllowed; }
    int progressTotal() const { return m_progressTotal; }
    int progressCurrent() const { return m_progressCurrent; }
    QString progressAction() const { return m_progressAction; }
    // Frames of the file last written (the cleanup keeps what they name).
    const QList<ProjectFile::Frame> &savedFrames() const { return m_savedFrames; }

    // Operations (the main window's invokables delegate here).
    int open(const QString &path);
    void close();
    // inBackground: a project-file-only save is written off the GUI thread (the interface's
    // saves after a shot and autosave); the program's own steps write at once.
    bool save(int saveMode, bool inBackground = false);
    int read();
    void stopLoading();
    // Stops what may be stopped (loading, import, cleanup) after the entry in hand.
    void stopWork();
    bool importFrames();
    // What a save with cleanup would remove now (nothing without a project).
    ProjectOps::CleanupPlan cleanupPlan();
    void cleanExtractedDir();
    void cleanCacheDirs();
    // One tick of the autosave timer; true when it asked for a save.
    bool autosaveTick();

    // Steps used by the operations, public for the main window and tests.
    QString checkProjectFile(const QString &path, bool resetOnFailure = true);
    bool setProjectPath(const QString &path, bool emitUpdateSignal);
    // What a reset keeps of the project being left.
    enum class Reset {
        KeepFolders, // the folders and path stay: the same file is read again
        Forget,      // nothing stays: no project is open afterwards
        KeepPath,    // a new project under the same path; the frames model stays connected
    };
    void resetProject(Reset kind);
    void setProjectLoaded(bool on);
    // Close protocol: no new work starts; waits for the running operation.
    void waitForOperations();

    // Waits until the project files queued for writing are on disk.
    void flushWrites() { m_writer.flush(); }
    const ProjectFileWriter &writer() const { return m_writer; }

    // Milliseconds one slice of frame adding may take before the event loop gets a turn.
    void setSliceBudget(int ms) { m_sliceBudget = ms; }

signals:
    void pathsChanged(bool emitUpdateSignal, bool foldersOk);
    void currentThreadOperationChanged();
    void projLoadedChanged();
    void allowQuietExitChanged();
    void legacyProjectChanged();
    void progressChanged();
    void confirmClose();
    void connectModel();
    void disconnectModel();
    void beginLoadProject();
    void startProjectLoad();
    void autosave();

private:
    void setProgress(int total, int current, const QString &action);
    void setLegacy(bool on);
    bool refuseSave(int saveMode);
    bool loadHead(const QString &path, ProjectFile::Document &doc, bool forWriting,
                  bool *hasFrames = nullptr);
    ProjectFile::Document buildDocument(bool withFrames);
    ProjectOps::Cleanup cleanupRequest(const QDateTime &keepFrom);
    void startAdding(const QList<ProjectFile::Frame> &frames, const QString &action);
    void addSlice();
    void finishAdding();
    void onOperationFinished(const ProjectOps::Result &result);
    void finishSaveAs(bool copied);
    void convertLegacy();

    ProjectHost *m_host;
    ProjectOps m_ops;
    ProjectLayout m_layout;
    bool m_loaded = false;
    bool m_legacy = false;
    bool m_quietExit = true;
    bool m_fileOpsAllowed = true;
    bool m_adding = false;        // frames are being added in slices
    bool m_importing = false;     // the adding belongs to an import
    bool m_cleanupSaves = false;  // the running cleanup completes a save
    int m_progressTotal = 0, m_progressCurrent = 0;
    QString m_progressAction;
    QList<ProjectFile::Frame> m_pending;
    int m_frameCounter = 0;
    int m_sliceBudget = 8;
    quint64 m_generation = 0;      // bumped by every reset: late results of older work are dropped
    quint64 m_opGeneration = 0;
    QString m_importSource;        // project file whose frames are being read for an import
    QString m_importContent;       // its content folder
    ProjectFile::Document m_kept;  // parts of the file this program keeps but does not edit
    ProjectLayout m_saveAsFrom;    // the project a running save-as copy copies from
    QByteArray m_saveAsWritten;    // the file that save-as wrote, to tell edits made during the copy
    QList<ProjectFile::Frame> m_savedFrames;
    ProjectFileWriter m_writer;    // the project-file-only saves that follow each shot
};
