/*
 * Holds one table of animated-image options with bounds and defaults; defaults() and
 * defaultValue() read it, and normalize() turns each listed option that parses as a finite number
 * into a truncated, clamped int, removing any that do not parse.
 */
#include "model/webpoptions.h"

#include <cmath>

namespace WebpOptions
{

const QList<Range> &ranges()
{
    // Built once on first call; every caller shares this one reference.
    static const QList<Range> table = {
        {"lossless", 0, 1, 0},        {"quality", 0, 100, 75},   {"method", 0, 6, 4},
        {"snsstrength", 0, 100, 100}, {"filtertype", 0, 1, 0},   {"filterstrength", 0, 100, 100},
        {"filtersharpness", 0, 7, 5}, {"loopcount", 0, 2000, 0},
    };
    return table;
}

QVariantMap defaults()
{
    QVariantMap out;
    for (const Range &r : ranges())
        out.insert(QLatin1String(r.key), r.defaultValue);
    return out;
}

int defaultValue(const char *key)
{
    for (const Range &r : ranges())
        if (qstrcmp(r.key, key) == 0)
            return r.defaultValue;
    return 0;
}

QVariantMap normalize(const QVariantMap &settings)
{
    QVariantMap out = settings;
    for (const Range &r : ranges()) {
        const QString key = QLatin1String(r.key);
        const auto it = out.find(key);
        if (it == out.end())
            continue;
        // Script numbers arrive as doubles and stored settings as text; both are accepted.
        bool ok = false;
        const double v = it->toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            out.erase(it);
            continue;
        }
        *it = int(qBound<double>(r.min, std::trunc(v), r.max));
    }
    return out;
}

} // namespace WebpOptions
