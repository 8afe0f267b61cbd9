#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A stills camera (DSLR, mirrorless) reached through libgphoto2, over USB or PTP/IP. It knows
// the camera and nothing of the program: the camera thread drives it and turns its pictures into
// live frames and shots.
//
// Threads: detect() is safe on any thread. One object is used by one thread at a time (the
// camera thread); every call may block for as long as the camera takes, within the bounds
// given, so the interface thread never calls it.
class TetheredCamera
{
public:
    // What may go wrong, so the caller can tell a lost camera from a refused request.
    enum class Fault {
        None,
        NotFound,     // no camera at that port, or not a stills camera
        Claimed,      // another program holds the device (the desktop's automounter)
        Disconnected, // unplugged or the connection dropped
        Busy,         // the camera refused for now (busy, still writing a picture)
        CardFull,     // no room left on the camera's card
        Timeout,      // the camera did not answer within the wait given
        NotSupported, // the camera cannot do this (no live view, a setting it lacks)
        BadValue,     // a setting value the camera does not offer
        BadDownload,  // a file the camera sent was refused (not whole, not its declared size,
                      // over the size limit, or too slow): nothing of it is kept
        Malformed,    // the camera sent data that is not what the protocol allows
        HelperLost,   // the process that talks to the camera ended or stopped answering
        Failed,       // anything else
    };
    struct Error {
        Fault fault = Fault::None;
        QString message; // translated, for the status line; names the camera's own words if any
        int gpCode = 0;  // libgphoto2's result code, for the log
    };

    // A camera autodetection found (USB; network cameras are never found, they are named).
    struct Listed {
        QString model; // "Maker Model" as the camera reports it
        QString port;  // libgphoto2 port path: "usb:001,004"
    };
    // Cameras connected now. Takes up to a few hundred milliseconds: never on the interface
    // thread. Empty with `error` set when libgphoto2 cannot look.
    static QList<Listed> detect(QString *error = nullptr);

    // The libgphoto2 port path a typed camera source stands for: "ptpip:HOST" or
    // "ptpip:HOST:PORT" (HOST an IPv4 address or a name resolved here), "usb:BUS,DEV" as listed.
    // Empty when `text` is not a tethered camera's source; `error` says why when it looks like
    // one but is malformed (a port out of range, an empty host).
    static QString portForText(const QString &text, QString *error = nullptr);
    // True for text that names a tethered camera (starts with "ptpip:" or "usb:").
    static bool isTetheredText(const QString &text);

    TetheredCamera();
    ~TetheredCamera();
    TetheredCamera(const TetheredCamera &) = delete;
    TetheredCamera &operator=(const TetheredCamera &) = delete;

    // Connects to the camera at `port` (a port path as above) within `timeoutMs`, and reads its
    // model. A camera held by the automounter fails with Fault::Claimed and a message saying so.
    bool open(const QString &port, int timeoutMs, Error *error);
    // Ends live view and the session; safe when not open.
    void close();
    bool isOpen() const;
    QString model() const;
    QString port() const;

    // One live-view picture, as the camera sends it (JPEG bytes, whole: from SOI to EOI).
    // Starts live view on the first call. Fault::NotSupported when the camera has none.
    bool preview(QByteArray *jpeg, Error *error);
    // Ends live view (before a shot on cameras that need it; the next preview() starts it again).
    void stopPreview();

    // One file the camera made for a shot, byte for byte as it served it.
    struct ShotFile {
        QString name;       // the camera's own file name ("DSC_0001.JPG", "DSC_0001.NEF")
        QString folder;     // where it sits on the camera
        QByteArray data;    // the whole file
        bool isRaw() const; // by suffix: not JPEG, TIFF, PNG or HEIF
    };
    // Triggers the camera's own capture and downloads every file it makes for it (a JPEG, or a
    // RAW and a JPEG), waiting at most `timeoutMs` for the camera to report them. On failure
    // nothing is returned (no half file), and a picture left on the camera is its own.
    // `cancelled`, when given, is asked while waiting (at least every 200 ms): true ends the wait
    // as a Fault::Timeout at once, so a camera that never delivers does not hold up a stop.
    // Every file must be whole (DownloadCheck) and within the size limit, else the shot fails
    // with Fault::BadDownload; a RAW that cannot be downloaded beside a good JPEG only adds a
    // line to `warnings` (translated), and the JPEG is the shot.
    bool capture(QList<ShotFile> *files, int timeoutMs, Error *error,
                 const std::function<bool()> &cancelled = {}, QStringList *warnings = nullptr);

    // Downloads go through a memory file, whose growth a watcher on another thread may follow
    // (the helper process ends a download that stalls or sends more than it declared).
    class DownloadWatcher
    {
    public:
        virtual ~DownloadWatcher() = default;
        // `fd` grows as the bytes come; `declared` < 0 when the camera declared no size.
        virtual void downloadStarted(int fd, qint64 declared, const QString &name) = 0;
        virtual void downloadEnded() = 0;
    };
    void setDownloadWatcher(DownloadWatcher *watcher);
    // The largest file a shot may download (512 MB unless changed).
    void setMaxFileBytes(qint64 bytes);

    // The settings the capture pane offers, by the program's own keys (the camera's widget names
    // differ by maker and are mapped here).
    static const QStringList &settingKeys(); // "iso", "shutterspeed", "aperture",
                                             // "whitebalance", "imageformat", "focusmode"
    struct Setting {
        QString key;         // one of settingKeys()
        QString label;       // the camera's own label
        QString value;       // the current value, as the camera words it
        QStringList choices; // the values it offers (empty: free text)
        bool readOnly = false;
    };
    // The settings this camera has (a key it lacks is absent), read from the camera now.
    QList<Setting> settings(Error *error);
    // Sets one setting and reads it back from the camera into `readBack` (the camera may round
    // or refuse). Fault::BadValue for a value not among the choices; Fault::NotSupported for a
    // key the camera lacks.
    bool setSetting(const QString &key, const QString &value, Setting *readBack, Error *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
