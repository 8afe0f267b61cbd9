#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

// The file names a shot is asked for under, kept out of the root document so they can be
// tested without a window. Published to the documents as the singleton `ShotNaming`
// (import "ShotNaming 1.0").
class ShotNaming : public QObject
{
    Q_OBJECT
public:
    explicit ShotNaming(QObject *parent = nullptr) : QObject(parent) {}

    // The number in a shot's names: the current frame in replace mode (when there is one),
    // else the place the shot's frame will take at the end, past the frames that shots still
    // waiting for theirs are about to add (`multiple` copies each, plus the frame itself).
    Q_INVOKABLE static int shotNumber(int captureMode, int currentIndex, int framesCount,
                                      int shotsAwaitingFrame, int multiple);

    // "fullName" and "tumbName" of a shot: "<prefix><label><number>_<stamp>.<ext>", the prefix
    // being "frame" or, with `useMask`, the cleaned mask (user text that becomes part of a file
    // name, never a path; "frame" when nothing is left of it) followed by "_" for the picture
    // and the thumbnail's label for the thumbnail. `number` is six digits.
    Q_INVOKABLE static QVariantMap shotNames(int number, const QString &stamp, bool useMask,
                                             const QString &mask, const QString &frameLabel,
                                             const QString &thumbLabel, const QString &frameExt,
                                             const QString &thumbExt);
};
