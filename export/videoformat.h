#pragma once
#include <QCoreApplication>
#include <QList>
#include <QString>

// The video formats a film can leave as, each a preset chosen by purpose with its own quality
// scale, and the frame rate as the exact fraction a container stores.
namespace VideoFormat
{
enum Codec { H264, VP9, ProRes, Gif };

struct Preset {
    Codec codec;
    const char *key;       // command line and settings: "h264", "vp9", "prores", "gif"
    const char *suffix;    // the file's suffix, without the dot
    const char *container; // the muxer's short name
    const char *encoder;   // the encoder's name in the libraries
    int defaultQuality;
    int minQuality;
    int maxQuality;
    bool lowerIsBetter; // a constant rate factor, rather than a profile or a palette size
    const char *audioEncoder = nullptr; // the sound stream's encoder; nullptr: no sound (GIF)
};

// Every preset, in the order the interface lists them.
const QList<Preset> &presets();
const Preset &preset(Codec codec);
// The preset for a key ("h264") or a file suffix ("mp4", ".MOV"); false when there is none.
bool fromKey(const QString &key, Codec *codec);
bool fromSuffix(const QString &suffixOrPath, Codec *codec);
// The name shown to the user ("MP4 (H.264)").
QString title(Codec codec);
// What the quality number means for this format ("CRF (lower is better)").
QString qualityMeaning(Codec codec);
int clampQuality(Codec codec, int quality);

// A rate as the container stores it: frames per `den` seconds.
struct Rate {
    int num = 0;
    int den = 1;
    bool valid() const { return num > 0 && den > 0; }
    double value() const { return den > 0 ? double(num) / den : 0.0; }
    bool operator==(const Rate &o) const { return num == o.num && den == o.den; }
};
// The rate the frames model holds (two decimals) as a reduced fraction: 12.5 is 25/2; the
// television rates 23.97, 29.97, 59.94 (and 23.976, 29.970, ...) are 24000/1001, 30000/1001,
// 60000/1001. Not a rate (zero, negative, not finite): an invalid Rate.
Rate rateFor(double fps);

} // namespace VideoFormat
