#pragma once
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

#include "app/filedialogs.h"
#include "app/uiconstants.h"
#include "core/settingswriter.h"
#include "export/exportsnapshot.h"
#include "export/exposuresheet.h"
#include "guides/curves.h"
#include "import/importplacer.h"
#include "import/pictureimportjob.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/camerasettingscontroller.h"
#include "project/projectcontroller.h"
#include "project/projecthost.h"
#include "project/soundtrackcontroller.h"

class CapturedFrameRecorder;
class ReferenceVideoImport;
class MovaRobot;
class QThread;
class SubWindow;
class TimelineScopes;
class WebCamWindow;

// The program's top-level window and the hub the documents talk to. It owns the shared state,
// the frames model and the guide-path model, publishes them with the interface constants, and
// runs the close protocol. Its properties, signals and invokables are the contract with the
// documents; the logic behind them lives in small units (uiconstants, presetlists,
// windowgeometry, startup) so that it can be tested without a window.
//
// Threads: everything here runs on the GUI thread. The destructor clears the view's document
// and stops every thread the window owns before the published objects are deleted.
class MainWindow : public QQuickView
{
    Q_OBJECT
    Q_PROPERTY(int currentThreadOperation READ currentThreadOperation NOTIFY currentThreadOperationChanged)
    Q_PROPERTY(bool isFullscreen READ isFullscreen NOTIFY isFullscreenChanged)
    Q_PROPERTY(bool projectLoaded READ projectLoaded NOTIFY projLoadedChanged)
    Q_PROPERTY(bool videoRendered READ videoRendered WRITE setVideoRendered NOTIFY videoRenderedChanged)
    Q_PROPERTY(bool openPrevWndwOnStart MEMBER m_openPrevWndwOnStart NOTIFY openPrevWndwOnStartChanged)
    Q_PROPERTY(bool openLightboxWndwOnStart MEMBER m_openLightboxWndwOnStart NOTIFY openLightboxWndwOnStartChanged)
    Q_PROPERTY(bool openOscilloscopyWndwOnStart MEMBER m_openOscilloscopyWndwOnStart NOTIFY openOscilloscopyWndwOnStartChanged)
    Q_PROPERTY(bool openVillageWndwOnStart MEMBER m_openVillageWndwOnStart NOTIFY openVillageWndwOnStartChanged)
    Q_PROPERTY(bool prevWndwVisible READ prevWndwVisible WRITE setPrevWndwVisible NOTIFY prevWndwVisibleChanged)
    Q_PROPERTY(bool helpWndwVisible READ helpWndwVisible WRITE setHelpWndwVisible NOTIFY helpWndwVisibleChanged)
    Q_PROPERTY(bool lightboxWndwVisible READ lightboxWndwVisible WRITE setLightboxWndwVisible NOTIFY lightboxWndwVisibleChanged)
    Q_PROPERTY(bool videoPlayerWndwVisible READ videoPlayerWndwVisible WRITE setVideoPlayerWndwVisible NOTIFY videoPlayerWndwVisibleChanged)
    Q_PROPERTY(bool videoVillageWndwVisible READ videoVillageWndwVisible WRITE setVideoVillageWndwVisible NOTIFY videoVillageWndwVisibleChanged)
    Q_PROPERTY(bool oscilloscopeWndwVisible READ oscilloscopeWndwVisible WRITE setOscilloscopeWndwVisible NOTIFY oscilloscopeWndwVisibleChanged)
    Q_PROPERTY(int lightboxMode MEMBER m_lightboxMode NOTIFY lightboxModeChanged)
    Q_PROPERTY(QColor lightboxColor MEMBER m_lightboxColor NOTIFY lightboxColorChanged)
    Q_PROPERTY(int printDialogOn READ printDialogOn NOTIFY printDialogOnChanged)
    Q_PROPERTY(bool qmlDialogVisible READ qmlDialogVisible NOTIFY qmlDialogVisibleChanged)
    Q_PROPERTY(QString qmlDialogUrl READ qmlDialogUrl WRITE setQmlDialogUrl NOTIFY qmlDialogUrlChanged)
    Q_PROPERTY(QString projName READ projName NOTIFY projNameChanged)
    Q_PROPERTY(QString projPath READ projPath NOTIFY projPathChanged)
    Q_PROPERTY(QString projDirPath READ projDirPath NOTIFY projDirPathChanged)
    Q_PROPERTY(QString projContntDirPath READ projContntDirPath NOTIFY projContntDirPathChanged)
    Q_PROPERTY(QString capFullDirPath READ capFullDirPath NOTIFY capFullDirPathChanged)
    Q_PROPERTY(QString capTumbDirPath READ capTumbDirPath NOTIFY capTumbDirPathChanged)
    Q_PROPERTY(QString refFullDirPath READ refFullDirPath NOTIFY refFullDirPathChanged)
    Q_PROPERTY(QString refTumbDirPath READ refTumbDirPath NOTIFY refTumbDirPathChanged)
    Q_PROPERTY(QString videoDirPath READ videoDirPath NOTIFY videoDirPathChanged)
    Q_PROPERTY(QString extractedDirPath READ extractedDirPath NOTIFY extractedDirPathChanged)
    Q_PROPERTY(QString camPresetsFullDirPath READ camPresetsFullDirPath NOTIFY camPresetsFullDirPathChanged)
    Q_PROPERTY(QString docsFile READ docsFile NOTIFY docsFileChanged)
    Q_PROPERTY(QString docsDir READ docsDir NOTIFY docsDirChanged)
    Q_PROPERTY(QString expolistPath READ expolistPath NOTIFY expolistPathChanged)
    Q_PROPERTY(QSize windowSize READ windowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(QColor globalFonColor READ globalFonColor NOTIFY globalFonColorChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)
    Q_PROPERTY(QVariantMap appInfo READ appInfo NOTIFY appInfoChanged)
    Q_PROPERTY(int currentRobotJob READ currentRobotJob NOTIFY currentRobotJobChanged)
    // The file the last video export wrote in this session (empty until one succeeded).
    Q_PROPERTY(QString lastVideoPath READ lastVideoPath NOTIFY lastVideoPathChanged)
    // The end of the latest export: {"job" (Ov::RobotJobTypes), "text", "path" (what the file
    // manager is offered, empty when nothing was written), "ok"}; empty before the first.
    Q_PROPERTY(QVariantMap lastExport READ lastExport NOTIFY lastExportChanged)
    Q_PROPERTY(QString progressAction READ progressAction WRITE setProgressAction NOTIFY progressActionChanged)
    Q_PROPERTY(int progressTotal READ progressTotal WRITE setProgressTotal NOTIFY progressTotalChanged)
    Q_PROPERTY(int progressCurrent READ progressCurrent WRITE setProgressCurrent NOTIFY progressCurrentChanged)
    Q_PROPERTY(int robotErrorCount READ robotErrorCount WRITE setRobotErrorCount NOTIFY robotErrorCountChanged)
    Q_PROPERTY(QString errorString READ errorString WRITE setErrorString NOTIFY errorStringChanged)
    Q_PROPERTY(int lastProjectsLimit READ lastProjectsLimit CONSTANT)
    Q_PROPERTY(bool legacyProject READ legacyProject NOTIFY legacyProjectChanged)
    Q_PROPERTY(bool allowQuietExit READ allowQuietExit WRITE setAllowQuietExit NOTIFY allowQuietExitChanged)
    Q_PROPERTY(bool performAutosave READ performAutosave WRITE setPerformAutosave NOTIFY performAutosaveChanged)
    Q_PROPERTY(bool pauseAutosave READ pauseAutosave WRITE setPauseAutosave NOTIFY pauseAutosaveChanged)
    Q_PROPERTY(int autosaveDelay READ autosaveDelay WRITE setAutosaveDelay NOTIFY autosaveDelayChanged)
    Q_PROPERTY(int autosaveDelayMax READ autosaveDelayMax CONSTANT)
    Q_PROPERTY(int autosaveDelayMin READ autosaveDelayMin CONSTANT)
    Q_PROPERTY(bool isVemble READ isVemble CONSTANT)
    Q_PROPERTY(int currentCapturingDevice READ currentCapturingDevice WRITE setCurrentCapturingDevice NOTIFY currentCapturingDeviceChanged)
    Q_PROPERTY(QString currentCapturingDeviceIcon MEMBER m_currentCapturingDeviceIcon NOTIFY currentCapturingDeviceIconChanged)
    Q_PROPERTY(QString currentCapturingDeviceType READ currentCapturingDeviceType NOTIFY currentCapturingDeviceTypeChanged)
    Q_PROPERTY(QVariant capturingDeviceObject READ capturingDeviceObject WRITE setCapturingDeviceObject NOTIFY capturingDeviceObjectChanged)
    Q_PROPERTY(QVariant cameraQML MEMBER m_cameraQML NOTIFY cameraQMLChanged)
    Q_PROPERTY(bool movaRobotThreadStarted READ movaRobotThreadStarted NOTIFY movaRobotThreadStartedChanged)
    Q_PROPERTY(QString externalEditor READ externalEditor NOTIFY externalEditorChanged)
    Q_PROPERTY(QString externalEditorName READ externalEditorName NOTIFY externalEditorNameChanged)
    Q_PROPERTY(QSizeF scaledThumbSize MEMBER m_scaledThumbSize NOTIFY scaledThumbSizeChanged)
    Q_PROPERTY(QVariantList proportions READ proportions CONSTANT)
    Q_PROPERTY(QVariantList projectPresets READ projectPresets CONSTANT)
    Q_PROPERTY(QVariantList presetsWidths READ presetsWidths CONSTANT)
    Q_PROPERTY(int timelineH READ timelineH WRITE setTimelineH NOTIFY timelineHChanged)
    Q_PROPERTY(int currentDeviceType READ currentDeviceType NOTIFY currentDeviceTypeChanged)
    Q_PROPERTY(int maskToolSize MEMBER m_maskToolSize NOTIFY maskToolSizeChanged)
    // The reference film being lined up with the frames: running, progressCurrent,
    // progressTotal, stopping (see ReferenceVideoImport).
    Q_PROPERTY(QObject *referenceVideo READ referenceVideoObject CONSTANT)

public:
    enum ExportDialogs { ExportVideoDialog, ExportSequenceDialog };
    Q_ENUM(ExportDialogs)
    enum EventSounds {
        EventSoundWarning, EventSoundBigWarning, EventSoundsNotify, EventSoundsError,
        EventSoundsAppear
    };
    Q_ENUM(EventSounds)
    enum ListFileTypes { ListVideoFiles, ListImageFiles, ListMetasFiles };
    Q_ENUM(ListFileTypes)

    explicit MainWindow(QWindow *parent = nullptr, const QStringList &arguments = {});
    ~MainWindow() override;

    WebcamGlobal *global() const { return m_global; }
    FramesModel *framesModel() const { return m_frames; }
    Curves *curves() const { return m_curves; }
    CapturedFrameRecorder *recorder() const { return m_recorder; }
    int threadCount() const { return m_threadCount; }
    const UiConstants::SizeStep &sizeStep() const { return m_size; }
    double dpiScaleValue() const { return m_dpiScale; }
    QString title() const { return m_title; }
    bool isClosing() const { return m_closing; }
    int closeAttempts() const { return m_closeAttempts; }
    QRect normalGeometry() const { return m_normalGeometry; }
    QList<SubWindow *> subWindows() const;

    // One step of the close protocol; true when the window may close now.
    bool requestClose();

    // Getters for the properties
    int currentThreadOperation() const { return m_project->currentOperation(); }
    bool isFullscreen() const;
    bool projectLoaded() const { return m_project->projectLoaded(); }
    bool videoRendered() const { return m_videoRendered; }
    void setVideoRendered(bool v);
    bool prevWndwVisible() const { return m_windowVisible[0]; }
    bool helpWndwVisible() const { return m_windowVisible[1]; }
    bool videoPlayerWndwVisible() const { return m_windowVisible[2]; }
    bool lightboxWndwVisible() const { return m_windowVisible[3]; }
    bool videoVillageWndwVisible() const { return m_windowVisible[4]; }
    bool oscilloscopeWndwVisible() const { return m_windowVisible[5]; }
    void setPrevWndwVisible(bool v) { setWindowVisibleFlag(0, v); }
    void setHelpWndwVisible(bool v) { setWindowVisibleFlag(1, v); }
    void setVideoPlayerWndwVisible(bool v) { setWindowVisibleFlag(2, v); }
    void setLightboxWndwVisible(bool v) { setWindowVisibleFlag(3, v); }
    void setVideoVillageWndwVisible(bool v) { setWindowVisibleFlag(4, v); }
    void setOscilloscopeWndwVisible(bool v) { setWindowVisibleFlag(5, v); }
    int printDialogOn() const { return m_printDialogOn; }
    bool qmlDialogVisible() const { return m_qmlDialogVisible; }
    QString qmlDialogUrl() const { return m_qmlDialogUrl; }
    void setQmlDialogUrl(const QString &url);
    QString projName() const { return m_projName; }
    QString projPath() const { return m_projPath; }
    QString projDirPath() const { return m_projDirPath; }
    QString projContntDirPath() const { return m_projContntDirPath; }
    QString capFullDirPath() const { return m_capFullDirPath; }
    QString capTumbDirPath() const { return m_capTumbDirPath; }
    QString refFullDirPath() const { return m_refFullDirPath; }
    QString refTumbDirPath() const { return m_refTumbDirPath; }
    QString videoDirPath() const { return m_videoDirPath; }
    QString extractedDirPath() const { return m_extractedDirPath; }
    QString camPresetsFullDirPath() const { return m_camPresetsFullDirPath; }
    QString docsFile() const;
    QString docsDir() const;
    QString expolistPath() const { return m_expolistPath; }
    QSize windowSize() const { return size(); }
    QColor globalFonColor() const { return QColor(QStringLiteral("#393939")); }
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);
    QVariantMap appInfo() const;
    int currentRobotJob() const { return m_currentRobotJob; }
    QString lastVideoPath() const { return m_lastVideoPath; }
    QVariantMap lastExport() const { return m_lastExport; }
    QString progressAction() const { return m_progressAction; }
    int progressTotal() const { return m_progressTotal; }
    int progressCurrent() const { return m_progressCurrent; }
    int robotErrorCount() const { return m_robotErrorCount; }
    void setRobotErrorCount(int n);
    QString errorString() const { return m_errorString; }
    int lastProjectsLimit() const { return 8; }
    bool legacyProject() const { return m_project->legacyProject(); }
    bool allowQuietExit() const { return m_project->allowQuietExit(); }
    void setAllowQuietExit(bool v);
    bool performAutosave() const { return m_performAutosave; }
    void setPerformAutosave(bool v);
    bool pauseAutosave() const { return m_pauseAutosave; }
    void setPauseAutosave(bool v);
    int autosaveDelay() const { return m_autosaveDelay; }
    void setAutosaveDelay(int v);
    int autosaveDelayMax() const { return 60; }
    int autosaveDelayMin() const { return 3; }
    bool isVemble() const { return true; }
    int currentCapturingDevice() const { return m_currentCapturingDevice; }
    void setCurrentCapturingDevice(int device);
    QString currentCapturingDeviceType() const { return m_currentCapturingDeviceType; }
    QVariant capturingDeviceObject() const { return m_capturingDeviceObject; }
    void setCapturingDeviceObject(const QVariant &object);
    bool movaRobotThreadStarted() const { return m_movaRobotThreadStarted; }
    QString externalEditor() const { return m_externalEditor; }
    QString externalEditorName() const;
    QVariantList proportions() const { return m_proportions; }
    QVariantList projectPresets() const { return m_projectPresets; }
    QVariantList presetsWidths() const { return m_presetsWidths; }
    int timelineH() const;
    void setTimelineH(int value);
    int currentDeviceType() const { return m_currentDeviceType; }

