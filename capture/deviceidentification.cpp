/*
 * Sorts a capture device into a kind by its name, then maps that kind to an icon path: a chosen
 * Canon EOS stays Canon EOS, and a name holding a webcam keyword or a translated word counts as a
 * webcam. Any other name counts as HDMI tethering.
 */
#include "capture/deviceidentification.h"
#include "core/ov.h"

#include <QCoreApplication>

namespace DeviceIdentification
{

const QStringList &webcamKeywords()
{
    static const QStringList words{
        QStringLiteral("web"),       QStringLiteral("usb"),      QStringLiteral("logi"),
        QStringLiteral("microsoft"), QStringLiteral("razer"),    QStringLiteral("mevo"),
        QStringLiteral("defe"),      QStringLiteral("sven"),     QStringLiteral("trust"),
        QStringLiteral("tec"),       QStringLiteral("gopro"),    QStringLiteral("creat"),
        QStringLiteral("b2"),        QStringLiteral("rosewill"), QStringLiteral("intel"),
        QStringLiteral("front"),     QStringLiteral("rear"),     QStringLiteral("device"),
        QStringLiteral("genius")};
    return words;
}

QStringList translatedWebcamWords()
{
    // Lower-cased here because the name is: a translation that starts with a capital letter
    // would otherwise never match.
    return {QCoreApplication::translate("MainWindow", "device").toLower(),
            QCoreApplication::translate("MainWindow", "camera").toLower()};
}

int identify(int chosenDevice, const QString &name, const QString &cameraName,
             const QStringList &translatedWords)
{
    if (chosenDevice == Ov::CapturingDeviceCanonEOS)
        return Ov::CapturingDeviceCanonEOS;
    // An empty name falls back to cameraName. Lower-casing here lets the case-sensitive contains
    // match any case: "Logitech C920" becomes "logitech c920", which "logi" matches.
    const QString tested = (name.isEmpty() ? cameraName : name).toLower();
    for (const QString &word : webcamKeywords()) {
        if (tested.contains(word, Qt::CaseSensitive))
            return Ov::CapturingDeviceWebcam;
    }
    for (const QString &word : translatedWords) {
        // Empty words are skipped, since every string contains "" and every device would become a
        // webcam.
        if (!word.isEmpty() && tested.contains(word.toLower(), Qt::CaseSensitive))
            return Ov::CapturingDeviceWebcam;
    }
    // An unmatched name, including an empty one, ends here.
    return Ov::CapturingDeviceHDMITethering;
}

QString iconForKind(int kind)
{
    switch (kind) {
    case Ov::CapturingDeviceCanonEOS:
        return QStringLiteral("images/photocam.svg");
    case Ov::CapturingDeviceHDMITethering:
        return QStringLiteral("images/dongle.svg");
    // Webcams and any unknown kind share this icon.
    default:
        return QStringLiteral("images/webcam.svg");
    }
}

} // namespace DeviceIdentification
