#include "project/projectcontroller.h"

#include "core/fileutils.h"
#include "core/naturalorder.h"
#include "core/ov.h"
#include "core/trcontexts.h"
#include "project/projecthost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcProject, "zv.project")

namespace
{
// Frames added per step between two clock reads; the slice ends once its budget is spent.
constexpr int FramesPerStep = 16;
} // namespace

ProjectController::ProjectController(ProjectHost *host, QObject *parent)
    : QObject(parent), m_host(host)
{
    connect(&m_ops, &ProjectOps::finished, this, &ProjectController::onOperationFinished);
    connect(&m_ops, &ProjectOps::progress, this,
            [this](int total, int current, const QString &action) {
                setProgress(total, current, action);
            });
    connect(&m_ops, &ProjectOps::message, this, [this](int level, const QString &text) {
        // What went well is news, not an error: it must not hold the progress dialog open as
        // errors do.
        if (level == Ov::Info)
            m_host->appendMessage(Ov::FileMessage, level, text);
        else
            m_host->reportError(text, level);
    });
    connect(&m_writer, &ProjectFileWriter::failed, this, [this](const QString &error) {
        qCWarning(lcProject).noquote() << error;
        m_host->reportError(MainWindowTr::tr("The project could not be saved: %1").arg(error),
                            Ov::Error);
        // The file on disk is the last good one; the project still has unsaved changes.
        if (m_loaded) {
            setAllowQuietExit(false);
            m_host->setProjectChanged(true);
        }
    });
}

ProjectController::~ProjectController() { waitForOperations(); }

int ProjectController::currentOperation() const
{
    return m_adding ? int(Ov::OAddFrames) : m_ops.current();
}

void ProjectController::setAllowQuietExit(bool quiet, bool announce)
{
    m_quietExit = quiet;
    if (announce)
        emit allowQuietExitChanged();
}

void ProjectController::setProgress(int total, int current, const QString &action)
{
    if (total == m_progressTotal && current == m_progressCurrent && action == m_progressAction)
        return;
    m_progressTotal = total;
    m_progressCurrent = current;
    m_progressAction = action;
    emit progressChanged();
}

void ProjectController::setLegacy(bool on)
{
    if (m_legacy == on)
        return;
    m_legacy = on;
    emit legacyProjectChanged();
}

// ---- folders ----

bool ProjectController::setProjectPath(const QString &path, bool emitUpdateSignal)
{
    m_layout = ProjectLayout::forProjectFile(path);
    if (m_layout.isEmpty()) {
        m_host->setFolders(m_layout);
        emit pathsChanged(emitUpdateSignal, false);
        return false;
    }
    m_host->storeLastProjectDir(m_layout.projectDir);
    QStringList problems;
    const bool ok = m_layout.ensureFolders(&problems);
    for (const QString &p : std::as_const(problems))
        qCWarning(lcProject).noquote() << p;
    m_host->setFolders(m_layout);
    emit pathsChanged(emitUpdateSignal, ok);
    return ok;
}

// ---- reset, close, loaded ----

void ProjectController::resetProject(Reset kind)
{
    // A queued write belongs to the project being left: it lands before anything changes.
    m_writer.flush();
    ++m_generation;
    // A bulk action left running would edit whatever frames come next.
    m_host->stopFrameActions();
    m_fileOpsAllowed = true;
    m_adding = false;
    m_importing = false;
    // An import in progress belongs to the project being reset; its results are dropped by the
    // generation, and nothing of it may be taken for the next project's requests.
    m_importSource.clear();
    m_importContent.clear();
    m_pending.clear();
    m_frameCounter = 0;
    setProgress(0, 0, QString());
    m_host->setFramesLoaded(false);
    if (m_loaded) {
        m_loaded = false;
    }
    emit projLoadedChanged();
    if (kind != Reset::KeepPath)
        emit disconnectModel();
    m_host->resetState();
    if (kind == Reset::Forget || kind == Reset::KeepPath) {
        const QString keepPath = kind == Reset::KeepPath ? m_layout.projectPath : QString();
        m_layout = ProjectLayout();
        m_layout.projectPath = keepPath;
        m_kept = ProjectFile::Document();
        m_savedFrames.clear();
        m_host->setFolders(ProjectLayout());
        emit pathsChanged(true, false);
    }
    emit currentThreadOperationChanged();
}