    Q_INVOKABLE void quit(bool force = false);
    Q_INVOKABLE void normal();
    Q_INVOKABLE void fullscreen();
    Q_INVOKABLE int screenCount() const;
    Q_INVOKABLE void subWindow(int windowtype);
    // A key typed in an additional window, handed to the main window's shortcuts as if typed
    // there (the preview window on the set's monitor captures and plays from there).
    Q_INVOKABLE void forwardKey(int key, int modifiers, const QString &text, bool autoRepeat,
                                bool press);
    // Closes the additional window of that kind, if one is open.
    Q_INVOKABLE void closeSubWindow(int windowtype);
    Q_INVOKABLE void playSound(int soundKey);
    Q_INVOKABLE void setSpecialColor(const QColor &clr);
    Q_INVOKABLE void resetSpecialColor();
    Q_INVOKABLE int getFontsize();
    Q_INVOKABLE QString getSystemLocale() const;
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void redrawing();
    Q_INVOKABLE void repaintMe(const QRect &rect);
    Q_INVOKABLE void exportVideoPolicyDialog();
    Q_INVOKABLE void exportSequencePolicyDialog();
    Q_INVOKABLE void changeScaledThumbSize(qreal coeff);
    // Drag and drop from the root document's DropArea.
    Q_INVOKABLE bool canAcceptDrag(const QStringList &formats) const;
    Q_INVOKABLE bool dropUrls(const QList<QUrl> &urls);

