#include "core/presetlists.h"

#include <QRect>
#include <QVariantMap>
#include <cmath>

namespace PresetLists {

QVariantList proportions()
{
    return {QRect(16, 9, 0, 0), QRect(16, 10, 0, 0), QRect(14, 9, 0, 0), QRect(4, 3, 0, 0)};
}

QVariantList presetsWidths()
{
    QVariantList list;
    for (int w : {960, 912, 896, 832, 768, 750, 720, 704, 702, 640, 620, 600, 594, 562, 560, 520,
                  512, 486, 480, 450, 374, 320, 300, 240, 160, 128, 96})
        list.append(w);
    return list;
}

QVariantList projectPresets()
{
    QVariantList presets;
    const QVariantList widths = presetsWidths();
    for (const QVariant &p : proportions()) {
        const QRect r = p.toRect();
        const int x = r.x();
        const int y = r.y();
        for (int fps : {24, 12}) {
            for (const QVariant &unit : widths) {
                const int width = 8 * unit.toInt();
                int height = int(std::lround(double(width) / (double(x) / double(y))));
                if (height % 8)
                    height += 8 - height % 8;
                QVariantMap m;
                m.insert(QStringLiteral("name"), QStringLiteral("%1x%2").arg(width).arg(height));
                m.insert(QStringLiteral("proportion"), QStringLiteral("%1:%2").arg(x).arg(y));
                m.insert(QStringLiteral("fps"), fps);
                m.insert(QStringLiteral("framewidth"), width);
                m.insert(QStringLiteral("frameheight"), height);
                presets.append(m);
            }
        }
    }
    return presets;
}

} // namespace PresetLists
