/*
 * Reads and writes the project XML file: reading fills a Document from the root's children, and
 * serialize and save write it back in a fixed order. Plain settings go through one field table
 * that ties element and attribute names to Settings members, with range checks on reading. Path,
 * SoundTrack and CameraSettings are first captured whole as XmlNode trees; their typed content is
 * then taken out and the rest is kept, so attributes, children and elements this code does not
 * know are written back as they were read. Frames are written last, which lets a settings-only
 * read stop at the first Frame. A refused value does not fail the read: the member keeps its prior
 * or default value, sometimes with a warning in doc.warnings.
 */
#include "project/projectfile.h"

#include "core/fileutils.h"
#include "core/ov.h"
#include "core/textutils.h"
#include "core/trcontexts.h"
#include "project/projectlayout.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

// Log category for messages that do not go to the user's warning list, such as keys left out while
// serializing.
Q_LOGGING_CATEGORY(lcProjectFile, "zv.project.file")

namespace ProjectFile {

namespace {
using S = Settings;
// 1 << 20 is 1048576, the upper bound (and, negated, the lower bound) for most size, step and
// shift fields, so a value outside it is rejected on reading rather than clamped.
constexpr int Big = 1 << 20;

// Element names used both as keys in the field table and as the names written; reading compares
// against these strings, so they must match the file exactly.
const char *const Background = "BackgroundSettings";
const char *const Effects = "VideoEffects";
const char *const FrameSet = "FrameSettings";
const char *const Render = "RenderVideoSettings";
const char *const Info = "ProjectInfo";

// Builds the table that drives both reading and writing of the typed settings: each entry ties an
// element and attribute name to a Settings member, an owner and a further name, and int entries
// may carry an inclusive minimum and maximum. An attribute name can repeat across elements ("crop"
// sits under both FrameSettings and RenderVideoSettings and maps to different members), so every
// lookup matches element and attribute together. The entries of one element are written in table
// order.
QList<Field> makeFields()
{
    // Short aliases for the owners, only stored in the table here.
    const Owner G = Owner::Global, F = Owner::Frames, W = Owner::Window;
    return {
        {Background, "backgroundPreviewScale", &S::backgroundPreviewScale, G, "backgroundPreviewScale"},
        {Background, "backgroundOn", &S::backgroundOn, G, "backgroundOn"},
        {Background, "backgroundImage", &S::backgroundImage, G, "backgroundImage"},
        {Effects, "videoEffectsString", &S::videoEffectsString, G, "videoEffectsString"},
        {FrameSet, "frameWidth", &S::frameWidth, G, "cropAreaW", 1, Big},
        {FrameSet, "frameHeight", &S::frameHeight, G, "cropAreaH", 1, Big},
        {FrameSet, "cropAreaOn", &S::cropAreaOn, G, "cropAreaOn"},
        {FrameSet, "techInfoOn", &S::techInfoOn, G, "techInfoOn"},
        {FrameSet, "gridOn", &S::gridOn, G, "gridOn"},
        {FrameSet, "gridOpacity", &S::gridOpacity, G, "gridOpacity"},
        {FrameSet, "ruleOfThirdsGridOn", &S::ruleOfThirdsGridOn, G, "ruleOfThirdsGridOn"},
        {FrameSet, "crossOn", &S::crossOn, G, "crossOn"},
        {FrameSet, "wideCross", &S::wideCross, G, "wideCross"},
        {FrameSet, "safeAreaOn", &S::safeAreaOn, G, "safeAreaOn"},
        {FrameSet, "marginsOn", &S::marginsOn, G, "marginsOn"},
        {FrameSet, "guidesOn", &S::guidesOn, G, "guidesOn"},
        {FrameSet, "guidesOpacity", &S::guidesOpacity, G, "guidesOpacity"},
        {FrameSet, "pathColor", &S::pathColor, G, "pathColor"},
        {FrameSet, "sightOpacity", &S::sightOpacity, G, "sightOpacity"},
        {FrameSet, "safeAreaOpacity", &S::safeAreaOpacity, G, "safeAreaOpacity"},
        {FrameSet, "frameBorderOpacity", &S::frameBorderOpacity, G, "frameBorderOpacity"},
        {FrameSet, "gridHStep", &S::gridHStep, G, "gridHStep", 0, Big},
        {FrameSet, "gridVStep", &S::gridVStep, G, "gridVStep", 0, Big},
        {FrameSet, "crop", &S::crop, G, "crop"},
        {FrameSet, "cropRAW", &S::cropRAW, G, "cropRAWtoCoordSystem"},
        {FrameSet, "refImageScale", &S::refImageScale, G, "referenceImageScale"},
        {FrameSet, "grayscale", &S::grayscale, G, "grayscale"},
        {FrameSet, "averagePictures", &S::averagePictures, G, "averagePictures", 1, 16},
        {FrameSet, "videoExportPolicy", &S::videoExportPolicy, G, "videoExportPolicy"},
        {FrameSet, "rotate", &S::rotate, G, "rotate"},
        {FrameSet, "exportSizeW", &S::exportSizeW, G, "exportSizeW", 0, Big},
        {FrameSet, "sequenceExportSizeW", &S::sequenceExportSizeW, G, "sequenceExportSizeW", 0, Big},
        {FrameSet, "smoothRender", &S::smoothRender, G, "smoothRender"},
        {FrameSet, "marginsOpacity", &S::marginsOpacity, G, "marginsOpacity"},
        {FrameSet, "thirdsGridOpacity", &S::thirdsGridOpacity, G, "thirdsGridOpacity"},
        {FrameSet, "previewImageMirror", &S::previewImageMirror, G, "previewImageMirror"},
        {FrameSet, "previewImageShiftX", &S::previewImageShiftX, G, "previewImageShiftX", -Big, Big},
        {FrameSet, "previewImageShiftY", &S::previewImageShiftY, G, "previewImageShiftY", -Big, Big},
        {FrameSet, "scalePreviewImage", &S::scalePreviewImage, G, "previewImageScaled"},
        {FrameSet, "stackDepth", &S::stackDepth, G, "stackDepth", 0, 1000},
        {FrameSet, "ramPreviewWidth", &S::ramPreviewWidth, G, "ramPreviewWidth", 0, Big},
        {FrameSet, "ramPreviewHeight", &S::ramPreviewHeight, G, "ramPreviewHeight", 0, Big},
        {FrameSet, "blend", &S::blend, G, "blend"},
        {FrameSet, "resize", &S::resize, G, "resize"},
        {FrameSet, "useFrameNameMask", &S::useFrameNameMask, G, "useFrameNameMask"},
        {FrameSet, "frameNamePrefix", &S::frameNamePrefix, G, "frameNameMask"},
        {FrameSet, "timelineH", &S::timelineH, W, "timelineH", 0, Big},
        {FrameSet, "digitalExposure", &S::digitalExposure, G, "digitalExposure"},
        {FrameSet, "applyDigitalExposure", &S::applyDigitalExposure, G, "applyDigitalExposure"},
        {FrameSet, "applyCameraWB", &S::applyCameraWB, G, "applyCameraWB"},
        {FrameSet, "preserveHighlights", &S::preserveHighlights, G, "preserveHighlights"},
        {FrameSet, "preserveHighlightsValue", &S::preserveHighlightsValue, G, "preserveHighlightsValue"},
        {FrameSet, "startIndex", &S::startIndex, F, "startIndex", 0, 30000},
        {FrameSet, "flipFlopDuration", &S::flipFlopDuration, G, "flipFlopDuration", 0, Big},
        {FrameSet, "timelineRangeStart", &S::timelineRangeStart, F, "timelineRangeStart"},
        {FrameSet, "timelineRangeEnd", &S::timelineRangeEnd, F, "timelineRangeEnd"},
        {FrameSet, "ramPreviewLoop", &S::ramPreviewLoop, F, "loop"},
        {FrameSet, "pendulumOn", &S::pendulumOn, F, "pendulum"},
        {FrameSet, "shortPlayFrames", &S::shortPlayFrames, F, "shortPlayFrames", 1, 50},
        {FrameSet, "shortPlayLoop", &S::shortPlayLoop, F, "shortPlayLoop"},
        {FrameSet, "lightboxMode", &S::lightboxMode, W, "lightboxMode"},
        {FrameSet, "lightboxColor", &S::lightboxColor, W, "lightboxColor"},
        {Render, "crop", &S::renderCrop, G, "crop"},
        {Render, "timecode", &S::timecode, G, "renderTimecode"},
        {Render, "fps", &S::fps, F, "timelineFps"},
        {Render, "playerRangeStart", &S::playerRangeStart, G, "playerRangeStart"},
        {Render, "playerRangeEnd", &S::playerRangeEnd, G, "playerRangeEnd"},
        {Render, "exportFramesInRangeOnly", &S::exportFramesInRangeOnly, G, "exportFramesInRangeOnly"},
        {Render, "exportPicFormat", &S::exportPicFormat, G, "exportPicFormat"},
        {Render, "exportVideoFileName", &S::exportVideoFileName, G, "renderFileName"},
        {Render, "exportPath", &S::exportPath, G, "exportPath"},
        {Render, "translitOn", &S::translitOn, G, "translitOn"},
        {Render, "bitrate", &S::bitrate, G, "renderBitrate", 0, INT_MAX},
        {Info, "authorName", &S::authorName, G, "authorName"},
        {Info, "authorSurname", &S::authorSurname, G, "authorSurname"},
        {Info, "authorMiddleName", &S::authorMiddleName, G, "authorMiddleName"},
        {Info, "movieTitle", &S::movieTitle, G, "movieTitle"},
        {Info, "movieDirector", &S::movieDirector, G, "movieDirector"},
        {Info, "movieScene", &S::movieScene, G, "movieScene"},
        {Info, "movieLayer", &S::movieLayer, G, "movieLayer"},
    };
}

// The bitrate is read from a file into Settings, but serialize skips it, so it never appears in a
// written file.
bool isReadOnlyField(const Field &f)
{
    return qstrcmp(f.element, Render) == 0 && qstrcmp(f.attribute, "bitrate") == 0;
}

// Names of the root's children that this code knows, in the order serialize writes them. readFrom
// uses the list only to send an element to readSettingsElement, after Path, SoundTrack and
// CameraSettings have been caught by their own branches and with Version excluded.
const QStringList &knownElementOrder()
{
    static const QStringList order{
        QStringLiteral("Version"), QLatin1String(Background), QLatin1String(Effects),
        QStringLiteral("AnimationSettings"), QLatin1String(FrameSet), QStringLiteral("Path"),
        QLatin1String(Render), QLatin1String(Info), QStringLiteral("Filters")};
    return order;
}

// Writes to out only when the trimmed text is a whole int, so a failed parse leaves the caller's
// default or previous value: " 42 " gives 42, while "4.2" or "" gives false.
bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Absent, not a number, not finite or negative: the current value stays.
bool parseDouble(const QString &text, double *out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // "-0.5" is rejected here, so no field read through this function, the path viewport offsets
    // included, can become negative from a file.
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    *out = v;
    return true;
}

// Texts that name a file inside the project: only bare names pass.
bool isNameField(const Field &f)
{
    // The match is on the table's attribute names, not on the element, and both names belong to
    // the typed fields.
    return qstrcmp(f.attribute, "backgroundImage") == 0
           || qstrcmp(f.attribute, "exportVideoFileName") == 0;
}

// Converts one attribute's text to the type of the member f points to and stores it only if it is
// valid. A rejected value leaves the member as it was, so a bad attribute costs that one setting
// and not the file. std::visit over the member pointer picks the branch at compile time from the
// member's type.
void applyAttribute(const Field &f, const QString &value, Settings &s, QStringList &warnings)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            // Ints must parse and lie within the field's inclusive range: for frameWidth (1 to
            // Big), "0" is dropped and "1920" is kept.
            if constexpr (std::is_same_v<T, int>) {
                int v = 0;
                if (parseInt(value, &v) && v >= f.minimum && v <= f.maximum)
                    s.*member = v;
            } else if constexpr (std::is_same_v<T, double>) {
                double v = 0;
                if (parseDouble(value, &v))
                    s.*member = v;
            } else if constexpr (std::is_same_v<T, QColor>) {
                // An invalid color leaves the member unchanged.
                const QColor c = QColor::fromString(value.trimmed());
                if (c.isValid())
                    s.*member = c;
            } else {
                // Any other member type is treated as text.
                if (isNameField(f)) {
                    QString name = value;
                    if (qstrcmp(f.attribute, "exportVideoFileName") == 0) {
                        // simplified() trims the ends and collapses inner runs of whitespace, so "
                        // my   film " becomes "my film"; an all-blank name falls back to
                        // "videotest".
                        name = name.simplified();
                        if (name.isEmpty())
                            name = QStringLiteral("videotest");
                    }
                    // An empty backgroundImage passes and clears the setting; a name that is not
                    // bare is refused with a warning and the old value stays.
                    if (!name.isEmpty() && !ProjectLayout::isBareFileName(name)) {
                        warnings << QStringLiteral("Ignored unsafe %1 '%2'")
                                        .arg(QLatin1String(f.attribute), value);
                        return;
                    }
                    s.*member = name;
                } else {
                    // Other texts are kept verbatim; characters XML cannot hold are dealt with on
                    // writing by TextUtils::toXmlText.
                    s.*member = value;
                }
            }
        },
        f.member);
}

