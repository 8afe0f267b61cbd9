#include "app/mainwindow.h"

#include "core/appidentity.h"
#include "core/linkedlibraries.h"
#include "core/ov.h"
#include "core/presetlists.h"
#include "app/imageproviders.h"
#include "app/startup.h"
#include "app/subwindow.h"
#include "app/projectfingerprint.h"
#include "app/windowgeometry.h"
#include "capture/capturedframerecorder.h"
#include "capture/webcamliveviewthread.h"
#include "capture/webcamwindow.h"
#include "import/pictureimport.h"
#include "guides/curves.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "preview/rampreview.h"
#include "scopes/timelinescopes.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <opencv2/core/version.hpp>

Q_LOGGING_CATEGORY(lcMainWindow, "zv.mainwindow")

namespace {
const char *const GeometryGroup = "mainwindow";

QStringList videoSuffixes()
{
    return {QStringLiteral("avi"), QStringLiteral("ogg"), QStringLiteral("ogv"),
            QStringLiteral("webm"), QStringLiteral("mp4"), QStringLiteral("mpeg"),
            QStringLiteral("mov"), QStringLiteral("wmv"), QStringLiteral("mkv"),
            QStringLiteral("mp3")};
}
} // namespace

MainWindow::MainWindow(QWindow *parent, const QStringList &arguments)
    : QQuickView(parent),
      m_settings(QLatin1String(AppIdentity::OrganisationName),
                 QLatin1String(AppIdentity::ApplicationName)),
      m_settingsWriter(std::make_unique<SettingsWriter>(
          QLatin1String(AppIdentity::OrganisationName), QLatin1String(AppIdentity::ApplicationName)))
{
    m_global = new WebcamGlobal(this);
    m_frames = new FramesModel(this);
    m_curves = new Curves(this);
    m_timelineScopes = new TimelineScopes(this);
    // Shot to frame: one recorder for the window's life; the webcam document publishes its item
    // as capturingDeviceObject and the recorder follows it.
    m_recorder = new CapturedFrameRecorder(m_global, m_frames, this);
    connect(m_global, &WebcamGlobal::captureFrame, m_recorder, &CapturedFrameRecorder::requestShot);
    // A shot's frame is left out of the project file until its picture is on disk: once it is,
    // the file follows (unless the user is being asked what to do with the project).
    connect(m_recorder, &CapturedFrameRecorder::pictureWritten, this, [this] {
        if (projectLoaded() && !legacyProject() &&
            m_global->afterConfirmAction() == Ov::NoAfterConfirmAction)
            saveProjectXmlFile(Ov::SaveProjectXMLonly);
    });
    setupSound();
    setupReferenceVideo();
    setupCameraSettings();
    setupProject();
    m_threadCount = QThread::idealThreadCount();
    m_dpiClass = screenDpiClass();

    ImageProviders::install(engine());
    // Built: the plug-in folder sits beside the program. Installed: under the library folder.
    const QString appDir = QCoreApplication::applicationDirPath();
    engine()->addImportPath(QDir::cleanPath(appDir + QStringLiteral("/" ZV_QML_DIR_FROM_BIN)));
    engine()->addImportPath(appDir + QStringLiteral("/qml"));
    m_proportions = PresetLists::proportions();
    m_presetsWidths = PresetLists::presetsWidths();
    m_projectPresets = PresetLists::projectPresets();
    qCDebug(lcMainWindow) << "Application is Vemble";
    m_currentCapturingDevice = Ov::CapturingDeviceWebcam;
    setTitle();

    setColor(QColor(QStringLiteral("#393939")));
    setModality(Qt::NonModal);
    setMinimumSize(QSize(int(1024 * m_dpiScale), int(600 * m_dpiScale)));
    setResizeMode(QQuickView::SizeRootObjectToView);

    loadSettingsIntoGlobal();

    QQmlContext *ctx = rootContext();
    ctx->setContextProperty(QStringLiteral("MainWindow"), this);
    ctx->setContextProperty(QStringLiteral("SubWindow"), this);
    ctx->setContextProperty(QStringLiteral("FramesModel"), m_frames.data());
    ctx->setContextProperty(QStringLiteral("WebcamGlobal"), m_global.data());
    ctx->setContextProperty(QStringLiteral("CurvesModel"), m_curves.data());
    ctx->setContextProperty(QStringLiteral("SoundTrackController"), m_sound);
    ctx->setContextProperty(QStringLiteral("CameraSettingsController"), m_cameraSettings);
    chooseSizes();
    publishConstants();

    setSource(QUrl(QStringLiteral("qrc:/ZoetrixRoot.qml")));
    connectTimelineScopes();
    restoreGeometry();
    emit isFullscreenChanged();

    connectObjects();
    handleCommandLine(arguments);
}

