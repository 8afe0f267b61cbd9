#pragma once
#include <QVariantMap>

// The animated-image export settings as the interface stores them in WebcamGlobal.webpSettings:
// every known option becomes an int within the encoder's range; an option that is no number
// is dropped so the encoder keeps its own default. Other keys pass through unchanged.
namespace WebpOptions
{

struct Range {
    const char *key;
    int min;
    int max;
    int defaultValue; // what the encoder uses, and the settings box shows, when not stored
};

// "lossless", "quality", "method", "snsstrength", "filtertype", "filterstrength",
// "filtersharpness", "loopcount" with their ranges and defaults. The defaults make a lossy
// animation at quality 75, method 4: what people share, made in seconds rather than minutes.
const QList<Range> &ranges();
QVariantMap normalize(const QVariantMap &settings);
// Every option with its default value.
QVariantMap defaults();
// The default of `key`; 0 for a key that is no option.
int defaultValue(const char *key);

} // namespace WebpOptions
