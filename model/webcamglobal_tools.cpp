// Colour, time and text utilities of WebcamGlobal, and the chroma-key colour.
#include "model/webcamglobal.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <iterator>

#include "model/webcamgloballog.h"

// Twelve digits of local time, with 24-hour hours because the format has no AP marker, so stamps
// sort in time order within one century.
QString WebcamGlobal::timeStamp() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
}

// QTime wraps at midnight and the milliseconds are dropped: 3723000 gives "01.02.03", 90000000 (25
// hours) gives "01.00.00" and -1000 gives "23.59.59".
QString WebcamGlobal::millisecondsToHHMMSS(int msec) const
{
    return QTime(0, 0).addMSecs(msec).toString(QStringLiteral("hh.mm.ss"));
}

QString WebcamGlobal::stringIconName(int icn) const
{
    // Every value below 3, negatives included, maps to "warn".
    return icn < 3 ? QStringLiteral("warn") : QStringLiteral("info");
}

// An empty path stays empty, so callers can still test it. One trailing backslash becomes a slash,
// so "C:\shots\" gives "C:\shots/"; inner backslashes are left as they are.
QString WebcamGlobal::ensureDirSeparator(const QString &path) const
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    if (path.endsWith(QLatin1Char('\\')))
        return path.left(path.size() - 1) + QLatin1Char('/');
    return path + QLatin1Char('/');
}

QString WebcamGlobal::getBlendName(int bn) const
{
    // Indexed by Ov::BlendType.
    static const char *const names[] = {
        QT_TR_NOOP("No Blend"),    QT_TR_NOOP("Darken"),     QT_TR_NOOP("Multiply"),
        QT_TR_NOOP("Color Burn"),  QT_TR_NOOP("Lighten"),    QT_TR_NOOP("Screen"),
        QT_TR_NOOP("Color Dodge"), QT_TR_NOOP("Overlay"),    QT_TR_NOOP("Soft Light"),
        QT_TR_NOOP("Hard Light"),  QT_TR_NOOP("Difference"), QT_TR_NOOP("Exclusion"),
        QT_TR_NOOP("Plus"),        QT_TR_NOOP("Xor")};
    // The table holds 14 names, so 0 to 13 are valid and any other index gives an empty string;
    // QT_TR_NOOP only marks the names, and tr translates them here.
    if (bn < 0 || bn >= int(std::size(names)))
        return QString();
    return tr(names[bn]);
}

QString WebcamGlobal::videoExportPolicyIcon(int vep) const
{
    // Only 0, 1 and 3 have icons of their own; 2, negatives and every other value get the height
    // icon.
    switch (vep) {
    case 0:
        return QStringLiteral("svgicons/cutframe.svg");
    case 1:
        return QStringLiteral("svgicons/width.svg");
    case 3:
        return QStringLiteral("svgicons/cut-n-scale.svg");
    default:
        return QStringLiteral("svgicons/height.svg");
    }
}

// ---- Colours -------------------------------------------------------------------------------

QColor WebcamGlobal::lighterColor(const QColor &color, qreal factor) const
{
    const QColor hsl = color.toHsl();
    // Lightness is kept within 5 to 250 first so that pure black, whose value is 0, can still
    // change under lighter(); alpha is always reset to 255.
    const QColor bounded =
        QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), qBound(5, hsl.lightness(), 250), 255);
    // A factor of 1.5 becomes 150 percent; NaN or infinity becomes 100, and the bound keeps the
    // int conversion within range.
    const qreal percent = std::isfinite(factor) ? factor * 100 : 100;
    return bounded.lighter(int(qBound<qreal>(0, percent, 100000)));
}

QColor WebcamGlobal::hueShift(const QColor &clr, qreal factor) const
{
    const QColor hsl = clr.toHsl();
    // A grey's hue of -1 counts as 0. The shifted hue is clamped, not wrapped, so 0.9 + 0.2 gives
    // 1.0; alpha is kept.
    const float hue = qBound(0.0f, qMax(0.0f, hsl.hslHueF()) + float(factor), 1.0f);
    return QColor::fromHslF(hue, hsl.hslSaturationF(), hsl.lightnessF(), hsl.alphaF());
}

QColor WebcamGlobal::saturationShift(const QColor &clr, qreal factor) const
{
    const QColor hsl = clr.toHsl();
    const float saturation = qBound(0.0f, hsl.hslSaturationF() + float(factor), 1.0f);
    return QColor::fromHslF(hsl.hslHueF(), saturation, hsl.lightnessF(), hsl.alphaF());
}

QVariantMap WebcamGlobal::hsla(const QColor &clr) const
{
    // Three keys only; a grey comes back with hue -1.
    return {{QStringLiteral("hue"), clr.hslHue()},
            {QStringLiteral("saturation"), clr.hslSaturation()},
            {QStringLiteral("lightness"), clr.lightness()}};
}

QVariantMap WebcamGlobal::colorToRgb(const QColor &clr) const
{
    return {{QStringLiteral("r"), clr.red()},
            {QStringLiteral("g"), clr.green()},
            {QStringLiteral("b"), clr.blue()}};
}

