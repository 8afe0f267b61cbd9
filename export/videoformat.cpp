/*
 * Keeps the fixed table of export formats, finds a format by codec, key or file suffix, and turns
 * a frames-per-second value into the exact fraction a container stores. Every lookup scans the one
 * static table from presets(), so its order is also the order the interface lists.
 */
#include "export/videoformat.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VideoFormat
{

const QList<Preset> &presets()
{
    // Fields in order: codec, key, suffix, container, encoder, default, lowest and highest
    // quality, lower-is-better, sound encoder; GIF's quality is the palette size, 2 to 256.
    static const QList<Preset> list{
        // Sound: AAC where the container is for players and editors, Opus in WebM (the libraries'
        // own Opus encoder is still experimental; libopus is the one to use).
        {H264, "h264", "mp4", "mp4", "libx264", 20, 0, 51, true, "aac"},
        {VP9, "vp9", "webm", "webm", "libvpx-vp9", 31, 0, 63, true, "libopus"},
        {ProRes, "prores", "mov", "mov", "prores_ks", 3, 0, 3, false, "aac"},
        {Gif, "gif", "gif", "gif", "gif", 256, 2, 256, false, nullptr},
    };
    return list;
}

const Preset &preset(Codec codec)
{
    for (const Preset &p : presets()) {
        if (p.codec == codec)
            return p;
    }
    // A value outside the table gets the first preset, H.264, so a reference is always returned.
    return presets().constFirst();
}

bool fromKey(const QString &key, Codec *codec)
{
    // Spaces around the key and case are ignored; on no match *codec is left as it was.
    const QString k = key.trimmed().toLower();
    for (const Preset &p : presets()) {
        if (k == QLatin1String(p.key)) {
            *codec = p.codec;
            return true;
        }
    }
    return false;
}

bool fromSuffix(const QString &suffixOrPath, Codec *codec)
{
    QString s = suffixOrPath.trimmed().toLower();
    // A dot or slash marks a path or dotted suffix: ".MOV" becomes ".mov", whose suffix is "mov";
    // "clip.mp4" gives "mp4".
    if (s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('/')))
        s = QFileInfo(s).suffix();
    for (const Preset &p : presets()) {
        if (s == QLatin1String(p.suffix)) {
            *codec = p.codec;
            return true;
        }
    }
    return false;
}

QString title(Codec codec)
{
    switch (codec) {
    case H264:
        return QCoreApplication::translate("VideoFormat", "MP4 (H.264)");
    case VP9:
        return QCoreApplication::translate("VideoFormat", "WebM (VP9)");
    case ProRes:
        return QCoreApplication::translate("VideoFormat", "MOV (ProRes 422 HQ)");
    case Gif:
        return QCoreApplication::translate("VideoFormat", "GIF");
    }
    return {};
}

QString qualityMeaning(Codec codec)
{
    switch (codec) {
    case H264:
    case VP9:
        return QCoreApplication::translate("VideoFormat", "Constant quality (lower is better)");
    case ProRes:
        return QCoreApplication::translate("VideoFormat",
                                           "Profile (0 Proxy, 1 LT, 2 Standard, 3 HQ)");
    case Gif:
        return QCoreApplication::translate("VideoFormat", "Colours in the palette");
    }
    return {};
}

int clampQuality(Codec codec, int quality)
{
    const Preset &p = preset(codec);
    // Example: a GIF quality of 300 becomes 256, and 1 becomes 2.
    return std::clamp(quality, p.minQuality, p.maxQuality);
}

Rate rateFor(double fps)
{
    if (!std::isfinite(fps) || fps <= 0 || fps > 1000)
        return {};
    // The frames model keeps two decimals.
    const long hundredths = std::lround(fps * 100.0);
    // Rates under 0.005 round to zero hundredths.
    if (hundredths <= 0)
        return {};
    switch (hundredths) {
    case 2398:
    case 2397:
        return {24000, 1001};
    case 2997:
        return {30000, 1001};
    case 5994:
        return {60000, 1001};
    default:
        break;
    }
    // Otherwise the hundredths over 100 are reduced: 12.5 gives 1250/100 with gcd 50, so 25/2; 25
    // gives 2500/100 with gcd 100, so 25/1.
    const long g = std::gcd(hundredths, 100L);
    return {int(hundredths / g), int(100 / g)};
}

} // namespace VideoFormat
