// The main window's side of the background job protocol: starting a worker on the job thread,
// handing it its job with a snapshot of what the job reads, relaying its progress and messages,
// and returning to idle when it completes.
//
// One cycle: runMovaRobot → (job thread starts) sendBeginSignal → robotStarted → beginRobotJob
// → robotExportFrames / robotRenderVideo → the job slot → complete → stopMovaRobot → done →
// the thread quits → finished → robotThreadFinished (the worker is deleted, the window idle).
//
// The window stays busy (movaRobotThreadStarted) until the job thread has finished: a worker
// started while the previous thread still winds down would never see its thread start. A job
// asked for in that window (from a completion handler, say) waits and starts on finished.
// The thread's own signals are connected once; each worker's connections die with it, and every
// report of a worker carries its generation, so a late report of an older worker is dropped.
//
// Import jobs send their frames as they are stored; an ImportPlacer puts them into the model on
// this thread in slices, and the job completes here only when the last one is placed.
//
// Adding a job kind: give MovaRobot a job slot (see movarobot.h), declare the window's start
// signal beside robotExportFrames, connect it in connectRobot(), emit it from beginRobotJob()
// with the snapshot the job needs, and add the kind's completion steps to stopMovaRobot().
#include "app/mainwindow.h"
#include "app/exportreport.h"
#include "capture/capturedframerecorder.h"
#include "core/ov.h"
#include "export/exportsnapshot.h"
#include "import/importplacer.h"
#include "export/movarobot.h"
#include "export/videoformat.h"
#include "export/videowriter.h"
#include "project/currentproject.h"
#include "project/projectlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>

#include <utility>

Q_LOGGING_CATEGORY(lcJobs, "zv.jobs")

bool MainWindow::runMovaRobot(int jobtype) { return runMovaRobot(jobtype, {}, Ov::NoTarget); }

bool MainWindow::runMovaRobot(int jobtype, const QStringList &list)
{
    return runMovaRobot(jobtype, list, Ov::NoTarget);
}

bool MainWindow::runMovaRobot(int jobtype, const QStringList &list, int importTarget)
{
    if (!projectLoaded() || m_projContntDirPath.isEmpty()) {
        qCDebug(lcJobs) << "No project, cannot run robot";
        return false;
    }
    if (m_currentRobotJob != Ov::NoJob) {
        qCDebug(lcJobs) << "One Robot is already running";
        return false;
    }
    // A job reads the captured pictures: the shots still being written land first.
    m_recorder->waitForShots();
    setProgressTotal(100);
    setProgressCurrent(0);
    setProgressAction(tr("Initializing. Please wait..."));
    // Starting: a worker exists that has not completed its job yet.
    if ((m_robot && !m_robotCompleted) || m_pendingRobot) {
        qCDebug(lcJobs) << "MainWindow::runMovaRobot Error: Thread is still running";
        return false;
    }
    // Only an accepted start takes the list: the job that is starting reads the list when it
    // begins, and a refused request must not change what it imports.
    if (list != m_robotImportList)
        m_robotImportList = list;
    auto *robot = new MovaRobot(jobtype, importTarget, m_projContntDirPath, m_projName);
    if (m_robot) {
        // The previous worker has completed and its thread is closing: this one starts when
        // the thread has finished.
        m_pendingRobot = robot;
    } else {
        m_robot = robot;
        startRobot();
    }
    m_global->setLastRenderedPath(QString());
    m_movaRobotThreadStarted = true;
    emit movaRobotThreadStartedChanged();
    return true;
}

void MainWindow::updateRAWPreviews()
{
    runMovaRobot(Ov::UpdateFromRAWs, QStringList(), Ov::CapturedImages);
}

void MainWindow::startRobot()
{
    if (!m_robotThread) {
        m_robotThread = new QThread(this);
        m_robotThread->setObjectName(QStringLiteral("MovaRobot"));
        connect(m_robotThread, &QThread::finished, this, &MainWindow::robotThreadFinished);
    }
    m_robotCompleted = false;
    const quint64 generation = ++m_robotGeneration;
    m_robot->moveToThread(m_robotThread);
    connectRobot(m_robot, generation);
    m_robotThread->start(QThread::InheritPriority);
    m_robotThread->setPriority(QThread::HighPriority);
    // Delivered once the thread's event loop runs: the worker announces itself from there.
    QMetaObject::invokeMethod(m_robot, &MovaRobot::sendBeginSignal, Qt::QueuedConnection);
}

