#pragma once
#include <QString>
#include <QStringList>

// Tells from a capture device's display name what kind of device it is: a webcam or a video
// capture device (an HDMI grabber and the like). A DSLR chosen by the user keeps its kind. The
// kind picks the icon and the translated kind in the window title and the device menus.
namespace DeviceIdentification
{

// Words that mark a webcam, tested in this order on the lower-cased name.
const QStringList &webcamKeywords();

// The interface's translations (context "MainWindow") of "device" and "camera", lower-cased,
// so that they compare with the lower-cased name.
QStringList translatedWebcamWords();

// The kind (Ov::CapturingDevice) of the device named `name`; an empty name stands for the
// camera in use, `cameraName`. `chosenDevice` is the kind the user chose.
int identify(int chosenDevice, const QString &name, const QString &cameraName,
             const QStringList &translatedWords);

// The icon of a kind, relative to the interface's documents.
QString iconForKind(int kind);

} // namespace DeviceIdentification