void MainWindow::connectTimelineScopes()
{
    // The timeline is the scopes' source while the timing tab is on show.
    auto follow = [this] {
        m_timelineScopes->setActive(m_global->currentActiveTab() == Ov::TimingTab);
    };
    follow();
    connect(m_global, &WebcamGlobal::currentActiveTabChanged, m_timelineScopes, follow);
    // The timing tab's preview is part of the root document: it exists once the document has
    // loaded, and every picture it shows goes to the scopes (which skip work nobody watches).
    if (!rootObject())
        return;
    const auto previews = rootObject()->findChildren<RamPreview *>(QStringLiteral("ramPreviewItem"));
    for (RamPreview *preview : previews)
        connect(preview, &RamPreview::pictureShown, m_timelineScopes,
                &TimelineScopes::showPicture, Qt::UniqueConnection);
}

MainWindow::~MainWindow()
{
    // No binding may outlive the objects it reads: swap in an empty document first, then stop
    // every worker before the published objects go away. The capture item goes with the
    // document; the shots it settles on its way out no longer save a project being torn down.
    disconnect(m_recorder, nullptr, this, nullptr);
    setSource(QUrl(QStringLiteral("qrc:/Dummy.qml")));
    for (const QPointer<SubWindow> &w : std::as_const(m_subWindows))
        delete w.data();
    stopOwnedThreads();
    delete m_curves.data();
    delete m_frames.data();
    delete m_global.data();
}

void MainWindow::stopOwnedThreads()
{
    // A QThread destroyed while it runs ends the process: the job stops and its thread ends.
    stopRobotAndWait();
    if (m_frames)
        m_frames->stopThreadAction();
    if (m_project)
        m_project->waitForOperations();
    // Pool tasks work on snapshots and post results back; none may still run once the models
    // they report to are deleted.
    QThreadPool::globalInstance()->waitForDone();
}

void MainWindow::loadSettingsIntoGlobal()
{
    // INI values come back as text: convert and validate instead of testing their type.
    auto boolSetting = [this](const char *key, bool fallback) {
        const QVariant v = settings().value(QLatin1String(key));
        if (!v.isValid())
            return fallback;
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return fallback;
    };
    auto intSetting = [this](const char *key, int fallback) {
        bool ok = false;
        const int n = settings().value(QLatin1String(key)).toString().toInt(&ok);
        return ok ? n : fallback;
    };
    setAutosaveDelay(intSetting("autosaveDelay", m_autosaveDelay));
    // The Preferences' choice holds across starts (on when never made).
    setPerformAutosave(boolSetting("performAutosave", true));
    m_global->setSoundsOn(boolSetting("soundsOn", m_global->soundsOn()));
    m_global->setBeepWhenCaptured(boolSetting("beepWhenCaptured", false));
    m_global->setShowToolTips(boolSetting("showToolTips", m_global->showToolTips()));
    m_global->setInactivityWatchOn(boolSetting("inactivityWatcher", m_global->inactivityWatchOn()));
    m_global->setJumpToLastFrame(boolSetting("jumpToLastFrame", m_global->jumpToLastFrame()));
    m_global->setInactivityMaximum(intSetting("inactivityMax", m_global->inactivityMaximum()));
    // The same choice as the translators were installed by, so the names shown match the
    // language the interface really speaks.
    m_localeName = Startup::chooseLocale(QLocale::system().name(),
                                         settings().value(QStringLiteral("localename")));
    m_externalEditor = settings().value(QStringLiteral("exteditorpath")).toString();
    // The additional windows come back when they were open at the last quit (the root document
    // opens them once it has loaded).
    m_openOscilloscopyWndwOnStart = boolSetting("oscilloscopyWindowVisible", false);
    m_openPrevWndwOnStart = boolSetting("previewWindowVisible", false);
    m_openLightboxWndwOnStart = boolSetting("lightboxWindowVisible", false);
    m_openVillageWndwOnStart = boolSetting("villageWindowVisible", false);
}