    // ---- Project lifecycle and file (bodies in mainwindow_project.cpp) ----
    Q_INVOKABLE int projectFileOpen(const QString &path = QString());
    Q_INVOKABLE void closeProject();
    Q_INVOKABLE bool saveProjectXmlFile(int saveMode);
    // What a save with cleanup would remove now: {"files", "bytes", "size" (as shown)}.
    Q_INVOKABLE QVariantMap cleanupPlan();
    Q_INVOKABLE void stopLoadingProject();
    Q_INVOKABLE QString buildImagePath(int type, const QString &subpath, bool noPrefix = false);
    Q_INVOKABLE QString buildMediaPath(const QString &path);
    Q_INVOKABLE QString projectName(bool returnBaseName = false);
    Q_INVOKABLE QString projectBaseName();
    Q_INVOKABLE bool importFrames();
    Q_INVOKABLE void cleanExtractedDir();
    Q_INVOKABLE void cleanCacheDirs();
    // One tick of the autosave timer: asks for a save when there are changes, otherwise pauses
    // the timer. With a file operation, an import or a bulk frame action running, the save
    // waits for it (and is tried again shortly).
    Q_INVOKABLE void autosaveTick();
    // Test hooks for the autosave timer, whose delay is minutes: the interval it runs with (-1
    // when it does not run), and its tick run now (false, and nothing done, when it does not run).
    int autosaveTimerInterval() const;
    bool fireAutosaveTimer();
    int readProjectXmlFile();
    ProjectController *project() const { return m_project; }
    // The project's sound track (bodies in mainwindow_sound.cpp).
    SoundTrackController *soundTrack() const { return m_sound; }
    // A tethered camera's settings and the project's stored values (mainwindow_camera.cpp).
    CameraSettingsController *cameraSettings() const { return m_cameraSettings; }
    // Asks for a sound file and imports it as the project's track (replacing the one there).
    Q_INVOKABLE void importSound();
    // Tests answer the project's save dialog and message box here.
    void setProjectDialogHooks(std::function<QString(const QString &caption)> saveDialog,
                               std::function<void(const QString &title, const QString &text)> criticalBox);
    // ---- end of project lifecycle and file ----

