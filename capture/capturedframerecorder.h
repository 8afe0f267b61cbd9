#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

class FramesModel;
class WebCamWindow;
class WebcamGlobal;

// The part of the capture path between the shutter and the timeline: it passes shot requests to
// the webcam item with the global's crop, grey and turn settings, and turns each shot into a
// frame of the frames model (appended, or written over the current frame in replace mode) as
// soon as its thumbnail is made, while its picture is still being written.
//
// Contract:
// - Presses are never lost: requests queue, each becomes its own frame, in the order asked for.
//   At most kMaxShots shots are outstanding (asked for, picture not yet written); past that a
//   request is refused with a warning, and the global's captureQueueFull says so meanwhile.
// - A frame names a picture that is not on disk only while that picture is being written, or
//   when writing it failed: such names are in unwrittenPictures() (a project file leaves their
//   frames out), and a failed write marks its frames missing and says so.
// - An averaged shot (the global's averagePictures at the press) is one request like any other;
//   while it takes its pictures the global's averagingDone and averagingTotal say how far it is.
// - The global's shotsInProgress, shotsAwaitingFrame, captureQueueFull and capturingInprogress
//   (-1 when nothing is outstanding) follow the queue; every request ends, also when its item
//   is destroyed or replaced before it reports.
class CapturedFrameRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxShots = 16;

    CapturedFrameRecorder(WebcamGlobal *global, FramesModel *frames, QObject *parent = nullptr);

    // Listens to the item's shot reports. Shots of the previous item are finished first.
    void attach(WebCamWindow *item);

    // Asks the attached item for a shot. False when it is refused: no item, kMaxShots shots
    // outstanding (with a camera warning in the global's messages), or refused by the item.
    // The paths are made unique first: a name already on disk or already asked for gets "_2",
    // "_3", ... before its suffix.
    bool requestShot(const QString &frameExt, const QString &fullPath, const QString &tumbPath);

    // The record of a captured frame: bare file names and "static" -1.
    static QVariantMap frameRecord(const QString &tumbName, const QString &fullName);

    int shotsInProgress() const { return int(m_shots.size()); }
    // Bare names of pictures that frames name but that are not on disk: still being written, or
    // failed.
    QSet<QString> unwrittenPictures() const { return m_unwritten; }
    // Bare picture and thumbnail names of every outstanding shot, frame placed or not: a
    // cleanup running meanwhile must keep them, since they may land at any moment.
    QList<QPair<QString, QString>> outstandingNames() const
    {
        QList<QPair<QString, QString>> out;
        for (const Shot &s : m_shots)
            out.append({s.fullName, s.tumbName});
        return out;
    }

    // Blocks until every outstanding shot has ended and its frame is settled, delivering the
    // item's events meanwhile, for at most `msec`. True when none is left. Used before anything
    // that needs every picture on disk: quitting, leaving the project, save as, cleanup, export.
    bool waitForShots(int msec = 30000);
    // The program is closing: a shot still waiting for a stills camera is given up after
    // `msec` (shots being written still land).
    void endCameraWaitsAfter(int msec);

signals:
    // A shot's picture is on disk now (its frame can go into the project file).
    void pictureWritten(const QString &fullName);

private slots:
    void onShotShown(const QVariantMap &shot);
    void onShotWritten(const QVariantMap &shot);
    void onShotFailed(const QVariantMap &shot);
    // The global's averagingDone and averagingTotal follow the item's averaged shot.
    void showAveraging(int done, int total);

private:
    struct Shot {
        QString fullPath, tumbPath;
        QString fullName, tumbName;
        bool shown = false;
    };

    int indexOf(const QVariantMap &shot) const;
    bool nameTaken(const QString &fullPath, const QString &tumbPath) const;
    void placeFrame(const Shot &shot);
    void markMissing(const QString &fullName, const QString &error);
    void publish();
    // The frames model's list of pictures in flight (shown, not yet written).
    void publishInFlight();
    void pictureLanded(const QString &fullName);
    // Settles the shots in hand without their item's reports (it went away): a shown frame whose
    // picture is on disk is written, any other shown frame is missing.
    void endOutstanding();

    QList<Shot> m_shots; // outstanding, in the order asked for
    QSet<QString> m_unwritten;
    QPointer<WebcamGlobal> m_global;
    QPointer<FramesModel> m_frames;
    QPointer<WebCamWindow> m_item;
};