void MainWindow::chooseSizes()
{
    int step = 1;
    const QVariant stored = settings().value(QStringLiteral("fontsize"));
    if (UiConstants::parseStoredFontSize(stored, &step)) {
        m_global->setFontSize(step);
    } else {
        if (stored.isValid())
            m_global->setFontSize(-1);
        step = UiConstants::stepForDpiClass(m_dpiClass);
        m_global->setFontSize(step);
    }
    m_size = UiConstants::sizeStep(step);
    m_dpiScale = UiConstants::dpiScale(m_size);
    WebCamLiveViewThread::setInterfaceScale(m_dpiScale); // shot thumbnails follow the interface
    m_curves->setInterfaceScale(m_dpiScale); // selection frame and smoothing tolerance
    m_scaledThumbSize = QSizeF(90 * m_dpiScale, 60 * m_dpiScale);
    m_timelineH = height() / 2;
    emit timelineHChanged();
}

void MainWindow::publishConstants()
{
    bool ok = false;
    int timelineScale = settings().value(QStringLiteral("timelinescale")).toString().toInt(&ok);
    if (!ok)
        timelineScale = 100;
    QQmlContext *ctx = rootContext();
    const auto values = UiConstants::constants(m_size, UiConstants::Scope::MainWindow,
                                               timelineScale, 0, true);
    for (const auto &nv : values)
        ctx->setContextProperty(nv.first, nv.second);
}