// The inverse of applyAttribute, used for writing: ints in decimal, doubles through formatDouble
// (six significant digits, so finer precision does not survive a round trip), colors as "#rrggbb"
// (HexRgb drops alpha) and texts unchanged.
QString formatValue(const Field &f, const Settings &s)
{
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, int>)
                return QString::number(s.*member);
            else if constexpr (std::is_same_v<T, double>)
                return formatDouble(s.*member);
            else if constexpr (std::is_same_v<T, QColor>)
                return (s.*member).name(QColor::HexRgb);
            else
                return s.*member;
        },
        f.member);
}

// The keys of the open key sets become attribute names, and script code can set any key. A
// name the reader would not take back would make the whole file unreadable, so the reader itself
// is asked.
bool isReadableAttributeName(const QString &name)
{
    // isXmlText first refuses text the writer could not hold; the probe then catches valid
    // characters that still do not form an XML name, such as a name starting with a digit, which
    // makes the probe document ill-formed.
    if (name.isEmpty() || !TextUtils::isXmlText(name))
        return false;
    QXmlStreamReader probe(QStringLiteral("<a %1=\"\"/>").arg(name));
    probe.setNamespaceProcessing(false);
    bool found = false;
    while (!probe.atEnd()) {
        if (probe.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attrs = probe.attributes();
            // Requiring exactly one attribute with the same name refuses a name that carries its
            // own quotes: 'x="1" y' parses as two attributes and fails.
            found = attrs.size() == 1 && attrs.first().qualifiedName() == name;
        }
    }
    // A parse error ends the loop with hasError set, which refuses the name even if the start
    // element was seen.
    return found && !probe.hasError();
}

