// The main window's side of the project layer: the invokables the documents call, and the host
// through which the project controller reaches the global state, the frames model, dialogs and
// the message list. The lifecycle logic itself lives in ProjectController.
#include "app/mainwindow.h"
#include "import/referencevideoimport.h"
#include "app/projectbinding.h"
#include "capture/capturedframerecorder.h"
#include "core/fileutils.h"
#include "core/ov.h"
#include "core/settingsstore.h"
#include "core/textutils.h"
#include "project/currentproject.h"
#include "project/projecthost.h"

#include <QFileDialog>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>

#include <algorithm>

Q_LOGGING_CATEGORY(lcProjectWindow, "zv.project.window")

class MainWindowProjectHost : public ProjectHost
{
public:
    // The host keeps nothing but the window pointer: every override reads or writes the window's
    // members at the moment it is called. It lives in the window's m_projectHost, so it cannot
    // outlive the window.
    explicit MainWindowProjectHost(MainWindow *w) : m_w(w) {}

    // The shared binding fills the general settings first. The guide paths are then taken from the
    // curves: the path text as Latin-1 bytes, the viewport as the curves' reference size, and the
    // smoothing value.
    void collectSettings(ProjectFile::Settings &s) override
    {
        ProjectBinding::collectSettings(s, m_w->m_global, m_w->m_frames, m_w);
        Curves *curves = m_w->m_curves;
        s.guidePaths.data = curves->pathDataText().toLatin1();
        s.guidePaths.viewportX = curves->referenceSize().width();
        s.guidePaths.viewportY = curves->referenceSize().height();
        s.guidePaths.smooth = curves->smoothValue();
    }

    // The binding runs first, so nameAnimation works on whatever render name the loaded settings
    // left. Sound and camera come from the document itself rather than from its settings block.
    void applySettings(const ProjectFile::Document &doc) override
    {
        ProjectBinding::applySettings(doc, m_w->m_global, m_w->m_frames, m_w);
        applyGuidePaths(doc.settings.guidePaths);
        nameAnimation();
        m_w->m_sound->setTrack(doc.sound);
        m_w->m_cameraSettings->setStored(doc.camera);
    }

    SoundTrack soundTrack() override { return m_w->m_sound->track(); }
    CameraSettings cameraSettings() override { return m_w->m_cameraSettings->stored(); }

    // The animation is named after its project unless the user named it.
    void nameAnimation()
    {
        WebcamGlobal *g = m_w->m_global;
        g->setRenderFileName(ProjectBinding::animationName(g->renderFileName(),
                                                           m_w->m_project->layout().projectPath));
    }

    // The stored text when there is one, else the older SVG form (none: no paths).
    void applyGuidePaths(const ProjectFile::GuidePaths &g)
    {
        Curves *curves = m_w->m_curves;
        curves->setSmoothValue(g.smooth);
        // The viewport changes only when both sides are positive. A zero or missing size keeps the
        // viewport the curves already have.
        if (g.viewportX > 0 && g.viewportY > 0)
            curves->setViewport(g.viewportX, g.viewportY);
        // Read off the GUI thread: a large or hostile drawing never holds the window.
        curves->loadStoredInBackground(QByteArray::fromBase64(g.data),
                                       QByteArray::fromBase64(g.svgData));
    }

    void applyProjectInfo(const ProjectFile::Settings &s) override
    {
        ProjectBinding::applyProjectInfo(s, m_w->m_global, m_w->m_frames, m_w);
    }

    // Everything a project can carry goes back to its empty form: global project defaults, curves,
    // an empty sound track, empty camera settings and no frames.
    void resetState() override
    {
        m_w->m_global->resetToDefaults(WebcamGlobal::ProjectReset);
        m_w->m_curves->resetForProject();
        m_w->m_sound->setTrack(SoundTrack{});
        m_w->m_cameraSettings->setStored(CameraSettings{});
        m_w->m_frames->clear();
    }