void MainWindow::restoreGeometry()
{
    if (!WindowGeometry::restore(m_settings, QLatin1String(GeometryGroup),
                                 QStringLiteral("maximized"), this)) {
        // First start: fill the screen even where no window manager honours the maximise.
        if (QScreen *sc = screen())
            setGeometry(sc->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
    m_normalGeometry = geometry();
}

void MainWindow::saveWindowState()
{
    settings().setValue(QStringLiteral("previewWindowVisible"), prevWndwVisible());
    settings().setValue(QStringLiteral("lightboxWindowVisible"), lightboxWndwVisible());
    settings().setValue(QStringLiteral("oscilloscopyWindowVisible"), oscilloscopeWndwVisible());
    settings().setValue(QStringLiteral("villageWindowVisible"), videoVillageWndwVisible());
    const QRect normal = windowStates() == Qt::WindowNoState ? geometry() : m_normalGeometry;
    WindowGeometry::save(m_settings, QLatin1String(GeometryGroup), QStringLiteral("maximized"),
                         this, normal);
    m_settingsWriter->sync();
    m_settings.sync();
}

void MainWindow::connectObjects()
{
    const auto unique = Qt::UniqueConnection;
    connect(engine(), &QQmlEngine::quit, this, [this] { quitApplication(false); });
    connect(this, &MainWindow::disconnectModel, m_global, &WebcamGlobal::disconnectModel, unique);
    connect(this, &MainWindow::connectModel, m_global, &WebcamGlobal::connectModel, unique);
    connect(this, &MainWindow::appendMessage, m_global, &WebcamGlobal::appendMessage, unique);
    connect(this, &MainWindow::currentCapturingDeviceChanged, this, &MainWindow::setTitle, unique);
    connect(m_global, &WebcamGlobal::changed, this, &MainWindow::projectChanged, unique);
    connect(m_global, &WebcamGlobal::globalSave, this, &MainWindow::projectChanged, unique);
    connect(m_global, &WebcamGlobal::saved, this, &MainWindow::projectSaved, unique);
    connect(m_global, &WebcamGlobal::connectedChanged, this, &MainWindow::cameraConnected, unique);
    connect(m_global, &WebcamGlobal::cameraNameChanged, this,
            &MainWindow::updateCurrentCapturingDeviceIcon, unique);
    connect(m_global, &WebcamGlobal::cameraNameChanged, this, &MainWindow::updateCurrentDeviceType,
            unique);
    connect(m_global, &WebcamGlobal::capturingDeviceObjectChanged, this,
            &MainWindow::updateCurrentDeviceType, unique);
    connect(m_frames, &FramesModel::connectModel, this, &MainWindow::connectModel, unique);
    connect(m_frames, &FramesModel::disconnectModel, this, &MainWindow::disconnectModel, unique);
    connect(m_frames, &FramesModel::changed, this, &MainWindow::projectChanged, unique);
    connect(m_frames, &FramesModel::progressTotalChanged, this, &MainWindow::setProgressTotal, unique);
    connect(m_frames, &FramesModel::progressCurrentChanged, this, &MainWindow::setProgressCurrent,
            unique);
    connect(m_frames, &FramesModel::progressActionChanged, this, &MainWindow::setProgressAction,
            unique);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &MainWindow::clipboardChanged, unique);
}

void MainWindow::handleCommandLine(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return;
    const QString path = arguments.at(1);
    if (!QUrl::fromUserInput(path, QDir::currentPath()).isValid()) {
        qCDebug(lcMainWindow) << "Given commandline parameter is not a path";
        return;
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        qCDebug(lcMainWindow).noquote() << QStringLiteral("Cannot find project file at %1").arg(path);
        return;
    }
    projectFileOpen(info.absoluteFilePath());
}

// ---- close protocol ----

bool MainWindow::requestClose()
{
    // Shots being written are part of the project: they land, and their frames are saved, before
    // anything else is decided. A stills camera that has not delivered its picture is waited for
    // two seconds at most: a camera that hangs never holds the program open.
    m_recorder->endCameraWaitsAfter(2000);
    m_recorder->waitForShots();
    ++m_closeAttempts;
    if (m_closeAttempts >= 7 || m_closing) {
        // Even a forced quit lets a running copy or cleanup finish its file; a running export
        // stops after the frame in hand.
        stopRobotAndWait();
        m_project->waitForOperations();
        m_closing = true;
        return true;
    }
    if (!allowQuietExit() || m_progressTotal != 0) {
        m_global->setAfterConfirmAction(Ov::QuitAfterConfirm);
        emit confirmClose();
        return false;
    }
    if (m_global->paused())
        m_global->setPaused(false);
    m_frames->stopThreadAction();
    m_project->waitForOperations();
    QThreadPool::globalInstance()->waitForDone();
    saveWindowState();
    // A busy interface or a connected camera refuses the close: nothing may have been torn
    // down yet, so the frames are cleared only once the close is certain.
    if (m_global->busy())
        return false;
    m_global->setStackMode(Ov::NoStack);
    m_global->setPaused(true);
    if (m_global->connected()) {
        m_global->setCloseWhenDisconnected(true);
        emit m_global->capturingDeviceDisconnect();
        return false;
    }
    m_closing = true;
    m_global->setFlipFlop(Ov::NoFlipFlop);
    m_frames->clear();
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !requestClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QQuickView::closeEvent(event);
    finishClose();
}

void MainWindow::finishClose()
{
    if (m_quitIssued)
        return;
    m_quitIssued = true;
    emit aboutToCloseApp();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::quit(bool force) { quitApplication(force); }

void MainWindow::quitApplication(bool force)
{
    if (force) {
        setAllowQuietExit(true);
        stopRobotAndWait();
    }
    if (!requestClose())
        return;
    finishClose();
    close();
}

// ---- windows ----

bool MainWindow::isFullscreen() const { return windowStates() & Qt::WindowFullScreen; }

void MainWindow::normal()
{
    showNormal();
    emit isFullscreenChanged();
}

void MainWindow::fullscreen()
{
    showFullScreen();
    emit isFullscreenChanged();
}

int MainWindow::screenCount() const { return int(QGuiApplication::screens().size()); }

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QQuickView::resizeEvent(event);
    if (windowStates() == Qt::WindowNoState)
        m_normalGeometry = geometry();
    emit windowSizeChanged();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QQuickView::moveEvent(event);
    if (windowStates() == Qt::WindowNoState)
        m_normalGeometry = geometry();
}

void MainWindow::setWindowVisibleFlag(int kind, bool visible)
{
    if (m_windowVisible[kind] == visible)
        return;
    m_windowVisible[kind] = visible;
    emitWindowVisibleChanged(kind);
}

void MainWindow::emitWindowVisibleChanged(int kind)
{
    switch (kind) {
    case Ov::PreviewWindow: emit prevWndwVisibleChanged(); break;
    case Ov::HelpWindow: emit helpWndwVisibleChanged(); break;
    case Ov::VideoPlayerWindow: emit videoPlayerWndwVisibleChanged(); break;
    case Ov::LightboxWindow: emit lightboxWndwVisibleChanged(); break;
    case Ov::VideoVillageWindow: emit videoVillageWndwVisibleChanged(); break;
    case Ov::Oscilloscope: emit oscilloscopeWndwVisibleChanged(); break;
    }
}

void MainWindow::subWindow(int windowtype)
{
    struct Kind {
        const char *group;
        const char *title;
        const char *document;
        int winId;
        bool ownGlobal;
    };
    static const Kind kinds[] = {
        {"subPreviewWindow", QT_TR_NOOP("Preview"), "qrc:/PreviewWindow_old.qml", 1, false},
        {"subHelpWindow", QT_TR_NOOP("User Docs"), "qrc:/DocsWindow.qml", 2, false},
        {"subVideoPlayerWindow", QT_TR_NOOP("Video Player"), "qrc:/VideoPlayerWindow.qml", 4, true},
        {"subLightboxWindow", QT_TR_NOOP("Lightbox"), "qrc:/LightboxWindow.qml", 3, false},
        {"videoVillageWindow", QT_TR_NOOP("Main View"), "qrc:/VideoVillageWindow.qml", 5, true},
        {"oscilloscopeWindow", QT_TR_NOOP("Scopes"), "qrc:/Oscilloscope.qml", 6, false},
    };
    if (windowtype < 0 || windowtype > 5)
        return;
    if (m_windowVisible[windowtype]) {
        // Asked again: the open window comes to the front instead of a second one.
        for (SubWindow *open : subWindows()) {
            if (open->groupName() == QLatin1String(kinds[windowtype].group)) {
                open->raise();
                open->requestActivate();
            }
        }
        return;
    }
    setWindowVisibleFlag(windowtype, true);
    const Kind &k = kinds[windowtype];
    auto *w = new SubWindow(this);
    m_subWindows.append(w);
    w->setGroupName(QLatin1String(k.group));
    w->setFullAppName(AppIdentity::appVersionString());
    WebcamGlobal *g = m_global;
    if (k.ownGlobal) {
        g = new WebcamGlobal(w);
        w->setOwnsGlobal(true);
    }
    w->setGlobal(g);
    QQmlContext *ctx = w->rootContext();
    ctx->setContextProperty(QStringLiteral("MainWindow"), this);
    ctx->setContextProperty(QStringLiteral("SubWindow"), w);
    ctx->setContextProperty(QStringLiteral("FramesModel"), m_frames.data());
    ctx->setContextProperty(QStringLiteral("CurvesModel"), m_curves.data());
    // A window with a state of its own still follows the animator's: which tab is on, whether a
    // camera is connected.
    ctx->setContextProperty(QStringLiteral("MainGlobal"), m_global.data());
    for (const auto &nv : UiConstants::constants(m_size, UiConstants::Scope::SubWindow, 100, k.winId))
        ctx->setContextProperty(nv.first, nv.second);
    const QString version =
        QStringLiteral(" [ ") + AppIdentity::appVersionString() + QStringLiteral(" ]");
    w->setTitle(tr(k.title) + version);
    w->setIcon(icon());
    w->setMinimumSize(QSize(int(1024 * m_dpiScale), int(600 * m_dpiScale)));
    // Every additional window can be left without a window manager.
    w->setClosesOnEscape(true);
    if (windowtype == Ov::Oscilloscope) {
        // The scopes show the live picture or the timeline's frames, whichever tab is on: the
        // title names the one shown.
        const auto title = [this, w, version] {
            const bool timing = m_global->currentActiveTab() == Ov::TimingTab;
            w->setTitle(tr("Scopes: %1").arg(timing ? tr("Timeline frames") : tr("Live view")) +
                        version);
        };
        title();
        connect(m_global, &WebcamGlobal::currentActiveTabChanged, w, title);
        // A scope is read beside the picture it measures: smaller than the other windows (as
        // wide as its bar of choices needs), and placed beside the main window the first time.
        w->setMinimumSize(QSize(int(800 * m_dpiScale), int(360 * m_dpiScale)));
        if (!w->geometryRestored()) {
            QList<QRect> areas;
            for (const QScreen *sc : QGuiApplication::screens())
                areas.append(sc->availableGeometry());
            w->placeAt(WindowGeometry::beside(
                frameGeometry(), QSize(int(800 * m_dpiScale), int(460 * m_dpiScale)), areas));
        }
    }
    // The document clears the flag when it closes; a window that is destroyed otherwise
    // (the main window closing, a document that failed to load) clears it here.
    connect(w, &QObject::destroyed, this, [this, windowtype] {
        setWindowVisibleFlag(windowtype, false);
        m_subWindows.removeAll(nullptr);
    });
    w->setSource(QUrl(QLatin1String(k.document)));
    w->show();
}

void MainWindow::forwardKey(int key, int modifiers, const QString &text, bool autoRepeat,
                            bool press)
{
    // Straight to the shortcuts item: the main window is not the active one while the keys
    // are typed elsewhere, so it would hand them to no item.
    QQuickItem *keys = rootObject() ? rootObject()->findChild<QQuickItem *>(
                                          QStringLiteral("keyShortcuts"))
                                    : nullptr;
    if (!keys)
        return;
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key,
                Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    QCoreApplication::sendEvent(keys, &e);
}

void MainWindow::closeSubWindow(int windowtype)
{
    static const char *const groups[] = {"subPreviewWindow",     "subHelpWindow",
                                         "subVideoPlayerWindow", "subLightboxWindow",
                                         "videoVillageWindow",   "oscilloscopeWindow"};
    if (windowtype < 0 || windowtype > 5)
        return;
    for (SubWindow *open : subWindows())
        if (open->groupName() == QLatin1String(groups[windowtype]))
            open->close();
}

QList<SubWindow *> MainWindow::subWindows() const
{
    QList<SubWindow *> list;
    for (const QPointer<SubWindow> &w : m_subWindows)
        if (w)
            list.append(w);
    return list;
}

// ---- simple invokables ----

void MainWindow::playSound(int)
{
    if (!m_global->soundsOn())
        return;
    QApplication::beep();
}

void MainWindow::setSpecialColor(const QColor &clr)
{
    rootContext()->setContextProperty(QStringLiteral("specialColor"), clr);
}

void MainWindow::resetSpecialColor() { setSpecialColor(QColor(Qt::transparent)); }

int MainWindow::getFontsize()
{
    int step = UiConstants::stepForDpiClass(m_dpiClass);
    if (m_dpiClass == 120)
        step = 1;
    m_global->setFontSize(step);
    return step;
}

QString MainWindow::getSystemLocale() const { return QLocale::system().name(); }

void MainWindow::refresh() { emit redrawWindow(); }

void MainWindow::redrawing() { QCoreApplication::processEvents(); }

void MainWindow::repaintMe(const QRect &) { update(); }

void MainWindow::setQmlDialogUrl(const QString &url)
{
    if (url.isEmpty()) {
        if (m_qmlDialogVisible) {
            m_qmlDialogVisible = false;
            emit qmlDialogVisibleChanged();
        }
    }
    if (url != m_qmlDialogUrl) {
        m_qmlDialogUrl = url;
        emit qmlDialogUrlChanged();
    }
    if (!url.isEmpty() && !m_qmlDialogVisible) {
        m_qmlDialogVisible = true;
        emit qmlDialogVisibleChanged();
    }
}

void MainWindow::exportVideoPolicyDialog()
{
    setQmlDialogUrl(QStringLiteral("ExportPolicyDialog_Video.qml"));
}

void MainWindow::exportSequencePolicyDialog()
{
    setQmlDialogUrl(QStringLiteral("ExportPolicyDialog_Sequence.qml"));
}

void MainWindow::changeScaledThumbSize(qreal coeff)
{
    if (!(coeff > 0.45 && coeff <= 1.0))
        return;
    m_scaledThumbSize = QSizeF(90 * m_dpiScale * coeff, 60 * m_dpiScale * coeff);
    emit scaledThumbSizeChanged();
}

int MainWindow::timelineH() const
{
    const int x14 = 14 * m_size.normal;
    return qMax(qMin(m_timelineH, height() / 2), x14);
}

void MainWindow::setTimelineH(int value)
{
    const int x14 = 14 * m_size.normal;
    m_timelineH = qMax(qMin(value, height() / 2), x14);
    emit timelineHChanged();
}

QString MainWindow::docsDir() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/userdocs");
}

