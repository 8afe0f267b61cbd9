#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

// How one timeline frame becomes an exported picture: loaded, filtered, brought to the output
// geometry of the export policy (Ov::ExportPolicy), mirrored and stamped with a timecode band.
// The sequence export writes the result as a file, the animation render hands it to an encoder.
//
// Pure functions of their arguments: any thread may call them, and the frame loop prepares
// several frames at once on a pool. Messages for the user travel back inside the result, so
// the job emits them in timeline order.
namespace ExportPolicy
{

struct Message
{
    QString text;
    int level = 1; // Ov::MessageTypes
};

// The picture centred on a fully transparent w x h canvas: cropped symmetrically where it is
// larger, padded where it is smaller. `top` and `left` receive the picture's offset (negative
// when cropped). A canvas that cannot be made (`ok` false) leaves the picture as it was. An
// opaque (RGB32) picture that covers the whole canvas gives an RGB32 canvas, else the canvas is
// ARGB32_Premultiplied.
QImage fitIntoCanvas(const QImage &image, int w, int h, int *top = nullptr, int *left = nullptr,
                     bool *ok = nullptr);

// The scale that carries filter settings tuned on preview pictures to a picture of
// `imageHeight` rows: how many times the preview height fits into it, at least 1.
double filterScale(int imageHeight, int ramPreviewHeight);

// The timecode line of the n-th exported frame: "Scene: s, Layer: l  |  0000012  |  00.00.00 :12".
QString timecodeText(int n, double fps, const QString &scene, const QString &layer);

// Paints the timecode band (three text lines plus 24 px high, across the bottom) with the line
// in a black box at its centre. False when the picture has no width or no text can be drawn
// here (no font system in this process); the picture is then unchanged.
bool drawTimecode(QImage &image, int n, double fps, const QString &scene, const QString &layer,
                  const QFont &font);

// What a frame needs besides its own picture; copied from the job's snapshot.
struct Settings
{
    int policy = 0;      // Ov::ExportPolicy
    QSize crop;          // crop-area size
    QSize target;        // output size of ExportPolicyCroppedAndResized
    bool timecode = false;
    double fps = 0;
    QString scene, layer;
    QFont font;          // the timecode font; its pixel size is set when drawing
    int postProcessing = 0; // Ov::PostProcessingTypes
    QVariantMap postProcessSettings;
    int ramPreviewHeight = 0;
    QString backgroundDir; // the project's background folder, for the filters' "background"
};

struct Frame
{
    int index = 0;       // position in the timeline
    int n = 0;           // frames of this job handled before it (the timecode counts these)
    QString path;        // captured picture
    bool mirrored = false;
};

struct Prepared
{
    QImage image;        // Format_ARGB32 (straight alpha); margins fully transparent
    QList<Message> messages;
    bool loadFailed = false;
    bool empty = false;  // the geometry left nothing: the job stops
};

// Loads and prepares one frame for output.
Prepared prepare(const Frame &frame, const Settings &settings);

// The geometry, mirroring and timecode steps on an already loaded, filtered picture.
Prepared shape(QImage image, const Frame &frame, const Settings &settings);

} // namespace ExportPolicy
