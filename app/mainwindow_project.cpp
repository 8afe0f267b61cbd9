// The main window's side of the project layer: the invokables the documents call, and the host
// through which the project controller reaches the global state, the frames model, dialogs and
// the message list. The lifecycle logic itself lives in ProjectController.
#include "project/currentproject.h"
#include "app/mainwindow.h"
#include "core/ov.h"
#include "project/projecthost.h"
#include "core/fileutils.h"
#include "core/textutils.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcProjectWindow, "zv.project.window")

class MainWindowProjectHost : public ProjectHost
{
public:
    explicit MainWindowProjectHost(MainWindow *w) : m_w(w) {}

    QObject *owner(ProjectFile::Owner o) const
    {
        switch (o) {
        case ProjectFile::Owner::Global: return m_w->m_global;
        case ProjectFile::Owner::Frames: return m_w->m_frames;
        case ProjectFile::Owner::Window: return m_w;
        default: return nullptr;
        }
    }

    void collectSettings(ProjectFile::Settings &s) override
    {
        for (const ProjectFile::Field &f : ProjectFile::fields()) {
            QObject *o = owner(f.owner);
            if (!o || !f.property)
                continue;
            const QVariant v = o->property(f.property);
            if (!v.isValid())
                continue;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(s.*member)>;
                    if constexpr (std::is_same_v<T, int>)
                        s.*member = v.toInt();
                    else if constexpr (std::is_same_v<T, double>)
                        s.*member = v.toDouble();
                    else if constexpr (std::is_same_v<T, QColor>)
                        s.*member = v.value<QColor>();
                    else
                        s.*member = v.toString();
                },
                f.member);
        }
        s.frameNamePrefix = TextUtils::cleanStr(s.frameNamePrefix, true, true);
        s.animationSettings = toAttributes(m_w->m_global->property("webpSettings").toMap());
        s.filters = toAttributes(m_w->m_global->property("postProcessSettings").toMap());
        s.filtersEnabled = m_w->m_global->property("postProcessing").toInt();
        Curves *curves = m_w->m_curves;
        s.guidePaths.data = curves->pathDataText().toLatin1();
        s.guidePaths.viewportX = curves->referenceSize().width();
        s.guidePaths.viewportY = curves->referenceSize().height();
        s.guidePaths.smooth = curves->smoothValue();
    }

    void applySettings(const ProjectFile::Document &doc) override
    {
        ProjectFile::Settings s = doc.settings;
        s.frameNamePrefix = TextUtils::cleanStr(s.frameNamePrefix, true, true);
        for (const ProjectFile::Field &f : ProjectFile::fields()) {
            if (!doc.hasRenderVideoSettings && QByteArray(f.element) == "RenderVideoSettings")
                continue;
            if (!doc.hasFrameSettings && QByteArray(f.element) == "FrameSettings")
                continue;
            if (QByteArray(f.attribute) == "backgroundImage") {
                // Only a name inside the background folder; nothing is copied from elsewhere.
                m_w->m_global->setBackgroundImageFromProject(s.backgroundImage);
                continue;
            }
            applyField(f, s);
        }
        for (const auto &a : s.animationSettings)
            m_w->m_global->setWebpSetting(a.first, a.second);
        for (const auto &a : s.filters)
            m_w->m_global->setPostProcessSetting(a.first, a.second);
        m_w->m_global->setPostProcessing(s.filtersEnabled);
        applyGuidePaths(s.guidePaths);
    }

    // The stored text when there is one, else the older SVG form (none: no paths).
    void applyGuidePaths(const ProjectFile::GuidePaths &g)
    {
        Curves *curves = m_w->m_curves;
        curves->setSmoothValue(g.smooth);
        if (g.viewportX > 0 && g.viewportY > 0)
            curves->setViewport(g.viewportX, g.viewportY);
        if (!g.data.isEmpty())
            curves->loadPathData(QByteArray::fromBase64(g.data));
        else
            curves->setSvgData(QByteArray::fromBase64(g.svgData));
    }

    void applyProjectInfo(const ProjectFile::Settings &s) override
    {
        for (const ProjectFile::Field &f : ProjectFile::fields())
            if (QByteArray(f.element) == "ProjectInfo")
                applyField(f, s);
    }

    void resetState() override
    {
        m_w->m_global->resetToDefaults(WebcamGlobal::ProjectReset);
        m_w->m_curves->resetForProject();
        m_w->m_frames->clear();
    }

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

    void appendFrames(const QList<ProjectFile::Frame> &frames, int from, int to) override
    {
        for (int i = from; i < to; ++i) {
            const ProjectFile::Frame &f = frames.at(i);
            const QVariantMap map{{QStringLiteral("capFull"), f.capFull},
                                  {QStringLiteral("capTumb"), f.capTumb},
                                  {QStringLiteral("refFull"), f.refFull},
                                  {QStringLiteral("refTumb"), f.refTumb},
                                  {QStringLiteral("mirrored"), f.mirrored != 0},
                                  {QStringLiteral("static"), f.staticState},
                                  {QStringLiteral("hidden"), f.hidden != 0},
                                  {QStringLiteral("phase"), f.phase}};
            m_w->m_frames->appendFrame(map, false, m_w->m_frames->rowCount(), false);
        }
    }

    void setFramesLoaded(bool loaded) override { m_w->m_frames->setLoaded(loaded); }
    void emptySelection() override { m_w->m_frames->dismiss(); }
    void stopFrameActions() override { m_w->m_frames->stopThreadAction(); }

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
        m_w->m_global->setPresetBaseDir(l.capturedDir);
        m_w->m_global->setBackgroundDir(l.backgroundDir);
    }

    void storeLastProjectDir(const QString &dir) override
    {
        m_w->addSetting(QStringLiteral("lastprojdirpath"), dir);
    }
    void removeRecentProject(const QString &baseName) override
    {
        m_w->clearSetting(QStringLiteral("lastprojects/") + baseName);
    }

    bool projectChanged() override { return m_w->m_global->projectChanged(); }
    void setProjectChanged(bool changed) override { m_w->m_global->setProjectChanged(changed); }
    void setAfterConfirmAction(int action, const QString &path) override
    {
        m_w->m_global->setAfterConfirmAction(action);
        if (action == Ov::OpenProjectAfterConfirm)
            m_w->m_global->setOpenProjectAfterConfirmPath(path);
    }
    void pausePlayer() override
    {
        if (m_w->m_global->playerPlaying())
            m_w->m_global->setPlayerPaused(true);
    }
    void unpauseCamera(bool onlyOnCaptureTab) override
    {
        WebcamGlobal *g = m_w->m_global;
        if (g->paused() && (!onlyOnCaptureTab || g->currentActiveTab() == Ov::CaptureTab))
            g->setPaused(false);
    }
    void newProjectFrame() override
    {
        m_w->m_global->setCropAreaW(1280);
        m_w->m_global->setCropAreaH(720);
        m_w->m_global->setCropAreaOn(true);
    }

    QString askOpenPath(int filterType) override { return m_w->openFileDialog(filterType); }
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
            if (m_w->m_global->afterConfirmAction() != Ov::NoAfterConfirmAction)
                m_w->m_global->setAfterConfirmAction(Ov::NoAfterConfirmAction);
            return {};
        }
        return dialog.selectedFiles().constFirst();
    }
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
        // The job worker that turns pictures into captured frames is not part of this build
        // yet: say so instead of leaving an empty project that looks converted.
        qCWarning(lcProjectWindow) << "Legacy conversion needs the job worker;" << files.size()
                                   << "pictures waiting";
        m_w->setErrorString(MainWindow::tr("This project comes from an older version. Its %n "
                                           "pictures cannot be converted by this build yet.",
                                           nullptr, int(files.size())),
                            Ov::Warning);
    }