QString MainWindow::docsFile() const
{
    const QString lang = m_localeName == QLatin1String("ru_RU") ? QStringLiteral("ru")
                                                                : QStringLiteral("en");
    return docsDir() + QStringLiteral("/userdocs_") + AppIdentity::editionLower()
           + QLatin1Char('_') + lang + QStringLiteral(".xml");
}

void MainWindow::setLocaleName(const QString &name)
{
    if (!AppIdentity::supportedLocales().contains(name)) {
        qCDebug(lcMainWindow).noquote() << QStringLiteral("setLocaleName: Wrong locale '%1'").arg(name);
        return;
    }
    m_localeName = name;
    emit localeNameChanged();
    settings().setValue(QStringLiteral("localename"), name);
}

QVariantMap MainWindow::appInfo() const
{
    const bool ru = m_localeName == QLatin1String("ru_RU");
    QVariantList libraries;
    for (const LinkedLibraries::Library &l : LinkedLibraries::all())
        libraries.append(QVariantMap{{QStringLiteral("name"), l.name},
                                     {QStringLiteral("parts"), l.parts},
                                     {QStringLiteral("licence"), l.licence}});
    return {
        {QStringLiteral("buildDate"),
         QString::fromLatin1(AppIdentity::BuildDate).replace(QLatin1Char('.'), QLatin1Char('_'))},
        {QStringLiteral("vendorName"), QLatin1String(AppIdentity::OrganisationName)},
        {QStringLiteral("appName"), QLatin1String(AppIdentity::ProductName)},
        {QStringLiteral("appType"), QLatin1String(AppIdentity::EditionName)},
        {QStringLiteral("vendorWebsite"), QStringLiteral("https://orvalia.example")},
        {QStringLiteral("appWebsite"), ru ? QStringLiteral("https://zoetrix.example/ru")
                                          : QStringLiteral("https://zoetrix.example")},
        {QStringLiteral("appVersion"), AppIdentity::VersionMajor},
        // The whole version, as the title bar and --version give it.
        {QStringLiteral("fullVersion"), QStringLiteral("%1.%2.%3.%4")
                                            .arg(AppIdentity::VersionMajor)
                                            .arg(AppIdentity::VersionMinor)
                                            .arg(AppIdentity::VersionPatch)
                                            .arg(AppIdentity::VersionTweak)},
        {QStringLiteral("licence"), QLatin1String(LinkedLibraries::ProgramLicence)},
        {QStringLiteral("libraries"), libraries},
        {QStringLiteral("qtVersion"), QString::fromLatin1(qVersion())},
        {QStringLiteral("openCV"), QString::fromLatin1(CV_VERSION)},
        {QStringLiteral("runningOS"), int(Ov::LinuxOS)},
    };
}

