#pragma once
#include <QEvent>
#include <QVariant>

class QObject;

// The one event class that travels between the camera thread, the webcam view item and its
// capture window. Everything the camera thread reports reaches the interface this way, so no
// worker code ever touches an interface object.
class WebCamEvent : public QEvent
{
public:
    enum Kind {
        CameraFailed = 1303,   // no camera, no first frame, or five failed reads in a row
                               // (payload: a translated reason, or none for the usual one)
        LiveFrameReady = 1304, // a new picture is in the live frame store
        FrameRate = 1305,      // measured frames per second
        CaptureBusy = 1311,    // a shot was refused: too many are waiting to be written
        PauseOn = 1313,
        PauseOff = 1314,
        RotateOn = 1315,
        RotateOff = 1316,
        HistogramLuma = 1317,
        HistogramRed = 1318,
        HistogramGreen = 1319,
        HistogramBlue = 1320,
        SmoothOn = 1321,
        SmoothOff = 1322,
        GrayscaleOn = 1333,
        GrayscaleOff = 1334,
        ProgressCurrent = 1335,
        ProgressTotal = 1336,
        ProgressAction = 1337,
        LiveLoopEnded = 1339,
        ShotSaved = 1340,  // a shot's picture was written (payload: the shot, see ShotWriter)
        ShotFailed = 1341, // a shot could not be taken or its picture not written
        ShotShown = 1342,  // a shot's thumbnail is made: its frame can be shown
        FrameSizeChanged = 1346,
        // A tethered stills camera's settings as read back from it (payload: QVariantList of
        // {"key", "label", "value", "choices", "readOnly"}).
        CameraSettings = 1350,
        CameraSettingFailed = 1351, // payload {"key", "message" (translated)}
        TetheredConnected = 1352,   // payload {"model"}
        CameraMessage = 1353,       // payload {"level" (Ov::MessageType), "text" (translated)}
        // A picture sequence or video file standing in for a camera was read to its end: the
        // camera stops as an unplugged one does, but nothing is wrong (payload: translated text).
        SourceEnded = 1354,
        // An averaged shot took another picture (payload {"done", "total"}; total 0 when the
        // last averaging ended).
        AveragingProgress = 1355,
    };

    explicit WebCamEvent(int kind, const QVariant &payload = QVariant());
    ~WebCamEvent() override;

    int kind() const { return int(type()); }
    QVariant payload() const { return m_payload; }

    // Safe from any thread; a null receiver is ignored.
    static void post(QObject *receiver, int kind, const QVariant &payload = QVariant(),
                     int priority = Qt::NormalEventPriority);
    static bool isWebCamEvent(const QEvent *event);

private:
    QVariant m_payload;
};
