/*
 * Pure functions that the panes call to turn stored or typed values into checked numbers and
 * display text, and to ask ExportFraming where an export crop falls on a picture. No state is kept
 * between calls. Bad or out-of-range input gets a fixed fallback such as -1, 0, 0.8 or an empty
 * value rather than an error.
 */
#include "ui/items/panelogic.h"

#include "core/ov.h"
#include "imaging/exportframing.h"

#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <cmath>

QString PaneLogic::formatName(int exportPicFormat)
{
    switch (exportPicFormat) {
    case Ov::ExportJPG:
        return QStringLiteral("JPG");
    case Ov::ExportPNG:
        return QStringLiteral("PNG");
    case Ov::ExportTIFF:
        return QStringLiteral("TIFF");
    case Ov::ExportWEBP:
        return QStringLiteral("WEBP");
    case Ov::ExportBMP:
        return QStringLiteral("BMP");
    default:
        // An unknown format gives an empty string.
        return {};
    }
}

QString PaneLogic::settingsText(int width, int height, const QString &policyWord,
                                const QStringList &suffixes)
{
    // settingsText(1920, 1080, "crop", {"", "JPG"}) gives "1920x1080, crop, JPG"; empty suffixes
    // are skipped.
    QString text = QStringLiteral("%1x%2, %3").arg(width).arg(height).arg(policyWord);
    for (const QString &s : suffixes)
        if (!s.isEmpty())
            text += QStringLiteral(", ") + s;
    return text;
}

double PaneLogic::parseRate(const QString &text, double min, double max, int decimals)
{
    if (decimals < 0)
        return -1;
    // QString::toDouble would take "1e1" and " 12"; the field's form is stricter.
    const QRegularExpression form(QStringLiteral("^[0-9]+(\\.[0-9]{0,%1})?$").arg(decimals));
    if (!form.match(text).hasMatch())
        return -1;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Both limits are inclusive; anything outside them gives -1.
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return -1;
    return v;
}

QString PaneLogic::rateText(double rate, int decimals)
{
    // Decimals are held between 0 and 6.
    return QString::number(rate, 'f', std::clamp(decimals, 0, 6));
}

int PaneLogic::shownToIndex(int shown, int lowIndex, int highIndex, int startIndex)
{
    if (highIndex < lowIndex)
        highIndex = lowIndex;
    // Shown numbers count from startIndex: with indices 0..99 shown from 1, shown 0 gives index 0
    // and shown 150 gives index 99.
    const int held = std::clamp(shown, lowIndex + startIndex, highIndex + startIndex);
    return held - startIndex;
}

int PaneLogic::lastFramesStart(int count, double frames)
{
    const int n = std::isfinite(frames) ? qRound(frames) : 0;
    // lastFramesStart(10, 3.4) gives 7. Less than one frame counts as one, and the start never
    // drops below 0.
    return std::max(0, count - std::max(1, n));
}

int PaneLogic::nextDirection(int direction)
{
    // Any value other than Forward gives Forward.
    return direction == Ov::Forward ? int(Ov::Backward) : int(Ov::Forward);
}

double PaneLogic::previewFraction(const QVariant &stored)
{
    bool ok = false;
    // The stored value is read as trimmed text, so both numbers and strings work. A readable value
    // is held between 0.1 and 1.
    const double v = stored.toString().trimmed().toDouble(&ok);
    if (!stored.isValid() || !ok || !std::isfinite(v))
        return 0.8;
    return std::clamp(v, 0.1, 1.0);
}

double PaneLogic::measuredFraction(double size, double area)
{
    // !(area > 0) also catches a NaN area.
    if (!(area > 0) || !std::isfinite(size) || !std::isfinite(area))
        return 0.8;
    return std::clamp(size / area, 0.0, 1.0);
}

QSize PaneLogic::exportCrop(int policy, int cropWidth, int cropHeight)
{
    return ExportFraming::keptSize(policy, QSize(cropWidth, cropHeight));
}

QRect PaneLogic::exportCropMark(int policy, int cropWidth, int cropHeight, int pictureWidth,
                                int pictureHeight)
{
    const QSize picture(pictureWidth, pictureHeight);
    const QSize kept = ExportFraming::keptSize(policy, QSize(cropWidth, cropHeight));
    // A kept size that ExportFraming::cuts says does not cut the picture gives no mark, an empty
    // rectangle.
    if (!ExportFraming::cuts(picture, kept))
        return {};
    return ExportFraming::keptRect(picture, kept);
}

QRect PaneLogic::framedArea(int policy, int cropWidth, int cropHeight, int pictureWidth,
                            int pictureHeight)
{
    const QSize picture(pictureWidth, pictureHeight);
    if (picture.isEmpty())
        return {};
    return ExportFraming::keptRect(picture,
                                   ExportFraming::keptSize(policy, QSize(cropWidth, cropHeight)));
}

QString PaneLogic::clockText(double ms)
{
    // Negative, NaN or infinite times show as zero. 3723004.4 ms rounds to 3723004 and shows as
    // "01:02:03.004". Hours are not limited to two digits.
    const qint64 total = std::isfinite(ms) && ms > 0 ? qint64(std::llround(ms)) : 0;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(total / 3600000, 2, 10, QLatin1Char('0'))
        .arg(total / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(total / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 1000, 3, 10, QLatin1Char('0'));
}

double PaneLogic::frameTimeMs(int index, double fps)
{
    // Frame 0, a negative index or an unusable rate gives 0. Frame 30 at 25 fps gives 1200 ms.
    if (index <= 0 || !(fps > 0) || !std::isfinite(fps))
        return 0;
    return index * 1000.0 / fps;
}
