#pragma once
#include "capture/tetheredcamera.h"

#include <QCborArray>
#include <QCborMap>

// A stills camera's values in protocol messages (CameraProtocol), both ways. Reading takes only
// what has the expected type and a sane size: a helper whose memory a camera corrupted can send
// anything, and the program must come to no harm from it.
namespace CameraMessages
{

QCborMap fromError(const TetheredCamera::Error &error, bool restart = false);
// The fault a reply names (Failed when it names none we know).
TetheredCamera::Error toError(const QCborMap &reply);

QCborMap fromSetting(const TetheredCamera::Setting &setting);
bool toSetting(const QCborValue &value, TetheredCamera::Setting *setting);

QCborMap fromFile(const TetheredCamera::ShotFile &file);
bool toFile(const QCborValue &value, TetheredCamera::ShotFile *file);

QCborArray fromStrings(const QStringList &list);
QStringList toStrings(const QCborValue &value, int maxCount);

// A camera's text within `max` characters (a name, a label, a value).
QString text(const QCborValue &value, int max = 4096);

} // namespace CameraMessages
