#pragma once
// A PTP/IP stills camera on the loopback interface, for tests and benchmarks: it answers the real
// libgphoto2 (session, device info, storage, capture, object info, get object, device
// properties, live view) with pictures it is given, and can be told to fail. Header only, so
// tests and benchmarks include it without a library of their own.
//
// Threads: the camera serves on its own thread; every public call is safe from any thread.
//
// Protocol: the standard PTP/IP transport (an init handshake on a command and an event
// connection, both on one port; requests, start/data/end data phases and responses on the
// command connection; ObjectAdded and CaptureComplete on the event connection). It reports the
// vendor extension whose live view is StartLiveView, DeviceReady and GetLiveViewImg (a header
// followed by a JPEG), because libgphoto2 offers no live view for a generic PTP camera; only the
// operations, properties and events implemented here are listed in its device info.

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
        quint16 rawFormat = 0x3800; // the RAW object's format code (0x3000: "undefined")
        qint64 overSendBytes = 64 * 1024 * 1024; // what DeclaresLessThanSent sends in all
    };

    enum class Failure {
        None,
        DropMidTransfer,       // the next picture download closes both connections halfway
        CardFull,              // the next capture is refused: the card is full
        Busy,                  // the next capture is refused: the camera is busy
        GeneralError,          // the next capture is refused with the general error code
        CaptureNeverCompletes, // the next capture is accepted, no file ever appears
        // Misbehaviours of a damaged or hostile camera, each for the next shot's JPEG:
        LongName,             // a 254-character file name in its object information
        DeepFolders,          // it sits five folders deep, each named with 250 characters
        DeclaresMoreThanSent, // declares 4 GB and sends 10 KB
        DeclaresLessThanSent, // declares 10 KB and sends Options::overSendBytes
        Drip,                 // sends its bytes at 1 KB a second
        MalformedPacket,      // its object information comes in a packet of no known type
    };

    explicit PtpIpTestCamera(Options options);
    ~PtpIpTestCamera(); // stops serving and closes every connection

    bool start(); // listens on 127.0.0.1 on a free port
    quint16 port() const;
    QString portPath() const; // "ptpip:127.0.0.1:PORT"

    void failNext(Failure failure);
    // Closes every open connection now, as an unplugged camera would.
    void disconnectAll();

    int capturesTaken() const;     // captures accepted and completed
    int capturesRequested() const; // captures asked for, whatever became of them
    int liveFramesServed() const;
    QStringList filesServed() const; // names of the files downloaded so far

    // The camera's settings as it holds them now, by the program's keys ("iso", "shutterspeed",
    // "aperture", "whitebalance", "imageformat", "focusmode"), as the value libgphoto2 shows.
    QString setting(const QString &key) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// ------------------------------------------------------------------------------------------------
// Implementation