void MainWindow::connectRobot(MovaRobot *robot, quint64 generation)
{
    const auto current = [this, generation] { return generation == m_robotGeneration; };
    // Runs on this thread and only raises the worker's stop flag.
    connect(this, &MainWindow::stopRobot, robot, &MovaRobot::stop, Qt::DirectConnection);
    // The thread ends without waiting for this thread's event loop (which may be waiting for it).
    connect(robot, &MovaRobot::done, m_robotThread, &QThread::quit, Qt::DirectConnection);
    connect(this, &MainWindow::robotExportFrames, robot, &MovaRobot::exportFrames);
    connect(this, &MainWindow::robotRenderVideo, robot, &MovaRobot::renderVideo);
    connect(this, &MainWindow::robotExportVideo, robot, &MovaRobot::exportVideo);
    connect(this, &MainWindow::robotRenderThumbs, robot, &MovaRobot::renderThumbs);
    connect(this, &MainWindow::robotUpdFromRAWs, robot, &MovaRobot::renderThumbs);
    // Imported frames are queued to the placer, which changes the model here in short slices.
    connect(robot, &MovaRobot::importedFrame, this,
            [this, current](const QVariantMap &record, int index, bool inProject) {
                if (current() && m_importPlacer)
                    m_importPlacer->place(record, index, inProject);
            });
    connect(robot, &MovaRobot::robotStarted, this, [this, current](int job, int target) {
        if (current())
            beginRobotJob(job, target);
    });
    connect(robot, &MovaRobot::progressTotalChanged, this, [this, current](int v) {
        if (current())
            setProgressTotal(v);
    });
    connect(robot, &MovaRobot::progressCurrentChanged, this, [this, current](int v) {
        if (current())
            setProgressCurrent(v);
    });
    connect(robot, &MovaRobot::progressActionChanged, this, [this, current](const QString &v) {
        if (current())
            setProgressAction(v);
    });
    connect(robot, &MovaRobot::errorStringChanged, this,
            [this, current](const QString &text, int level) {
                if (!current())
                    return;
                if (level <= Ov::Error)
                    m_jobReport.why = text;
                setErrorString(text, level);
            });
    connect(robot, &MovaRobot::jobSummary, this, [this, current](int, int written, bool succeeded) {
        if (!current())
            return;
        m_jobReport.written = written;
        m_jobReport.succeeded = succeeded;
    });
    connect(robot, &MovaRobot::complete, this,
            [this, current](const QString &result, const QStringList &list) {
                if (!current())
                    return;
                m_robotCompleted = true;
                stopMovaRobot(result, list);
            });
}

