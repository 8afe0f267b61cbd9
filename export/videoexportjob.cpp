/*
 * Turns the snapshot's timeline range into one video file through VideoWriter, with the rendered
 * frames streamed into deliver() by runFrames(). run() checks the target folder, the range and the
 * memory budget, opens the writer and then the SoundFeed, and for a GIF drives a palette pass
 * before the film pass. deliver() keeps one pending frame and lengthens its hold while the same
 * picture repeats. flushPending() encodes that frame and then has feedSound() bring the sound up
 * to the video's length. finish() flushes the last pending frame and has the writer commit the
 * file, or aborts the writer when the job failed.
 */
#include "export/videoexportjob.h"

#include "core/trcontexts.h"
#include "export/frameprefetcher.h"
#include "export/outputtarget.h"
#include "export/sequenceexporter.h"
#include "export/soundfeed.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <vector>

VideoExportJob::VideoExportJob(const ExportSnapshot &snapshot) : FrameRangeJob(snapshot) {}

VideoExportJob::~VideoExportJob() = default;

// Needs the writer already open: the feed takes the writer's sound rate and channel count, which
// read 0 before open() and may differ from the 48000 Hz asked for when the encoder takes its
// nearest supported rate.
bool VideoExportJob::openSound(JobSession &session, int first, double fps)
{
    const ExportSnapshot &s = m_snapshot;
    // A sound path of the snapshot's own wins; otherwise the track's file name is joined to the
    // project's contents folder.
    m_soundPath = !s.soundPath.isEmpty() ? s.soundPath : s.contentsDir + s.sound.file;
    m_sound = std::make_unique<SoundFeed>();
    QString why;
    if (!m_sound->open(m_soundPath, s.sound, first, fps, m_writer.audioRate(),
                       m_writer.audioChannels(), &why)) {
        session.fail(MovaRobotTr::tr("The video was not made: its sound file '%1' cannot be read "
                                     "(%2). Replace the sound or remove it to export without it")
                         .arg(QDir::toNativeSeparators(m_soundPath), why));
        return false;
    }
    return true;
}

// Pulls from the SoundFeed exactly the sample frames that cover the frame periods written so far,
// so the sound never runs ahead of the picture; m_soundFed carries the count from call to call.
bool VideoExportJob::feedSound(JobSession &session)
{
    if (!m_sound)
        return true;
    // Example: at a rate of 25/1 and 48000 Hz, 10 periods written give 10 * 48000 / 25 = 19200
    // sample frames.
    const qint64 end = m_writer.audioFramesFor(m_writer.periodsWritten());
    const int channels = m_writer.audioChannels();
    constexpr qint64 Piece = 8192;
    std::vector<float> samples;
    while (m_soundFed < end) {
        // At most 8192 sample frames a piece keep the buffer small: 19200 frames go as 8192, 8192
        // and 2816.
        const qint64 n = std::min(Piece, end - m_soundFed);
        samples.resize(size_t(n * channels));
        QString why;
        if (!m_sound->read(samples.data(), n, &why)) {
            session.fail(MovaRobotTr::tr("The video was not made: its sound file '%1' cannot be "
                                         "read (%2). Replace the sound or remove it to export "
                                         "without it")
                             .arg(QDir::toNativeSeparators(m_soundPath), why));
            return false;
        }
        if (!m_writer.addAudio(samples.data(), n)) {
            session.fail(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                         m_writer.errorString());
            return false;
        }
        m_soundFed += n;
        // The writer counts the samples it turned into silence; the warning is given once per job,
        // on the first piece after any were counted.
        if (m_writer.samplesCleaned() > 0 && !m_saidCleaned) {
            m_saidCleaned = true;
            session.report(MovaRobotTr::tr("The sound file '%1' holds samples that are not "
                                           "numbers: they are played as silence in the film")
                               .arg(QDir::toNativeSeparators(m_soundPath)),
                           Ov::Warning);
        }
    }
    return true;
}