private:
    static ProjectFile::Attributes toAttributes(const QVariantMap &map)
    {
        ProjectFile::Attributes out;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.append({it.key(), it.value().toString()});
        return out;
    }

    void applyField(const ProjectFile::Field &f, const ProjectFile::Settings &s)
    {
        QObject *o = owner(f.owner);
        if (!o || !f.property)
            return;
        const int index = o->metaObject()->indexOfProperty(f.property);
        if (index < 0)
            return;
        const QMetaProperty mp = o->metaObject()->property(index);
        if (!mp.isWritable())
            return;
        QVariant value = std::visit([&](auto member) { return QVariant::fromValue(s.*member); },
                                    f.member);
        if (mp.metaType().id() == QMetaType::Bool)
            value = value.toInt() != 0;
        o->setProperty(f.property, value);
    }

    MainWindow *m_w;
};

void MainWindow::setupProject()
{
    m_projectHost = std::make_unique<MainWindowProjectHost>(this);
    m_project = new ProjectController(m_projectHost.get(), this);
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
    connect(p, &ProjectController::progressChanged, this, [this] {
        if (m_progressAction != m_project->progressAction())
            setProgressAction(m_project->progressAction());
        if (m_progressTotal != m_project->progressTotal())
            setProgressTotal(m_project->progressTotal());
        if (m_progressCurrent != m_project->progressCurrent())
            setProgressCurrent(m_project->progressCurrent());
    });
}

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

bool MainWindow::saveProjectXmlFile(int saveMode) { return m_project->save(saveMode); }

void MainWindow::stopLoadingProject() { m_project->stopLoading(); }

bool MainWindow::importFrames() { return m_project->importFrames(); }

void MainWindow::cleanExtractedDir() { m_project->cleanExtractedDir(); }

void MainWindow::cleanCacheDirs() { m_project->cleanCacheDirs(); }

void MainWindow::autosaveTick()
{
    if (!m_project->autosaveTick() && projectLoaded() && !m_global->projectChanged())
        setPauseAutosave(true);
}

QString MainWindow::buildImagePath(int type, const QString &subpath, bool noPrefix)
{
    return m_project->layout().imagePath(type, subpath, noPrefix);
}

QString MainWindow::buildMediaPath(const QString &path)
{
    return ProjectLayout::mediaUrl(FileUtils::localPath(path));
}

QString MainWindow::projectName(bool returnBaseName)
{
    if (m_projPath.isEmpty())
        return {};
    return returnBaseName ? ProjectLayout::baseName(m_projPath) : QFileInfo(m_projPath).fileName();
}

QString MainWindow::projectBaseName() { return projectName(true); }
