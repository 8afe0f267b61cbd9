#pragma once
// A PTP/IP stills camera on the loopback interface, for tests and benchmarks: it answers the real
// libgphoto2 (session, device info, storage, capture, object info, get object, device
// properties, live view) with pictures it is given, and can be told to fail. Header only, so
// tests and benchmarks include it without a library of their own.
//
// Threads: the camera serves on its own thread; every public call is safe from any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class PtpIpTestCamera
{
public:
    struct Options {
        QString manufacturer = QStringLiteral("Zoetrix");
        QString model = QStringLiteral("Test Camera");
        QList<QByteArray> liveFrames; // JPEG pictures served in turn as live view (may be empty:
                                      // then the camera offers no live view)
        double liveFps = 25;          // the rate live view offers new pictures at
        QByteArray shotJpeg;          // served for every shot
        QByteArray shotRaw;           // when set, a shot makes a RAW file too (RAW+JPEG)
        QString rawSuffix = QStringLiteral("NEF");
    };

    enum class Failure {
        None,
        DropMidTransfer,       // the next picture download closes both connections halfway
        CardFull,              // the next capture is refused: the card is full
        Busy,                  // the next capture is refused: the camera is busy
        CaptureNeverCompletes, // the next capture is accepted, no file ever appears
    };

    explicit PtpIpTestCamera(Options options);
    ~PtpIpTestCamera(); // stops serving and closes every connection

    bool start(); // listens on 127.0.0.1 on a free port
    quint16 port() const;
    QString portPath() const; // "ptpip:127.0.0.1:PORT"

    void failNext(Failure failure);
    // Closes every open connection now, as an unplugged camera would.
    void disconnectAll();

    int capturesTaken() const; // captures accepted and completed
    int liveFramesServed() const;
    QStringList filesServed() const; // names of the files downloaded so far

    // The camera's settings as it holds them now, by the program's keys ("iso", "shutterspeed",
    // "aperture", "whitebalance", "imageformat", "focusmode"), as the value libgphoto2 shows.
    QString setting(const QString &key) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
