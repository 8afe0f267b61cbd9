#include "model/webpoptions.h"

#include <cmath>

namespace WebpOptions
{

const QList<Range> &ranges()
{
    static const QList<Range> table = {
        {"lossless", 0, 1},        {"quality", 0, 100},    {"method", 0, 6},
        {"snsstrength", 0, 100},   {"filtertype", 0, 1},   {"filterstrength", 0, 100},
        {"filtersharpness", 0, 7}, {"loopcount", 0, 2000},
    };
    return table;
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