// Keeps an element verbatim; the reader is on its start element and ends on its end element.
bool captureNode(QXmlStreamReader &xml, XmlNode &node, int depth, Document &doc)
{
    // Attribute names are kept as qualified names because namespace processing is off, so any
    // prefixes come back unchanged.
    node.name = xml.name().toString();
    for (const QXmlStreamAttribute &a : xml.attributes())
        node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
    // Runs for every captured element, so a Version nested inside an unknown element also counts
    // if it comes first; readFrom relies on this to fill doc.version from the top-level Version as
    // well.
    if (node.name == QLatin1String("Version") && !doc.version.found) {
        // The version check looks at the first Version element anywhere below the root.
        Version &v = doc.version;
        v.found = true;
        const auto attrs = xml.attributes();
        v.hasMajor = attrs.hasAttribute(QLatin1String("major"));
        v.hasVer = attrs.hasAttribute(QLatin1String("ver"));
        v.major = attrs.value(QLatin1String("major")).toString();
        v.ver = attrs.value(QLatin1String("ver")).toString();
    }
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // depth counts the root as 1, so the root's children are captured at 2; nesting beyond
        // maxDepth raises a reader error, which fails the whole read with that message.
        if (token == QXmlStreamReader::StartElement) {
            if (depth + 1 > maxDepth) {
                xml.raiseError(QStringLiteral("Elements are nested too deeply"));
                return false;
            }
            XmlNode child;
            if (!captureNode(xml, child, depth + 1, doc))
                return false;
            node.children.append(std::move(child));
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            XmlNode text;
            text.text = xml.text().toString();
            node.children.append(std::move(text));
        } else if (token == QXmlStreamReader::EndElement) {
            // This is the node's own end element, because the ends of nested elements are consumed
            // by the recursive calls.
            return true;
        }
    }
    return !xml.hasError();
}

void writeNode(QXmlStreamWriter &w, const XmlNode &node)
{
    // A node with no name is a text node made by captureNode.
    if (node.name.isEmpty()) {
        w.writeCharacters(TextUtils::toXmlText(node.text));
        return;
    }
    w.writeStartElement(node.name);
    for (const auto &a : node.attributes)
        w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
    for (const XmlNode &c : node.children)
        writeNode(w, c);
    w.writeEndElement();
}

// Builds one frame from a Frame element's attributes; anything missing or refused keeps Frame's
// default.
Frame readFrame(const QXmlStreamAttributes &attrs, QStringList &warnings)
{
    Frame fr;
    auto name = [&](QLatin1String key, QString *out) {
        const QString v = attrs.value(key).toString();
        if (v.isEmpty())
            return;
        // Empty attributes are skipped without a warning; non-empty ones must be bare file names.
        if (!ProjectLayout::isBareFileName(v)) {
            // One warning per kind keeps a hostile file from flooding the message list.
            if (warnings.size() < 20)
                warnings << QStringLiteral("Ignored unsafe frame file name '%1'").arg(v);
            return;
        }
        *out = v;
    };
    name(QLatin1String("capTumb"), &fr.capTumb);
    name(QLatin1String("capFull"), &fr.capFull);
    name(QLatin1String("refTumb"), &fr.refTumb);
    name(QLatin1String("refFull"), &fr.refFull);
    auto number = [&](QLatin1String key, int *out) {
        if (attrs.hasAttribute(key))
            parseInt(attrs.value(key).toString(), out);
    };
    // Flags and phase go through parseInt with no range check, so any int in the file is taken as
    // it is.
    number(QLatin1String("mirrored"), &fr.mirrored);
    number(QLatin1String("static"), &fr.staticState);
    number(QLatin1String("hidden"), &fr.hidden);
    number(QLatin1String("phase"), &fr.phase);
    return fr;
}