void ProjectController::close()
{
    m_host->finishPictures();
    m_quietExit = true;
    resetProject(Reset::Forget);
}

void ProjectController::setProjectLoaded(bool on)
{
    m_host->setFramesLoaded(on);
    m_loaded = on;
    emit projLoadedChanged();
    if (on)
        setAllowQuietExit(true);
}

void ProjectController::stopLoading()
{
    m_host->unpauseCamera(false);
    stopWork();
}

void ProjectController::stopWork()
{
    m_fileOpsAllowed = false;
    // The copy after a save-as is never cut short: the new project file already names every
    // picture it copies.
    if (m_ops.current() != Ov::OCopyFramesOnSaveAs)
        m_ops.stop();
}

void ProjectController::waitForOperations()
{
    m_writer.flush();
    stopWork();
    m_adding = false;
    m_ops.waitForDone();
}

// ---- check and open ----

QString ProjectController::checkProjectFile(const QString &path, bool resetOnFailure)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString base = ProjectLayout::baseName(fileName);
    const QString content = ProjectLayout::contentDirFor(path);
    const bool exists = info.exists();
    const bool isFile = info.isFile();
    const bool readable = info.isReadable();
    const QString suffix = info.suffix();
    const bool suffixOk = suffix == QLatin1String("zoxx") || suffix == QLatin1String("zox");
    const QFileInfo contentInfo(QDir::cleanPath(content));
    const bool contentOk = contentInfo.exists() && contentInfo.isDir();
    if (!exists)
        m_host->reportError(MainWindowTr::tr("Project file '%1' does not exists").arg(fileName),
                            Ov::Error);
    if (!isFile)
        m_host->reportError(MainWindowTr::tr("Project '%1' is not a file").arg(fileName),
                            Ov::Error);
    if (!readable)
        m_host->reportError(MainWindowTr::tr("Project file '%1' is not readable").arg(fileName),
                            Ov::Error);
    if (!suffixOk)
        m_host->reportError(MainWindowTr::tr("Project file '%1' has unrecognized suffix '%2'")
                                .arg(fileName, suffix),
                            Ov::Error);
    if (!contentOk) {
        if (contentInfo.exists())
            m_host->reportError(
                MainWindowTr::tr("Cannot find project folder '%1'").arg(contentInfo.fileName()),
                Ov::Error);
        else
            m_host->reportError(MainWindowTr::tr("Project folder '%1' does not exist").arg(content),
                                Ov::Error);
    }
    if (!exists || !isFile || !readable)
        m_host->removeRecentProject(base);
    if (suffixOk && contentOk && exists && isFile && readable)
        return content;
    qCDebug(lcProject) << "error loading project";
    if (resetOnFailure)
        resetProject(Reset::Forget);
    return {};
}

int ProjectController::open(const QString &requested)
{
    if (!m_quietExit) {
        m_host->setAfterConfirmAction(Ov::OpenProjectAfterConfirm, requested);
        emit confirmClose();
        return Ov::FileSelectionCanceled;
    }
    if (m_ops.isBusy() && m_ops.current() != Ov::OAddFrames) {
        m_host->reportError(
            MainWindowTr::tr("Please wait until the current file operation has finished"),
            Ov::Warning);
        return Ov::FileSelectionCanceled;
    }
    QString path = requested;
    if (path.isEmpty())
        path = m_host->askOpenPath(Ov::ProjectFilesFilter);
    if (path.isEmpty())
        return Ov::FileSelectionCanceled;
    // Shots still being written belong to the project being left: they land (and are saved
    // with it) first.
    m_host->finishPictures();
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.isReadable() && !info.isSymLink()) {
        if (checkProjectFile(path).isEmpty())
            return Ov::FileDoesntExists;
        setProjectLoaded(false);
        setProjectPath(info.absoluteFilePath(), true);
        return read();
    }
    m_host->setAfterConfirmAction(Ov::NoAfterConfirmAction, QString());
    resetProject(Reset::Forget);
    m_host->criticalBox(MainWindowTr::tr("Load Project File Problem"),
                        MainWindowTr::tr("Couldn't open '%1'").arg(path));
    return Ov::FileDoesntExists;
}

// ---- reading ----