#include <QDateTime>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zvtest::ptpip
{

// PTP/IP packet types
enum : quint32 {
    InitCommandRequest = 1,
    InitCommandAck = 2,
    InitEventRequest = 3,
    InitEventAck = 4,
    InitFail = 5,
    CmdRequest = 6,
    CmdResponse = 7,
    Event = 8,
    StartData = 9,
    Data = 10,
    Cancel = 11,
    EndData = 12,
    Probe = 13,
    ProbeResponse = 14,
};

// PTP operations, responses, events, properties and data types
enum : quint16 {
    OcGetDeviceInfo = 0x1001,
    OcOpenSession = 0x1002,
    OcCloseSession = 0x1003,
    OcGetStorageIDs = 0x1004,
    OcGetStorageInfo = 0x1005,
    OcGetObjectHandles = 0x1007,
    OcGetObjectInfo = 0x1008,
    OcGetObject = 0x1009,
    OcDeleteObject = 0x100B,
    OcInitiateCapture = 0x100E,
    OcGetDevicePropDesc = 0x1014,
    OcGetDevicePropValue = 0x1015,
    OcSetDevicePropValue = 0x1016,
    OcGetPartialObject = 0x101B,
    // the vendor extension's live view
    OcDeviceReady = 0x90C8,
    OcStartLiveView = 0x9201,
    OcEndLiveView = 0x9202,
    OcGetLiveViewImg = 0x9203,

    RcOk = 0x2001,
    RcGeneralError = 0x2002,
    RcOperationNotSupported = 0x2005,
    RcInvalidStorageId = 0x2008,
    RcInvalidObjectHandle = 0x2009,
    RcDevicePropNotSupported = 0x200A,
    RcStoreFull = 0x200C,
    RcDeviceBusy = 0x2019,
    RcInvalidDevicePropValue = 0x201C,
    RcNotInLiveView = 0xA00B,

    EcObjectAdded = 0x4002,
    EcCaptureComplete = 0x400D,

    DpcCompression = 0x5004,
    DpcWhiteBalance = 0x5005,
    DpcFNumber = 0x5007,
    DpcFocusMode = 0x500A,
    DpcExposureTime = 0x500D,
    DpcExposureIndex = 0x500F,
    DpcLiveViewStatus = 0xD1A2,

    DtUint8 = 0x0002,
    DtUint16 = 0x0004,
    DtUint32 = 0x0006,

    FormatUndefinedImage = 0x3800,
    FormatJpeg = 0x3801,
};

constexpr quint32 StorageId = 0x00010001;

// Little-endian packet writer.
struct Writer {
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void u64(quint64 v)
    {
        u32(quint32(v));
        u32(quint32(v >> 32));
    }
    void value(quint16 type, quint32 v)
    {
        if (type == DtUint8)
            u8(quint8(v));
        else if (type == DtUint16)
            u16(quint16(v));
        else
            u32(v);
    }
    // PTP string: a count of UTF-16 units including the terminating zero, then the units.
    void str(const QString &s)
    {
        if (s.isEmpty()) {
            u8(0);
            return;
        }
        u8(quint8(s.size() + 1));
        for (QChar c : s)
            u16(c.unicode());
        u16(0);
    }
    void array16(const std::vector<quint16> &v)
    {
        u32(quint32(v.size()));
        for (quint16 x : v)
            u16(x);
    }
    void array32(const std::vector<quint32> &v)
    {
        u32(quint32(v.size()));
        for (quint32 x : v)
            u32(x);
    }
};

inline quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
inline quint16 le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | u[1] << 8);
}

