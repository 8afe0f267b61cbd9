/*
 * Works out a shot's number and the two file names built from it. shotNames() pads that number to
 * six digits and appends "_", the stamp and each extension to both prefixes.
 */
#include "ui/items/shotnaming.h"

#include "core/ov.h"
#include "core/textutils.h"

int ShotNaming::shotNumber(int captureMode, int currentIndex, int framesCount,
                           int shotsAwaitingFrame, int multiple)
{
    // With no current frame (index -1), replace mode falls through to the appending rule.
    if (captureMode == Ov::CaptureModeReplace && currentIndex >= 0)
        return currentIndex;
    // Example: with 10 frames, 2 shots waiting and multiple 3, each waiting shot adds 4 frames,
    // giving 10 + 2 * 4 = 18.
    return framesCount + shotsAwaitingFrame * (multiple + 1);
}

QVariantMap ShotNaming::shotNames(int number, const QString &stamp, bool useMask,
                                  const QString &mask, const QString &frameLabel,
                                  const QString &thumbLabel, const QString &frameExt,
                                  const QString &thumbExt)
{
    QString tumbName, fullName;
    if (useMask) {
        QString prefix = TextUtils::cleanStr(mask, true);
        if (prefix.isEmpty())
            prefix = QStringLiteral("frame");
        tumbName = prefix + thumbLabel;
        // The picture name gets "_" here instead of frameLabel.
        fullName = prefix + QLatin1Char('_');
    } else {
        tumbName = QStringLiteral("frame") + thumbLabel;
        fullName = QStringLiteral("frame") + frameLabel;
    }
    const QString tail = TextUtils::formatNumber(number, 6) + QLatin1Char('_') + stamp;
    tumbName += tail + QLatin1Char('.') + thumbExt;
    fullName += tail + QLatin1Char('.') + frameExt;
    return {{QStringLiteral("fullName"), fullName}, {QStringLiteral("tumbName"), tumbName}};
}