    // Records are built in model row order. A row without a record is skipped, so the list can be
    // shorter than rowCount. The bool flags are stored as 1 or 0.
    QList<ProjectFile::Frame> frames() override
    {
        QList<ProjectFile::Frame> out;
        const int n = m_w->m_frames->rowCount();
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            const FrameRecord *r = m_w->m_frames->frameAt(i);
            if (!r)
                continue;
            ProjectFile::Frame f;
            f.capFull = r->capFull;
            f.capTumb = r->capTumb;
            f.refFull = r->refFull;
            f.refTumb = r->refTumb;
            f.mirrored = r->mirrored ? 1 : 0;
            f.staticState = r->staticState;
            f.hidden = r->hidden ? 1 : 0;
            f.phase = r->phase;
            out.append(f);
        }
        return out;
    }

    // These are names of pictures the recorder has not yet written, so whoever asks can leave
    // those files alone.
    QSet<QString> unwrittenPictures() override { return m_w->m_recorder->unwrittenPictures(); }

    // This blocks until the recorder has written the shots it still holds.
    void finishPictures() override { m_w->m_recorder->waitForShots(); }

    void appendFrames(const QList<ProjectFile::Frame> &frames, int from, int to) override
    {
        ProjectBinding::appendFrames(m_w->m_frames, frames, from, to);
    }

    void setFramesLoaded(bool loaded) override { m_w->m_frames->setLoaded(loaded); }
    // This covers the last count rows of the model. For example, last 9 and count 3 covers rows 7
    // to 9. A count of 12 with last 9 starts at row 0, because the start is clamped. A count of
    // zero or an empty model (last below 0) covers nothing.
    void framesImported(int count) override
    {
        const int last = m_w->m_frames->last();
        if (count > 0 && last >= 0)
            m_w->m_frames->coverAddedFrames(std::max(0, last - count + 1), last);
    }
    void emptySelection() override { m_w->m_frames->dismiss(); }
    // Three sources can still change the frame list: a model action, a running import job and a
    // reference-video extraction. All three are stopped.
    void stopFrameActions() override
    {
        m_w->m_frames->abortAction();
        m_w->abortImportJob();
        m_w->m_referenceVideo->abandon();
    }
    // Only the four picture paths are taken from each history snapshot. The other frame fields
    // keep the defaults of ProjectFile::Frame.
    QList<ProjectFile::Frame> restorableFrames() override
    {
        QList<ProjectFile::Frame> out;
        for (const QVariantMap &m : m_w->m_frames->historySnapshots()) {
            ProjectFile::Frame f;
            f.capFull = m.value(QStringLiteral("capFull")).toString();
            f.capTumb = m.value(QStringLiteral("capTumb")).toString();
            f.refFull = m.value(QStringLiteral("refFull")).toString();
            f.refTumb = m.value(QStringLiteral("refTumb")).toString();
            out.append(f);
        }
        return out;
    }

    QList<ProjectFile::Frame> shotsInFlight() override
    {
        // Shots asked for and not yet on disk: their names are known from the request on, and
        // a picture may land (with a time from before the cleanup began) at any moment.
        QList<ProjectFile::Frame> out;
        for (const auto &names : m_w->m_recorder->outstandingNames()) {
            ProjectFile::Frame f;
            // The first name of each outstanding pair is the full picture and the second is its
            // thumbnail.
            f.capFull = names.first;
            f.capTumb = names.second;
            out.append(f);
        }
        // A reference film's pictures are stored before any frame names them.
        const QStringList references = m_w->m_referenceVideo->referencesInFlight();
        const QStringList thumbs = m_w->m_referenceVideo->thumbsInFlight();
        // The loop runs to the longer of the two lists. QList::value returns an empty string past
        // the end, so a reference without a thumbnail, or the reverse, gives an empty field rather
        // than a read out of range.
        for (qsizetype i = 0; i < std::max(references.size(), thumbs.size()); ++i) {
            ProjectFile::Frame f;
            f.refFull = references.value(i);
            f.refTumb = thumbs.value(i);
            out.append(f);
        }
        return out;
    }
    QStringList extractedInFlight() override
    {
        return m_w->m_referenceVideo->extractedInFlight();
    }

    // With no content directory (no project) the role map stays empty. CurrentProject and the
    // global state still receive the layout's paths, which may be empty.
    void setFolders(const ProjectLayout &l) override
    {
        QVariantMap &dirs = m_w->m_frames->frameDirs();
        dirs.clear();
        if (!l.contentDir.isEmpty()) {
            dirs.insert(QStringLiteral("capFull"), l.capturedDir);
            dirs.insert(QStringLiteral("capTumb"), l.capturedThumbDir);
            dirs.insert(QStringLiteral("refFull"), l.referenceDir);
            dirs.insert(QStringLiteral("refTumb"), l.referenceThumbDir);
            dirs.insert(QString(), l.backgroundDir); // the background role has no name
        }
        CurrentProject::setFolders({l.contentDir, l.capturedDir, l.referenceDir, l.backgroundDir,
                                    l.extractedDir});
        // Presets are based in the captured-pictures folder.
        m_w->m_global->setPresetBaseDir(l.capturedDir);
        m_w->m_global->setBackgroundDir(l.backgroundDir);
    }

    void storeLastProjectDir(const QString &dir) override
    {
        m_w->addSetting(QStringLiteral("lastprojdirpath"), dir);
    }
    void removeRecentProject(const QString &baseName) override
    {
        // Entries are stored under the cleaned name (setGroupSetting); an empty member would
        // make the key name the whole recent list.
        const QString member = TextUtils::cleanStr(baseName, false, false);
        if (member.isEmpty())
            return;
        m_w->clearSetting(QLatin1String(SettingsStore::LastProjectsGroup) + QLatin1Char('/')
                          + member);
    }

    bool projectChanged() override { return m_w->m_global->projectChanged(); }
    void setProjectChanged(bool changed) override { m_w->m_global->setProjectChanged(changed); }
    // The path is stored only for the open-after-confirm action. Any other action leaves the
    // previously stored path in place.
    void setAfterConfirmAction(int action, const QString &path) override
    {
        m_w->m_global->setAfterConfirmAction(action);
        if (action == Ov::OpenProjectAfterConfirm)
            m_w->m_global->setOpenProjectAfterConfirmPath(path);
    }
    // The player is paused only while it plays, so a stopped player is not marked paused.
    void pausePlayer() override
    {
        if (m_w->m_global->playerPlaying())
            m_w->m_global->setPlayerPaused(true);
    }
    // A paused camera resumes always when onlyOnCaptureTab is false, and otherwise only while the
    // capture tab is active. A camera that is not paused is left alone.
    void unpauseCamera(bool onlyOnCaptureTab) override
    {
        WebcamGlobal *g = m_w->m_global;
        if (g->paused() && (!onlyOnCaptureTab || g->currentActiveTab() == Ov::CaptureTab))
            g->setPaused(false);
    }
    // A new project starts with a 1280 by 720 crop area switched on. Its animation is named after
    // the project.
    void newProjectFrame() override
    {
        m_w->m_global->setCropAreaW(1280);
        m_w->m_global->setCropAreaH(720);
        m_w->m_global->setCropAreaOn(true);
        nameAnimation();
    }

    QString askOpenPath(int filterType) override { return m_w->openFileDialog(filterType); }
    // An installed save hook replaces the dialog entirely. Otherwise the dialog opens in the
    // project's folder, or in the last stored project folder when no project path is known. The
    // zoxx suffix is added to a name typed without one.
    QString askSavePath(const QString &caption) override
    {
        if (m_w->m_projectSaveDialog)
            return m_w->m_projectSaveDialog(caption);
        const QString start = m_w->m_projDirPath.isEmpty()
                                  ? m_w->getSetting(QStringLiteral("lastprojdirpath"), QString()).toString()
                                  : m_w->m_projDirPath;
        QFileDialog dialog(nullptr, caption, start, FileFilters::projectFiles(false));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zoxx"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            // A cancelled save also drops any pending after-confirm action, so nothing queued for
            // after the save (such as opening another project) runs later on its own.
            if (m_w->m_global->afterConfirmAction() != Ov::NoAfterConfirmAction)
                m_w->m_global->setAfterConfirmAction(Ov::NoAfterConfirmAction);
            return {};
        }
        return dialog.selectedFiles().constFirst();
    }
    // An installed hook replaces the standard critical message box.
    void criticalBox(const QString &title, const QString &text) override
    {
        if (m_w->m_criticalBox)
            m_w->m_criticalBox(title, text);
        else
            QMessageBox::critical(nullptr, title, text);
    }

    void reportError(const QString &text, int level) override { m_w->setErrorString(text, level); }
    void appendMessage(int sender, int type, const QString &text) override
    {
        emit m_w->appendMessage(sender, type, text);
    }

    void convertLegacyPictures(const QStringList &files) override
    {
        if (files.isEmpty())
            return;
        // The pictures come in as captured frames through the import job; the project stays
        // marked legacy, so its next save asks for a new name.
        if (!m_w->runMovaRobot(Ov::GenThumbnails, files, Ov::CapturedImages)) {
            m_w->setErrorString(MainWindow::tr("The pictures of the older project could not be "
                                               "converted now: another job is running. Open the "
                                               "project again when it has finished."),
                                Ov::Warning);
        }
    }

