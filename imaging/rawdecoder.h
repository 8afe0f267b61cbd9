#pragma once
#include <QImage>
#include <QString>

// Develops camera RAW files (Canon CRW and CR2 and the other formats of the RAW library) into
// 8-bit sRGB pictures. The image plug-ins of this platform read no RAW format; where the program
// is built without the RAW library, available() is false and decode() says so.
namespace RawDecoder
{

struct Options {
    bool applyExposure = false; // brighten or darken by `exposure` / 10 (3..80: 0.3x .. 8x)
    int exposure = 10;
    bool cameraWhiteBalance = false; // the white balance the camera recorded, else daylight
    bool preserveHighlights = false; // rebuild clipped highlights instead of clipping them
    int highlightsValue = 0;         // 0: blend; 1.. more rebuilding
};

bool available();

// Decodes `path`; false with the reason in `error` (a missing library, an unknown or damaged
// file). Safe on any thread: every call has its own decoder.
bool decode(const QString &path, const Options &options, QImage *out, QString *error);

} // namespace RawDecoder