bool ProjectController::loadHead(const QString &path, ProjectFile::Document &doc, bool forWriting,
                                 bool *hasFrames)
{
    m_host->pausePlayer();
    QFile file(path);
    // Opening for writing as well tells at once that a later save could not replace the file.
    if (!file.open(forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        m_host->criticalBox(MainWindowTr::tr("Load XML File Problem"),
                            MainWindowTr::tr("Couldn't open '%1'").arg(path));
        return false;
    }
    const ProjectFile::ReadResult r = ProjectFile::read(&file, doc, true);
    if (!r.ok) {
        m_host->reportError(
            r.error + MainWindowTr::tr(" at line %1, column %2").arg(r.line).arg(r.column),
            Ov::Error);
        return false;
    }
    if (hasFrames)
        *hasFrames = r.stoppedAtFrames;
    return true;
}

int ProjectController::read()
{
    const QString path = m_layout.projectPath;
    if (path.isEmpty())
        return Ov::FilePathEmpty;
    m_host->stopFrameActions();
    m_ops.stop();
    m_ops.waitForDone();
    m_fileOpsAllowed = false;

    ProjectFile::Document head;
    if (!loadHead(path, head, true)) {
        qCDebug(lcProject) << "Failed to read XML file";
        resetProject(Reset::Forget);
        return Ov::FileXMLunparseble;
    }
    emit beginLoadProject();
    const ProjectFile::VersionCheck version = ProjectFile::checkVersion(head);
    if (!version.message.isEmpty()) {
        QString text = MainWindowTr::tr(qPrintable(version.message));
        if (text.contains(QLatin1String("%1")))
            text = text.arg(head.version.ver);
        m_host->reportError(text, version.code == Ov::LegacyFile ? Ov::Warning : Ov::Error);
    }
    if (!version.diagnostic.isEmpty())
        qCDebug(lcProject).noquote() << version.diagnostic;
    if (version.code == Ov::LegacyFile) {
        resetProject(Reset::KeepFolders);
        m_host->applyProjectInfo(head.settings);
        convertLegacy();
        return Ov::LegacyFile;
    }
    if (version.code != Ov::FileIsOk) {
        qCDebug(lcProject) << "Not an Zoetrix file";
        resetProject(Reset::Forget);
        return Ov::NotZoetrixFile;
    }

    resetProject(Reset::KeepFolders);
    // Read again with the values after the reset as defaults: what the file lacks stays.
    ProjectFile::Document doc;
    m_host->collectSettings(doc.settings);
    bool hasFrames = false;
    if (!loadHead(path, doc, false, &hasFrames)) {
        resetProject(Reset::Forget);
        return Ov::FileXMLunparseble;
    }
    if (!doc.hasFrameSettings)
        qCDebug(lcProject) << "Cannot find FrameSettings in project file";
    if (!doc.hasRenderVideoSettings)
        qCDebug(lcProject) << "Cannot find RenderVideoSettings in project file";
    for (const QString &w : std::as_const(doc.warnings))
        m_host->appendMessage(Ov::FileMessage, Ov::Warning, w);
    m_host->applySettings(doc);
    m_kept = doc;
    m_kept.frames.clear();

    emit startProjectLoad();
    if (!hasFrames) {
        // No frames: the project is open at once.
        setProgress(0, 0, QString());
        m_frameCounter = 0;
        emit connectModel();
        setProjectLoaded(true);
        return Ov::FileIsOk;
    }
    m_host->emptySelection();
    m_fileOpsAllowed = true;
    setProgress(0, 0, MainWindowTr::tr("Loading Project"));
    m_opGeneration = m_generation;
    if (!m_ops.startReadFrames(path)) {
        qCDebug(lcProject) << "Start append frames: Thread is busy";
        return Ov::FileIsOk;
    }
    emit currentThreadOperationChanged();
    return Ov::FileIsOk;
}

void ProjectController::convertLegacy()
{
    const QString content = m_layout.contentDir;
    if (m_layout.projectPath.isEmpty() || content.isEmpty()) {
        qCDebug(lcProject).noquote() << QStringLiteral("Project path or project content path is empty: '%1' - '%2'")
                                            .arg(m_layout.projectPath, content);
        resetProject(Reset::Forget);
        return;
    }
    QString pictures = content + QStringLiteral("camera/");
    if (!QFileInfo(pictures).isDir())
        pictures = content + QStringLiteral("web/");
    if (!QFileInfo(pictures).isDir()) {
        qCDebug(lcProject).noquote()
            << QStringLiteral("Convert legacy project file: Cannot find 'camera' or 'web' dirs at '%1'").arg(content);
        return;
    }
    QStringList files;
    const QStringList patterns{QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                               QStringLiteral("*.webp"), QStringLiteral("*.crw"), QStringLiteral("*.cr2"),
                               QStringLiteral("*.jfif")};
    for (const QFileInfo &fi : QDir(pictures).entryInfoList(patterns, QDir::Files | QDir::NoSymLinks, QDir::NoSort))
        files << fi.absoluteFilePath();
    // The pictures become the film in this order: "10" after "9", as numbered.
    NaturalOrder::sort(files);
    setLegacy(true);
    // The converted project is open (with no frames yet): the pictures come in as an import,
    // which needs an open project, and the frames they make belong to it.
    setProgress(0, 0, QString());
    emit connectModel();
    setProjectLoaded(true);
    m_host->convertLegacyPictures(files);
}

// ---- adding frames in slices ----

void ProjectController::startAdding(const QList<ProjectFile::Frame> &frames, const QString &action)
{
    m_pending = frames;
    m_frameCounter = 0;
    m_adding = true;
    emit currentThreadOperationChanged();
    if (m_loaded) {
        m_host->setFramesLoaded(false);
        m_loaded = false;
        emit projLoadedChanged();
    }
    emit disconnectModel();
    setProgress(int(m_pending.size()), 0, action);
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            addSlice();
    });
}