// ---- progress, errors, project state ----

void MainWindow::setVideoRendered(bool v)
{
    m_videoRendered = v;
    emit videoRenderedChanged();
}

void MainWindow::setProgressTotal(int total)
{
    m_progressTotal = total;
    emit progressTotalChanged();
}

void MainWindow::setProgressCurrent(int current)
{
    m_progressCurrent = current;
    emit progressCurrentChanged();
}

void MainWindow::increaseProgressCurrent() { setProgressCurrent(m_progressCurrent + 1); }

void MainWindow::setProgressAction(const QString &action)
{
    m_progressAction = action;
    emit progressActionChanged();
}

void MainWindow::setRobotErrorCount(int n)
{
    m_robotErrorCount = n;
    emit robotErrorCountChanged();
}

void MainWindow::setErrorString(const QString &text, int errorLevel)
{
    m_errorString = text;
    emit errorStringChanged();
    setRobotErrorCount(m_robotErrorCount + 1);
    emit m_global->appendMessage(Ov::RobotMessage, errorLevel, text);
}

void MainWindow::stopProgress()
{
    m_frames->stopThreadAction();
    m_project->stopWork();
    // A running job is asked to stop and ends through its own finish, which reports the
    // interruption and returns the window to idle. Marking it idle here instead would leave
    // the job running unseen and make that finish think there was nothing to end.
    if (m_currentRobotJob != Ov::NoJob && m_movaRobotThreadStarted) {
        breakMovaRobot(QString());
        return;
    }
    m_currentRobotJob = Ov::NoJob;
    emit currentRobotJobChanged();
}

