#include "export/movarobot.h"

#include "core/textutils.h"
#include "export/animationexporter.h"
#include "export/exportpolicy.h"
#include "export/frameprefetcher.h"
#include "export/sequenceexporter.h"
#include "project/projectlayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QThread>

#include <cmath>

Q_LOGGING_CATEGORY(lcRobot, "zv.export.robot")

namespace
{

// Equal folders, however spelled: cleaned, absolute, links resolved where they exist.
QString folderKey(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

MovaRobot::MovaRobot(int jobType, int importTarget, const QString &contentsDir,
                     const QString &projectName, QObject *parent)
    : QObject(parent), m_requestedJob(jobType), m_importTarget(importTarget),
      m_contentsDir(contentsDir),
      m_projectName(projectName.isEmpty()
                        ? QStringLiteral("movie_")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"))
                        : projectName)
{
    qRegisterMetaType<ExportSnapshot>();
    qRegisterMetaType<PictureImportJob::Request>();
}

MovaRobot::~MovaRobot() = default;

// ---- job bookkeeping ----

void MovaRobot::startJob(int jobType, int itemTotal, const QString &detail)
{
    m_destinationDir.clear();
    m_fileBaseName.clear();
    m_currentIndex = 0;
    m_processedCount = 0;
    m_itemTotal = itemTotal;
    m_outcome = Outcome();
    m_stopRequested.store(false);
    m_busy.store(true);
    m_jobType.store(jobType);
    emit progressTotalChanged(itemTotal);
    QString label;
    switch (jobType) {
    case Ov::RenderVideo:
        label = tr("Encoding");
        if (!detail.isEmpty())
            label += QStringLiteral(" [ ") + detail + QStringLiteral(" ]");
        break;
    case Ov::GenThumbnails: label = tr("Import images"); break;
    case Ov::ExportFrames: label = tr("Export images"); break;
    case Ov::UpdateFromRAWs: label = tr("Update images"); break;
    default: break;
    }
    emit progressActionChanged(label);
}

void MovaRobot::finishJob()
{
    if (m_jobType.load() == Ov::NoJob)
        return;
    m_itemTotal = 0;
    m_currentIndex = 0;
    m_processedCount = 0;
    m_destinationDir.clear();
    m_fileBaseName.clear();
    QString result;
    if (m_encoder) {
        const std::shared_ptr<EncoderBase> encoder = std::move(m_encoder);
        if (!m_outcome.succeeded()) {
            // An interrupted or failed render, or one that missed a frame, leaves the previous
            // file as it was.
            encoder->abort();
        } else {
            result = encoder->finish();
            if (result.isEmpty() && m_outcome.written > 0) {
                m_outcome.failed = true;
                reportError(tr("Error creating video") + QStringLiteral(": ")
                            + encoder->errorString());
            } else if (result.isEmpty()) {
                reportError(tr("No frame was rendered"), Ov::Warning);
            } else if (const QString wanted = m_outputPath + QStringLiteral(".webp");
                       QFileInfo(result) != QFileInfo(wanted)) {
                // The writer does not replace a read-only file: say where the animation went.
                reportError(
                    tr("%1 is read-only and was kept; the animation was written to %2")
                        .arg(QDir::toNativeSeparators(wanted), QDir::toNativeSeparators(result)),
                    Ov::Warning);
            }
        }
    }
    m_outcome.resultPath = result;
    m_stopRequested.store(true);
    m_busy.store(false);
    m_jobType.store(Ov::NoJob);
    emit progressTotalChanged(0);
    emit progressActionChanged(QString());
    emit complete(result, QStringList());
    emit done();
}

void MovaRobot::stop()
{
    if (m_jobType.load() == Ov::NoJob) {
        qCDebug(lcRobot) << "Stopping MovaRobot: No job. Goto finalState";
        return; // finishing an idle worker does nothing
    }
    qCDebug(lcRobot) << "Stopping MovaRobot: Job is on the go, let's set Stop=true";
    m_stopRequested.store(true);
}

bool MovaRobot::stopRequested() const
{
    return m_stopRequested.load() || QThread::currentThread()->isInterruptionRequested();
}

void MovaRobot::sendBeginSignal() { emit robotStarted(m_requestedJob, m_importTarget); }

void MovaRobot::skipJob()
{
    startJob(m_requestedJob, 0, QString());
    finishJob();
}

void MovaRobot::reportError(const QString &text, int level)
{
    emit errorStringChanged(text, level);
}

void MovaRobot::failJob(const QString &text)
{
    m_outcome.failed = true;
    reportError(text);
}

void MovaRobot::processPending()
{
    // Queued calls to this worker are delivered between items.
    QCoreApplication::processEvents();
}

// ---- image-sequence export ----

void MovaRobot::exportFrames(const ExportSnapshot &s)
{
    const int count = s.exportFramesInRangeOnly ? s.rangeSize : s.framesCount();
    if (count < 1) {
        // Nothing to export is not a failure: the job ends at once, without a message.
        startJob(Ov::ExportFrames, 0, QString());
        finishJob();
        return;
    }
    startJob(Ov::ExportFrames, count, QString());
    if (s.exportPath.isEmpty()) {
        failJob(tr("Export path is empty"));
        finishJob();
        return;
    }
    m_destinationDir = QDir::cleanPath(s.exportPath) + QLatin1Char('/');
    if (!m_contentsDir.isEmpty() && folderKey(m_destinationDir) == folderKey(m_contentsDir)) {
        failJob(tr("Destination folder is the same as the source folder"));
        finishJob();
        return;
    }
    if (insideCleanedFolder(m_destinationDir, s)) {
        finishJob();
        return;
    }
    // Names from the project file and the interface may hold anything: only a plain name is
    // joined to the export folder.
    m_fileBaseName = s.useFrameNameMask ? SequenceExporter::safeBaseName(s.frameNameMask)
                                        : QString();
    if (m_fileBaseName.isEmpty()) {
        m_jpegQuality = 100;
        m_fileBaseName = SequenceExporter::safeBaseName(
            s.translitOn ? TextUtils::transliterate(m_projectName) : m_projectName);
        if (m_fileBaseName.isEmpty())
            m_fileBaseName = QStringLiteral("frame");
    }
    if (s.sequenceQuality >= 1 && s.sequenceQuality <= 100) {
        m_jpegQuality = s.sequenceQuality;
        m_webpImageQuality = s.sequenceQuality;
    }
    m_itemTotal = count;
    m_rangeStart = s.exportFramesInRangeOnly ? s.rangeStart : 0;
    m_rangeEnd = s.exportFramesInRangeOnly ? s.rangeEnd : s.framesCount() - 1;
    m_exportFormat = s.exportPicFormat;
    m_movieScene = s.movieScene;
    m_movieLayer = s.movieLayer;
    m_renderTimecode = s.renderTimecode;
    m_exportPolicy = s.videoExportPolicy;
    m_targetSize = s.sequenceExportSize;
    m_cropSize = s.cropSize;
    m_fps = s.globalFps;
    m_postProcessSettings = s.postProcessSettings;
    m_postProcessing = s.postProcessing;
    m_ramPreviewHeight = s.ramPreviewHeight;
    m_currentIndex = m_rangeStart;
    emit progressActionChanged(tr("Export images"));
    processFrameRange(Ov::ExportFrames, s);
}

// ---- animation render ----

void MovaRobot::renderVideo(const ExportSnapshot &s)
{
    m_formatName = s.renderFormatNameStr;
    if (m_formatName.toLower() == QLatin1String("webp")) {
        m_encoder = m_encoderFactory ? m_encoderFactory(m_formatName.toLower())
                                     : std::make_shared<AnimationExporter>();
    }
    m_movieScene = s.movieScene;
    m_movieLayer = s.movieLayer;
    m_renderTimecode = s.renderTimecode;
    m_exportPolicy = s.videoExportPolicy;
    m_targetSize = s.exportSize;
    m_cropSize = s.cropSize;
    m_bitrate = s.renderBitrate;
    m_fps = s.modelFps;
    m_rangeStart = s.rangeStart;
    m_rangeEnd = s.rangeEnd;
    m_postProcessSettings = s.postProcessSettings;
    m_postProcessing = s.postProcessing;
    m_ramPreviewHeight = s.ramPreviewHeight;
    const int span = std::abs(m_rangeEnd - m_rangeStart);
    startJob(Ov::RenderVideo, span + 1, s.videoRenderSettsStr);

    bool ok = true;
    QString fileName = SequenceExporter::safeBaseName(s.renderFileName);
    if (fileName.isEmpty())
        fileName = SequenceExporter::safeBaseName(m_projectName);
    if (fileName.isEmpty())
        fileName = QStringLiteral("movie");
    if (!s.renderOutputPath.isEmpty()) {
        m_outputPath = s.renderOutputPath;
        m_targetDir = QFileInfo(m_outputPath).absolutePath() + QLatin1Char('/');
    } else {
        m_targetDir = m_contentsDir + QStringLiteral("video") + QLatin1Char('/');
        m_outputPath = m_targetDir + fileName;
    }
    if (insideCleanedFolder(m_targetDir, s)) {
        finishJob();
        return;
    }
    if (!QDir().mkpath(m_targetDir)) {
        failJob(tr("Cannot create the folder '%1'").arg(m_targetDir));
        ok = false;
    }
    if (m_cropSize.width() < 320 || m_cropSize.height() < 280) {
        failJob(tr("Frame size: %1x%2").arg(m_cropSize.width()).arg(m_cropSize.height()));
        failJob(tr("Minimum frame size is %1x%2").arg(320).arg(280));
        ok = false;
    }
    if (!(m_fps > 0)) {
        failJob(tr("FPS is too low"));
        ok = false;
    }
    if (m_bitrate < 1000) {
        failJob(tr("Bitrate is too low"));
        ok = false;
    }
    if (!ok) {
        finishJob();
        return;
    }
    if (!m_encoder) {
        failJob(tr("No Encoder"));
        finishJob();
        return;
    }
    const QSize frameSize =
        m_exportPolicy == Ov::ExportPolicyCroppedAndResized ? m_targetSize : m_cropSize;
    if (m_formatName.toLower() == QLatin1String("webp"))
        m_encoder->setSettings(s.webpSettings);
    const QVariantMap result = m_encoder->init(
        m_outputPath, frameSize.width(), frameSize.height(), s.renderQmax, m_fps, m_formatName,
        s.applyPostProcessEffects, s.effectsDescription, span);
    if (!m_encoder->isReady())
        failJob(tr("Error initializing"));
    const QVariant okValue = result.value(QStringLiteral("ok"));
    if (okValue.metaType().id() == QMetaType::Bool && okValue.toBool()) {
        if (m_rangeStart >= 0 && m_rangeStart <= m_rangeEnd && m_rangeEnd < s.framesCount()) {
            // Refused before any frame is encoded: an animation its file cannot hold would
            // only fail at the end, after the whole encoding, with everything in memory.
            QString why;
            if (!m_encoder->canHold(distinctFrames(s, m_rangeStart, m_rangeEnd), &why)) {
                failJob(tr("Cannot make this animation: %1").arg(why));
                finishJob();
                return;
            }
            m_currentIndex = m_rangeStart;
            processFrameRange(Ov::RenderVideo, s);
            return;
        }
        finishJob();
        return;
    }
    if (okValue.metaType().id() == QMetaType::Bool) {
        const QVariant reason = result.value(QStringLiteral("reason"));
        if (reason.metaType().id() == QMetaType::QString)
            failJob(tr("Encoder error") + QStringLiteral(": ") + reason.toString());
        else
            failJob(tr("Got an error from encoder, but with no reason"));
    } else {
        failJob(tr("Error initializing"));
    }
    finishJob();
}

QString MovaRobot::cleanedFolderRefusal(const QString &dir, const ExportSnapshot &s)
{
    for (const QString &cleaned : s.cleanedDirs) {
        if (!cleaned.isEmpty() && ProjectLayout::isSameOrInside(dir, cleaned))
            return tr("%1 is inside the project's picture folders, where saving with cleanup "
                      "removes every file the project does not use: choose another folder")
                .arg(QDir::toNativeSeparators(dir));
    }
    return {};
}

bool MovaRobot::insideCleanedFolder(const QString &dir, const ExportSnapshot &s)
{
    const QString refusal = cleanedFolderRefusal(dir, s);
    if (!refusal.isEmpty())
        failJob(refusal);
    return !refusal.isEmpty();
}

int MovaRobot::distinctFrames(const ExportSnapshot &s, int first, int last) const
{
    // The animation encoder merges a frame into the one before when they are the same
    // picture, as a frame shown twice is; a timecode makes every frame different.
    QSet<QPair<QString, bool>> pictures;
    int frames = 0;
    for (int i = std::max(0, first); i <= last && i < s.framesCount(); ++i) {
        const ExportSnapshot::Frame &f = s.frames.at(i);
        if (f.capFull.isEmpty() || f.hidden)
            continue;
        ++frames;
        pictures.insert({f.capFull, f.mirrored});
    }
    return m_renderTimecode ? frames : int(pictures.size());
}

// ---- the frame loop ----

void MovaRobot::processFrameRange(int jobType, const ExportSnapshot &s)
{
    const int framesCount = s.framesCount();
    const auto skipped = [&s](int i) {
        const ExportSnapshot::Frame &f = s.frames.at(i);
        return f.capFull.isEmpty() || f.hidden;
    };
    // Which frames the loop will handle, with the count of frames handled before each (the
    // timecode numbers these), so they can be prepared ahead.
    QList<ExportPolicy::Frame> plan;
    for (int i = std::max(0, m_currentIndex), n = 0; i <= m_rangeEnd && i < framesCount; ++i) {
        if (skipped(i))
            continue;
        plan.append({i, n++, s.capturedDir + s.frames.at(i).capFull, s.frames.at(i).mirrored});
    }
    ExportPolicy::Settings settings;
    settings.policy = m_exportPolicy;
    settings.crop = m_cropSize;
    settings.target = m_targetSize;
    settings.timecode = m_renderTimecode;
    settings.fps = m_fps;
    settings.scene = m_movieScene;
    settings.layer = m_movieLayer;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        settings.font = QGuiApplication::font();
    settings.postProcessing = m_postProcessing;
    settings.postProcessSettings = m_postProcessSettings;
    settings.ramPreviewHeight = m_ramPreviewHeight;
    settings.backgroundDir = s.backgroundDir;
    const int lookAhead =
        m_lookAhead < 0 ? FramePrefetcher::lookAheadFor(FramePrefetcher::frameBytes(plan, settings))
                        : m_lookAhead;
    FramePrefetcher prefetcher(std::move(plan), settings, lookAhead);

    std::unique_ptr<SequenceExporter> writer;
    if (jobType == Ov::ExportFrames)
        writer = std::make_unique<SequenceExporter>(m_destinationDir, m_fileBaseName,
                                                    m_exportFormat, m_jpegQuality,
                                                    m_webpImageQuality);
    QString lastWriteError;
    bool stoppedOnFullDisk = false;
    int savedCount = 0;
    bool endedEarly = false;
    for (;;) {
        if (stopRequested()) {
            endedEarly = true;
            break;
        }
        if (m_currentIndex > m_rangeEnd)
            break;
        if (m_currentIndex < 0 || m_currentIndex >= framesCount) {
            endedEarly = true;
            break;
        }
        processPending();
        if (stopRequested()) {
            endedEarly = true;
            break;
        }
        if (skipped(m_currentIndex)) {
            ++m_currentIndex;
            continue;
        }
        ExportPolicy::Prepared prepared = prefetcher.take(m_currentIndex);
        for (const ExportPolicy::Message &m : std::as_const(prepared.messages))
            reportError(m.text, m.level);
        if (prepared.loadFailed && jobType == Ov::RenderVideo) {
            // An animation without one of its frames is not the animation: the render stops
            // and an earlier file of that name stays.
            ++m_outcome.unreadable;
            reportError(tr("Cannot load") + QLatin1Char(' ') + s.capturedDir +
                        s.frames.at(m_currentIndex).capFull);
            failJob(tr("The animation was not made: a frame's picture cannot be read"));
            break;
        } else if (prepared.loadFailed) {
            ++m_outcome.unreadable;
            reportError(tr("Cannot load") + QLatin1Char(' ') + s.capturedDir
                        + s.frames.at(m_currentIndex).capFull + QStringLiteral(". ")
                        + tr("Skipping image"));
        } else if (prepared.empty) {
            endedEarly = true;
            break;
        } else if (jobType == Ov::ExportFrames) {
            const QFileInfo dir(m_destinationDir);
            if (!dir.isDir() || !dir.isReadable()) {
                reportError(
                    tr("Export: Target dir does not exist or is not readable %1").arg(m_destinationDir));
                ++m_outcome.failedWrites;
                lastWriteError = tr("the folder does not exist");
            } else {
                QString path, why;
                bool diskFull = false;
                if (writer->write(prepared.image, m_currentIndex, &path, &why, &diskFull)) {
                    ++savedCount;
                } else {
                    qCDebug(lcRobot).noquote() << "Failed to save " << '"' + path + '"' << why;
                    ++m_outcome.failedWrites;
                    lastWriteError = why;
                    // Every later picture would fail the same way.
                    if (diskFull) {
                        stoppedOnFullDisk = m_currentIndex < m_rangeEnd;
                        break;
                    }
                }
            }
        } else {
            if (!m_encoder) {
                endedEarly = true;
                break;
            }
            if (m_encoder->encodeImage(prepared.image) < 0) {
                // A failure, not an interruption: the reason goes with it.
                const QString why = m_encoder->errorString();
                failJob(why.isEmpty() ? tr("Error creating video")
                                      : tr("Error creating video") + QStringLiteral(": ") + why);
                break;
            }
            ++savedCount;
        }
        m_outcome.written = savedCount;
        ++m_processedCount;
        ++m_currentIndex;
        emit progressCurrentChanged(savedCount);
        processPending();
    }
    m_outcome.written = savedCount;
    // A stop seen while the last frame still waited is an interruption too: that frame is
    // missing from the output.
    if (endedEarly && leftBehind(m_currentIndex, m_rangeEnd)) {
        m_outcome.interrupted = true;
        reportError(tr("Processing image. Robot interrupted"));
    }
    if (m_outcome.failedWrites > 0) {
        m_outcome.failed = true;
        reportError(tr("%1 of %2 images could not be written to %3: %4")
                        .arg(m_outcome.failedWrites)
                        .arg(m_outcome.failedWrites + savedCount)
                        .arg(QDir::toNativeSeparators(m_destinationDir), lastWriteError));
        if (stoppedOnFullDisk)
            reportError(tr("The export stopped at frame %1: the disk is full").arg(m_currentIndex));
    }
    finishJob();
}
