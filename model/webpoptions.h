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
};

// "lossless", "quality", "method", "snsstrength", "filtertype", "filterstrength",
// "filtersharpness", "loopcount" with their ranges.
const QList<Range> &ranges();
QVariantMap normalize(const QVariantMap &settings);

} // namespace WebpOptions