inline bool readFull(int fd, char *buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

inline bool writeFull(int fd, const char *buf, size_t n)
{
    size_t sent = 0;
    while (sent < n) {
        const ssize_t r = ::send(fd, buf + sent, n - sent, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        sent += size_t(r);
    }
    return true;
}

// One packet: its type and its body (the bytes after the eight-byte header).
struct Packet {
    quint32 type = 0;
    QByteArray body;
};

inline bool readPacket(int fd, Packet *p)
{
    char header[8];
    if (!readFull(fd, header, 8))
        return false;
    const quint32 length = le32(header);
    if (length < 8 || length > 64u * 1024 * 1024)
        return false;
    p->type = le32(header + 4);
    p->body.resize(qsizetype(length - 8));
    return length == 8 || readFull(fd, p->body.data(), length - 8);
}

inline bool writePacket(int fd, quint32 type, const QByteArray &body)
{
    Writer w;
    w.u32(quint32(body.size() + 8));
    w.u32(type);
    w.b.append(body);
    return writeFull(fd, w.b.constData(), size_t(w.b.size()));
}

// A device property: its values as the camera codes them and as libgphoto2 words them.
struct Property {
    quint16 code = 0;
    quint16 type = DtUint16;
    std::vector<quint32> values;
    QStringList labels; // libgphoto2's wording of each value
    size_t current = 0;
};

} // namespace zvtest::ptpip

struct PtpIpTestCamera::Private {
    explicit Private(Options o) : options(std::move(o)) {}

    const Options options;

    mutable std::mutex mutex; // guards everything below that public calls read or write
    Failure failure = Failure::None;
    int captures = 0;
    int captureRequests = 0;
    int liveServed = 0;
    QStringList served;
    std::map<QString, zvtest::ptpip::Property> props; // by the program's keys
    int cmdFd = -1;
    int evtFd = -1;

    // Serving thread only
    struct Object {
        quint32 handle = 0;
        QString name;
        QByteArray data;
        quint16 format = 0;
        quint32 parent = 0;     // the folder it sits in (0: the storage's root)
        qint64 declared = -1;   // the size its object information states (-1: its own)
        qint64 sendBytes = -1;  // what a download sends (-1: its data; more: padded)
        bool drip = false;      // a download sends 1 KB a second
        bool malformed = false; // its object information comes in a packet of no known type
    };
    std::vector<Object> objects;
    quint32 nextHandle = 1;
    int fileNumber = 0;
    bool liveView = false;
    int liveIndex = 0;
    std::chrono::steady_clock::time_point nextLiveFrame;
    quint32 connectionNumber = 0;
    std::vector<int> pending; // accepted, not yet told which connection they are

    int listenFd = -1;
    int wake[2] = {-1, -1};
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;

    void addProperties()
    {
        using namespace zvtest::ptpip;
        auto add = [this](const char *key, quint16 code, quint16 type, std::vector<quint32> values,
                          QStringList labels, size_t current) {
            Property p;
            p.code = code;
            p.type = type;
            p.values = std::move(values);
            p.labels = std::move(labels);
            p.current = current;
            props[QString::fromLatin1(key)] = p;
        };
        add("iso", DpcExposureIndex, DtUint16, {100, 200, 400, 800, 1600},
            {"100", "200", "400", "800", "1600"}, 0);
        add("shutterspeed", DpcExposureTime, DtUint32, {10000, 5000, 250, 100, 40},
            {"1.0000s", "0.5000s", "0.0250s", "0.0100s", "0.0040s"}, 3);
        add("aperture", DpcFNumber, DtUint16, {280, 400, 560, 800, 1100},
            {"f/2.8", "f/4", "f/5.6", "f/8", "f/11"}, 3);
        add("whitebalance", DpcWhiteBalance, DtUint16, {2, 4, 5, 6, 7},
            {"Automatic", "Daylight", "Fluorescent", "Tungsten", "Flash"}, 0);
        add("imageformat", DpcCompression, DtUint8, {0, 1, 2, 4, 7},
            {"JPEG Basic", "JPEG Normal", "JPEG Fine", "NEF (Raw)", "NEF+Fine"},
            options.shotRaw.isEmpty() ? 2 : 4);
        add("focusmode", DpcFocusMode, DtUint16, {1, 2, 3},
            {"Manual", "Automatic", "Automatic Macro"}, 0);
    }

    zvtest::ptpip::Property *propByCode(quint16 code)
    {
        for (auto &[key, p] : props)
            if (p.code == code)
                return &p;
        return nullptr;
    }

    bool hasLiveView() const { return !options.liveFrames.isEmpty(); }

    QByteArray deviceInfo()
    {
        using namespace zvtest::ptpip;
        Writer w;
        w.u16(100);  // standard version
        w.u32(0x0A); // vendor extension: the one whose live view libgphoto2 reaches over PTP/IP
        w.u16(100);
        w.str(QString());
        w.u16(0); // functional mode
        std::vector<quint16> ops = {OcGetDeviceInfo,      OcOpenSession,       OcCloseSession,
                                    OcGetStorageIDs,      OcGetStorageInfo,    OcGetObjectHandles,
                                    OcGetObjectInfo,      OcGetObject,         OcDeleteObject,
                                    OcInitiateCapture,    OcGetDevicePropDesc, OcGetDevicePropValue,
                                    OcSetDevicePropValue, OcGetPartialObject};
        if (hasLiveView()) {
            ops.push_back(OcDeviceReady);
            ops.push_back(OcStartLiveView);
            ops.push_back(OcEndLiveView);
            ops.push_back(OcGetLiveViewImg);
        }
        w.array16(ops);
        w.array16({EcObjectAdded, EcCaptureComplete});
        std::vector<quint16> codes;
        {
            std::lock_guard lock(mutex);
            for (const auto &[key, p] : props)
                codes.push_back(p.code);
        }
        if (hasLiveView())
            codes.push_back(DpcLiveViewStatus);
        w.array16(codes);
        w.array16({FormatJpeg});                            // capture formats
        w.array16({FormatJpeg, options.rawFormat, 0x3001}); // image formats, and folders
        w.str(options.manufacturer);
        w.str(options.model);
        w.str(QStringLiteral("1.0"));
        w.str(QStringLiteral("000001"));
        return w.b;
    }

    static QByteArray storageInfo()
    {
        zvtest::ptpip::Writer w;
        w.u16(4); // removable RAM (a card)
        w.u16(2); // generic hierarchical
        w.u16(0); // read-write
        w.u64(32ull * 1024 * 1024 * 1024);
        w.u64(16ull * 1024 * 1024 * 1024);
        w.u32(1000);
        w.str(QStringLiteral("Card"));
        w.str(QString());
        return w.b;
    }

    QByteArray objectInfo(const Object &o) const
    {
        zvtest::ptpip::Writer w;
        w.u32(zvtest::ptpip::StorageId);
        w.u16(o.format);
        w.u16(0); // no protection
        w.u32(
            quint32(std::min<qint64>(o.declared >= 0 ? o.declared : o.data.size(), 0xFFFFFFFFll)));
        w.u16(0); // no thumbnail
        w.u32(0);
        w.u32(0);
        w.u32(0);
        w.u32(0); // image width, height and depth left unknown
        w.u32(0);
        w.u32(0);
        w.u32(o.parent);
        w.u16(o.format == 0x3001 ? 1 : 0); // a folder is a generic association
        w.u32(0);
        w.u32(0);
        w.str(o.name);
        const QString when = QStringLiteral("20260101T120000");
        w.str(when);
        w.str(when);
        w.str(QString());
        return w.b;
    }

    QByteArray propDesc(const zvtest::ptpip::Property &p) const
    {
        zvtest::ptpip::Writer w;
        w.u16(p.code);
        w.u16(p.type);
        w.u8(1); // get/set
        w.value(p.type, p.values.front());
        w.value(p.type, p.values[p.current]);
        w.u8(2); // enumeration
        w.u16(quint16(p.values.size()));
        for (quint32 v : p.values)
            w.value(p.type, v);
        return w.b;
    }

    // --- connections ---------------------------------------------------------------------------

    void closeFd(int &fd)
    {
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
            fd = -1;
        }
    }

    void closeSession()
    {
        std::lock_guard lock(mutex);
        closeFd(cmdFd);
        closeFd(evtFd);
        liveView = false;
    }

    void identify(int fd)
    {
        using namespace zvtest::ptpip;
        Packet p;
        if (!readPacket(fd, &p)) {
            ::close(fd);
            return;
        }
        if (p.type == InitCommandRequest) {
            closeSession(); // a new host replaces an old one, as after a reconnect
            ++connectionNumber;
            Writer w;
            w.u32(connectionNumber);
            for (int i = 0; i < 16; ++i)
                w.u8(quint8(0xA0 + i)); // the camera's GUID
            w.str(options.model);       // PTP/IP names are UTF-16 with a terminating zero
            w.b.remove(0, 1);           // (without the PTP string's count)
            w.u32(0x00010000);
            if (!writePacket(fd, InitCommandAck, w.b)) {
                ::close(fd);
                return;
            }
            std::lock_guard lock(mutex);
            cmdFd = fd;
            return;
        }
        // The event connection belongs to the command connection open now. Its request should
        // repeat the connection number the command ack gave, but libgphoto2 2.5.30 sends it
        // shifted by a byte, so the number is not checked: one host at a time is served anyway.
        bool haveCommand;
        {
            std::lock_guard lock(mutex);
            haveCommand = cmdFd >= 0;
        }
        if (p.type == InitEventRequest && haveCommand) {
            if (!writePacket(fd, InitEventAck, QByteArray())) {
                ::close(fd);
                return;
            }
            std::lock_guard lock(mutex);
            closeFd(evtFd);
            evtFd = fd;
            return;
        }
        writePacket(fd, InitFail, QByteArray(4, '\0'));
        ::close(fd);
    }

    // --- command phases ------------------------------------------------------------------------

    bool sendResponse(quint16 code, quint32 transaction, std::vector<quint32> params = {})
    {
        zvtest::ptpip::Writer w;
        w.u16(code);
        w.u32(transaction);
        for (quint32 p : params)
            w.u32(p);
        return zvtest::ptpip::writePacket(cmdFd, zvtest::ptpip::CmdResponse, w.b);
    }

    bool sendData(quint32 transaction, const QByteArray &data, qsizetype stopAfter = -1)
    {
        using namespace zvtest::ptpip;
        Writer start;
        start.u32(transaction);
        start.u64(quint64(data.size()));
        if (!writePacket(cmdFd, StartData, start.b))
            return false;
        constexpr qsizetype chunk = 1024 * 1024;
        qsizetype at = 0;
        do {
            const qsizetype n = std::min(chunk, data.size() - at);
            if (stopAfter >= 0 && at + n > stopAfter) {
                // Half a picture, then the cable is pulled.
                Writer part;
                part.u32(transaction);
                part.b.append(data.constData() + at, stopAfter - at);
                writePacket(cmdFd, Data, part.b);
                return false;
            }
            Writer w;
            w.u32(transaction);
            w.b.append(data.constData() + at, n);
            const bool last = at + n >= data.size();
            if (!writePacket(cmdFd, last ? EndData : Data, w.b))
                return false;
            at += n;
        } while (at < data.size());
        return true;
    }

    // Sends an object's download: its data, then zeros up to what it is to send in all; a
    // dripping camera sends 1 KB a second. False when the host has gone or the camera stops.
    bool sendObject(quint32 transaction, const Object &o, const QByteArray &data)
    {
        using namespace zvtest::ptpip;
        const qint64 total = o.sendBytes >= 0 ? o.sendBytes : data.size();
        Writer start;
        start.u32(transaction);
        start.u64(quint64(total));
        if (!writePacket(cmdFd, StartData, start.b))
            return false;
        const qint64 chunk = o.drip ? 1024 : 1024 * 1024;
        // One packet buffer for the whole download: a camera sending more than it declared sends
        // a lot, and none of it should cost this process memory.
        QByteArray packet(qsizetype(chunk + 12), '\0');
        char *p = packet.data();
        qint64 at = 0;
        do {
            const qint64 n = std::min(chunk, total - at);
            const bool last = at + n >= total;
            const quint32 length = quint32(n + 12);
            const quint32 type = last ? EndData : Data;
            for (int i = 0; i < 4; ++i) {
                p[i] = char(length >> (8 * i));
                p[4 + i] = char(type >> (8 * i));
                p[8 + i] = char(transaction >> (8 * i));
            }
            const qint64 fromData = std::clamp<qint64>(data.size() - at, 0, n);
            std::memcpy(p + 12, data.constData() + at, size_t(fromData));
            std::memset(p + 12 + fromData, 0, size_t(n - fromData));
            if (!writeFull(cmdFd, p, size_t(n + 12)))
                return false;
            at += n;
            for (int slice = 0; o.drip && !last && slice < 20; ++slice) {
                if (stopping)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } while (at < total);
        return true;
    }

    bool receiveData(QByteArray *data)
    {
        using namespace zvtest::ptpip;
        Packet p;
        if (!readPacket(cmdFd, &p) || p.type != StartData || p.body.size() < 8)
            return false;
        const quint32 total = le32(p.body.constData() + 4);
        data->clear();
        while (quint32(data->size()) < total) {
            if (!readPacket(cmdFd, &p) || (p.type != Data && p.type != EndData) ||
                p.body.size() < 4)
                return false;
            data->append(p.body.constData() + 4, p.body.size() - 4);
            if (p.type == EndData)
                break;
        }
        return quint32(data->size()) == total;
    }

    bool sendEvent(quint16 code, quint32 transaction, std::vector<quint32> params = {})
    {
        zvtest::ptpip::Writer w;
        w.u16(code);
        w.u32(transaction);
        for (quint32 p : params)
            w.u32(p);
        return evtFd >= 0 && zvtest::ptpip::writePacket(evtFd, zvtest::ptpip::Event, w.b);
    }

    Object *object(quint32 handle)
    {
        for (auto &o : objects)
            if (o.handle == handle)
                return &o;
        return nullptr;
    }

    // The failure asked for, when it is one of those `kinds` (it then happens once).
    Failure takeFailure(std::initializer_list<Failure> kinds)
    {
        std::lock_guard lock(mutex);
        for (Failure k : kinds)
            if (failure == k)
                return std::exchange(failure, Failure::None);
        return Failure::None;
    }

    // Answers one request; false when the connection is gone (or has been dropped on purpose).
    bool handleRequest()
    {
        using namespace zvtest::ptpip;
        Packet p;
        if (!readPacket(cmdFd, &p))
            return false;
        if (p.type != CmdRequest || p.body.size() < 10)
            return false;
        const char *b = p.body.constData();
        const quint16 code = le16(b + 4);
        const quint32 tid = le32(b + 6);
        std::vector<quint32> par;
        for (qsizetype at = 10; at + 4 <= p.body.size(); at += 4)
            par.push_back(le32(b + at));
        par.resize(std::max<size_t>(par.size(), 5), 0);

        switch (code) {
        case OcGetDeviceInfo:
            return sendData(tid, deviceInfo()) && sendResponse(RcOk, tid);
        case OcOpenSession:
        case OcCloseSession:
            return sendResponse(RcOk, tid);
        case OcGetStorageIDs: {
            Writer w;
            w.array32({StorageId});
            return sendData(tid, w.b) && sendResponse(RcOk, tid);
        }
        case OcGetStorageInfo:
            if (par[0] != StorageId)
                return sendResponse(RcInvalidStorageId, tid);
            return sendData(tid, storageInfo()) && sendResponse(RcOk, tid);
        case OcGetObjectHandles: {
            std::vector<quint32> handles;
            const bool anyStorage = par[0] == 0xFFFFFFFF || par[0] == StorageId;
            // Parent 0 asks for every object, 0xFFFFFFFF for those in the root, else a folder's.
            const quint32 parent = par[2] == 0xFFFFFFFF ? 0 : par[2];
            if (anyStorage)
                for (const auto &o : objects)
                    if (par[2] == 0 || o.parent == parent)
                        handles.push_back(o.handle);
            Writer w;
            w.array32(handles);
            return sendData(tid, w.b) && sendResponse(RcOk, tid);
        }
        case OcGetObjectInfo: {
            const Object *o = object(par[0]);
            if (!o)
                return sendResponse(RcInvalidObjectHandle, tid);
            if (o->malformed)
                return writePacket(cmdFd, 0x7F, QByteArray(4, '\x01')) && sendResponse(RcOk, tid);
            return sendData(tid, objectInfo(*o)) && sendResponse(RcOk, tid);
        }
        case OcGetObject:
        case OcGetPartialObject: {
            const Object *o = object(par[0]);
            if (!o)
                return sendResponse(RcInvalidObjectHandle, tid);
            QByteArray data = o->data;
            if (code == OcGetPartialObject)
                data = data.mid(qsizetype(par[1]), qsizetype(par[2]));
            if (takeFailure({Failure::DropMidTransfer}) == Failure::DropMidTransfer) {
                sendData(tid, data, data.size() / 2);
                std::lock_guard lock(mutex);
                closeFd(cmdFd);
                closeFd(evtFd);
                return true; // already closed
            }
            if (!(code == OcGetObject ? sendObject(tid, *o, data) : sendData(tid, data)))
                return false;
            if (code == OcGetObject || par[1] + quint32(data.size()) >= quint32(o->data.size())) {
                std::lock_guard lock(mutex);
                served.append(o->name);
            }
            if (code == OcGetPartialObject)
                return sendResponse(RcOk, tid, {quint32(data.size())});
            return sendResponse(RcOk, tid);
        }
        case OcDeleteObject: {
            const auto before = objects.size();
            std::erase_if(objects, [&](const Object &o) { return o.handle == par[0]; });
            return sendResponse(objects.size() < before ? RcOk : RcInvalidObjectHandle, tid);
        }
        case OcInitiateCapture:
            return capture(tid);
        case OcGetDevicePropDesc:
        case OcGetDevicePropValue: {
            QByteArray data;
            {
                std::lock_guard lock(mutex);
                if (const Property *prop = propByCode(quint16(par[0]))) {
                    if (code == OcGetDevicePropDesc) {
                        data = propDesc(*prop);
                    } else {
                        Writer w;
                        w.value(prop->type, prop->values[prop->current]);
                        data = w.b;
                    }
                } else if (par[0] == DpcLiveViewStatus && hasLiveView()) {
                    Property lv;
                    lv.code = DpcLiveViewStatus;
                    lv.type = DtUint8;
                    lv.values = {0, 1};
                    lv.current = liveView ? 1 : 0;
                    if (code == OcGetDevicePropDesc) {
                        data = propDesc(lv);
                        data[4] = 0; // read only
                    } else {
                        data = QByteArray(1, char(lv.current));
                    }
                }
            }
            if (data.isEmpty())
                return sendResponse(RcDevicePropNotSupported, tid);
            return sendData(tid, data) && sendResponse(RcOk, tid);
        }
        case OcSetDevicePropValue: {
            QByteArray data;
            if (!receiveData(&data))
                return false;
            quint16 rc = RcDevicePropNotSupported;
            {
                std::lock_guard lock(mutex);
                if (Property *prop = propByCode(quint16(par[0]))) {
                    quint32 v = 0;
                    if (prop->type == DtUint8 && data.size() >= 1)
                        v = quint8(data[0]);
                    else if (prop->type == DtUint16 && data.size() >= 2)
                        v = le16(data.constData());
                    else if (data.size() >= 4)
                        v = le32(data.constData());
                    rc = RcInvalidDevicePropValue;
                    for (size_t i = 0; i < prop->values.size(); ++i)
                        if (prop->values[i] == v) {
                            prop->current = i;
                            rc = RcOk;
                        }
                }
            }
            return sendResponse(rc, tid);
        }
        case OcStartLiveView:
            if (!hasLiveView())
                return sendResponse(RcOperationNotSupported, tid);
            liveView = true;
            nextLiveFrame = std::chrono::steady_clock::now();
            return sendResponse(RcOk, tid);
        case OcEndLiveView:
            liveView = false;
            return sendResponse(RcOk, tid);
        case OcDeviceReady:
            return sendResponse(RcOk, tid);
        case OcGetLiveViewImg:
            return liveImage(tid);
        default:
            return sendResponse(RcOperationNotSupported, tid);
        }
    }

    bool capture(quint32 tid)
    {
        using namespace zvtest::ptpip;
        {
            std::lock_guard lock(mutex);
            ++captureRequests;
        }
        const Failure misbehaviour =
            takeFailure({Failure::LongName, Failure::DeepFolders, Failure::DeclaresMoreThanSent,
                         Failure::DeclaresLessThanSent, Failure::Drip, Failure::MalformedPacket});
        switch (takeFailure({Failure::CardFull, Failure::Busy, Failure::CaptureNeverCompletes,
                             Failure::GeneralError})) {
        case Failure::CardFull:
            return sendResponse(RcStoreFull, tid);
        case Failure::GeneralError:
            return sendResponse(RcGeneralError, tid);
        case Failure::Busy:
            return sendResponse(RcDeviceBusy, tid);
        case Failure::CaptureNeverCompletes:
            return sendResponse(RcOk, tid);
        default:
            break;
        }
        if (options.shotJpeg.isEmpty())
            return sendResponse(RcGeneralError, tid);
        bool raw = false;
        {
            std::lock_guard lock(mutex);
            raw = !options.shotRaw.isEmpty() &&
                  props["imageformat"].values[props["imageformat"].current] >= 4;
        }
        ++fileNumber;
        const QString stem = QStringLiteral("DSC_%1").arg(fileNumber, 4, 10, QLatin1Char('0'));
        std::vector<quint32> added;
        if (raw) {
            Object rawObject;
            rawObject.handle = nextHandle++;
            rawObject.name = stem + QLatin1Char('.') + options.rawSuffix;
            rawObject.data = options.shotRaw;
            rawObject.format = options.rawFormat;
            objects.push_back(rawObject);
            added.push_back(objects.back().handle);
        }
        Object picture;
        picture.handle = nextHandle++;
        picture.name = stem + QStringLiteral(".JPG");
        picture.data = options.shotJpeg;
        picture.format = FormatJpeg;
        switch (misbehaviour) {
        case Failure::LongName:
            picture.name = QString(250, QLatin1Char('L')) + QStringLiteral(".JPG");
            break;
        case Failure::DeepFolders:
            for (int depth = 0; depth < 5; ++depth) {
                Object folder;
                folder.handle = nextHandle++;
                folder.name = QString(250, QChar(u'a' + depth));
                folder.format = 0x3001;
                folder.parent = picture.parent;
                objects.push_back(folder);
                picture.parent = folder.handle;
            }
            break;
        case Failure::DeclaresMoreThanSent:
            picture.declared = 4ll * 1024 * 1024 * 1024;
            picture.data = options.shotJpeg.left(10 * 1024);
            break;
        case Failure::DeclaresLessThanSent:
            picture.declared = 10 * 1024;
            picture.sendBytes = std::max<qint64>(options.overSendBytes, options.shotJpeg.size());
            break;
        case Failure::Drip:
            picture.drip = true;
            break;
        case Failure::MalformedPacket:
            picture.malformed = true;
            break;
        default:
            break;
        }
        objects.push_back(picture);
        added.push_back(objects.back().handle);
        if (!sendResponse(RcOk, tid))
            return false;
        for (quint32 h : added)
            sendEvent(EcObjectAdded, 0, {h});
        sendEvent(EcCaptureComplete, tid);
        std::lock_guard lock(mutex);
        ++captures;
        return true;
    }

    bool liveImage(quint32 tid)
    {
        using namespace zvtest::ptpip;
        if (!liveView)
            return sendResponse(RcNotInLiveView, tid);
        // A new picture is ready at the camera's own rate: wait for it.
        while (std::chrono::steady_clock::now() < nextLiveFrame && !stopping)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                nextLiveFrame - std::chrono::steady_clock::now(), std::chrono::milliseconds(5)));
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(0.1, options.liveFps)));
        nextLiveFrame = std::max(nextLiveFrame + step, std::chrono::steady_clock::now());
        // The vendor's live-view header comes first; libgphoto2 finds the JPEG by its markers.
        QByteArray data(384, '\0');
        data.append(options.liveFrames[liveIndex % options.liveFrames.size()]);
        ++liveIndex;
        if (!sendData(tid, data))
            return false;
        {
            std::lock_guard lock(mutex);
            ++liveServed;
        }
        return sendResponse(RcOk, tid);
    }

    // --- the serving thread --------------------------------------------------------------------

    void serve()
    {
        while (!stopping) {
            std::vector<pollfd> fds;
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({listenFd, POLLIN, 0});
            int cmd, evt;
            {
                std::lock_guard lock(mutex);
                cmd = cmdFd;
                evt = evtFd;
            }
            fds.push_back({cmd, POLLIN, 0});
            fds.push_back({evt, POLLIN, 0});
            for (int fd : pending)
                fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (stopping)
                break;
            if (fds[0].revents) {
                char c[16];
                [[maybe_unused]] auto n = ::read(wake[0], c, sizeof c);
                continue; // fds may have changed (disconnectAll)
            }
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept(listenFd, nullptr, nullptr);
                if (fd >= 0) {
                    const int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    pending.push_back(fd);
                }
            }
            bool identified = false;
            for (size_t i = 4; i < fds.size(); ++i)
                if (fds[i].revents) {
                    std::erase(pending, fds[i].fd);
                    identify(fds[i].fd);
                    identified = true;
                }
            if (identified)
                continue; // a new session may have replaced the connections polled above
            if (evt >= 0 && fds[3].revents) {
                // The host never writes on the event connection: it closed.
                zvtest::ptpip::Packet p;
                if ((fds[3].revents & (POLLHUP | POLLERR)) || !zvtest::ptpip::readPacket(evt, &p)) {
                    closeSession();
                    continue;
                }
            }
            if (cmd >= 0 && fds[2].revents) {
                if (!handleRequest())
                    closeSession();
            }
        }
    }
};