private:
    MainWindow *m_w;
};

// The host must exist before the controller, which receives a pointer to it. Autosave is set up
// after the controller because its ticks query the controller's current operation.
void MainWindow::setupProject()
{
    m_projectHost = std::make_unique<MainWindowProjectHost>(this);
    m_project = new ProjectController(m_projectHost.get(), this);
    setupAutosave();
    // What a guide-path load left out is the user's to know: the drawing is not all there.
    connect(m_curves, &Curves::loadProblem, this, [this](const QString &text) {
        emit appendMessage(Ov::FileMessage, Ov::Warning, text);
    });
    ProjectController *p = m_project;
    connect(p, &ProjectController::pathsChanged, this, &MainWindow::applyProjectPaths);
    connect(p, &ProjectController::currentThreadOperationChanged, this,
            &MainWindow::currentThreadOperationChanged);
    connect(p, &ProjectController::projLoadedChanged, this, &MainWindow::projLoadedChanged);
    connect(p, &ProjectController::allowQuietExitChanged, this, &MainWindow::allowQuietExitChanged);
    connect(p, &ProjectController::legacyProjectChanged, this, &MainWindow::legacyProjectChanged);
    connect(p, &ProjectController::confirmClose, this, &MainWindow::confirmClose);
    connect(p, &ProjectController::connectModel, this, &MainWindow::connectModel);
    connect(p, &ProjectController::disconnectModel, this, &MainWindow::disconnectModel);
    connect(p, &ProjectController::beginLoadProject, this, &MainWindow::beginLoadProject);
    connect(p, &ProjectController::startProjectLoad, this, &MainWindow::startProjectLoad);
    connect(p, &ProjectController::autosave, m_global, &WebcamGlobal::autosave);
    // The controller's progress is mirrored into the window's own progress values. Each setter is
    // called only when its value differs from the one the window already holds.
    connect(p, &ProjectController::progressChanged, this, [this] {
        if (m_progressAction != m_project->progressAction())
            setProgressAction(m_project->progressAction());
        if (m_progressTotal != m_project->progressTotal())
            setProgressTotal(m_project->progressTotal());
        if (m_progressCurrent != m_project->progressCurrent())
            setProgressCurrent(m_project->progressCurrent());
    });
}