// Reads only the start element's attributes; the caller then consumes the element's children.
void readSettingsElement(QXmlStreamReader &xml, const QString &element, Document &doc)
{
    const QXmlStreamAttributes attrs = xml.attributes();
    Attributes unknown;
    // The open key sets are replaced, not merged, so the last AnimationSettings or Filters element
    // in a file wins whole. Filters' "enabled" goes to filtersEnabled instead of the map, which
    // writeMap mirrors on writing.
    if (element == QLatin1String("AnimationSettings") || element == QLatin1String("Filters")) {
        const bool filters = element == QLatin1String("Filters");
        Attributes &target = filters ? doc.settings.filters : doc.settings.animationSettings;
        target.clear();
        for (const QXmlStreamAttribute &a : attrs) {
            const QString key = a.qualifiedName().toString();
            if (filters && key == QLatin1String("enabled"))
                parseInt(a.value().toString(), &doc.settings.filtersEnabled);
            else
                target.append({key, a.value().toString()});
        }
        return;
    }
    // These flags record only that the element was present; nothing here clears them.
    if (element == QLatin1String(FrameSet))
        doc.hasFrameSettings = true;
    if (element == QLatin1String(Render))
        doc.hasRenderVideoSettings = true;
    for (const QXmlStreamAttribute &a : attrs) {
        const QString key = a.qualifiedName().toString();
        bool known = false;
        // Linear scan of the table for each attribute. A known attribute counts as consumed even
        // when its value is refused, so it is never kept as unknown and is never written back in
        // its refused form.
        for (const Field &f : fields()) {
            if (element == QLatin1String(f.element) && key == QLatin1String(f.attribute)) {
                applyAttribute(f, a.value().toString(), doc.settings, doc.warnings);
                known = true;
                break;
            }
        }
        if (!known)
            unknown.append({key, a.value().toString()});
    }
    // Unknown attributes are kept per element name and written back after that element's typed
    // ones. A repeated element that has unknown attributes replaces the earlier list, while one
    // without any leaves the earlier list in place.
    if (!unknown.isEmpty()) {
        for (auto &entry : doc.unknownAttributes) {
            if (entry.first == element) {
                entry.second = unknown;
                return;
            }
        }
        doc.unknownAttributes.append({element, unknown});
    }
}

// Path attribute names: the first four are typed and rewritten from GuidePaths, while pathData is
// read into svgData and still kept among the node's attributes.
const char *const PathData = "data";
const char *const PathViewportX = "pathViewportX";
const char *const PathViewportY = "pathViewportY";
const char *const PathSmooth = "smooth";
const char *const PathSvg = "pathData";

// writePath skips these among the kept attributes because it has already written them from
// GuidePaths, and a repeated attribute would be an XML error.
bool isTypedPathAttribute(const QString &key)
{
    return key == QLatin1String(PathData) || key == QLatin1String(PathViewportX)
           || key == QLatin1String(PathViewportY) || key == QLatin1String(PathSmooth);
}

// The typed attributes of a Path element, taken out of the kept node. An element that is there
// starts from the defaults: what it lacks is absent, not the value before.
GuidePaths takeGuidePaths(XmlNode &node)
{
    GuidePaths g;
    Attributes rest;
    for (const auto &a : std::as_const(node.attributes)) {
        const QString &key = a.first;
        // data and svgData pass through toLatin1, so characters outside Latin-1 do not survive.
        if (key == QLatin1String(PathData))
            g.data = a.second.toLatin1();
        else if (key == QLatin1String(PathViewportX))
            parseDouble(a.second, &g.viewportX);
        else if (key == QLatin1String(PathViewportY))
            parseDouble(a.second, &g.viewportY);
        else if (key == QLatin1String(PathSmooth))
            parseInt(a.second, &g.smooth);
        else
            rest.append(a);
        // Not part of the chain above: pathData fills svgData and, having fallen to the else
        // branch, also stays in rest, so it is written back verbatim from the kept node.
        if (key == QLatin1String(PathSvg))
            g.svgData = a.second.toLatin1();
    }
    // The node keeps only what is not typed; readFrom stores it in doc.path for writing.
    node.attributes = rest;
    return g;
}

// Always writes a Path element with the four typed attributes from settings, even when the file
// had none.
void writePath(QXmlStreamWriter &w, const Document &doc)
{
    const GuidePaths &g = doc.settings.guidePaths;
    w.writeStartElement(QStringLiteral("Path"));
    w.writeAttribute(QLatin1String(PathData), TextUtils::toXmlText(QString::fromLatin1(g.data)));
    w.writeAttribute(QLatin1String(PathViewportX), formatDouble(g.viewportX));
    w.writeAttribute(QLatin1String(PathViewportY), formatDouble(g.viewportY));
    w.writeAttribute(QLatin1String(PathSmooth), QString::number(g.smooth));
    // Kept attributes and children are added only after a Path element has been read; before that
    // doc.path holds nothing from the file.
    if (doc.hasPath) {
        for (const auto &a : doc.path.attributes)
            if (!isTypedPathAttribute(a.first))
                w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
        for (const XmlNode &c : doc.path.children)
            writeNode(w, c);
    }
    w.writeEndElement();
}

const char *const SoundElement = "SoundTrack";
const char *const MarkElement = "Mark";

// Attributes takeSoundTrack removes and writeSoundTrack writes itself; kept attributes with these
// names are skipped to avoid duplicates.
bool isTypedSoundAttribute(const QString &key)
{
    return key == QLatin1String("file") || key == QLatin1String("offset") ||
           key == QLatin1String("volume");
}

