#pragma once
#include <QString>
#include <QVariantList>

// Which camera the capture controls show as chosen, from the remembered index and the devices
// listed now. A remembered source that is no longer listed (a file source of an earlier run, an
// unplugged camera) is never shown under a made-up name: the first listed device takes its
// place, and with nothing listed no device is chosen.
namespace CameraChoice
{

struct Choice {
    int index = 0; // the camera index Connect opens
    QString name;  // the listed name; empty when nothing is listed
};

// `entries` as the interface lists them: maps of "name" (QString) and "value" (int, the index).
// With nothing listed the remembered index is kept unnamed, so the device is chosen again when
// it comes back.
Choice choose(int remembered, const QVariantList &entries);

} // namespace CameraChoice