// The layout is copied into the window's cached path members. A project counts as open when the
// layout has a content directory. The extracted and content directory signals are held back for an
// open project whose folders are not ready. The content directory signal also needs
// emitUpdateSignal.
void MainWindow::applyProjectPaths(bool emitUpdateSignal, bool foldersOk)
{
    const ProjectLayout &l = m_project->layout();
    const bool open = !l.contentDir.isEmpty();
    m_projPath = l.projectPath;
    m_projName = l.projectName;
    m_projDirPath = l.projectDir;
    m_projContntDirPath = l.contentDir;
    m_capFullDirPath = l.capturedDir;
    m_capTumbDirPath = l.capturedThumbDir;
    m_refFullDirPath = l.referenceDir;
    m_refTumbDirPath = l.referenceThumbDir;
    m_videoDirPath = l.videoDir;
    m_extractedDirPath = l.extractedDir;
    m_sound->setFolders(l.contentDir, l.cacheDir);
    emit projPathChanged(emitUpdateSignal);
    emit projNameChanged();
    emit projDirPathChanged();
    if (emitUpdateSignal) {
        emit capFullDirPathChanged();
        emit capTumbDirPathChanged();
        emit refFullDirPathChanged();
        emit refTumbDirPathChanged();
        emit videoDirPathChanged();
    }
    if (!open || foldersOk)
        emit extractedDirPathChanged();
    if (emitUpdateSignal && (!open || foldersOk))
        emit projContntDirPathChanged();
    setTitle();
}