void MainWindow::setAllowQuietExit(bool v) { m_project->setAllowQuietExit(v); }

void MainWindow::setPerformAutosave(bool v)
{
    if (v == m_performAutosave)
        return;
    m_performAutosave = v;
    emit performAutosaveChanged();
    settings().setValue(QStringLiteral("performAutosave"), v);
    updateAutosaveTimer();
}

void MainWindow::setPauseAutosave(bool v)
{
    m_pauseAutosave = v;
    emit pauseAutosaveChanged();
    updateAutosaveTimer();
}

void MainWindow::setAutosaveDelay(int v)
{
    const int delay = qBound(autosaveDelayMin(), v, autosaveDelayMax());
    if (delay == m_autosaveDelay)
        return;
    m_autosaveDelay = delay;
    emit autosaveDelayChanged();
    updateAutosaveTimer();
}

QByteArray MainWindow::savedSettingsFingerprint() const
{
    ProjectFile::Settings s;
    m_projectHost->collectSettings(s);
    return ProjectFingerprint::of(s);
}

void MainWindow::projectChanged()
{
    if (!projectLoaded())
        return;
    // The frames model speaks of its frames, the sound track and the camera settings of
    // themselves: every change is an edit. The global state also announces what only follows the
    // user around (a panel opened, the camera's size, a closed dialog): that counts only when what
    // a save writes is no longer what was saved.
    if (sender() != m_frames.data() && sender() != m_sound && sender() != m_cameraSettings &&
        !m_modified && !m_cleanSettings.isEmpty() && savedSettingsFingerprint() == m_cleanSettings)
        return;
    m_global->setProjectChanged(true);
    setAllowQuietExit(false);
    m_modified = true;
    applyTitle();
    if (m_pauseAutosave)
        setPauseAutosave(false);
}