// A mark's text as stored: at most MaxMarkText characters, never ending in half a pair.
QString boundedMarkText(const QString &text)
{
    if (text.size() <= MaxMarkText)
        return text;
    qsizetype n = MaxMarkText;
    // If the last kept character would be the first half of a surrogate pair, such as the start of
    // an emoji, the cut moves one earlier, so the result has MaxMarkText - 1 characters.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

double boundedVolume(double volume)
{
    // NaN and infinities fall back to full volume 1.0, and finite values are clamped: 1.5 becomes
    // 1.0 and -0.2 becomes 0.0.
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
}

// The typed content of a SoundTrack element, taken out of the kept node: what stays in the node
// (other attributes and children) is written back as it was read. Values out of bounds are
// clamped or left out, with one warning per kind.
SoundTrack takeSoundTrack(XmlNode &node, QStringList &warnings, QString &ignoredFile)
{
    SoundTrack t;
    Attributes rest;
    for (const auto &a : std::as_const(node.attributes)) {
        const QString &key = a.first;
        if (key == QLatin1String("file")) {
            // An empty file attribute fails isSafeRelativePath but raises no warning; the track
            // simply has no file.
            if (isSafeRelativePath(a.second))
                t.file = a.second;
            else if (!a.second.isEmpty()) {
                // The track is dropped, never read from where the name points; but the film
                // has lost its sound, which the user must hear about.
                ignoredFile = a.second.left(MaxSoundPath);
                warnings << MainWindowTr::tr("The project's sound track '%1' is not used: a "
                                             "project may only name a sound file inside its own "
                                             "folder. Import the sound again")
                                .arg(TextUtils::toXmlText(ignoredFile));
            }
        } else if (key == QLatin1String("offset")) {
            // A number beyond an int is still a direction: clamped, not dropped.
            bool ok = false;
            const double v = a.second.trimmed().toDouble(&ok);
            // Truncation toward zero is not counted as clamping: "2.7" gives 2 and "-2.7" gives -2
            // without a warning, while a value past MaxSoundOffset either way takes the bound and
            // a warning. NaN is ignored and the default stays.
            if (ok && !std::isnan(v)) {
                t.offset =
                    int(std::clamp(std::trunc(v), double(-MaxSoundOffset), double(MaxSoundOffset)));
                // The truncated value and the stored int differ only when clamping changed it;
                // left(40) bounds the echoed text.
                if (std::trunc(v) != t.offset)
                    warnings << QStringLiteral("Sound offset %1 clamped to %2")
                                    .arg(a.second.left(40))
                                    .arg(t.offset);
            }
        } else if (key == QLatin1String("volume")) {
            bool ok = false;
            const double v = a.second.trimmed().toDouble(&ok);
            // Any number is accepted and then bounded by boundedVolume.
            if (ok)
                t.volume = boundedVolume(v);
        } else {
            rest.append(a);
        }
    }
    node.attributes = rest;
    QList<XmlNode> children;
    int dropped = 0, cut = 0;
    // Children other than Mark, text nodes included, are kept in order. Every Mark is taken out
    // whether accepted or not, so the marks writeSoundTrack writes from t.marks are the only ones
    // in the written element.
    for (XmlNode &c : node.children) {
        if (c.name != QLatin1String(MarkElement)) {
            children.append(std::move(c));
            continue;
        }
        int frame = -1;
        QString text;
        bool hasFrame = false;
        for (const auto &a : std::as_const(c.attributes)) {
            if (a.first == QLatin1String("frame"))
                hasFrame = parseInt(a.second, &frame);
            else if (a.first == QLatin1String("text"))
                text = a.second;
        }
        // Marks sit on timeline frames, which start at 0; one frame holds one mark.
        if (!hasFrame || frame < 0 || frame > MaxMarkFrame || text.isEmpty() ||
            t.marks.contains(frame) || t.marks.size() >= MaxMarks) {
            // The first valid mark on a frame wins; later ones for that frame, and any after
            // MaxMarks are held, are counted as dropped.
            ++dropped;
            continue;
        }
        // Counted before the cut; the stored text always passes through boundedMarkText.
        if (text.size() > MaxMarkText)
            ++cut;
        t.marks.insert(frame, boundedMarkText(text));
    }
    node.children = children;
    // One summary warning per element rather than one per mark, so a file full of bad marks adds a
    // single line.
    if (dropped > 0)
        warnings << QStringLiteral("Ignored %1 sound marks: no frame, a frame out of range, "
                                   "no text, a second mark on a frame, or more than %2 marks")
                        .arg(dropped)
                        .arg(MaxMarks);
    if (cut > 0)
        warnings
            << QStringLiteral("Cut %1 sound mark texts to %2 characters").arg(cut).arg(MaxMarkText);
    return t;
}

// The typed values are bounded again on the way out, so the written values lie within the same
// bounds the reader enforces even if they were changed in memory after reading.
void writeSoundTrack(QXmlStreamWriter &w, const Document &doc)
{
    const SoundTrack &t = doc.sound;
    w.writeStartElement(QLatin1String(SoundElement));
    // The file is written without toXmlText; serialize refuses a non-empty file that is not a safe
    // relative path before this runs.
    w.writeAttribute(QStringLiteral("file"), t.file);
    w.writeAttribute(QStringLiteral("offset"),
                     QString::number(std::clamp(t.offset, -MaxSoundOffset, MaxSoundOffset)));
    w.writeAttribute(QStringLiteral("volume"), formatDouble(boundedVolume(t.volume)));
    for (const auto &a : doc.soundNode.attributes)
        if (!isTypedSoundAttribute(a.first))
            w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
    int written = 0;
    // Marks are checked again with the reader's rules (frame range, non-empty text, at most
    // MaxMarks written, text bounded), so a saved file passes the reader's checks for them.
    for (auto it = t.marks.cbegin(); it != t.marks.cend() && written < MaxMarks; ++it) {
        if (it.key() < 0 || it.key() > MaxMarkFrame || it.value().isEmpty())
            continue;
        w.writeStartElement(QLatin1String(MarkElement));
        w.writeAttribute(QStringLiteral("frame"), QString::number(it.key()));
        w.writeAttribute(QStringLiteral("text"), TextUtils::toXmlText(boundedMarkText(it.value())));
        w.writeEndElement();
        ++written;
    }
    // Kept children, the unknown ones the reader set aside, follow the marks.
    for (const XmlNode &c : doc.soundNode.children)
        writeNode(w, c);
    w.writeEndElement();
}

const char *const CameraElement = "CameraSettings";
const char *const CameraSettingElement = "Setting";

// The typed content of a CameraSettings element, taken out of the kept node. A setting of a key
// this program does not know, but which a newer one could have written, stays in the node and is
// written back as it was read; anything else that is not a valid setting is left out, with one
// warning for all of them.
CameraSettings takeCameraSettings(XmlNode &node, QStringList &warnings)
{
    CameraSettings c;
    Attributes rest;
    int dropped = 0;
    for (const auto &a : std::as_const(node.attributes)) {
        // Only model is typed; every other attribute of the element is kept. An invalid model
        // counts toward the single warning and is not kept.
        if (a.first != QLatin1String("model")) {
            rest.append(a);
        } else if (CameraSettings::isValidModel(a.second)) {
            c.model = a.second;
        } else {
            ++dropped;
        }
    }
    node.attributes = rest;
    QList<XmlNode> children;
    QSet<QString> unknownKeys;
    for (XmlNode &child : node.children) {
        if (child.name != QLatin1String(CameraSettingElement)) {
            children.append(std::move(child));
            continue;
        }
        QString key, value;
        bool hasKey = false, hasValue = false;
        for (const auto &a : std::as_const(child.attributes)) {
            if (a.first == QLatin1String("key")) {
                key = a.second;
                hasKey = true;
            } else if (a.first == QLatin1String("value")) {
                value = a.second;
                hasValue = true;
            }
        }
        // A setting needs both a key and a value that isValidValue accepts; for a known key the
        // first valid occurrence wins and later ones are dropped.
        const bool valid = hasKey && hasValue && CameraSettings::isValidValue(value);
        if (valid && CameraSettings::isKnownKey(key) && !c.values.contains(key)) {
            c.values.insert(key, value);
        } else if (valid && !CameraSettings::isKnownKey(key) &&
                   CameraSettings::isWellFormedKey(key) && !unknownKeys.contains(key) &&
                   unknownKeys.size() < MaxKeptCameraSettings) {
            // Unknown but well-formed keys are kept as whole nodes, once each and at most
            // MaxKeptCameraSettings of them; any further ones are dropped.
            unknownKeys.insert(key);
            children.append(std::move(child));
        } else {
            ++dropped;
        }
    }
    node.children = children;
    if (dropped > 0)
        warnings << QStringLiteral("Ignored %1 camera settings: a malformed key or camera model, a "
                                   "value that is empty, longer than %2 characters or not text, "
                                   "a second value for a key, or more than %3 unknown keys")
                        .arg(dropped)
                        .arg(CameraSettings::MaxValueLength)
                        .arg(MaxKeptCameraSettings);
    return c;
}

void writeCameraSettings(QXmlStreamWriter &w, const Document &doc)
{
    const CameraSettings &c = doc.camera;
    w.writeStartElement(QLatin1String(CameraElement));
    // The model is checked again on writing, so an invalid model set in memory is left out rather
    // than written.
    if (!c.model.isEmpty() && CameraSettings::isValidModel(c.model))
        w.writeAttribute(QStringLiteral("model"), c.model);
    // The model is excluded here because it was written from c.model, and a repeat would be an XML
    // error.
    for (const auto &a : doc.cameraNode.attributes)
        if (a.first != QLatin1String("model"))
            w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
    // In the pane's order, each known key once; the values were checked as they were taken.
    for (const QString &key : CameraSettings::knownKeys()) {
        // value() gives an empty string for a key not held; such keys, and any value isValidValue
        // refuses, are skipped.
        const QString value = c.values.value(key);
        if (!CameraSettings::isValidValue(value))
            continue;
        w.writeStartElement(QLatin1String(CameraSettingElement));
        w.writeAttribute(QStringLiteral("key"), key);
        w.writeAttribute(QStringLiteral("value"), value);
        w.writeEndElement();
    }
    // Kept children, including the settings of unknown keys, follow the known ones.
    for (const XmlNode &child : doc.cameraNode.children)
        writeNode(w, child);
    w.writeEndElement();
}

// A stop at the first Frame in settings-only mode counts as success although the rest of the
// document was never parsed; otherwise any reader error becomes an error result carrying its
// position.
ReadResult finish(QXmlStreamReader &xml, bool stoppedAtFrames)
{
    ReadResult r;
    r.stoppedAtFrames = stoppedAtFrames;
    if (xml.hasError() && !stoppedAtFrames) {
        r.error = xml.errorString();
        r.line = xml.lineNumber();
        r.column = xml.columnNumber();
        return r;
    }
    r.ok = true;
    return r;
}

// Finds the root element and then reads its children one by one, sending each to the handler for
// its name; each handler consumes the element whole, so the loop always resumes at the root's
// level.
ReadResult readFrom(QXmlStreamReader &xml, Document &doc, bool settingsOnly)
{
    // The file uses no namespaces. With namespace processing on, a prefix declared on the root
    // (whose attributes are not kept) or a declaration (which is not an attribute) would be lost
    // on writing, and the prefixed names kept from the file would make the written file
    // unreadable. Without it, prefixed names and declarations are plain names and come back as
    // they were.
    xml.setNamespaceProcessing(false);
    // Root element
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    // A stream with no start element, empty input included, fails with either the parser's own
    // error or "no root element".
    if (xml.atEnd() || xml.hasError()) {
        if (!xml.hasError())
            xml.raiseError(QStringLiteral("The document has no root element"));
        return finish(xml, false);
    }
    doc.rootName = xml.name().toString();
    // Only frames, sound and camera are reset here; settings, warnings, version, path and kept
    // unknown content are not, so values absent from the file keep what doc held before the call.
    doc.frames.clear();
    doc.sound = SoundTrack();
    doc.soundNode = XmlNode();
    doc.ignoredSoundFile.clear();
    doc.camera = CameraSettings();
    doc.cameraNode = XmlNode();
    // These make only the first SoundTrack and CameraSettings typed; later ones take the
    // unknown-element branch.
    bool soundRead = false;
    bool cameraRead = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Every child is consumed whole by captureNode or skipCurrentElement, so the next end
        // element can only be the root's own.
        if (token == QXmlStreamReader::EndElement)
            break; // end of root
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("Frame")) {
            // serialize writes frames last, so in its files every setting has been read by the
            // time the first Frame appears; elements after a Frame in another file are not read in
            // this mode.
            if (settingsOnly)
                return finish(xml, true);
            doc.frames.append(readFrame(xml.attributes(), doc.warnings));
            // Frame children are skipped, not kept.
            xml.skipCurrentElement();
        } else if (name == QLatin1String("Version") && !doc.version.found) {
            XmlNode ignored;
            if (!captureNode(xml, ignored, 2, doc))
                return finish(xml, false);
        } else if (name == QLatin1String("Path")) {
            XmlNode node;
            if (!captureNode(xml, node, 2, doc))
                return finish(xml, false);
            // takeGuidePaths removes the typed attributes before the node is kept; a second Path
            // element replaces the first.
            doc.settings.guidePaths = takeGuidePaths(node);
            doc.path = std::move(node);
            doc.hasPath = true;
        } else if (name == QLatin1String(SoundElement) && !soundRead) {
            // One track per project for now; a later one (a newer program's second track) is
            // kept as it was, like any element this program does not know.
            XmlNode node;
            if (!captureNode(xml, node, 2, doc))
                return finish(xml, false);
            doc.sound = takeSoundTrack(node, doc.warnings, doc.ignoredSoundFile);
            doc.soundNode = std::move(node);
            soundRead = true;
        } else if (name == QLatin1String(CameraElement) && !cameraRead) {
            XmlNode node;
            if (!captureNode(xml, node, 2, doc))
                return finish(xml, false);
            doc.camera = takeCameraSettings(node, doc.warnings);
            doc.cameraNode = std::move(node);
            cameraRead = true;
        } else if (knownElementOrder().contains(name) && name != QLatin1String("Version")) {
            // readSettingsElement reads the start element's attributes first; captureNode must
            // then run to move the reader past the element's end and to apply the depth check,
            // even though its node is discarded.
            readSettingsElement(xml, name, doc);
            XmlNode ignored; // children of settings elements carry nothing we use
            if (!captureNode(xml, ignored, 2, doc))
                return finish(xml, false);
        } else {
            XmlNode node;
            if (!captureNode(xml, node, 2, doc))
                return finish(xml, false);
            // A Version reaching this branch is consumed and dropped, so a written file holds only
            // the Version that serialize makes.
            if (name != QLatin1String("Version"))
                doc.unknownElements.append(std::move(node));
        }
    }
    // Anything after the root is a syntax error the parser reports on the way to the end.
    while (!xml.atEnd())
        xml.readNext();
    return finish(xml, false);
}
} // namespace

