/*
 * Copies what an export reads from the frames model and the global settings into one
 * ExportSnapshot value. It also derives the per-frame settings for the sequence export and for the
 * animation render from that value. The copy is made once, in take, and both settings methods read
 * only its fields. cleanedFolderRefusal keeps output out of the project's cleaned picture folders.
 */
#include "export/exportsnapshot.h"

#include "core/trcontexts.h"

#include "model/framesmodel.h"
#include "model/videoeffecttext.h"
#include "model/webcamglobal.h"
#include "project/projectlayout.h"

#include <QDir>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSnapshot, "zv.export.snapshot")

namespace
{

// Options of the current video effect an encoder that applies effects itself would take. The
// WebP writer ignores the description; encoders of other editions read it.
QString effectsDescriptionFor(WebcamGlobal &global)
{
    using Bound = VideoEffectText::Bound;
    // Only the effect's name chooses the options. An effect without an entry below gives an empty
    // description.
    const QString name = VideoEffectText::split(global.videoEffectsString()).name;
    QList<Bound> bounds;
    if (name == QLatin1String("chromakey") || name == QLatin1String("colorkey") ||
        name == QLatin1String("chromahold") || name == QLatin1String("colorize")) {
        bounds = {{QStringLiteral("similarity"), {}, {}, 0, 100, 0.01, 1.0, 1.0},
                  {QStringLiteral("blend"), {}, {}, 0, 100, 0.0, 1.0, 1.0},
                  {QStringLiteral("color"), QStringLiteral("0x"), {}, 0, 0, 0, 0, 0}};
    } else if (name == QLatin1String("cas")) {
        bounds = {{QStringLiteral("strength"), {}, {}, 0, 100, 0.0, 1.0, 1.0}};
    } else if (name == QLatin1String("bilateral")) {
        bounds = {{QStringLiteral("sigmaS"), {}, {}, 0, 100, 0.0, 10.0, 1.0},
                  {QStringLiteral("sigmaR"), {}, {}, 0, 100, 0.0, 1.0, 1.0}};
    } else {
        return {};
    }
    const QString description = global.boundEffectValue(name, bounds);
    qCDebug(lcSnapshot).noquote() << "Filter to be passed to the renderer:" << description;
    return description;
}

} // namespace

ExportSnapshot ExportSnapshot::take(WebcamGlobal &global, const FramesModel &model,
                                    const QString &contentsDir, const QString &capturedDir,
                                    const QString &projectName)
{
    ExportSnapshot s;
    s.contentsDir = contentsDir;
    s.capturedDir = capturedDir;
    s.projectName = projectName;
    const int n = model.framesCount();
    s.frames.reserve(n);
    // There is one entry per model position, so snapshot indices match timeline indices.
    for (int i = 0; i < n; ++i) {
        const FrameRecord *r = model.frameAt(i);
        // A missing record becomes an empty Frame, with no picture; distinctFrames skips such
        // entries.
        if (!r) {
            s.frames.append(Frame{});
            continue;
        }
        s.frames.append(Frame{r->capFull, r->hidden, r->mirrored});
    }
    s.modelFps = model.timelineFps();
    s.rangeStart = model.timelineRangeStart();
    s.rangeEnd = model.timelineRangeEnd();
    s.rangeSize = model.timelineRangeSize();

    s.exportPath = global.exportPath();
    s.exportFramesInRangeOnly = global.exportFramesInRangeOnly();
    s.useFrameNameMask = global.useFrameNameMask();
    s.frameNameMask = global.frameNameMask();
    s.translitOn = global.translitOn();
    s.exportPicFormat = global.exportPicFormat();
    s.sequenceExportSize = global.sequenceExportSize();
    // int() drops any fraction, so 29.97 becomes 29. The sequence timecode counts with this whole
    // number, while the render keeps modelFps unchanged.
    s.globalFps = int(global.timelineFps());
    s.movieScene = global.movieScene();
    s.movieLayer = global.movieLayer();
    s.renderTimecode = global.renderTimecode();
    s.videoExportPolicy = global.videoExportPolicy();
    s.cropSize = QSize(global.cropAreaW(), global.cropAreaH());
    s.postProcessSettings = global.postProcessSettings();
    s.postProcessing = global.postProcessing();
    s.ramPreviewHeight = global.ramPreviewHeight();
    s.renderFormatNameStr = global.renderFormatNameStr();
    s.exportSize = global.exportSize();
    s.renderBitrate = global.renderBitrate();
    s.renderQmax = global.renderQmax();
    s.renderFileName = global.renderFileName();
    s.videoRenderSettsStr = global.videoRenderSettsStr();
    s.applyPostProcessEffects = global.applyPostProcessEffects();
    // The description is built now from the current effect, so it belongs to the snapshot like
    // every other field.
    s.effectsDescription = effectsDescriptionFor(global);
    s.webpSettings = global.webpSettings();
    return s;
}

namespace
{

// What both exports share; the output size and the timecode's rate differ.
ExportPolicy::Settings commonSettings(const ExportSnapshot &s)
{
    // The output size, the timecode rate and the font are left for the callers to set.
    ExportPolicy::Settings settings;
    settings.policy = s.videoExportPolicy;
    settings.crop = s.cropSize;
    settings.timecode = s.renderTimecode;
    settings.scene = s.movieScene;
    settings.layer = s.movieLayer;
    settings.postProcessing = s.postProcessing;
    settings.postProcessSettings = s.postProcessSettings;
    settings.ramPreviewHeight = s.ramPreviewHeight;
    settings.backgroundDir = s.backgroundDir;
    return settings;
}

} // namespace

ExportPolicy::Settings ExportSnapshot::sequenceSettings() const
{
    ExportPolicy::Settings settings = commonSettings(*this);
    // The sequence export uses its own size and the whole-number global rate.
    settings.target = sequenceExportSize;
    settings.fps = globalFps;
    return settings;
}

ExportPolicy::Settings ExportSnapshot::renderSettings() const
{
    ExportPolicy::Settings settings = commonSettings(*this);
    // The render uses the export size and the model's timeline rate, matching the rate its encoder
    // is given.
    settings.target = exportSize;
    settings.fps = modelFps;
    return settings;
}

QString ExportSnapshot::cleanedFolderRefusal(const QString &dir) const
{
    // The first cleaned folder that is dir or contains it gives the refusal. Empty entries are
    // skipped, and no match returns an empty string.
    for (const QString &cleaned : cleanedDirs) {
        if (!cleaned.isEmpty() && ProjectLayout::isSameOrInside(dir, cleaned))
            return MovaRobotTr::tr(
                       "%1 is inside the project's picture folders, where saving with cleanup "
                       "removes every file the project does not use: choose another folder")
                .arg(QDir::toNativeSeparators(dir));
    }
    return {};
}