void MainWindow::projectSaved()
{
    if (!projectLoaded())
        return;
    setAllowQuietExit(true);
    m_modified = false;
    m_cleanSettings = savedSettingsFingerprint();
    applyTitle();
    const int action = m_global->afterConfirmAction();
    m_global->setAfterConfirmAction(Ov::NoAfterConfirmAction);
    switch (action) {
    case Ov::QuitAfterConfirm: quitApplication(false); break;
    case Ov::OpenProjectAfterConfirm: projectFileOpen(m_global->openProjectAfterConfirmPath()); break;
    default: break;
    }
}

void MainWindow::setCapturingDeviceObject(const QVariant &object)
{
    m_capturingDeviceObject = object;
    m_recorder->attach(qobject_cast<WebCamWindow *>(object.value<QObject *>()));
    attachCameraSettings(qobject_cast<WebCamWindow *>(object.value<QObject *>()));
    emit capturingDeviceObjectChanged();
}

void MainWindow::setTitle()
{
    QString kind;
    switch (m_currentCapturingDevice) {
    case Ov::CapturingDeviceCanonEOS: kind = tr("DSLR"); break;
    case Ov::CapturingDeviceWebcam: kind = tr("Webcam"); break;
    case Ov::CapturingDeviceHDMITethering: kind = tr("Video Capture Device"); break;
    default: break;
    }
    m_currentCapturingDeviceType = kind;
    emit currentCapturingDeviceTypeChanged();
    m_title = AppIdentity::appVersionString() + QStringLiteral(" [") + kind + QStringLiteral("] ")
              + QStringLiteral("[%1] ").arg(m_threadCount);
    if (!m_projPath.isEmpty())
        m_title += QStringLiteral(" - [ %1 ]").arg(m_projPath);
    m_title += QStringLiteral("[*]");
    applyTitle();
}

void MainWindow::applyTitle()
{
    // QWindow has no modified marker: "[*]" becomes "*" while the project has unsaved changes.
    QString shown = m_title;
    shown.replace(QStringLiteral("[*]"), m_modified ? QStringLiteral("*") : QString());
    QQuickView::setTitle(shown.trimmed());
}

void MainWindow::cameraConnected() {}

// ---- drag and drop ----

bool MainWindow::canAcceptDrag(const QStringList &formats) const
{
    return formats.contains(QStringLiteral("text/uri-list"));
}

bool MainWindow::dropUrls(const QList<QUrl> &urls)
{
    // Pictures, one or several, are imported as captured frames; anything else is handled only
    // as a single file.
    const QStringList pictures = PictureImport::localPictures(urls);
    if (!pictures.isEmpty() && pictures.size() == urls.size())
        return startImport(pictures, Ov::CapturedImages);
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return false;
    const QString path = urls.first().toLocalFile();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isExecutable())
        return false;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("zoxx")) {
        projectFileOpen(info.absoluteFilePath());
        return true;
    }
    if (videoSuffixes().contains(suffix) && m_global->currentActiveTab() == Ov::VideoTab) {
        if (m_global->playerPlaying()) {
            m_global->setPlayerPlaying(false);
            m_global->setPlayerSource(QString());
        }
        m_global->setPlayerSource(info.absoluteFilePath());
        return true;
    }
    return false;
}
