/*
 * Moves project settings between ProjectFile's data and the live objects through Qt's property
 * system: each entry of ProjectFile::fields() names an owner, a property and a member of
 * ProjectFile::Settings. collectSettings reads properties into the struct, and applySettings and
 * applyProjectInfo write members back as properties. Owners that are null, properties a class
 * lacks and read-only properties are skipped. The animation and post-processing attributes travel
 * separately as string pairs, and appendFrames turns stored frame records into the maps the frames
 * model appends.
 */
#include "app/projectbinding.h"

#include "core/textutils.h"
#include "project/projectlayout.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"

#include <QMetaProperty>

namespace ProjectBinding
{

namespace
{

// Maps a field's owner to one of the three objects; an unknown owner, or a null window, gives
// nullptr, which every caller treats as a skip.
struct Owners
{
    WebcamGlobal *global;
    FramesModel *frames;
    QObject *window;

    QObject *of(ProjectFile::Owner o) const
    {
        switch (o) {
        case ProjectFile::Owner::Global: return global;
        case ProjectFile::Owner::Frames: return frames;
        case ProjectFile::Owner::Window: return window;
        default: return nullptr;
        }
    }
};

// Each entry becomes a key and string pair, in QVariantMap's key-sorted order.
ProjectFile::Attributes toAttributes(const QVariantMap &map)
{
    ProjectFile::Attributes out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append({it.key(), it.value().toString()});
    return out;
}

void applyField(const Owners &owners, const ProjectFile::Field &f, const ProjectFile::Settings &s)
{
    QObject *o = owners.of(f.owner);
    if (!o || !f.property)
        return;
    // A name the owner's class does not declare is skipped: setProperty would otherwise create a
    // dynamic property under that name.
    const int index = o->metaObject()->indexOfProperty(f.property);
    if (index < 0)
        return;
    const QMetaProperty mp = o->metaObject()->property(index);
    if (!mp.isWritable())
        return;
    // Whatever the member's type, its value is read from s and wrapped in a QVariant.
    QVariant value =
        std::visit([&](auto member) { return QVariant::fromValue(s.*member); }, f.member);
    // A numeric value bound to a bool property becomes true when non-zero: 2 gives true, 0 gives
    // false.
    if (mp.metaType().id() == QMetaType::Bool)
        value = value.toInt() != 0;
    // The background scale is a factor (0.1 .. 3); files written by the percent slider hold
    // 1 .. 300, which the factor's clamp would turn into 3 for the default 100.
    if (qstrcmp(f.property, "backgroundPreviewScale") == 0 && value.toDouble() > 3.0)
        value = value.toDouble() / 100.0;
    o->setProperty(f.property, value);
}

} // namespace

void collectSettings(ProjectFile::Settings &s, WebcamGlobal *global, FramesModel *frames,
                     QObject *window)
{
    const Owners owners{global, frames, window};
    // A field whose owner is null, or whose property reads as invalid, keeps the value already in
    // s.
    for (const ProjectFile::Field &f : ProjectFile::fields()) {
        QObject *o = owners.of(f.owner);
        if (!o || !f.property)
            continue;
        const QVariant v = o->property(f.property);
        if (!v.isValid())
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                // The member's type, chosen at compile time, picks the conversion; any type other
                // than int, double or QColor is assigned from toString.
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
    // The prefix is cleaned here and again in applySettings, so saved and loaded names pass the
    // same filter.
    s.frameNamePrefix = TextUtils::cleanStr(s.frameNamePrefix, true, true);
    // These values are read from global directly, not through the field table, so global must be
    // non-null here, unlike window.
    s.animationSettings = toAttributes(global->property("webpSettings").toMap());
    s.filters = toAttributes(global->property("postProcessSettings").toMap());
    s.filtersEnabled = global->property("postProcessing").toInt();
}

void applySettings(const ProjectFile::Document &doc, WebcamGlobal *global, FramesModel *frames,
                   QObject *window)
{
    const Owners owners{global, frames, window};
    // A local copy, so the prefix can be cleaned without touching doc.
    ProjectFile::Settings s = doc.settings;
    s.frameNamePrefix = TextUtils::cleanStr(s.frameNamePrefix, true, true);
    for (const ProjectFile::Field &f : ProjectFile::fields()) {
        // Fields of a section the file lacked are skipped, so their properties keep the values the
        // objects already hold.
        if (!doc.hasRenderVideoSettings && QByteArray(f.element) == "RenderVideoSettings")
            continue;
        if (!doc.hasFrameSettings && QByteArray(f.element) == "FrameSettings")
            continue;
        if (QByteArray(f.attribute) == "backgroundImage") {
            // Only a name inside the background folder; nothing is copied from elsewhere.
            global->setBackgroundImageFromProject(s.backgroundImage);
            continue;
        }
        applyField(owners, f, s);
    }
    // Attribute pairs are applied after the fields, one setter call per pair, followed by the
    // enabled flag.
    for (const auto &a : s.animationSettings)
        global->setWebpSetting(a.first, a.second);
    for (const auto &a : s.filters)
        global->setPostProcessSetting(a.first, a.second);
    global->setPostProcessing(s.filtersEnabled);
}

void applyProjectInfo(const ProjectFile::Settings &s, WebcamGlobal *global, FramesModel *frames,
                      QObject *window)
{
    const Owners owners{global, frames, window};
    // Only ProjectInfo fields are applied, through the same checks as applySettings.
    for (const ProjectFile::Field &f : ProjectFile::fields())
        if (QByteArray(f.element) == "ProjectInfo")
            applyField(owners, f, s);
}

QString animationName(const QString &stored, const QString &projectPath)
{
    // Every project used to be written with the built-in "videotest"; that one is not the
    // user's choice either.
    const QString trimmed = stored.trimmed();
    // A stored name is kept unless it is blank or the built-in one, and is returned untrimmed:
    // "walk" stays "walk", while "" or " videotest " yields the cleaned base name of projectPath.
    if (!trimmed.isEmpty() && trimmed != QLatin1String("videotest"))
        return stored;
    const QString own = TextUtils::cleanStr(ProjectLayout::baseName(projectPath), true);
    // If cleaning leaves nothing, the stored value comes back, even when it was blank or
    // "videotest".
    return own.isEmpty() ? stored : own;
}

void appendFrames(FramesModel *model, const QList<ProjectFile::Frame> &frames, int from, int to)
{
    // from and to form a half-open range over frames; to must not exceed frames.size(), since at()
    // is used.
    for (int i = from; i < to; ++i) {
        const ProjectFile::Frame &f = frames.at(i);
        // The mirrored and hidden integers become bools; static and phase are passed on as stored.
        const QVariantMap map{{QStringLiteral("capFull"), f.capFull},
                              {QStringLiteral("capTumb"), f.capTumb},
                              {QStringLiteral("refFull"), f.refFull},
                              {QStringLiteral("refTumb"), f.refTumb},
                              {QStringLiteral("mirrored"), f.mirrored != 0},
                              {QStringLiteral("static"), f.staticState},
                              {QStringLiteral("hidden"), f.hidden != 0},
                              {QStringLiteral("phase"), f.phase}};
        // Each frame is placed at the current row count, the end, so the range keeps its order
        // after the frames already in the model.
        model->appendFrame(map, false, model->rowCount(), false);
    }
}

} // namespace ProjectBinding