    // ---- Settings and file-system access (bodies in mainwindow_settings.cpp) ----
    Q_INVOKABLE QVariant getSetting(const QString &param, const QVariant &defval);
    Q_INVOKABLE void addSetting(const QString &param, const QVariant &value);
    Q_INVOKABLE void setGroupSetting(const QString &groupName, const QString &mykey,
                                     const QVariant &value);
    Q_INVOKABLE void clearGroupSetting(const QString &groupName);
    Q_INVOKABLE QVariantMap getGroupSetting(const QString &groupName);
    Q_INVOKABLE void clearSetting(const QString &mykey);
    Q_INVOKABLE void clearSettings();
    Q_INVOKABLE QString openFileDialog(int filterType = 0);
    Q_INVOKABLE void selectFolderDialog();
    Q_INVOKABLE QVariantMap fileInfo(const QString &path, bool isImage = false);
    Q_INVOKABLE QVariantMap urlInfo(const QString &path);
    Q_INVOKABLE QVariantMap projectDirInfo(const QString &takeThisProjectPath = QString());
    Q_INVOKABLE QVariantList listDir(const QString &path, int ftype = 0);
    Q_INVOKABLE bool fileExists(const QString &path);
    Q_INVOKABLE QString cleanStr(const QString &str, bool isFilename = false,
                                 bool removeSeparators = true);
    Q_INVOKABLE QString formatNumber(int value, int size = 6);
    Q_INVOKABLE QString formatSetOfNumbers(const QVariantList &vlist, const QString &separator,
                                           int size);
    Q_INVOKABLE bool strContains(const QString &string, const QString &subString);
    Q_INVOKABLE bool stringEndsWith(const QString &str, const QString &substr);
    Q_INVOKABLE void deleteFile(const QString &path);
    Q_INVOKABLE void showInGraphicalShell(const QString &pathIn);
    Q_INVOKABLE bool openUrlExternally(const QString &str);
    // The video formats the render pane offers, in order: maps of "title", "key", "suffix",
    // "quality" (the user's), "minQuality", "maxQuality", "defaultQuality", "qualityMeaning"
    // and "available" (false, with "missing" saying why, when the libraries lack its encoder).
    Q_INVOKABLE QVariantList videoFormats();
    Q_INVOKABLE void openInDefaultBrowser(const QString &path);
    Q_INVOKABLE void setExternalEditor();
    Q_INVOKABLE void setDefExternalEditor();
    Q_INVOKABLE void removeExternalEditor();
    Q_INVOKABLE void startWithExternalEditor(const QString &path);
    // ---- Picture import and exposure sheet (bodies in mainwindow_import.cpp) ----
    Q_INVOKABLE bool printPDF(int pageSize);
    // Prints the exposure sheet on a printer the user chooses; `pageSize` as for printPDF.
    // True when the sheet went to the printer.
    Q_INVOKABLE bool printExposureSheet(int pageSize);
    // Asks for picture files and imports them as captured or reference pictures
    // (Ov::ImportTargets); with `filenameAsMask` one picked file of a numbered sequence brings
    // the whole sequence of its folder, in number order.
    Q_INVOKABLE void importPictures(int importTarget, bool filenameAsMask);
    Q_INVOKABLE void importPictures(int importTarget);
    Q_INVOKABLE void importPictures();
    // ---- Reference film (bodies in mainwindow_referencevideo.cpp) ----
    // Extracts the film at `path` at the timeline's rate in the background and makes its
    // pictures the reference pictures of the frames from row `startFrame` on (one undo step).
    // False, with a message, when it cannot start.
    Q_INVOKABLE bool importReferenceVideo(const QString &path, int startFrame);
    Q_INVOKABLE void stopReferenceVideo();
    ReferenceVideoImport *referenceVideo() const { return m_referenceVideo; }
    QObject *referenceVideoObject() const;
    // The pictures the clipboard offered (see weHaveClipboardFrames).
    Q_INVOKABLE void importClipboardFrames(int importTarget);
    Q_INVOKABLE void clearClipboardFrames();
    Q_INVOKABLE int countClipboardFrames();
    QStringList clipboardFrames() const { return m_clipboardFrames; }
    // The import job's placer while frames of a job are still being placed (tests, benchmarks).
    ImportPlacer *importPlacer() const { return m_importPlacer; }
    // Dialogs are answered by this object; tests install their own.
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    FileDialogs *fileDialogs() const { return m_fileDialogs.get(); }
    // Waits for the writes queued by the documents, so what it reads is what they wrote.
    QSettings &settings()
    {
        m_settingsWriter->waitForWrites();
        return m_settings;
    }
    // ---- end of settings and file-system access ----
    // ---- background jobs (bodies in mainwindow_jobs.cpp) ----
    // Starts a job of kind `jobtype` (Ov::RobotJobTypes) on the job thread. False, with
    // nothing changed, without a project or while a job runs or is starting.
    Q_INVOKABLE bool runMovaRobot(int jobtype, const QStringList &list, int importTarget);
    Q_INVOKABLE bool runMovaRobot(int jobtype, const QStringList &list);
    Q_INVOKABLE bool runMovaRobot(int jobtype);
    Q_INVOKABLE void updateRAWPreviews();
    // The job thread and the worker of the job in progress (null when idle), for tests.
    QThread *robotThread() const { return m_robotThread; }
    MovaRobot *movaRobot() const { return m_robot; }
    QStringList robotImportList() const { return m_robotImportList; }
public slots:
    void beginRobotJob(int jobtype, int importTarget);
    void stopMovaRobot(const QString &retval, const QStringList &sl);
    void reportExport(int job, const QString &result);
    void stopMovaRobot(const QString &retval);
    void stopMovaRobot();
    void stop_MovaRobot();
    void breakMovaRobot(const QString &retval);
    void clipboardChanged();
public:
    // ---- end of background jobs ----
    // ---- capturing-device identification (bodies in mainwindow_devices.cpp) ----
    Q_INVOKABLE int getDeviceTypeByName(const QString &str);
    Q_INVOKABLE QString getIconByDeviceName(const QString &str);
    // The camera to show as chosen: {"index", "name"} from the remembered index and the listed
    // devices (capture/camerachoice.h).
    Q_INVOKABLE QVariantMap cameraChoice(int remembered, const QVariantList &devices) const;
public slots:
    bool setProjectDirPath(bool emitUpdateSignal = true);
    void updateCurrentDeviceType();
    void updateCurrentCapturingDeviceIcon();
    // ---- end of capturing-device identification ----

public slots:
    void quitApplication(bool force = false);
    void setProgressTotal(int total);
    void setProgressCurrent(int current);
    void increaseProgressCurrent();
    void setProgressAction(const QString &action);
    void setErrorString(const QString &text, int errorLevel = 1);
    void stopProgress();
    void projectChanged();
    void projectSaved();
    void setTitle();
    void cameraConnected();

signals:
    void currentThreadOperationChanged();
    void isFullscreenChanged();
    void projLoadedChanged();
    void videoRenderedChanged();
    void openPrevWndwOnStartChanged();
    void openLightboxWndwOnStartChanged();
    void openOscilloscopyWndwOnStartChanged();
    void openVillageWndwOnStartChanged();
    void prevWndwVisibleChanged();
    void helpWndwVisibleChanged();
    void lightboxWndwVisibleChanged();
    void videoPlayerWndwVisibleChanged();
    void videoVillageWndwVisibleChanged();
    void oscilloscopeWndwVisibleChanged();
    void lightboxModeChanged();
    void lightboxColorChanged();
    void printDialogOnChanged();
    void qmlDialogVisibleChanged();
    void qmlDialogUrlChanged();
    void projNameChanged();
    void projPathChanged(bool changed = true);
    void projDirPathChanged();
    void projContntDirPathChanged();
    void capFullDirPathChanged();
    void capTumbDirPathChanged();
    void refFullDirPathChanged();
    void refTumbDirPathChanged();
    void videoDirPathChanged();
    void extractedDirPathChanged();
    void camPresetsFullDirPathChanged();
    void docsFileChanged();
    void docsDirChanged();
    void expolistPathChanged();
    void windowSizeChanged();
    void globalFonColorChanged();
    void localeNameChanged();
    void appInfoChanged();
    void currentRobotJobChanged();
    void progressActionChanged();
    void progressTotalChanged();
    void progressCurrentChanged();
    void robotErrorCountChanged();
    void errorStringChanged();
    void legacyProjectChanged();
    void allowQuietExitChanged();
    void performAutosaveChanged();
    void pauseAutosaveChanged();
    void autosaveDelayChanged();
    void currentCapturingDeviceChanged();
    void currentCapturingDeviceIconChanged();
    void currentCapturingDeviceTypeChanged();
    void capturingDeviceObjectChanged();
    void cameraQMLChanged();
    void movaRobotThreadStartedChanged();
    void externalEditorChanged();
    void externalEditorNameChanged();
    void scaledThumbSizeChanged();
    void timelineHChanged();
    void currentDeviceTypeChanged();
    void maskToolSizeChanged();