// Full-range YCbCr to RGB with the JFIF coefficients. The fourth argument is ignored and the
// result is always opaque. With Y 76, Cb 85 and Cr 255, red is 254.05 and becomes 254, green is
// 0.10 and becomes 0, and blue is -0.2 and becomes 0.
QColor WebcamGlobal::yCbCrToRgb(qreal Y, qreal Cb, qreal Cr, qreal) const
{
    auto channel = [](qreal v) {
        // Truncates toward zero and then bounds to 0 to 255; a NaN or infinite channel becomes 0.
        return std::isfinite(v) ? int(qBound<qreal>(0, std::trunc(v), 255)) : 0;
    };
    const QColor c(channel(Y + 1.402 * (Cr - 128)),
                   channel(Y - 0.34414 * (Cb - 128) - 0.71414 * (Cr - 128)),
                   channel(Y + 1.772 * (Cb - 128)), 255);
    qCDebug(lcGlobal) << c.name();
    return c;
}

int WebcamGlobal::colorNameToHue(const QString &str) const
{
    QString name = str;
    // "#rgb" and "#rrggbb" pass unchanged, "0x" followed by six digits keeps its last six digits,
    // and bare strings of six or three characters get a '#'. Other strings, such as "green", go to
    // QColor as they are.
    if (str.startsWith(QLatin1Char('#')) && (str.size() == 7 || str.size() == 4))
        name = str;
    else if (str.size() == 8 && str.startsWith(QLatin1String("0x")))
        name = QLatin1Char('#') + str.right(6);
    else if (str.size() == 6 || str.size() == 3)
        name = QLatin1Char('#') + str;
    QColor c(name);
    // An unparsable name falls back to blue, so the result is 240.
    if (!c.isValid())
        c = QColor(Qt::blue);
    const int hue = c.hslHue();
    // Greys have hue -1, so their lightness is returned instead: "#808080" gives 128.
    return hue >= 0 ? hue : c.lightness();
}

// ---- Chroma key ----------------------------------------------------------------------------

int WebcamGlobal::paletteXForHue(int hue) const
{
    // Scans pixel row 1 from left to right and returns the first column whose hue matches exactly;
    // with no match, including an empty palette, the result is 0.
    for (int x = 0; x < m_huePalette.width(); ++x) {
        if (QColor(m_huePalette.pixel(x, 1)).hslHue() == hue)
            return x;
    }
    return 0;
}

void WebcamGlobal::refreshChromakeyValue()
{
    // Rewrites hue, shift, saturation and lightness from the current colour and keeps kill and
    // feather, then emits both signals.
    const QColor &c = m_v.chromakeyColor;
    m_v.chromakeyColorValue.insert(QStringLiteral("hue"), c.hslHue());
    m_v.chromakeyColorValue.insert(QStringLiteral("shift"), paletteXForHue(c.hslHue()));
    m_v.chromakeyColorValue.insert(QStringLiteral("saturation"), c.hslSaturation());
    m_v.chromakeyColorValue.insert(QStringLiteral("lightness"), c.lightness());
    emit chromakeyColorValueChanged();
    emit changed();
}

void WebcamGlobal::setChromakeyColorKill(int k)
{
    // Only the map changes, so chromakeyColorChanged is not emitted.
    m_v.chromakeyColorValue.insert(QStringLiteral("kill"), qBound(0, k, 1000));
    emit chromakeyColorValueChanged();
    emit changed();
}

void WebcamGlobal::setChromakeyColorFeather(int f)
{
    m_v.chromakeyColorValue.insert(QStringLiteral("feather"), qBound(0, f, 100));
    emit chromakeyColorValueChanged();
    emit changed();
}

void WebcamGlobal::setChromakeyColorHue(int hue)
{
    // hue is a palette column, not a hue. A column outside the palette leaves everything
    // unchanged, and a grey pixel's hue of -1 is bounded to 0.
    if (hue < 0 || hue >= m_huePalette.width())
        return;
    const int paletteHue = qBound(0, QColor(m_huePalette.pixel(hue, 1)).hslHue(), 360);
    const QColor &c = m_v.chromakeyColor;
    m_v.chromakeyColor = QColor::fromHsl(paletteHue, c.hslSaturation(), c.lightness(), 255);
    emit chromakeyColorChanged();
    refreshChromakeyValue();
}

void WebcamGlobal::setChromakeyColorLuma(int luma)
{
    const QColor &c = m_v.chromakeyColor;
    // Any int is bounded to a lightness from 0 to 255; hue and saturation are kept.
    m_v.chromakeyColor = QColor::fromHsl(c.hslHue(), c.hslSaturation(), qBound(0, luma, 255), 255);
    emit chromakeyColorChanged();
    refreshChromakeyValue();
}

void WebcamGlobal::setChromakeyColorByName(const QString &cname)
{
    const QColor c(cname);
    // An invalid name leaves the colour unchanged and emits nothing; a valid one is stored as
    // parsed, alpha included.
    if (!c.isValid()) {
        qCDebug(lcGlobal) << "Unknown chroma key colour name" << cname;
        return;
    }
    m_v.chromakeyColor = c;
    emit chromakeyColorChanged();
    refreshChromakeyValue();
}

void WebcamGlobal::setChromakeyColor(const QColor &c)
{
    // The hue snaps to the first matching position of the palette the chroma slider shows.
    const int x = qMin(paletteXForHue(c.hslHue()), 360);
    // The hue comes from the column found for c's hue, capped at 360, or is 0 with no match.
    // Saturation is c's HSV saturation, and lightness stays the current colour's, so c's own
    // lightness is dropped.
    m_v.chromakeyColor = QColor::fromHsl(x, c.hsvSaturation(), m_v.chromakeyColor.lightness(), 255);
    emit chromakeyColorChanged();
    refreshChromakeyValue();
}