void MainWindow::beginRobotJob(int jobtype, int importTarget)
{
    Q_UNUSED(importTarget)
    m_currentRobotJob = jobtype;
    m_jobReport = JobReport();
    emit currentRobotJobChanged();
    const auto snapshot = [this] {
        ExportSnapshot s = ExportSnapshot::take(*m_global, *m_frames, m_projContntDirPath,
                                                m_capFullDirPath, m_projName);
        s.backgroundDir = CurrentProject::backgroundDir();
        s.cleanedDirs = ProjectLayout::forProjectFile(m_projPath).cleanedFolders();
        s.sound = m_sound->track();
        s.soundPath = m_sound->trackPath();
        return s;
    };
    switch (jobtype) {
    case Ov::RenderVideo: {
        // The player lets go of the file the render is about to replace.
        const QString rendered = m_projContntDirPath + QStringLiteral("video/")
                                 + m_global->renderFileName() + QStringLiteral(".webp");
        const QString source = m_global->playerSource();
        if (!source.isEmpty()
            && (source == rendered || QUrl(source).toLocalFile() == rendered)) {
            m_global->setPlayerPaused(false);
            m_global->setPlayerPlaying(false);
            m_global->setPlayerSource(QString());
        }
        emit robotRenderVideo(snapshot());
        return;
    }
    case Ov::ExportFrames: {
        const ExportSnapshot s = snapshot();
        m_jobReport.where = s.exportPath.isEmpty() ? QString() : QDir::cleanPath(s.exportPath);
        emit robotExportFrames(s);
        return;
    }
    case Ov::ExportVideo: {
        // The format, its quality and the size are the user's choices in the render pane.
        ExportSnapshot s = snapshot();
        const int codec = std::clamp(getSetting(QStringLiteral("videocodec"), 0).toInt(), 0,
                                     int(VideoFormat::presets().size()) - 1);
        const VideoFormat::Preset &preset = VideoFormat::preset(VideoFormat::Codec(codec));
        s.videoCodec = codec;
        s.videoQuality = getSetting(QStringLiteral("videoquality_") + QLatin1String(preset.key),
                                    preset.defaultQuality)
                             .toInt();
        const QStringList wh = getSetting(QStringLiteral("videosize"), QString())
                                   .toString()
                                   .split(QLatin1Char('x'));
        if (wh.size() == 2 && wh.at(0).toInt() > 0 && wh.at(1).toInt() > 0)
            s.videoSize = QSize(wh.at(0).toInt(), wh.at(1).toInt());
        s.videoYieldsToInterface = true;
        emit robotExportVideo(s);
        return;
    }
    case Ov::GenThumbnails:
    case Ov::UpdateFromRAWs:
        if (beginImportJob(jobtype, importTarget))
            return;
        break;
    default:
        break;
    }
    // No worker for this kind in this build: the cycle ends at once so the window returns to
    // idle instead of waiting for a job that never comes.
    qCDebug(lcJobs) << "beginRobotJob: no worker for job" << jobtype;
    if (m_robot)
        QMetaObject::invokeMethod(m_robot, &MovaRobot::skipJob, Qt::QueuedConnection);
}

void MainWindow::stopMovaRobot() { stopMovaRobot(QString(), QStringList()); }

void MainWindow::stopMovaRobot(const QString &retval) { stopMovaRobot(retval, QStringList()); }

void MainWindow::stopMovaRobot(const QString &retval, const QStringList &sl)
{
    Q_UNUSED(sl)
    if (!m_movaRobotThreadStarted)
        return;
    if (m_currentRobotJob == Ov::NoJob) {
        qCDebug(lcJobs) << "MovaRobot is not running, cannot stop it again";
        return;
    }
    if (m_currentRobotJob == Ov::GenThumbnails || m_currentRobotJob == Ov::UpdateFromRAWs) {
        // The job has sent its last frame; the window returns to idle once the placer has put
        // it into the model (finishImportJob). Asked again meanwhile, this only waits.
        if (m_importPlacer)
            m_importPlacer->finish();
        else
            finishImportJob();
        return;
    }
    if (m_currentRobotJob == Ov::ExportVideo && !retval.isEmpty() && QFileInfo::exists(retval)) {
        m_lastVideoPath = retval;
        emit lastVideoPathChanged();
    }
    if (m_currentRobotJob == Ov::RenderVideo) {
        if (retval.isEmpty()) {
            m_global->setLastRenderedPath(QString());
        } else if (QFileInfo::exists(retval)) {
            m_global->setLastRenderedPath(retval);
        } else {
            qCDebug(lcJobs).noquote()
                << "Tried to gen video, but no generated file was found: " + retval + "<--";
        }
    }
    if (ExportReport::reports(m_currentRobotJob))
        reportExport(m_currentRobotJob, retval);
    announceRobotIdle();
}

