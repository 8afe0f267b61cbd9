/*
 * Runs the image-sequence export as a FrameRangeJob. run() checks the settings, chooses a base
 * name and qualities, makes the SequenceExporter and hands the frame range to runFrames. From
 * there, deliver() receives each picture, goOnWithout() each frame that cannot be read, and
 * afterLoop() the end. deliver() counts failed writes and keeps the last error, and a full disk
 * stops the loop; afterLoop() turns the counts into one summary and marks the outcome failed.
 */
#include "export/sequenceexportjob.h"

#include "core/textutils.h"
#include "core/trcontexts.h"
#include "export/sequenceexporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRobot)

namespace
{

// Equal folders, however spelled: cleaned, absolute, links resolved where they exist.
QString folderKey(const QString &path)
{
    // An empty canonical path means the folder cannot be resolved, for example because it does not
    // exist yet; then the cleaned absolute path is compared instead.
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SequenceExportJob::SequenceExportJob(const ExportSnapshot &snapshot) : FrameRangeJob(snapshot) {}

SequenceExportJob::~SequenceExportJob() = default;

void SequenceExportJob::run(JobSession &session)
{
    const ExportSnapshot &s = m_snapshot;
    const QString label = RobotJob::label(Ov::ExportFrames);
    // With the range option the count is the range size; otherwise it is every frame of the
    // timeline.
    const int count = s.exportFramesInRangeOnly ? s.rangeSize : s.framesCount();
    if (count < 1) {
        // Nothing to export is not a failure: the job ends at once, without a message.
        session.start(Ov::ExportFrames, 0, label);
        return;
    }
    session.start(Ov::ExportFrames, count, label);
    if (s.exportPath.isEmpty()) {
        session.fail(MovaRobotTr::tr("Export path is empty"));
        return;
    }
    const QString destinationDir = QDir::cleanPath(s.exportPath) + QLatin1Char('/');
    const QString contentsDir = session.contentsDir();
    // Writing into the project's contents folder is refused; folderKey makes "a/../b" and a link
    // to b compare equal to b.
    if (!contentsDir.isEmpty() && folderKey(destinationDir) == folderKey(contentsDir)) {
        session.fail(MovaRobotTr::tr("Destination folder is the same as the source folder"));
        return;
    }
    if (const QString refusal = s.cleanedFolderRefusal(destinationDir); !refusal.isEmpty()) {
        session.fail(refusal);
        return;
    }
    // Names from the project file and the interface may hold anything: only a plain name is
    // joined to the export folder.
    int jpegQuality = 80;
    int webpQuality = -1;
    QString baseName =
        s.useFrameNameMask ? SequenceExporter::safeBaseName(s.frameNameMask) : QString();
    // Without a usable mask, the project name is used (transliterated first when that option is
    // on) and the JPEG quality rises from 80 to 100; "frame" is the last fallback.
    if (baseName.isEmpty()) {
        jpegQuality = 100;
        const QString project = session.projectName();
        baseName = SequenceExporter::safeBaseName(s.translitOn ? TextUtils::transliterate(project)
                                                               : project);
        if (baseName.isEmpty())
            baseName = QStringLiteral("frame");
    }
    // A sequence quality in 1..100 overrides both defaults and also sets WebP; outside that range
    // WebP keeps the writer's default (-1).
    if (s.sequenceQuality >= 1 && s.sequenceQuality <= 100) {
        jpegQuality = s.sequenceQuality;
        webpQuality = s.sequenceQuality;
    }
    m_writer = std::make_unique<SequenceExporter>(destinationDir, baseName, s.exportPicFormat,
                                                  jpegQuality, webpQuality);
    m_writer->setWriteBesideReadOnly(s.writeBesideReadOnly);
    session.setAction(label);
    const int first = s.exportFramesInRangeOnly ? s.rangeStart : 0;
    // Without the range option, 50 frames export indices 0..49; the range bounds are used as they
    // are, both inclusive.
    const int last = s.exportFramesInRangeOnly ? s.rangeEnd : s.framesCount() - 1;
    runFrames(session, first, last, withFont(s.sequenceSettings()));
}

FrameRangeJob::Delivery SequenceExportJob::deliver(JobSession &session, const QImage &image,
                                                   int index)
{
    JobOutcome &outcome = session.jobOutcome();
    const QString dirPath = m_writer->destinationDir();
    const QFileInfo dir(dirPath);
    // Checked before every picture, so a folder removed during the export makes each later frame
    // fail here with its own message.
    if (!dir.isDir() || !dir.isReadable()) {
        session.report(MovaRobotTr::tr("Export: Target dir does not exist or is not readable %1")
                           .arg(dirPath));
        ++outcome.failedWrites;
        m_lastWriteError = MovaRobotTr::tr("the folder does not exist");
        return Delivery::Missed;
    }
    SequenceExporter::Written written;
    if (m_writer->write(image, index, written)) {
        // A successful write beside a read-only file still gives a warning that names both files.
        if (!written.keptBeside.isEmpty())
            session.report(MovaRobotTr::tr("'%1' is read-only and was kept: the picture was "
                                           "written to '%2'")
                               .arg(QDir::toNativeSeparators(written.keptBeside),
                                    QDir::toNativeSeparators(written.path)),
                           Ov::Warning);
        return Delivery::Done;
    }
    qCDebug(lcRobot).noquote() << "Failed to save " << '"' + written.path + '"' << written.error;
    ++outcome.failedWrites;
    m_lastWriteError = written.error;
    // Read-only and refused targets are reported for each picture; other errors reach the user
    // only through the summary, as m_lastWriteError.
    if (written.readOnly || written.refused)
        session.report(written.error);
    outcome.refusedTarget = outcome.refusedTarget || written.refused;
    if (!written.diskFull)
        return Delivery::Missed;
    // Every later picture would fail the same way.
    m_stoppedOnFullDisk = index < m_last;
    return Delivery::Stop;
}

bool SequenceExportJob::goOnWithout(JobSession &session, const QString &path)
{
    session.report(MovaRobotTr::tr("Cannot load") + QLatin1Char(' ') + path + QStringLiteral(". ") +
                   MovaRobotTr::tr("Skipping image"));
    // Returning true keeps the loop going, so an unreadable frame is only reported and skipped.
    return true;
}

void SequenceExportJob::afterLoop(JobSession &session, int current, int delivered)
{
    JobOutcome &outcome = session.jobOutcome();
    // Without any failed write there is no summary, and outcome.failed is left as it was.
    if (outcome.failedWrites == 0)
        return;
    outcome.failed = true;
    session.report(
        MovaRobotTr::tr("%1 of %2 images could not be written to %3: %4")
            .arg(outcome.failedWrites)
            .arg(outcome.failedWrites + delivered)
            .arg(QDir::toNativeSeparators(m_writer->destinationDir()), m_lastWriteError));
    if (m_stoppedOnFullDisk)
        session.report(
            MovaRobotTr::tr("The export stopped at frame %1: the disk is full").arg(current));
}