const QList<Field> &fields()
{
    // Built once on first use; C++ initializes a function-local static exactly once, even with
    // concurrent first calls.
    static const QList<Field> all = makeFields();
    return all;
}

// 'g' with precision 6 keeps six significant digits: 0.25 stays "0.25", 0.1234567 becomes
// "0.123457" and 1234567 becomes "1.23457e+06".
QString formatDouble(double v) { return QString::number(v, 'g', 6); }

bool isSafeRelativePath(const QString &path)
{
    // The length limit applies to the whole path before it is split.
    if (path.isEmpty() || path.size() > MaxSoundPath)
        return false;
    // Every part a bare name: no empty part (a leading "/" or "//"), no "." or "..", no "\".
    const QStringList parts = path.split(QLatin1Char('/'));
    // "music/track.wav" passes as two bare parts, while "/x", "a//b" and "a/../b" each contain a
    // part that fails.
    for (const QString &part : parts)
        if (!ProjectLayout::isBareFileName(part))
            return false;
    return true;
}

VersionCheck checkVersion(const Document &doc)
{
    // Starts as NotZoetrixFile, so every path that does not set another code reports the file as
    // not this program's.
    VersionCheck c;
    c.code = Ov::NotZoetrixFile;
    const Version &v = doc.version;
    if (!v.found) {
        c.message = QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "No 'Version' node"));
        return c;
    }
    if (!v.hasMajor && !v.hasVer) {
        c.message = QString::fromUtf8(QT_TRANSLATE_NOOP(
            "MainWindow", "Unrecognized project version. Version attribute not found"));
        return c;
    }
    // A ZoetrixProject root with a major of 3 or more is the current format. An unparsable major
    // counts as 0 and falls through, so "abc" or "2" end at the final message.
    if (doc.rootName == QLatin1String("ZoetrixProject") && v.hasMajor) {
        bool ok = false;
        int major = v.major.trimmed().toInt(&ok);
        if (!ok)
            major = 0;
        if (major >= 3) {
            c.code = Ov::FileIsOk;
            return c;
        }
    }
    // A Project root with ver in [2.0, 3.0) is legacy: "2.5" gives LegacyFile, while "3.0" or
    // "1.9" stays NotZoetrixFile. The %1 in these messages is left unfilled here, and
    // QT_TRANSLATE_NOOP only marks the text for translation in the "MainWindow" context, so it is
    // stored untranslated.
    if (doc.rootName == QLatin1String("Project") && v.hasVer) {
        bool ok = false;
        const double ver = v.ver.trimmed().toDouble(&ok);
        if (ok && std::isfinite(ver)) {
            if (ver >= 2.0 && ver < 3.0) {
                c.code = Ov::LegacyFile;
                c.message = QString::fromUtf8(
                    QT_TRANSLATE_NOOP("MainWindow", "Legacy version (%1). Converting..."));
            } else {
                c.message = QString::fromUtf8(
                    QT_TRANSLATE_NOOP("MainWindow", "Unrecognized project version (%1)"));
            }
        } else {
            c.message = QString::fromUtf8(
                QT_TRANSLATE_NOOP("MainWindow", "Wrong version number for legacy project (%1)"));
        }
        return c;
    }
    c.message = QString::fromUtf8(QT_TRANSLATE_NOOP(
        "MainWindow", "Unrecognized root tag name, unrecognized version tag or version number"));
    // Only this last path fills diagnostic, with the raw major text, which is empty when the
    // attribute is absent.
    c.diagnostic = QStringLiteral("Version %1").arg(v.major);
    return c;
}