// Empty functions restore the defaults: the file dialog and QMessageBox::critical.
void MainWindow::setProjectDialogHooks(std::function<QString(const QString &)> saveDialog,
                                       std::function<void(const QString &, const QString &)> criticalBox)
{
    m_projectSaveDialog = std::move(saveDialog);
    m_criticalBox = std::move(criticalBox);
}

bool MainWindow::setProjectDirPath(bool emitUpdateSignal)
{
    return m_project->setProjectPath(m_projPath, emitUpdateSignal);
}

int MainWindow::projectFileOpen(const QString &path)
{
    return m_project->open(FileUtils::localPath(path));
}

int MainWindow::readProjectXmlFile() { return m_project->read(); }

void MainWindow::closeProject() { m_project->close(); }

bool MainWindow::saveProjectXmlFile(int saveMode)
{
    // The interface's project-file-only saves follow every shot: they are written off the GUI
    // thread.
    return m_project->save(saveMode, saveMode == Ov::SaveProjectXMLonly);
}

// The byte count goes back both raw (as a double) and as a text. For example, 500 gives "500
// bytes", 1536 gives "1.5 KB" and 3 221 225 472 gives "3.00 GB". Each step uses 1024 and the
// locale's number format.
QVariantMap MainWindow::cleanupPlan()
{
    const ProjectOps::CleanupPlan plan = m_project->cleanupPlan();
    // Sizes in the units a file manager shows, with the locale's digits.
    const QLocale locale;
    const double b = double(plan.bytes);
    QString size;
    if (plan.bytes < 1024)
        size = tr("%1 bytes").arg(locale.toString(plan.bytes));
    else if (plan.bytes < 1024 * 1024)
        size = tr("%1 KB").arg(locale.toString(b / 1024.0, 'f', 1));
    else if (plan.bytes < 1024LL * 1024 * 1024)
        size = tr("%1 MB").arg(locale.toString(b / (1024.0 * 1024.0), 'f', 1));
    else
        size = tr("%1 GB").arg(locale.toString(b / (1024.0 * 1024.0 * 1024.0), 'f', 2));
    return {{QStringLiteral("files"), plan.files},
            {QStringLiteral("bytes"), b},
            {QStringLiteral("size"), size}};
}

void MainWindow::stopLoadingProject() { m_project->stopLoading(); }

bool MainWindow::importFrames() { return m_project->importFrames(); }

void MainWindow::cleanExtractedDir() { m_project->cleanExtractedDir(); }