void ProjectController::addSlice()
{
    if (!m_adding)
        return;
    if (!m_fileOpsAllowed) {
        // Loading was stopped: the partly loaded project is closed.
        m_adding = false;
        resetProject(Reset::Forget);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int total = int(m_pending.size());
    while (m_frameCounter < total && clock.elapsed() < m_sliceBudget) {
        const int to = qMin(total, m_frameCounter + FramesPerStep);
        m_host->appendFrames(m_pending, m_frameCounter, to);
        m_frameCounter = to;
    }
    setProgress(total, m_frameCounter, m_progressAction);
    if (m_frameCounter >= total) {
        finishAdding();
        return;
    }
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            addSlice();
    });
}

void ProjectController::finishAdding()
{
    const bool imported = m_importing;
    const int added = m_frameCounter;
    m_adding = false;
    m_importing = false;
    m_pending.clear();
    m_frameCounter = 0;
    setProgress(0, 0, QString());
    emit connectModel();
    emit currentThreadOperationChanged();
    setProjectLoaded(true);
    if (imported)
        m_host->framesImported(added);
    // The imported frames are in the model now: write them, so the file names every copy.
    if (imported && !save(Ov::SaveProjectXMLonly)) {
        // The frames are in the model but not in the file: the user must not lose them quietly.
        m_host->setProjectChanged(true);
        setAllowQuietExit(false);
    }
}

// ---- saving ----

bool ProjectController::refuseSave(int mode)
{
    QString why;
    if (m_adding || m_ops.current() == Ov::OAddFrames || m_ops.current() == Ov::OCopyFrames)
        why = MainWindowTr::tr(
            "The project is still loading: saving now would lose frames. Please wait.");
    else if (m_ops.isBusy()
             && (mode == Ov::SaveProjectAs || mode == Ov::SaveProjectAndCleanup || mode == Ov::NewProject))
        why = MainWindowTr::tr("Please wait until the current file operation has finished");
    if (why.isEmpty())
        return false;
    m_host->reportError(why, Ov::Warning);
    return true;
}

ProjectFile::Document ProjectController::buildDocument(bool withFrames)
{
    ProjectFile::Document doc = m_kept;
    doc.rootName = QStringLiteral("ZoetrixProject");
    m_host->collectSettings(doc.settings);
    doc.sound = m_host->soundTrack(); // removed in the window: written as none
    doc.camera = m_host->cameraSettings();
    if (withFrames) {
        const QSet<QString> unwritten = m_host->unwrittenPictures();
        doc.frames = m_host->frames();
        if (!unwritten.isEmpty())
            doc.frames.removeIf([&](const ProjectFile::Frame &f) {
                return !f.capFull.isEmpty() && unwritten.contains(f.capFull);
            });
    }
    return doc;
}