// The snapshot's own output path is taken as it is; otherwise the name comes from the render file
// name, then the project name, then "movie", placed in the contents folder's "video/" with the
// codec preset's suffix.
QString VideoExportJob::targetPath(const ExportSnapshot &s, const QString &contentsDir,
                                   const QString &projectName)
{
    if (!s.videoOutputPath.isEmpty())
        return s.videoOutputPath;
    QString name = SequenceExporter::safeBaseName(s.renderFileName);
    if (name.isEmpty())
        name = SequenceExporter::safeBaseName(projectName);
    if (name.isEmpty())
        name = QStringLiteral("movie");
    return contentsDir + QStringLiteral("video/") + name + QLatin1Char('.') +
           QLatin1String(VideoFormat::preset(VideoFormat::Codec(s.videoCodec)).suffix);
}

void VideoExportJob::run(JobSession &session)
{
    const ExportSnapshot &s = m_snapshot;
    const VideoFormat::Codec codec = VideoFormat::Codec(s.videoCodec);
    // The range is clamped to the frames that exist; a range wholly outside them leaves first
    // above last, which fails below after the progress was started with a count of 0 and the
    // folder was made.
    const int first = std::max(0, s.rangeStart);
    const int last = std::min(s.rangeEnd, s.framesCount() - 1);
    session.start(Ov::ExportVideo, std::max(0, last - first + 1),
                  RobotJob::label(Ov::ExportVideo) + QStringLiteral(" [ ") +
                      VideoFormat::title(codec) + QStringLiteral(" ]"));
    m_target = targetPath(s, session.contentsDir(), session.projectName());
    const QString dir = QFileInfo(m_target).absolutePath() + QLatin1Char('/');
    if (const QString refusal = s.cleanedFolderRefusal(dir); !refusal.isEmpty()) {
        session.fail(refusal);
        return;
    }
    if (!QDir().mkpath(dir)) {
        session.fail(
            MovaRobotTr::tr("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(dir)));
        return;
    }
    if (first > last) {
        session.fail(MovaRobotTr::tr("There is no frame to export in the range"));
        return;
    }
    // A refused target also marks the outcome. A read-only target is kept: the job fails unless
    // the snapshot allows writing beside it, under a name made from the current time, with a
    // warning.
    if (const OutputTarget target = OutputTarget::inspect(m_target); target.refused()) {
        session.jobOutcome().refusedTarget = true;
        session.fail(target.refusal());
        return;
    } else if (target.kind() == OutputTarget::Kind::ReadOnly) {
        if (!s.writeBesideReadOnly) {
            session.fail(target.refusal());
            return;
        }
        const QString kept = m_target;
        m_target = OutputTarget::besideName(m_target, QDateTime::currentDateTime());
        session.report(MovaRobotTr::tr("'%1' is read-only and was kept: the video is written to "
                                       "'%2'")
                           .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(m_target)),
                       Ov::Warning);
    }
    ExportPolicy::Settings settings = s.renderSettings();
    // The snapshot's video rate wins when it is positive, else the model's rate; the writer gets
    // it as an exact fraction from rateFor().
    const double fps = s.videoFps > 0 ? s.videoFps : s.modelFps;
    settings.fps = fps;
    if (s.videoSize.isValid() && !s.videoSize.isEmpty()) {
        // A size of its own: the crop area scaled to it.
        settings.policy = Ov::ExportPolicyCroppedAndResized;
        settings.target = s.videoSize;
    }
    VideoWriter::Options options;
    options.codec = codec;
    // Unless the policy scales to a target size, frames are encoded at the crop area's size.
    options.size =
        settings.policy == Ov::ExportPolicyCroppedAndResized ? settings.target : settings.crop;
    options.rate = VideoFormat::rateFor(fps);
    options.quality = s.videoQuality;
    options.loopCount = s.videoLoopCount;
    options.yieldToInterface = s.videoYieldsToInterface;
    // rateFor() gives an invalid rate for zero, negative, non-finite or above-1000 values and for
    // any that round to zero hundredths.
    if (!options.rate.valid()) {
        session.fail(MovaRobotTr::tr("FPS is too low"));
        return;
    }
    // The frames in flight share the budget the other exports keep to: what cannot fit is
    // refused now, not after the machine has started swapping.
    options.memoryBudget = FramePrefetcher::MemoryBudget - firstFrameBytes(first, last, settings);
    // With a budget B and a first frame of F bytes, the writer's estimate is made within B - F,
    // and the total checked is F plus that estimate.
    const qint64 needed = FramePrefetcher::MemoryBudget - options.memoryBudget +
                          VideoWriter::memoryNeeded(codec, options.size, options.memoryBudget);
    if (needed > FramePrefetcher::MemoryBudget) {
        // Megabytes are rounded up: 1572864 bytes give (1572864 + 1048575) >> 20 = 2.
        session.fail(MovaRobotTr::tr("The video was not made: frames of %1 x %2 need about %3 MB "
                                     "of memory in %4, more than the %5 MB an export may use. "
                                     "Export it at a smaller size")
                         .arg(options.size.width())
                         .arg(options.size.height())
                         .arg((needed + (1 << 20) - 1) >> 20)
                         .arg(VideoFormat::title(codec))
                         .arg(FramePrefetcher::MemoryBudget >> 20));
        return;
    }
    // The track is dropped when the codec's preset has no sound encoder, as for GIF; the Info
    // message further down says so.
    const bool withSound = !s.sound.isEmpty() && VideoFormat::preset(codec).audioEncoder;
    if (withSound) {
        // The writer clamps the channels to 1 or 2 and may open the encoder at another rate.
        options.audio.sampleRate = 48000;
        options.audio.channels = 2;
    }
    if (!m_writer.open(m_target, options)) {
        session.fail(m_writer.errorString());
        return;
    }
    // The sound starts where the range's first frame sits on the sound track, at the film's
    // rate, and then plays on unbroken for as long as the video lasts: the video is the sum of
    // its frames' holds, and frames left out (hidden, no picture) take no time in it, so the
    // sound does not jump over their places either.
    if (withSound && !openSound(session, first, fps)) {
        // The writer is already open here, so its temporary file is dropped rather than left
        // behind.
        m_writer.abort();
        return;
    }
    if (codec == VideoFormat::Gif && fps > 50)
        session.report(MovaRobotTr::tr("Web browsers hold a GIF frame shorter than two "
                                       "hundredths of a second for a tenth: above 50 frames a "
                                       "second this GIF plays slower there than in the program"),
                       Ov::Info);
    if (!s.sound.isEmpty() && !withSound)
        session.report(MovaRobotTr::tr("%1 carries no sound: the film is made without its sound "
                                       "track")
                           .arg(VideoFormat::title(codec)),
                       Ov::Info);
    if (m_writer.wantsPalettePass()) {
        // GIF: a first pass over the frames for the palette's colours, then the film.
        m_pass = Pass::Palette;
        session.setAction(MovaRobotTr::tr("Making the GIF palette"));
        runFrames(session, first, last, withFont(settings));
        m_pass = Pass::Film;
        m_paletteIndex = -1;
        // A palette pass that failed or was stopped ends the run before any film frame is encoded.
        if (!session.jobOutcome().succeeded())
            return;
        if (!m_writer.endPalettePass()) {
            session.fail(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                         m_writer.errorString());
            return;
        }
        session.setAction(RobotJob::label(Ov::ExportVideo) + QStringLiteral(" [ ") +
                          VideoFormat::title(codec) + QStringLiteral(" ]"));
        // Progress starts again from 0 because the film pass walks the same range once more.
        session.setProgress(0);
    }
    // Encoding lags one frame behind: deliver() keeps the latest picture pending, so the range's
    // last picture is written only by finish().
    runFrames(session, first, last, withFont(settings));
}

qint64 VideoExportJob::firstFrameBytes(int first, int last,
                                       const ExportPolicy::Settings &settings) const
{
    // Returns the size for the first frame of the range that is not skipped, or 0 when every one
    // is skipped.
    for (int i = first; i <= last; ++i) {
        if (skipped(i))
            continue;
        const ExportSnapshot::Frame &f = m_snapshot.frames.at(i);
        return FramePrefetcher::frameBytes({{i, 0, m_snapshot.capturedDir + f.capFull, f.mirrored}},
                                           settings);
    }
    return 0;
}

// Film pass without timecode: pictures A, A, B arrive; the second A raises the hold to 2, then B
// flushes A with hold 2 and becomes pending itself. Frames count as a repeat when they name the
// same captured file with the same mirroring.
FrameRangeJob::Delivery VideoExportJob::deliver(JobSession &session, const QImage &image, int index)
{
    // A picture shown again at once is the same frame held longer; a timecode makes every
    // frame its own.
    const ExportSnapshot::Frame &f = m_snapshot.frames.at(index);
    if (m_pass == Pass::Palette) {
        // In the palette pass a repeat is skipped, compared with the last frame counted for the
        // palette rather than with a pending one.
        if (m_paletteIndex >= 0 && !m_snapshot.renderTimecode) {
            const ExportSnapshot::Frame &p = m_snapshot.frames.at(m_paletteIndex);
            if (p.capFull == f.capFull && p.mirrored == f.mirrored)
                return Delivery::Done;
        }
        m_paletteIndex = index;
        if (m_writer.addPaletteFrame(image))
            return Delivery::Done;
        session.fail(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                     m_writer.errorString());
        return Delivery::Stop;
    }
    if (m_pendingIndex >= 0 && !m_snapshot.renderTimecode) {
        const ExportSnapshot::Frame &p = m_snapshot.frames.at(m_pendingIndex);
        if (p.capFull == f.capFull && p.mirrored == f.mirrored) {
            ++m_pendingHold;
            return Delivery::Done;
        }
    }
    // A failed flush has already failed the session, so the frame walk is told to stop.
    if (!flushPending(session))
        return Delivery::Stop;
    m_pending = image;
    m_pendingHold = 1;
    m_pendingIndex = index;
    return Delivery::Done;
}

bool VideoExportJob::flushPending(JobSession &session)
{
    // Nothing pending, as before the first frame or right after a flush, counts as success.
    if (m_pendingIndex < 0)
        return true;
    // The pending state is cleared whatever the result, so a failed frame is never flushed a
    // second time.
    const bool ok = m_writer.addFrame(m_pending, m_pendingHold);
    m_pending = QImage();
    m_pendingIndex = -1;
    m_pendingHold = 0;
    if (!ok)
        session.fail(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                     m_writer.errorString());
    // Sound is fed only after the writer's period count has grown by this frame's hold; a frame
    // that failed skips it.
    return ok && feedSound(session);
}

bool VideoExportJob::goOnWithout(JobSession &session, const QString &path)
{
    // A film without one of its frames is not the film: the export stops and an earlier file
    // of that name stays.
    session.report(MovaRobotTr::tr("Cannot load") + QLatin1Char(' ') + path);
    // With the session failed, finish() aborts the writer, so no partial film takes the target's
    // place.
    session.fail(MovaRobotTr::tr("The video was not made: a frame's picture cannot be read"));
    return false;
}

QString VideoExportJob::finish(JobSession &session)
{
    // The writer is not open when it never opened or dropped itself on a failure, so there is no
    // file to keep.
    if (!m_writer.isOpen())
        return {};
    JobOutcome &outcome = session.jobOutcome();
    // The last pending frame with its hold, and the sound up to its end, go in only for a run
    // still succeeding; that flush may itself fail the outcome, which the next check catches.
    if (outcome.succeeded())
        flushPending(session);
    if (!outcome.succeeded()) {
        m_writer.abort();
        return {};
    }
    // The writer's finish() brings the sound to the video's length and commits the file; a failure
    // there is set on the outcome directly.
    if (!m_writer.finish()) {
        outcome.failed = true;
        session.report(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                       m_writer.errorString());
        return {};
    }
    // This may be the sibling name chosen for a read-only target.
    return m_target;
}