inline PtpIpTestCamera::PtpIpTestCamera(Options options)
    : d(std::make_unique<Private>(std::move(options)))
{
    d->addProperties();
}

inline PtpIpTestCamera::~PtpIpTestCamera()
{
    d->stopping = true;
    if (d->wake[1] >= 0) [[maybe_unused]]
        auto n = ::write(d->wake[1], "x", 1);
    {
        // Unblocks a read or write the serving thread is in.
        std::lock_guard lock(d->mutex);
        if (d->cmdFd >= 0)
            ::shutdown(d->cmdFd, SHUT_RDWR);
        if (d->evtFd >= 0)
            ::shutdown(d->evtFd, SHUT_RDWR);
    }
    if (d->thread.joinable())
        d->thread.join();
    d->closeSession();
    for (int fd : d->pending)
        ::close(fd);
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    for (int fd : d->wake)
        if (fd >= 0)
            ::close(fd);
}

inline bool PtpIpTestCamera::start()
{
    if (d->thread.joinable())
        return true;
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d->listenFd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(d->listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(d->listenFd, 8) != 0 ||
        ::getsockname(d->listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
        ::pipe2(d->wake, O_CLOEXEC) != 0)
        return false;
    d->port = ntohs(addr.sin_port);
    d->thread = std::thread([this] { d->serve(); });
    return true;
}

inline quint16 PtpIpTestCamera::port() const
{
    return d->port;
}

inline QString PtpIpTestCamera::portPath() const
{
    return QStringLiteral("ptpip:127.0.0.1:%1").arg(d->port);
}

inline void PtpIpTestCamera::failNext(Failure failure)
{
    std::lock_guard lock(d->mutex);
    d->failure = failure;
}

inline void PtpIpTestCamera::disconnectAll()
{
    {
        std::lock_guard lock(d->mutex);
        if (d->cmdFd >= 0)
            ::shutdown(d->cmdFd, SHUT_RDWR);
        if (d->evtFd >= 0)
            ::shutdown(d->evtFd, SHUT_RDWR);
    }
    if (d->wake[1] >= 0) [[maybe_unused]]
        auto n = ::write(d->wake[1], "x", 1);
}

inline int PtpIpTestCamera::capturesTaken() const
{
    std::lock_guard lock(d->mutex);
    return d->captures;
}

inline int PtpIpTestCamera::capturesRequested() const
{
    std::lock_guard lock(d->mutex);
    return d->captureRequests;
}

inline int PtpIpTestCamera::liveFramesServed() const
{
    std::lock_guard lock(d->mutex);
    return d->liveServed;
}

inline QStringList PtpIpTestCamera::filesServed() const
{
    std::lock_guard lock(d->mutex);
    return d->served;
}

inline QString PtpIpTestCamera::setting(const QString &key) const
{
    std::lock_guard lock(d->mutex);
    const auto it = d->props.find(key);
    if (it == d->props.end())
        return QString();
    return it->second.labels.value(qsizetype(it->second.current));
}