bool ProjectController::save(int saveMode, bool inBackground)
{
    int mode = saveMode;
    if (mode == Ov::NewProject && !m_quietExit) {
        m_host->setAfterConfirmAction(Ov::CreateProjectAfterConfirm, QString());
        emit confirmClose();
        return false;
    }
    if (m_legacy && mode != Ov::NewProject)
        mode = Ov::SaveProjectAs;
    if (refuseSave(mode))
        return false;
    // These copy the project's pictures, clean them up or leave the project: every shot must be
    // on disk first. The other saves do not wait; they leave out the frames of shots still
    // being written, which are saved once their pictures land.
    if (mode == Ov::SaveProjectAs || mode == Ov::SaveProjectAndCleanup || mode == Ov::NewProject)
        m_host->finishPictures();

    QString target = m_layout.projectPath;
    if (mode == Ov::SaveProjectAs || mode == Ov::NewProject) {
        const QString chosen =
            m_host->askSavePath(mode == Ov::NewProject ? MainWindowTr::tr("Create New Project...")
                                                       : MainWindowTr::tr("Save Project..."));
        if (chosen.isEmpty())
            return false;
        target = ProjectLayout::withProjectSuffix(chosen);
        if (mode == Ov::SaveProjectAs && !m_layout.contentDir.isEmpty()
            && target != m_layout.projectPath
            && ProjectLayout::isSameOrInside(ProjectLayout::contentDirFor(target), m_layout.contentDir)) {
            m_host->reportError(MainWindowTr::tr("Cannot save the project into its own folder '%1'")
                                    .arg(m_layout.contentDir),
                                Ov::Error);
            return false;
        }
    }
    if (target.isEmpty())
        return false;
    // Every other save writes at once; an older snapshot still queued must not land after it.
    const bool background = inBackground && mode == Ov::SaveProjectXMLonly;
    if (!background)
        m_writer.flush();

    // The file system's clock before the keep-list is taken: a shot written from here on is kept
    // by the cleanup even though the list does not name it.
    const QDateTime keepFrom = mode == Ov::SaveProjectAndCleanup
                                   ? ProjectOps::fileClockNow(m_layout.capturedDir)
                                   : QDateTime();
    ProjectFile::Document doc;
    if (mode == Ov::NewProject) {
        resetProject(Reset::KeepPath);
        m_layout.projectPath = target;
        doc = buildDocument(false);
        doc.settings.frameWidth = 1280;
        doc.settings.frameHeight = 720;
        doc.settings.cropAreaOn = 1;
    } else {
        doc = buildDocument(true);
    }
    if (background) {
        // After a shot: the snapshot is taken here, the file is written off the GUI thread.
        setLegacy(false);
        m_savedFrames = doc.frames;
        m_host->setProjectChanged(false);
        m_writer.write(target, std::move(doc));
        return true;
    }
    QString error;
    if (!ProjectFile::save(target, doc, &error)) {
        qCWarning(lcProject).noquote() << error;
        m_host->reportError(MainWindowTr::tr("The project could not be saved: %1").arg(error),
                            Ov::Error);
        if (mode == Ov::NewProject)
            resetProject(Reset::Forget);
        return false;
    }
    setLegacy(false);
    m_savedFrames = doc.frames;

    switch (mode) {
    case Ov::SaveProjectAs: {
        const ProjectLayout old = m_layout;
        setProjectPath(target, false);
        if (old.projectPath == m_layout.projectPath) {
            m_host->setProjectChanged(false);
            break;
        }
        m_saveAsFrom = old;
        m_saveAsWritten = ProjectFile::serialize(doc);
        m_opGeneration = m_generation;
        m_ops.startSaveAsCopy(old, m_layout);
        emit currentThreadOperationChanged();
        break;
    }
    case Ov::SaveProject:
    case Ov::SaveProjectXMLonly:
        m_host->setProjectChanged(false);
        break;
    case Ov::SaveProjectAndCleanup: {
        const ProjectOps::Cleanup req = cleanupRequest(keepFrom);
        m_cleanupSaves = true;
        m_opGeneration = m_generation;
        m_ops.startCleanup(req);
        emit currentThreadOperationChanged();
        break;
    }
    case Ov::NewProject:
        m_host->newProjectFrame();
        setProjectPath(target, true);
        setProjectLoaded(true);
        break;
    default:
        break;
    }
    return true;
}

// ---- cleanup and import ----

ProjectOps::Cleanup ProjectController::cleanupRequest(const QDateTime &keepFrom)
{
    ProjectOps::Cleanup req;
    req.layout = m_layout;
    // Every frame in the timeline keeps its files, also one whose picture failed and is not
    // in the file (its thumbnail is all that is left of it).
    req.frames = m_host->frames();
    req.restorable = m_host->restorableFrames() + m_host->shotsInFlight();
    req.extractedKeep = m_host->extractedInFlight();
    req.keepFrom = keepFrom;
    req.captured = req.reference = req.extracted = req.cache = req.report = true;
    return req;
}