    void confirmClose();
    void appendMessage(int msgSender, int msgType, QString msgText);
    void aboutToCloseApp();
    void connectModel();
    void disconnectModel();
    void startProjectLoad();
    void beginLoadProject();
    void redrawWindow();
    void webcamGlobalChanged();
    void userIsActive();
    void userInactivityMinutesElapsedChanged();
    void weHaveClipboardFrames();
    void showImportImagesDialog();
    void vectorPathChanged();
    void hasglChanged();
    void stopRobot();
    // Job starts, each carrying what its job reads (taken on this thread).
    void robotRenderVideo(const ExportSnapshot &snapshot);
    void robotExportFrames(const ExportSnapshot &snapshot);
    void robotExportVideo(const ExportSnapshot &snapshot);
    void lastVideoPathChanged();
    void lastExportChanged();
    void robotRenderThumbs(const PictureImportJob::Request &request, int actionType);
    void robotUpdFromRAWs(const PictureImportJob::Request &request, int actionType);
    void robotImportVideo();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class MainWindowProjectHost;
    void setupProject();
    void setupSound();
    void scrubSound();
    SoundTrackController *m_sound = nullptr;
    void setupCameraSettings();
    // Links the controller to the capture item the document publishes (none: no camera).
    void attachCameraSettings(WebCamWindow *item);
    CameraSettingsController *m_cameraSettings = nullptr;
    QList<QMetaObject::Connection> m_cameraSettingsLinks;
    void applyProjectPaths(bool emitUpdateSignal, bool foldersOk);
    void chooseSizes();
    void publishConstants();
    void loadSettingsIntoGlobal();
    void restoreGeometry();
    void saveWindowState();
    void connectObjects();
    void handleCommandLine(const QStringList &arguments);
    void setWindowVisibleFlag(int kind, bool visible);
    void emitWindowVisibleChanged(int kind);
    void applyTitle();
    void stopOwnedThreads();
    void finishClose();
    int identifyDevice(const QString &name); // capturing-device identification
    // Background jobs (mainwindow_jobs.cpp).
    void startRobot();
    void connectRobot(MovaRobot *robot, quint64 generation);
    void robotThreadFinished();
    void stopRobotAndWait();
    void announceRobotIdle();
    // Import jobs (mainwindow_import.cpp).
    PictureImportJob::Request importRequest(int jobtype, int importTarget) const;
    // False when the job cannot start (an unknown target): the caller ends the cycle.
    bool beginImportJob(int jobtype, int importTarget);
    // Completion of an import job once its last frame is placed.
    void finishImportJob();
    // The project is going away: a running import stops and places nothing more.
    void abortImportJob();
    // Starts the import job; a refusal while a project is open is said to the user.
    bool startImport(const QStringList &files, int importTarget);
    // The exposure sheet of the open project as it stands.
    ExposureSheet exposureSheet() const;
    void setPrintDialogOn(int kind);

