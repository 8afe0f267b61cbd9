/*
 * Runs the animation render from a snapshot. run checks the output folder, frame size, rate and
 * bitrate, sets up the encoder and asks whether the file can hold the range, then hands the frames
 * to runFrames. deliver passes each prepared picture to the encoder, goOnWithout stops on an
 * unreadable frame, and finish either writes the file or aborts. The encoder made in the
 * constructor is the state they share; finish moves it out, so it is finished or aborted at most
 * once.
 */
#include "export/animationrenderjob.h"

#include "export/outputtarget.h"

#include "core/trcontexts.h"
#include "export/animationexporter.h"
#include "export/sequenceexporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

AnimationRenderJob::AnimationRenderJob(const ExportSnapshot &snapshot,
                                       const EncoderFactory &factory)
    : FrameRangeJob(snapshot)
{
    // The name is compared in lower case, so "WebP" also gets an encoder. Any other name, or a
    // factory that returns null, leaves m_encoder empty, and run then fails with "No Encoder".
    const QString format = snapshot.renderFormatNameStr.toLower();
    if (format == QLatin1String("webp"))
        m_encoder = factory ? factory(format) : std::make_shared<AnimationExporter>();
}

AnimationRenderJob::~AnimationRenderJob() = default;

void AnimationRenderJob::run(JobSession &session)
{
    const ExportSnapshot &s = m_snapshot;
    // The range may run backwards, so the distance is taken as absolute. The progress total counts
    // both ends: 10..14 gives 5 steps.
    const int span = std::abs(s.rangeEnd - s.rangeStart);
    QString label = RobotJob::label(Ov::RenderVideo);
    if (!s.videoRenderSettsStr.isEmpty())
        label += QStringLiteral(" [ ") + s.videoRenderSettsStr + QStringLiteral(" ]");
    session.start(Ov::RenderVideo, span + 1, label);

    bool ok = true;
    // The base name falls back from the render file name to the project name and then to "movie".
    QString fileName = SequenceExporter::safeBaseName(s.renderFileName);
    if (fileName.isEmpty())
        fileName = SequenceExporter::safeBaseName(session.projectName());
    if (fileName.isEmpty())
        fileName = QStringLiteral("movie");
    QString targetDir;
    // An explicit output path is kept as given, without extension, and its folder becomes the
    // target. Otherwise the file goes into the project's video folder, named after the base name.
    if (!s.renderOutputPath.isEmpty()) {
        m_outputPath = s.renderOutputPath;
        targetDir = QFileInfo(m_outputPath).absolutePath() + QLatin1Char('/');
    } else {
        targetDir = session.contentsDir() + QStringLiteral("video") + QLatin1Char('/');
        m_outputPath = targetDir + fileName;
    }
    // This is checked before mkpath, so a refused folder is never created.
    if (const QString refusal = s.cleanedFolderRefusal(targetDir); !refusal.isEmpty()) {
        session.fail(refusal);
        return;
    }
    // From here the checks only collect failures, so every problem is reported before the single
    // return below.
    if (!QDir().mkpath(targetDir)) {
        session.fail(MovaRobotTr::tr("Cannot create the folder '%1'").arg(targetDir));
        ok = false;
    }
    // The minimum applies to the crop size even when frames come out at the export size.
    if (s.cropSize.width() < 320 || s.cropSize.height() < 280) {
        session.fail(
            MovaRobotTr::tr("Frame size: %1x%2").arg(s.cropSize.width()).arg(s.cropSize.height()));
        session.fail(MovaRobotTr::tr("Minimum frame size is %1x%2").arg(320).arg(280));
        ok = false;
    }
    if (!(s.modelFps > 0)) {
        session.fail(MovaRobotTr::tr("FPS is too low"));
        ok = false;
    }
    if (s.renderBitrate < 1000) {
        session.fail(MovaRobotTr::tr("Bitrate is too low"));
        ok = false;
    }
    if (!ok)
        return;
    if (!m_encoder) {
        session.fail(MovaRobotTr::tr("No Encoder"));
        return;
    }
    const QSize frameSize =
        s.videoExportPolicy == Ov::ExportPolicyCroppedAndResized ? s.exportSize : s.cropSize;
    if (s.renderFormatNameStr.toLower() == QLatin1String("webp"))
        m_encoder->setSettings(s.webpSettings);
    const QString target = m_outputPath + QStringLiteral(".webp");
    // A read-only target is refused here unless the snapshot allows writing beside it; init then
    // chooses another name.
    if (!s.writeBesideReadOnly &&
        OutputTarget::inspect(target).kind() == OutputTarget::Kind::ReadOnly) {
        session.fail(OutputTarget::inspect(target).refusal());
        return;
    }
    const QVariantMap result = m_encoder->init(
        m_outputPath, frameSize.width(), frameSize.height(), s.renderQmax, s.modelFps,
        s.renderFormatNameStr, s.applyPostProcessEffects, s.effectsDescription, span);
    // A "file" other than target.webp means the writer chose a second name beside a read-only
    // file. The user is told here, once.
    if (const QString written = result.value(QStringLiteral("file")).toString();
        !written.isEmpty() && QFileInfo(written) != QFileInfo(target))
        session.report(
            MovaRobotTr::tr("'%1' is read-only and was kept: the animation is "
                            "written to '%2'")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(written)),
            Ov::Warning);
    if (!m_encoder->isReady())
        session.fail(MovaRobotTr::tr("Error initializing"));
    const QVariant okValue = result.value(QStringLiteral("ok"));
    // Only a bool true counts as success. A missing or non-bool "ok" falls through to the final
    // "Error initializing".
    if (okValue.metaType().id() == QMetaType::Bool && okValue.toBool()) {
        // A range outside the frame list encodes nothing and returns without a failure.
        if (s.rangeStart >= 0 && s.rangeStart <= s.rangeEnd && s.rangeEnd < s.framesCount()) {
            // Refused before any frame is encoded: an animation its file cannot hold would
            // only fail at the end, after the whole encoding, with everything in memory.
            QString why;
            if (!m_encoder->canHold(distinctFrames(s.rangeStart, s.rangeEnd), &why)) {
                session.fail(MovaRobotTr::tr("Cannot make this animation: %1").arg(why));
                return;
            }
            runFrames(session, s.rangeStart, s.rangeEnd, withFont(s.renderSettings()));
        }
        return;
    }
    if (okValue.metaType().id() == QMetaType::Bool) {
        const QVariant reason = result.value(QStringLiteral("reason"));
        if (reason.metaType().id() == QMetaType::QString)
            session.fail(MovaRobotTr::tr("Encoder error") + QStringLiteral(": ") +
                         reason.toString());
        else
            session.fail(MovaRobotTr::tr("Got an error from encoder, but with no reason"));
    } else {
        session.fail(MovaRobotTr::tr("Error initializing"));
    }
}