ProjectOps::CleanupPlan ProjectController::cleanupPlan()
{
    if (!m_loaded || m_layout.contentDir.isEmpty())
        return {};
    return ProjectOps::planCleanup(cleanupRequest(QDateTime()));
}

void ProjectController::cleanExtractedDir()
{
    if (m_ops.isBusy() || m_adding || m_layout.contentDir.isEmpty()) {
        qCDebug(lcProject) << "Do Cleanup Current Project: thread is busy";
        return;
    }
    ProjectOps::Cleanup req;
    req.layout = m_layout;
    req.extracted = true;
    req.extractedKeep = m_host->extractedInFlight();
    m_cleanupSaves = false;
    m_opGeneration = m_generation;
    m_ops.startCleanup(req);
    emit currentThreadOperationChanged();
}

void ProjectController::cleanCacheDirs()
{
    if (!m_loaded)
        return;
    if (m_ops.isBusy() || m_adding) {
        qCDebug(lcProject) << "Do Cleanup Current Project: thread is busy";
        return;
    }
    ProjectOps::Cleanup req;
    req.layout = m_layout;
    req.cache = true;
    m_cleanupSaves = false;
    m_opGeneration = m_generation;
    m_ops.startCleanup(req);
    emit currentThreadOperationChanged();
}

bool ProjectController::importFrames()
{
    if (m_layout.contentDir.isEmpty() || !m_loaded)
        return false;
    if (m_ops.isBusy() || m_adding) {
        m_host->reportError(
            MainWindowTr::tr("Please wait until the current file operation has finished"),
            Ov::Warning);
        return false;
    }
    const QString path = m_host->askOpenPath(Ov::NewProjectFilesFilter);
    if (path.isEmpty())
        return false;
    // A bad source must not close the open project: check without resetting.
    const QString content = checkProjectFile(path, false);
    if (content.isEmpty())
        return false;
    if (ProjectLayout::isSameOrInside(content, m_layout.contentDir)
        || ProjectLayout::isSameOrInside(m_layout.contentDir, content)) {
        m_host->appendMessage(Ov::FileMessage, Ov::Error,
                              MainWindowTr::tr("Cannot import project to itself"));
        return false;
    }
    ProjectFile::Document head;
    if (!loadHead(path, head, false))
        return false;
    const ProjectFile::VersionCheck version = ProjectFile::checkVersion(head);
    if (version.code != Ov::FileIsOk) {
        m_host->appendMessage(Ov::FileMessage, Ov::Error,
                              MainWindowTr::tr("'%1' is not a project this program can import")
                                  .arg(QFileInfo(path).fileName()));
        return false;
    }
    // The source's frame list is read and its files copied off the GUI thread; the frames are
    // appended when the copy is done.
    m_importSource = path;
    m_importContent = content;
    m_opGeneration = m_generation;
    m_ops.startReadFrames(path, true);
    m_importing = true;
    emit currentThreadOperationChanged();
    return true;
}

bool ProjectController::autosaveTick()
{
    if (!m_loaded || m_adding)
        return false;
    if (!m_host->projectChanged())
        return false;
    emit autosave();
    return true;
}

// ---- save as ----