void MainWindow::reportExport(int job, const QString &result)
{
    ExportReport::Job done;
    done.kind = job;
    done.written = m_jobReport.written;
    done.succeeded = m_jobReport.succeeded;
    done.why = m_jobReport.why;
    done.where = job == Ov::ExportFrames ? m_jobReport.where : result;
    if (job != Ov::ExportFrames && !result.isEmpty() && !QFileInfo::exists(result))
        done.succeeded = false;
    const ExportReport::Said said = ExportReport::describe(done);
    m_lastExport = {{QStringLiteral("job"), job},
                    {QStringLiteral("text"), said.text},
                    {QStringLiteral("path"), said.path},
                    {QStringLiteral("ok"), said.ok}};
    emit lastExportChanged();
    // The status line shows the newest of the general messages; the export half of the list
    // keeps the job's own story, which a failure has already told.
    emit m_global->appendMessage(Ov::FileMessage, said.level, said.text);
    if (said.ok)
        emit m_global->appendMessage(Ov::RobotMessage, said.level, said.text);
}

void MainWindow::announceRobotIdle()
{
    // Every value first, then the signals: a handler that starts the next job from one of
    // them must not have its new state overwritten by the rest of this reset.
    m_progressTotal = 0;
    m_progressCurrent = 0;
    m_progressAction.clear();
    m_currentRobotJob = Ov::NoJob;
    emit progressTotalChanged();
    emit progressCurrentChanged();
    emit progressActionChanged();
    emit currentRobotJobChanged();
}

void MainWindow::stop_MovaRobot() { stopMovaRobot(QString(), QStringList()); }

void MainWindow::breakMovaRobot(const QString &retval)
{
    Q_UNUSED(retval)
    emit stopRobot();
}

void MainWindow::robotThreadFinished()
{
    // A late report of a run that was stopped by force while a newer job already runs.
    if (m_robotThread->isRunning())
        return;
    m_robotThread->wait(); // `finished` comes before the thread has quite closed
    delete std::exchange(m_robot, nullptr);
    stop_MovaRobot();
    if (m_pendingRobot) {
        m_robot = std::exchange(m_pendingRobot, nullptr);
        startRobot();
        return;
    }
    m_robotCompleted = false;
    if (m_movaRobotThreadStarted) {
        m_movaRobotThreadStarted = false;
        emit movaRobotThreadStartedChanged();
    }
}

void MainWindow::stopRobotAndWait()
{
    if (!m_robotThread)
        return;
    emit stopRobot();
    // A worker that has not begun its job yet sees the interruption when it does.
    m_robotThread->requestInterruption();
    m_robotThread->quit();
    m_robotThread->wait();
    delete std::exchange(m_robot, nullptr);
    delete std::exchange(m_pendingRobot, nullptr);
    // Frames of an import still waiting to be placed are dropped with the job.
    delete m_importPlacer.data();
    m_importDetached = false;
    ++m_robotGeneration;
    m_robotCompleted = false;
    if (m_currentRobotJob != Ov::NoJob || m_progressTotal != 0)
        announceRobotIdle();
    if (m_movaRobotThreadStarted) {
        m_movaRobotThreadStarted = false;
        emit movaRobotThreadStartedChanged();
    }
}

QVariantList MainWindow::videoFormats()
{
    QVariantList list;
    for (const VideoFormat::Preset &p : VideoFormat::presets()) {
        QString missing;
        const bool available = VideoWriter::encoderAvailable(p.codec, &missing);
        const int quality =
            VideoFormat::clampQuality(p.codec, getSetting(QStringLiteral("videoquality_") +
                                                              QLatin1String(p.key),
                                                          p.defaultQuality)
                                                   .toInt());
        list.append(QVariantMap{{QStringLiteral("title"), VideoFormat::title(p.codec)},
                                {QStringLiteral("key"), QLatin1String(p.key)},
                                {QStringLiteral("suffix"), QLatin1String(p.suffix)},
                                {QStringLiteral("quality"), quality},
                                {QStringLiteral("minQuality"), p.minQuality},
                                {QStringLiteral("maxQuality"), p.maxQuality},
                                {QStringLiteral("defaultQuality"), p.defaultQuality},
                                {QStringLiteral("qualityMeaning"), VideoFormat::qualityMeaning(p.codec)},
                                {QStringLiteral("available"), available},
                                {QStringLiteral("missing"), missing}});
    }
    return list;
}