FrameRangeJob::Delivery AnimationRenderJob::deliver(JobSession &session, const QImage &image,
                                                    int index)
{
    // Frames are appended in delivery order. A negative result ends the render, and 0 or more
    // continues it.
    Q_UNUSED(index)
    if (m_encoder->encodeImage(image) >= 0)
        return Delivery::Done;
    // A failure, not an interruption: the reason goes with it.
    const QString why = m_encoder->errorString();
    session.fail(why.isEmpty()
                     ? MovaRobotTr::tr("Error creating video")
                     : MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") + why);
    // Stop ends the frame loop. The failure recorded above makes finish abort instead of writing.
    return Delivery::Stop;
}

bool AnimationRenderJob::goOnWithout(JobSession &session, const QString &path)
{
    // An animation without one of its frames is not the animation: the render stops and an
    // earlier file of that name stays.
    session.report(MovaRobotTr::tr("Cannot load") + QLatin1Char(' ') + path);
    session.fail(MovaRobotTr::tr("The animation was not made: a frame's picture cannot be read"));
    // False tells the frame loop not to skip the frame, so the render ends here.
    return false;
}

QString AnimationRenderJob::finish(JobSession &session)
{
    if (!m_encoder)
        return {};
    // Moving the pointer out empties m_encoder, so a second finish returns at once and this job's
    // reference goes when the call ends.
    const std::shared_ptr<EncoderBase> encoder = std::move(m_encoder);
    JobOutcome &outcome = session.jobOutcome();
    if (!outcome.succeeded()) {
        // An interrupted or failed render, or one that missed a frame, leaves the previous
        // file as it was.
        encoder->abort();
        return {};
    }
    const QString result = encoder->finish();
    // An empty path after frames were written is an encoder failure and marks the outcome failed.
    // With none written there was nothing to encode, which is only a warning.
    if (result.isEmpty() && outcome.written > 0) {
        outcome.failed = true;
        session.report(MovaRobotTr::tr("Error creating video") + QStringLiteral(": ") +
                       encoder->errorString());
    } else if (result.isEmpty()) {
        session.report(MovaRobotTr::tr("No frame was rendered"), Ov::Warning);
    }
    // A read-only file kept was said when the writer chose the second name, once.
    return result;
}

int AnimationRenderJob::distinctFrames(int first, int last) const
{
    // The animation encoder merges a frame into the one before when they are the same
    // picture, as a frame shown twice is; a timecode makes every frame different.
    const ExportSnapshot &s = m_snapshot;
    // Pictures are keyed by path and mirroring, since a mirrored copy encodes differently. A, A, B
    // with the same mirroring counts 2, or 3 with a timecode.
    QSet<QPair<QString, bool>> pictures;
    int frames = 0;
    // The bounds are clamped to the frame list, so a bad range counts only existing positions.
    for (int i = std::max(0, first); i <= last && i < s.framesCount(); ++i) {
        const ExportSnapshot::Frame &f = s.frames.at(i);
        // Hidden frames and positions without a picture are not rendered, so they are not counted.
        if (f.capFull.isEmpty() || f.hidden)
            continue;
        ++frames;
        pictures.insert({f.capFull, f.mirrored});
    }
    return s.renderTimecode ? frames : int(pictures.size());
}
