#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class FramesModel;
class WebCamWindow;
class WebcamGlobal;

// The part of the capture path between the shutter and the timeline: it passes a shot request
// to the webcam item with the global's crop, grey and turn settings, keeps the global's
// capturingInprogress mark, and turns a saved shot into a frame record of the frames model
// (appended, or written over the current frame in replace mode).
//
// Contract: every accepted request ends with capturingInprogress back at -1, whether the shot
// was saved or not, and also when its item is destroyed or replaced before it reports; a saved
// shot always becomes a frame.
class CapturedFrameRecorder : public QObject
{
    Q_OBJECT
public:
    CapturedFrameRecorder(WebcamGlobal *global, FramesModel *frames, QObject *parent = nullptr);

    // Listens to the item's frameSaved() and frameSaveError().
    void attach(WebCamWindow *item);

    // Asks the attached item for a shot. False, with the camera warning "Taking a picture.
    // Please wait" in the global's messages, while a shot is still in progress.
    bool requestShot(const QString &frameExt, const QString &fullPath, const QString &tumbPath);

    // The record of a captured frame: bare file names and "static" -1.
    static QVariantMap frameRecord(const QString &tumbName, const QString &fullName);

public slots:
    void frameSaved();
    void frameSaveError();

private:
    // Ends the request in hand without a result (its item went away).
    void endOutstanding();

    bool m_outstanding = false;
    QPointer<WebcamGlobal> m_global;
    QPointer<FramesModel> m_frames;
    QPointer<WebCamWindow> m_item;
};
