/*
 * Picks the listed device whose "value" equals the remembered index, else the first listed device,
 * else the remembered index with no name; entries whose "value" is not an integer are skipped.
 */
#include "capture/camerachoice.h"

#include <QVariantMap>

#include <optional>

namespace CameraChoice
{

Choice choose(int remembered, const QVariantList &entries)
{
    std::optional<Choice> first;
    for (const QVariant &v : entries) {
        const QVariantMap entry = v.toMap();
        bool ok = false;
        const int index = entry.value(QStringLiteral("value")).toInt(&ok);
        if (!ok)
            continue; // not a device entry
        const Choice c{index, entry.value(QStringLiteral("name")).toString()};
        if (index == remembered)
            return c;
        if (!first)
            first = c;
    }
    return first ? *first : Choice{remembered, QString()};
}

} // namespace CameraChoice