void ProjectController::finishSaveAs(bool copied)
{
    const ProjectLayout from = m_saveAsFrom;
    m_saveAsFrom = ProjectLayout();
    const QByteArray written = std::exchange(m_saveAsWritten, QByteArray());
    if (copied) {
        // The model already holds what the new file holds, plus whatever was edited or captured
        // while the copy ran: reading the file back would throw those away.
        setProjectPath(m_layout.projectPath, true);
        if (ProjectFile::serialize(buildDocument(true)) == written)
            m_host->setProjectChanged(false);
        else
            m_host->setProjectChanged(true);
        return;
    }
    // A half-copied project is no place to work in: back to the old one, which still has every
    // picture. Shots taken while the copy ran went to the new folders; they come along.
    const ProjectLayout to = m_layout;
    const QList<ProjectFile::Frame> frames = m_host->frames();
    auto bringBack = [](const QString &name, const QString &fromDir, const QString &toDir) {
        if (name.isEmpty() || !ProjectLayout::isBareFileName(name) || QFileInfo::exists(toDir + name)
            || !QFileInfo::exists(fromDir + name))
            return;
        if (!FileUtils::copyFile(fromDir + name, toDir + name))
            qCWarning(lcProject).noquote() << QStringLiteral("Cannot bring back '%1'").arg(fromDir + name);
    };
    if (!from.isEmpty()) {
        for (const ProjectFile::Frame &f : frames) {
            bringBack(f.capFull, to.capturedDir, from.capturedDir);
            bringBack(f.capTumb, to.capturedThumbDir, from.capturedThumbDir);
            bringBack(f.refFull, to.referenceDir, from.referenceDir);
            bringBack(f.refTumb, to.referenceThumbDir, from.referenceThumbDir);
        }
        setProjectPath(from.projectPath, true);
    }
    m_host->reportError(
        MainWindowTr::tr("Save As could not copy the project's pictures to '%1'. The project "
                         "stays at '%2' with its changes unsaved.")
            .arg(to.contentDir, m_layout.projectPath),
        Ov::Error);
    m_host->setProjectChanged(true);
    setAllowQuietExit(false);
}

// ---- results of the file operations ----

void ProjectController::onOperationFinished(const ProjectOps::Result &r)
{
    emit currentThreadOperationChanged();
    if (m_opGeneration != m_generation) {
        // A reset happened while the task ran: its result belongs to a project that is gone.
        setProgress(0, 0, QString());
        return;
    }
    switch (r.operation) {
    case Ov::OAddFrames: {
        if (!r.ok) {
            m_host->reportError(r.read.error.isEmpty()
                                    ? MainWindowTr::tr("The project file could not be read")
                                    : r.read.error + MainWindowTr::tr(" at line %1, column %2")
                                                         .arg(r.read.line)
                                                         .arg(r.read.column),
                                Ov::Error);
            m_importing = false;
            if (r.forImport) {
                m_importSource.clear();
                setProgress(0, 0, QString());
                return; // a broken import source leaves the open project as it was
            }
            resetProject(Reset::Forget);
            return;
        }
        // The frames' read goes over the settings again: what the head's read said already
        // (a refused sound track, a clamped setting) is not said twice.
        for (const QString &w : r.warnings)
            if (r.forImport || !m_kept.warnings.contains(w))
                m_host->appendMessage(Ov::FileMessage, Ov::Warning, w);
        if (r.forImport) {
            if (m_importSource.isEmpty() || !m_loaded) {
                // The import was given up: its frames go nowhere.
                m_importing = false;
                setProgress(0, 0, QString());
                return;
            }
            QStringList names;
            for (const ProjectFile::Frame &f : m_host->frames())
                names << f.capFull << f.capTumb << f.refFull << f.refTumb;
            m_importSource.clear();
            m_opGeneration = m_generation;
            m_ops.startImportCopy(m_importContent, m_layout, r.frames, names);
            emit currentThreadOperationChanged();
            return;
        }
        if (!m_fileOpsAllowed) {
            resetProject(Reset::Forget);
            return;
        }
        startAdding(r.frames, MainWindowTr::tr("Loading Project"));
        return;
    }
    case Ov::OCopyFrames:
        setProgress(0, 0, QString());
        if (r.stopped || !r.ok) {
            m_importing = false;
            return;
        }
        qCDebug(lcProject) << "Finished coping frames on import";
        m_importing = true;
        startAdding(r.frames, MainWindowTr::tr("Import frames..."));
        return;
    case Ov::OCopyFramesOnSaveAs:
        setProgress(0, 0, QString());
        finishSaveAs(r.ok && !r.stopped);
        return;
    case Ov::OCleanupProject:
        setProgress(0, 0, QString());
        if (m_cleanupSaves) {
            m_host->setProjectChanged(false);
            m_host->appendMessage(
                Ov::FileMessage, Ov::Info,
                r.stopped
                    ? MainWindowTr::tr("Project saved; the cleanup was stopped after %1 "
                                       "unused files")
                          .arg(r.removed)
                    : MainWindowTr::tr("Project saved; unused files removed: %1").arg(r.removed));
        }
        m_cleanupSaves = false;
        m_host->unpauseCamera(true);
        return;
    default:
        qCDebug(lcProject).noquote() << QStringLiteral("Something went wrong: %1").arg(r.operation);
        return;
    }
}
