#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <climits>
#include <variant>

#include "project/camerasettings.h"
#include "sound/soundtrack.h"

class QIODevice;

// The project file: an XML document with root "ZoetrixProject" (legacy: "Project") mapped to and
// from plain values. Reading never touches the program's objects: the caller fills a Document
// with the current values, read() overwrites what the file holds, and the caller applies the
// result. So an attribute that is absent, not a number or out of range keeps the current value.
//
// Nothing in a file is lost by reading and writing it again: elements and attributes this
// program does not know are kept as they were read and written back in place.
//
// Names read from a file are outside input: frame file names, the background picture and the
// export file name must be bare file names; anything else is dropped with a warning. The sound
// track's file is a path below the content folder, each of its parts a bare name.
//
// The sound track is the project's own, not a setting: a file without a SoundTrack element has
// no sound, whatever the Document held before reading. The same holds for the camera settings a
// project keeps (a CameraSettings element): a file without one applies none.
namespace ProjectFile {

using Attributes = QList<QPair<QString, QString>>;

// An element kept verbatim. A child with an empty name is a text node.
struct XmlNode
{
    QString name;
    Attributes attributes;
    QString text;
    QList<XmlNode> children;
    bool operator==(const XmlNode &) const = default;
};

struct Frame
{
    QString capTumb, capFull, refTumb, refFull;
    int mirrored = 0;
    int staticState = -1;
    int hidden = 0;
    int phase = 0;
    bool operator==(const Frame &) const = default;
};

// The guide-path element. `data` is the stored path text (Base64 of the compressed records) and
// `svgData` the older SVG form (Base64), both as the file holds them; decoding and loading are
// the guide-path model's. The viewport is the view size the coordinates refer to (-1: unknown).
// svgData is read only: the attribute it comes from is written back as it was read.
struct GuidePaths
{
    QByteArray data;
    QByteArray svgData;
    double viewportX = -1, viewportY = -1;
    int smooth = 300;
    bool operator==(const GuidePaths &) const = default;
};

// Every typed setting the file carries. Defaults here only matter for tests: the program fills
// the struct with its current values before reading.
struct Settings
{
    // BackgroundSettings
    double backgroundPreviewScale = 1.0; // a factor, 0.1 .. 3
    int backgroundOn = 0;
    QString backgroundImage;
    // VideoEffects
    QString videoEffectsString;
    // FrameSettings
    int frameWidth = 1280, frameHeight = 720;
    int cropAreaOn = 1, techInfoOn = 0, gridOn = 0;
    double gridOpacity = 0.5;
    int ruleOfThirdsGridOn = 0, crossOn = 0, wideCross = 0, safeAreaOn = 0, marginsOn = 0,
        guidesOn = 0;
    double guidesOpacity = 0.5;
    QColor pathColor{Qt::red};
    double sightOpacity = 0.5, safeAreaOpacity = 0.5, frameBorderOpacity = 0.5;
    int gridHStep = 3, gridVStep = 3, crop = 0, cropRAW = 0;
    double refImageScale = 1.0;
    int averagePictures = 1;
    int grayscale = 0, videoExportPolicy = 0, rotate = 0, exportSizeW = 1280,
        sequenceExportSizeW = 1280, smoothRender = 1;
    double marginsOpacity = 0.5, thirdsGridOpacity = 0.5;
    int previewImageMirror = 0, previewImageShiftX = 0, previewImageShiftY = 0,
        scalePreviewImage = 0;
    int stackDepth = 1, ramPreviewWidth = 1280, ramPreviewHeight = 720, blend = 0, resize = 0,
        useFrameNameMask = 0;
    QString frameNamePrefix;
    int timelineH = 0;
    int digitalExposure = 0, applyDigitalExposure = 0, applyCameraWB = 0, preserveHighlights = 0,
        preserveHighlightsValue = 0;
    int startIndex = 0, flipFlopDuration = 0, timelineRangeStart = 0, timelineRangeEnd = 0,
        ramPreviewLoop = 1, pendulumOn = 0, lightboxMode = 0;
    int shortPlayFrames = 6, shortPlayLoop = 0;
    QColor lightboxColor{Qt::black};
    // RenderVideoSettings
    int renderCrop = 0, timecode = 0;
    double fps = 25.0;
    int playerRangeStart = 0, playerRangeEnd = 0, exportFramesInRangeOnly = 0,
        exportPicFormat = 0;
    QString exportVideoFileName = QStringLiteral("videotest");
    QString exportPath;
    int translitOn = 0;
    int bitrate = 0; // read from older files only, never written
    // ProjectInfo
    QString authorName, authorSurname, authorMiddleName, movieTitle, movieDirector, movieScene,
        movieLayer;
    // AnimationSettings and Filters: open key sets, kept in file order
    Attributes animationSettings;
    Attributes filters;
    int filtersEnabled = 0;
    // Path
    GuidePaths guidePaths;
};

// One typed attribute of a settings element, with the program property it mirrors.
enum class Owner { Global, Frames, Window, None };
using Member = std::variant<int Settings::*, double Settings::*, QString Settings::*,
                            QColor Settings::*>;
struct Field
{
    const char *element;
    const char *attribute;
    Member member;
    Owner owner;
    const char *property; // property of the owner; nullptr: no property (handled by the caller)
    int minimum = INT_MIN, maximum = INT_MAX; // integers outside keep the current value
};
// Every typed attribute in writing order (elements in document order). bitrate is read only.
const QList<Field> &fields();

struct Version
{
    bool found = false;
    bool hasMajor = false, hasVer = false;
    QString major, minor, bugfx, devel, mod, ver;
};

struct Document
{
    QString rootName = QStringLiteral("ZoetrixProject");
    Version version;
    Settings settings;
    bool hasFrameSettings = false;
    bool hasRenderVideoSettings = false;
    bool hasPath = false;
    XmlNode path; // the guide-path element's other attributes and children, kept as read
    QList<XmlNode> unknownElements;     // root children this program does not know
    QList<QPair<QString, Attributes>> unknownAttributes; // per known element
    QList<Frame> frames;
    SoundTrack sound;  // the first SoundTrack element; later ones stay unknown
    XmlNode soundNode; // that element's other attributes and children, kept as read
    // The sound file the SoundTrack element named and the reader refused (a path leading out
    // of the project's folder); empty when none was refused.
    QString ignoredSoundFile;
    CameraSettings camera; // the first CameraSettings element; later ones stay unknown
    XmlNode cameraNode;    // its other attributes and children (a newer program's settings)
    QStringList warnings;               // unsafe names dropped, nesting cut, ...
};

// Bounds on what a SoundTrack element may carry. Beyond them a value is clamped (offset, mark
// text) or left out (marks) with a warning: a hostile file cannot make the program keep or draw
// millions of marks or run the timeline's arithmetic past an int.
constexpr int MaxSoundOffset = 10'000'000; // frames either way: over 46 hours at 60 fps
constexpr int MaxMarkFrame = 10'000'000;
constexpr int MaxMarks = 100'000;
constexpr int MaxMarkText = 1000;  // characters
constexpr int MaxSoundPath = 1024; // characters

// Settings of keys this program does not apply (a newer program's) are kept up to this many.
constexpr int MaxKeptCameraSettings = 32;

// True for a path that names a file inside a folder without leaving it: relative, "/" between
// parts, each part a bare file name (no "..", ".", empty part, backslash or control character).
bool isSafeRelativePath(const QString &path);

// Result of the version check: an Ov::OpenFileEvents code, the user-facing text (translated by
// the caller in the "MainWindow" context, may be empty) and a diagnostic (may be empty).
struct VersionCheck
{
    int code = 0;
    QString message;
    QString diagnostic;
};
VersionCheck checkVersion(const Document &doc);

struct ReadResult
{
    bool ok = false;
    QString error; // parser message; empty when ok
    qint64 line = 0, column = 0;
    bool stoppedAtFrames = false; // settingsOnly read ended at the first Frame element
};

// Reads the document from `device` into `doc`, which holds the defaults. With `settingsOnly` the
// read stops at the first Frame element (settings come first), so the caller can apply the
// settings at once and read the frames elsewhere. Nesting deeper than maxDepth is an error.
constexpr int maxDepth = 128;
ReadResult read(QIODevice *device, Document &doc, bool settingsOnly = false);
ReadResult read(const QByteArray &data, Document &doc, bool settingsOnly = false);

// The document as UTF-8 text, indentation 4, no XML declaration, Version first with the
// program's version, Frame elements last. Characters XML cannot carry (control characters,
// unpaired surrogates, U+FFFE, U+FFFF) are replaced by U+FFFD in texts; a frame file name must
// come back exactly as it was written, so a frame naming a file with such a character makes the
// whole document fail. On failure the result is empty and `error` says why.
QByteArray serialize(const Document &doc, QString *error = nullptr);

// Writes atomically: the old file stays complete until the new one is fully on disk, and a
// document that cannot be serialised is never written. On failure returns false with `error`
// set and leaves the old file as it was.
bool save(const QString &path, const Document &doc, QString *error = nullptr);

// Frame element attribute readers exposed for the frames reader and tests.
QString formatDouble(double v);

} // namespace ProjectFile