void MainWindow::cleanCacheDirs() { m_project->cleanCacheDirs(); }

namespace
{
// How soon a tick that met running work tries again.
constexpr int AutosaveRetryMs = 2000;
} // namespace

// Both timers lead to autosaveTick. The regular one repeats every autosave delay. The retry fires
// once, two seconds after a tick that found work still running.
void MainWindow::setupAutosave()
{
    m_autosaveTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &MainWindow::autosaveTick);
    m_autosaveRetry.setSingleShot(true);
    m_autosaveRetry.setInterval(AutosaveRetryMs);
    connect(&m_autosaveRetry, &QTimer::timeout, this, &MainWindow::autosaveTick);
    updateAutosaveTimer();
}

// The delay is counted in minutes: a delay of 5 gives 300000 ms. Turning autosave off or pausing
// it stops both timers, so a pending retry does not fire either.
void MainWindow::updateAutosaveTimer()
{
    const bool run = m_performAutosave && !m_pauseAutosave;
    const int interval = m_autosaveDelay * 60000;
    if (!run) {
        m_autosaveTimer.stop();
        m_autosaveRetry.stop();
        return;
    }
    // A running timer keeps its phase unless the delay changed; a starting one waits a full
    // delay (it never fires at once).
    if (m_autosaveTimer.isActive() && m_autosaveTimer.interval() == interval)
        return;
    m_autosaveTimer.start(interval);
}

bool MainWindow::autosaveMustWait() const
{
    // A save now would write a frame list that is being filled, copied or edited in steps.
    return m_project->currentOperation() != Ov::ONoOperation || m_importPlacer ||
           m_currentRobotJob == Ov::GenThumbnails || m_currentRobotJob == Ov::UpdateFromRAWs ||
           m_frames->threading();
}

// The order of checks matters. With nothing loaded and no operation there is nothing to save. A
// loaded but unchanged project pauses autosave. A legacy project waits for the user. A project
// that is still loading, or a busy one, retries in two seconds while autosave stays enabled. Only
// then does the controller save.
void MainWindow::autosaveTick()
{
    if (!projectLoaded() && m_project->currentOperation() == Ov::ONoOperation)
        return;
    if (projectLoaded() && !m_global->projectChanged()) {
        setPauseAutosave(true);
        return;
    }
    // A project of the older form has no file of its own yet: its first save asks for a name,
    // which is the user's to start.
    if (legacyProject())
        return;
    if (!projectLoaded() || autosaveMustWait()) {
        if (m_performAutosave && !m_pauseAutosave)
            m_autosaveRetry.start();
        return;
    }
    m_project->autosaveTick();
}

// -1 means the regular timer is stopped.
int MainWindow::autosaveTimerInterval() const
{
    return m_autosaveTimer.isActive() ? m_autosaveTimer.interval() : -1;
}

// The timer is restarted before the tick runs, so the next regular tick comes a full delay later,
// the same as after a real timeout. A stopped timer is not fired and gives false.
bool MainWindow::fireAutosaveTimer()
{
    if (!m_autosaveTimer.isActive())
        return false;
    m_autosaveTimer.start(); // a new full delay, as after a real tick
    autosaveTick();
    return true;
}

// The path is built from the controller's current layout, not from the window's cached path
// members.
QString MainWindow::buildImagePath(int type, const QString &subpath, bool noPrefix)
{
    return m_project->layout().imagePath(type, subpath, noPrefix);
}

QString MainWindow::buildMediaPath(const QString &path)
{
    return ProjectLayout::mediaUrl(FileUtils::localPath(path));
}

// With no project path the name is empty. Otherwise it is either the layout's base name or the
// file name with its suffix.
QString MainWindow::projectName(bool returnBaseName)
{
    if (m_projPath.isEmpty())
        return {};
    return returnBaseName ? ProjectLayout::baseName(m_projPath) : QFileInfo(m_projPath).fileName();
}

QString MainWindow::projectBaseName() { return projectName(true); }