    QPointer<WebcamGlobal> m_global;
    QPointer<FramesModel> m_frames;
    QPointer<Curves> m_curves;
    // Scopes of the timing tab's played pictures, fed by the RAM preview the root document makes.
    TimelineScopes *m_timelineScopes = nullptr;
    void connectTimelineScopes();
    CapturedFrameRecorder *m_recorder = nullptr;
    ReferenceVideoImport *m_referenceVideo = nullptr;
    void setupReferenceVideo();
    QList<QPointer<SubWindow>> m_subWindows;
    QSettings m_settings;
    // The documents' setting writes, synced off the window's thread; declared after m_settings so
    // it ends (and syncs) first.
    std::unique_ptr<SettingsWriter> m_settingsWriter;
    int m_threadCount = 1;
    int m_dpiClass = 96;
    UiConstants::SizeStep m_size;
    double m_dpiScale = 1.0;
    int m_timelineH = 0;
    QSizeF m_scaledThumbSize{90, 60};
    int m_closeAttempts = 0;
    bool m_closing = false;
    bool m_quitIssued = false;
    bool m_windowVisible[6] = {false, false, false, false, false, false};
    bool m_openPrevWndwOnStart = false;
    bool m_openLightboxWndwOnStart = false;
    bool m_openOscilloscopyWndwOnStart = false;
    bool m_openVillageWndwOnStart = false;
    QString m_qmlDialogUrl;
    bool m_qmlDialogVisible = false;
    int m_progressTotal = 0;
    int m_progressCurrent = 0;
    QString m_progressAction;
    QString m_errorString;
    int m_robotErrorCount = 0;
    bool m_performAutosave = true;
    bool m_pauseAutosave = true;
    int m_autosaveDelay = 3;
    // Runs while autosave is on and there are changes (not paused); every autosaveDelay minutes.
    QTimer m_autosaveTimer;
    // A tick that met running work tries again after this one.
    QTimer m_autosaveRetry;
    void setupAutosave();
    void updateAutosaveTimer();
    bool autosaveMustWait() const;
    int m_lightboxMode = 0;
    QColor m_lightboxColor{Qt::black};
    int m_maskToolSize = 50;
    int m_currentDeviceType = 1;
    int m_currentCapturingDevice = 1;
    QString m_currentCapturingDeviceType;
    QString m_currentCapturingDeviceIcon{QStringLiteral("images/webcam.svg")};
    QVariant m_capturingDeviceObject;
    QVariant m_cameraQML;
    QString m_externalEditor;
    std::unique_ptr<FileDialogs> m_fileDialogs = std::make_unique<WidgetFileDialogs>();
    bool acceptExternalEditor(const QString &path);
    QVariantList m_projectPresets;
    QVariantList m_proportions;
    QVariantList m_presetsWidths;
    bool m_videoRendered = false;
    int m_printDialogOn = 2; // Ov::NoPrint
    int m_currentRobotJob = 4; // Ov::NoJob
    QString m_lastVideoPath;
    QVariantMap m_lastExport;
    // What the running export reported, read when it completes (see reportExport()).
    struct JobReport {
        int written = 0;
        bool succeeded = false;
        QString where; // a sequence's folder, from the job's snapshot
        QString why;   // the job's last error
    } m_jobReport;
    // The job protocol: busy from runMovaRobot until the job thread has finished. A job asked
    // for while the previous thread winds down waits in m_pendingRobot and starts on finished.
    bool m_movaRobotThreadStarted = false;
    QThread *m_robotThread = nullptr;
    MovaRobot *m_robot = nullptr;        // worker of the current cycle, owned here
    MovaRobot *m_pendingRobot = nullptr; // worker waiting for the thread, owned here
    bool m_robotCompleted = false;       // the current worker has sent complete
    quint64 m_robotGeneration = 0;       // late signals of an older worker are dropped
    QStringList m_robotImportList;
    QStringList m_clipboardFrames;
    // Places the frames of the running import job; null between import jobs.
    QPointer<ImportPlacer> m_importPlacer;
    bool m_importDetached = false; // the interface was detached for the running import
    bool m_importAborted = false;  // the project went away while the import ran
    bool m_modified = false;
    // What the saved settings said at the last save or load (see projectChanged()).
    QByteArray m_cleanSettings;
    QByteArray savedSettingsFingerprint() const;
    QString m_localeName;
    QString m_title;
    QRect m_normalGeometry;
    QString m_projName, m_projPath, m_projDirPath, m_projContntDirPath, m_capFullDirPath,
        m_capTumbDirPath, m_refFullDirPath, m_refTumbDirPath, m_videoDirPath, m_extractedDirPath,
        m_camPresetsFullDirPath, m_expolistPath;
    std::unique_ptr<ProjectHost> m_projectHost;
    ProjectController *m_project = nullptr;
    std::function<QString(const QString &)> m_projectSaveDialog;
    std::function<void(const QString &, const QString &)> m_criticalBox;
};