// The reader pulls from the device as it parses; both overloads share readFrom.
ReadResult read(QIODevice *device, Document &doc, bool settingsOnly)
{
    QXmlStreamReader xml(device);
    return readFrom(xml, doc, settingsOnly);
}

ReadResult read(const QByteArray &data, Document &doc, bool settingsOnly)
{
    QXmlStreamReader xml(data);
    return readFrom(xml, doc, settingsOnly);
}

// Returns an empty array on any failure, with the reason in error when given; a success always has
// content because the root is written, and save relies on that distinction.
QByteArray serialize(const Document &doc, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    // A frame name is a file name: a replaced character would make it name another file.
    for (qsizetype i = 0; i < doc.frames.size(); ++i) {
        // These checks run before anything is written, so a failure never yields a partial
        // document.
        const Frame &fr = doc.frames.at(i);
        for (const QString *name : {&fr.capTumb, &fr.capFull, &fr.refTumb, &fr.refFull}) {
            if (!TextUtils::isXmlText(*name))
                return fail(MainWindowTr::tr("Frame %1 names the file '%2', whose name a project "
                                             "file cannot hold. Rename or remove that frame")
                                .arg(i + 1)
                                .arg(TextUtils::toXmlText(*name)));
        }
    }
    // The sound file is joined to the content folder when the project is read again.
    if (!doc.sound.file.isEmpty() && !isSafeRelativePath(doc.sound.file))
        return fail(MainWindowTr::tr("The sound track names the file '%1', whose name a project "
                                     "file cannot hold. Replace the sound")
                        .arg(TextUtils::toXmlText(doc.sound.file)));
    // The output is built in memory, so nothing touches the file until the whole document has been
    // written without error.
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Auto-formatting indents nested elements by four spaces; captureNode drops that whitespace
    // when the file is read back.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    const Settings &s = doc.settings;
    // The root is always ZoetrixProject, so a legacy Project file is saved in the current form and
    // takes the ZoetrixProject path in checkVersion on the next read.
    w.writeStartElement(QStringLiteral("ZoetrixProject"));

    // The Version attributes come from build constants; major is the one checkVersion reads, and
    // it needs 3 or more.
    w.writeStartElement(QStringLiteral("Version"));
    w.writeAttribute(QStringLiteral("major"), QString::number(ZV_VERSION_MAJOR));
    w.writeAttribute(QStringLiteral("minor"), QString::number(ZV_VERSION_MINOR));
    w.writeAttribute(QStringLiteral("bugfx"), QString::number(ZV_VERSION_PATCH));
    w.writeAttribute(QStringLiteral("devel"), QString::number(ZV_VERSION_TWEAK));
    w.writeAttribute(QStringLiteral("mod"), QStringLiteral("Vemble"));
    w.writeEndElement();

    // Returns the unknown attributes kept for an element, or an empty list.
    auto unknownFor = [&doc](const QString &element) -> Attributes {
        for (const auto &entry : doc.unknownAttributes)
            if (entry.first == element)
                return entry.second;
        return {};
    };
    // Writes every table field of the element except the read-only ones, in table order, then the
    // kept unknown attributes; the two cannot clash because an unknown attribute matched no field
    // when it was read.
    auto writeTyped = [&](const char *element) {
        const QString name = QLatin1String(element);
        w.writeStartElement(name);
        for (const Field &f : fields()) {
            if (qstrcmp(f.element, element) == 0 && !isReadOnlyField(f))
                w.writeAttribute(QLatin1String(f.attribute), TextUtils::toXmlText(formatValue(f, s)));
        }
        for (const auto &a : unknownFor(name))
            w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
        w.writeEndElement();
    };
    // Writes an open key set, whose names come from the map and are checked before writing.
    auto writeMap = [&](const QString &element, const Attributes &map) {
        w.writeStartElement(element);
        const bool filters = element == QLatin1String("Filters");
        // Every name once: a repeated attribute is a syntax error.
        QSet<QString> written;
        // Reserving "enabled" stops a map key of that name from clashing with the filtersEnabled
        // attribute written last; such a key is left out with a log message instead.
        if (filters)
            written.insert(QStringLiteral("enabled"));
        for (const auto &a : map) {
            if (!written.contains(a.first) && isReadableAttributeName(a.first)) {
                written.insert(a.first);
                w.writeAttribute(a.first, TextUtils::toXmlText(a.second));
            } else {
                qCWarning(lcProjectFile).noquote()
                    << QStringLiteral("%1: the key '%2' cannot be stored and is left out")
                           .arg(element, TextUtils::toXmlText(a.first));
            }
        }
        if (filters)
            w.writeAttribute(QStringLiteral("enabled"), QString::number(s.filtersEnabled));
        w.writeEndElement();
    };

    // The order matches knownElementOrder, with Version first and Path in its place.
    writeTyped(Background);
    writeTyped(Effects);
    writeMap(QStringLiteral("AnimationSettings"), s.animationSettings);
    writeTyped(FrameSet);
    writePath(w, doc);
    writeTyped(Render);
    writeTyped(Info);
    writeMap(QStringLiteral("Filters"), s.filters);
    // A track is written when it holds anything, and always ahead of a kept later track, which
    // would otherwise be read back in the first one's place.
    const bool laterTrack =
        std::any_of(doc.unknownElements.cbegin(), doc.unknownElements.cend(),
                    [](const XmlNode &n) { return n.name == QLatin1String(SoundElement); });
    if (!(doc.sound == SoundTrack()) || laterTrack)
        writeSoundTrack(w, doc);
    // The same for the camera settings; a newer program's settings kept from the file also keep
    // the element.
    const bool laterCamera =
        std::any_of(doc.unknownElements.cbegin(), doc.unknownElements.cend(),
                    [](const XmlNode &n) { return n.name == QLatin1String(CameraElement); });
    if (!doc.camera.isEmpty() || !doc.cameraNode.children.isEmpty() ||
        !doc.cameraNode.attributes.isEmpty() || laterCamera)
        writeCameraSettings(w, doc);
    // Unknown elements follow in reading order, still ahead of the frames.
    for (const XmlNode &node : doc.unknownElements)
        writeNode(w, node);

    // Frames come last, which lets a settings-only read stop at the first one. The names are
    // written raw, since the check at the top has already refused any that XML cannot hold.
    for (const Frame &fr : doc.frames) {
        w.writeStartElement(QStringLiteral("Frame"));
        w.writeAttribute(QStringLiteral("capTumb"), fr.capTumb);
        w.writeAttribute(QStringLiteral("capFull"), fr.capFull);
        w.writeAttribute(QStringLiteral("refTumb"), fr.refTumb);
        w.writeAttribute(QStringLiteral("refFull"), fr.refFull);
        w.writeAttribute(QStringLiteral("mirrored"), QString::number(fr.mirrored));
        w.writeAttribute(QStringLiteral("static"), QString::number(fr.staticState));
        w.writeAttribute(QStringLiteral("hidden"), QString::number(fr.hidden));
        // phase is left out when it is 0 or less, and readFrame then keeps Frame's default for it.
        if (fr.phase > 0)
            w.writeAttribute(QStringLiteral("phase"), QString::number(fr.phase));
        w.writeEndElement();
    }
    w.writeEndElement();
    // A name the writer cannot write (say, a key of the open key sets) leaves broken XML behind.
    if (w.hasError())
        return fail(MainWindowTr::tr("The project holds a name that cannot be written as XML"));
    out.append('\n');
    return out;
}

// Serializes the whole document first and only then touches the file, so a document that cannot be
// serialized never reaches the disk.
bool save(const QString &path, const Document &doc, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.isEmpty())
        return fail(MainWindowTr::tr("Project path is empty. Cannot save"));
    QString why;
    const QByteArray data = serialize(doc, &why);
    // An empty result is serialize's failure signal, with its reason in why.
    if (data.isEmpty())
        return fail(MainWindowTr::tr("Cannot write file '%1': %2").arg(path, why));
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the old project as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(MainWindowTr::tr("Failed to open file '%1' for writing: %2")
                        .arg(path, file.errorString()));
    if (file.write(data) != data.size()) {
        // The error text is taken before cancelWriting, which discards the temporary file.
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(MainWindowTr::tr("Failed to write file '%1': %2").arg(path, why));
    }
    // commit() finishes the temporary file and renames it over path; if it fails, the old file
    // stays.
    if (!file.commit())
        return fail(
            MainWindowTr::tr("Failed to write file '%1': %2").arg(path, file.errorString()));
    // The rename is only durable once the folder that holds the name is on disk too.
    FileUtils::syncParentFolder(path);
    return true;
}

} // namespace ProjectFile
