#include "tetheredcamera.h"

#include "capture/cameraprotocol.h"
#include "capture/downloadcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <gphoto2/gphoto2.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace
{

struct TetheredCameraTr {
    Q_DECLARE_TR_FUNCTIONS(TetheredCamera)
};

constexpr int PtpIpDefaultPort = 15740;

// libgphoto2 reports several faults only as a generic error; the PTP response code and the
// transport's own complaint reach its error log. The log is process-wide, so each thread keeps
// the lines logged while it is inside a call of its own.
struct LogCapture {
    bool active = false;
    QStringList lines;
};
thread_local LogCapture t_log;

void logToCapture(GPLogLevel, const char *, const char *str, void *)
{
    if (!t_log.active)
        return;
    if (t_log.lines.size() >= 40)
        t_log.lines.removeFirst();
    t_log.lines.append(QString::fromUtf8(str));
}

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gp_log_add_func(GP_LOG_ERROR, logToCapture, nullptr);
        // A camera on the network that goes away makes libgphoto2 write to a closed socket,
        // which would end the whole program with SIGPIPE instead of returning an error.
        std::signal(SIGPIPE, SIG_IGN);
    });
}

// libgphoto2 2.5.30 closes file descriptor 0 when a PTP/IP connection ends (a descriptor it
// never opened): standard input is lost, and once descriptor 0 is reused by a socket or a
// file, the next disconnection would close that instead. This keeps descriptor 0 open across
// the calls that end a connection.
struct KeepDescriptorZero {
    KeepDescriptorZero() : saved(::fcntl(0, F_DUPFD_CLOEXEC, 3)) {}
    ~KeepDescriptorZero()
    {
        if (saved < 0)
            return;
        // Put it back only if it is still closed: had another thread been given descriptor 0
        // meanwhile, that one is left alone.
        if (::fcntl(0, F_GETFD) == -1 && errno == EBADF)
            ::dup3(saved, 0, 0);
        ::close(saved);
    }
    const int saved;
};

// Keeps the log lines of one libgphoto2 call (and descriptor 0 across it).
struct LogScope {
    LogScope() : outer(t_log.active)
    {
        if (!outer)
            t_log.lines.clear();
        t_log.active = true;
    }
    ~LogScope() { t_log.active = outer; }
    const bool outer;
    KeepDescriptorZero keepStdin;
};

// The PTP response codes worth telling apart, as libgphoto2 logs them ("... (0x200c)").
bool logHasPtpCode(const QStringList &lines, const char *code)
{
    for (const QString &l : lines)
        if (l.contains(QLatin1String(code), Qt::CaseInsensitive))
            return true;
    return false;
}

// Whether the camera's network connection has been closed from the camera's side (or reset):
// libgphoto2 reports a dropped PTP/IP connection as a generic error, so the sockets connected
// to the camera's address are asked directly. `path` is "ptpip:HOST:PORT[:PORT]".
bool networkConnectionDropped(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char(':'));
    sockaddr_in camera{};
    if (parts.size() < 3 || parts[0] != QLatin1String("ptpip") ||
        ::inet_pton(AF_INET, parts[1].toLatin1().constData(), &camera.sin_addr) != 1)
        return false;
    const quint16 port = quint16(parts[2].toUInt());
    bool found = false, dropped = false;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        struct stat st = {};
        if (!ok || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0 ||
            peer.sin_family != AF_INET || peer.sin_addr.s_addr != camera.sin_addr.s_addr ||
            ntohs(peer.sin_port) != port)
            continue;
        found = true;
        pollfd p{fd, POLLRDHUP, 0};
        int error = 0;
        socklen_t errorLen = sizeof error;
        if ((::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) ||
            (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLen) == 0 && error != 0))
            dropped = true;
    }
    // An error without any connection left to the camera: it is gone too.
    return dropped || !found;
}

// The transport's own complaints about a packet it could not take (an unknown packet type, one
// shorter than its header says), which libgphoto2 then reports as PTP's general error.
bool logShowsMalformedData(const QStringList &lines)
{
    static const char *const signs[] = {"got reply type", "unexpected packet", "packet too short",
                                        "short packet"};
    for (const QString &l : lines)
        for (const char *s : signs)
            if (l.contains(QLatin1String(s), Qt::CaseInsensitive))
                return true;
    return false;
}

bool isIoError(int code)
{
    switch (code) {
    case GP_ERROR_IO:
    case GP_ERROR_IO_INIT:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_UPDATE:
    case GP_ERROR_IO_USB_CLEAR_HALT:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_MODEL_NOT_FOUND:
        return true;
    default:
        return false;
    }
}

TetheredCamera::Error makeError(TetheredCamera::Fault fault, const QString &message, int gp = 0)
{
    TetheredCamera::Error e;
    e.fault = fault;
    e.message = message;
    e.gpCode = gp;
    return e;
}

void setError(TetheredCamera::Error *out, const TetheredCamera::Error &e)
{
    if (out)
        *out = e;
}

// Connects to HOST:PORT within `timeoutMs`, then hangs up: libgphoto2's own connection waits
// far longer for an address where nothing answers.
bool tcpAnswers(const QString &ip, int port, int timeoutMs, bool *timedOut)
{
    *timedOut = false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    if (::inet_pton(AF_INET, ip.toLatin1().constData(), &addr.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, std::max(1, timeoutMs));
        if (r == 0) {
            *timedOut = true;
        } else if (r > 0) {
            int err = 0;
            socklen_t len = sizeof err;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return ok;
}

QString widgetValue(CameraWidget *w)
{
    CameraWidgetType type;
    gp_widget_get_type(w, &type);
    switch (type) {
    case GP_WIDGET_TEXT:
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        const char *v = nullptr;
        gp_widget_get_value(w, &v);
        return QString::fromUtf8(v ? v : "");
    }
    case GP_WIDGET_RANGE: {
        float v = 0;
        gp_widget_get_value(w, &v);
        return QString::number(double(v));
    }
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE: {
        int v = 0;
        gp_widget_get_value(w, &v);
        return QString::number(v);
    }
    default:
        return QString();
    }
}

QStringList widgetChoices(CameraWidget *w)
{
    CameraWidgetType type;
    gp_widget_get_type(w, &type);
    QStringList choices;
    if (type == GP_WIDGET_RADIO || type == GP_WIDGET_MENU) {
        const int n = gp_widget_count_choices(w);
        for (int i = 0; i < n; ++i) {
            const char *c = nullptr;
            if (gp_widget_get_choice(w, i, &c) == GP_OK && c)
                choices.append(QString::fromUtf8(c));
        }
    } else if (type == GP_WIDGET_TOGGLE) {
        choices = {QStringLiteral("0"), QStringLiteral("1")};
    }
    return choices;
}

// The widget names makers give each setting the program offers, most common first.
const QList<QStringList> &widgetNames()
{
    static const QList<QStringList> names = {
        {QStringLiteral("iso"), QStringLiteral("isospeed")},
        {QStringLiteral("shutterspeed"), QStringLiteral("shutterspeed2")},
        {QStringLiteral("aperture"), QStringLiteral("f-number")},
        {QStringLiteral("whitebalance")},
        {QStringLiteral("imageformat"), QStringLiteral("imagequality"),
         QStringLiteral("compressionsetting")},
        {QStringLiteral("focusmode"), QStringLiteral("focusmode2")},
    };
    return names;
}

} // namespace

struct TetheredCamera::Private {
    Camera *camera = nullptr;
    GPContext *context = nullptr;
    QString model;
    QString port;
    bool liveView = false;
    QString contextError; // the last error libgphoto2 put into words for this camera
    QHash<QString, QString> widgetForKey; // the camera's widget name per key; empty: it lacks it
    DownloadWatcher *watcher = nullptr;
    qint64 maxFileBytes = CameraProtocol::kMaxFileBytes;
    QString path; // the port path being opened or open

    // A failed call that lost the camera: a USB transfer error, libgphoto2's own I/O error code
    // for the transport, or a network connection the camera closed.
    bool connectionLost(int gp) const
    {
        return isIoError(gp) || logHasPtpCode(t_log.lines, "(0x02ff)") ||
               (path.startsWith(QLatin1String("ptpip:")) && networkConnectionDropped(path));
    }

    // Downloads one file whole into `data`; on failure `error` says why and nothing is kept.
    bool download(TetheredCamera *self, const QString &folder, const QString &name,
                  QByteArray *data, Error *error);

    static void onContextError(GPContext *, const char *text, void *data)
    {
        static_cast<Private *>(data)->contextError = QString::fromUtf8(text).trimmed();
    }

    // Turns a libgphoto2 result into a fault; a lost connection also closes the camera, so the
    // caller sees isOpen() false and connects again.
    Error fail(int gp, TetheredCamera *self)
    {
        const QStringList &log = t_log.lines;
        Fault fault = Fault::Failed;
        QString message;
        if (gp == GP_ERROR_IO_USB_CLAIM || gp == GP_ERROR_IO_LOCK) {
            fault = Fault::Claimed;
            message = TetheredCameraTr::tr(
                "Another program holds the camera: usually the desktop's file manager, which "
                "mounts cameras when they are plugged in. Unmount the camera there (or close the "
                "program using it), then connect again.");
        } else if (gp == GP_ERROR_NO_SPACE || logHasPtpCode(log, "(0x200c)")) {
            fault = Fault::CardFull;
            message = TetheredCameraTr::tr("The camera's memory card is full.");
        } else if (gp == GP_ERROR_CAMERA_BUSY || logHasPtpCode(log, "(0x2019)")) {
            fault = Fault::Busy;
            message = TetheredCameraTr::tr("The camera is busy. Try again in a moment.");
        } else if (connectionLost(gp)) {
            fault = Fault::Disconnected;
            message = TetheredCameraTr::tr("The camera was disconnected.");
        } else if (gp == GP_ERROR_TIMEOUT) {
            fault = Fault::Timeout;
            message = TetheredCameraTr::tr("The camera did not answer in time.");
        } else if (gp == GP_ERROR_NOT_SUPPORTED) {
            fault = Fault::NotSupported;
            message = TetheredCameraTr::tr("The camera cannot do this.");
        } else if (logShowsMalformedData(log)) {
            // The library words data it cannot read as PTP's general error, which would blame
            // the camera's refusal instead.
            fault = Fault::Malformed;
            message = TetheredCameraTr::tr("The camera sent data that cannot be read (a malformed "
                                           "packet).");
        } else {
            const QString words =
                contextError.isEmpty() ? QString::fromUtf8(gp_result_as_string(gp)) : contextError;
            message = TetheredCameraTr::tr("The camera reported an error: %1").arg(words);
        }
        if (fault == Fault::Disconnected)
            self->close();
        return makeError(fault, message, gp);
    }

    void begin() { contextError.clear(); }

    // Reads one setting, finding which of the makers' widget names this camera uses.
    bool readSetting(TetheredCamera *self, const QString &key, Setting *setting, Error *error)
    {
        const qsizetype index = settingKeys().indexOf(key);
        if (index < 0) {
            setError(error,
                     makeError(Fault::NotSupported,
                               TetheredCameraTr::tr("The camera has no setting %1.").arg(key)));
            return false;
        }
        const auto known = widgetForKey.constFind(key);
        QStringList candidates =
            known == widgetForKey.constEnd() ? widgetNames()[index] : QStringList{*known};
        for (const QString &name : candidates) {
            if (name.isEmpty())
                break;
            CameraWidget *w = nullptr;
            const int r =
                gp_camera_get_single_config(camera, name.toUtf8().constData(), &w, context);
            if (r < GP_OK) {
                if (connectionLost(r)) {
                    setError(error, fail(r, self));
                    return false;
                }
                continue;
            }
            const char *label = nullptr;
            gp_widget_get_label(w, &label);
            int readOnly = 0;
            gp_widget_get_readonly(w, &readOnly);
            setting->key = key;
            setting->label = QString::fromUtf8(label ? label : "");
            setting->value = widgetValue(w);
            setting->choices = widgetChoices(w);
            setting->readOnly = readOnly != 0;
            gp_widget_free(w);
            widgetForKey.insert(key, name);
            return true;
        }
        widgetForKey.insert(key, QString());
        setError(error, makeError(Fault::NotSupported,
                                  TetheredCameraTr::tr("The camera has no setting %1.").arg(key)));
        return false;
    }
};

// ------------------------------------------------------------------------------------------------

bool TetheredCamera::ShotFile::isRaw() const
{
    static const QStringList pictures = {QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                         QStringLiteral("tif"),  QStringLiteral("tiff"),
                                         QStringLiteral("png"),  QStringLiteral("heif"),
                                         QStringLiteral("heic"), QStringLiteral("hif")};
    return !pictures.contains(QFileInfo(name).suffix().toLower());
}

const QStringList &TetheredCamera::settingKeys()
{
    static const QStringList keys = {QStringLiteral("iso"),         QStringLiteral("shutterspeed"),
                                     QStringLiteral("aperture"),    QStringLiteral("whitebalance"),
                                     QStringLiteral("imageformat"), QStringLiteral("focusmode")};
    return keys;
}

QList<TetheredCamera::Listed> TetheredCamera::detect(QString *error)
{
    initLibrary();
    LogScope logScope;
    QList<Listed> found;
    GPContext *context = gp_context_new();
    CameraList *list = nullptr;
    gp_list_new(&list);
    const int r = gp_camera_autodetect(list, context);
    if (r < GP_OK) {
        if (error)
            *error = TetheredCameraTr::tr("Cannot look for cameras: %1")
                         .arg(QString::fromUtf8(gp_result_as_string(r)));
    } else {
        for (int i = 0; i < r; ++i) {
            const char *name = nullptr;
            const char *value = nullptr;
            gp_list_get_name(list, i, &name);
            gp_list_get_value(list, i, &value);
            // The generic "usb:" entry stands for no camera in particular.
            if (!name || !value || qstrcmp(value, "usb:") == 0)
                continue;
            found.append({QString::fromUtf8(name), QString::fromUtf8(value)});
        }
    }
    gp_list_free(list);
    gp_context_unref(context);
    return found;
}

bool TetheredCamera::isTetheredText(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("ptpip:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("usb:"), Qt::CaseInsensitive);
}

QString TetheredCamera::portForText(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    auto bad = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (t.startsWith(QLatin1String("usb:"), Qt::CaseInsensitive)) {
        static const QRegularExpression usb(QStringLiteral("^usb:(\\d{1,3}),(\\d{1,3})$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = usb.match(t);
        if (!m.hasMatch())
            return bad(TetheredCameraTr::tr("A camera on a cable is named as listed, like %1.")
                           .arg(QStringLiteral("usb:001,004")));
        return QStringLiteral("usb:%1,%2")
            .arg(m.captured(1).toInt(), 3, 10, QLatin1Char('0'))
            .arg(m.captured(2).toInt(), 3, 10, QLatin1Char('0'));
    }
    if (!t.startsWith(QLatin1String("ptpip:"), Qt::CaseInsensitive))
        return QString();
    const QString rest = t.mid(6);
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    QString host = colon < 0 ? rest : rest.left(colon);
    int port = PtpIpDefaultPort;
    if (colon >= 0) {
        bool ok = false;
        port = rest.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return bad(TetheredCameraTr::tr("The camera's port must be a number from 1 to 65535."));
    }
    if (host.isEmpty())
        return bad(TetheredCameraTr::tr("The camera's address has no host."));
    if (host.contains(QLatin1Char(':')))
        return bad(TetheredCameraTr::tr("Network cameras are reached by IPv4 address or name."));
    in_addr ipv4{};
    QString address = host;
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &ipv4) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *res = nullptr;
        if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &res) != 0 || !res)
            return bad(TetheredCameraTr::tr("The camera's host %1 cannot be found.").arg(host));
        char buf[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr, buf,
                    sizeof buf);
        ::freeaddrinfo(res);
        address = QString::fromLatin1(buf);
    }
    // libgphoto2 takes the event connection's port after the command connection's; PTP/IP
    // serves both on one port.
    return QStringLiteral("ptpip:%1:%2:%2").arg(address).arg(port);
}

TetheredCamera::TetheredCamera() : d(std::make_unique<Private>()) {}

TetheredCamera::~TetheredCamera()
{
    close();
}

bool TetheredCamera::open(const QString &port, int timeoutMs, Error *error)
{
    initLibrary();
    close();
    QString why;
    const QString path = portForText(port, &why);
    if (path.isEmpty()) {
        setError(error, makeError(Fault::NotFound,
                                  why.isEmpty()
                                      ? TetheredCameraTr::tr("%1 is not a camera's port.").arg(port)
                                      : why));
        return false;
    }
    const bool network = path.startsWith(QLatin1String("ptpip:"));
    if (network) {
        const QStringList parts = path.split(QLatin1Char(':'));
        bool timedOut = false;
        if (!tcpAnswers(parts.value(1), parts.value(2).toInt(), timeoutMs, &timedOut)) {
            setError(error, makeError(timedOut ? Fault::Timeout : Fault::NotFound,
                                      TetheredCameraTr::tr("No camera answers at %1.").arg(port)));
            return false;
        }
    }

    LogScope logScope;
    d->begin();
    d->path = path;
    d->context = gp_context_new();
    gp_context_set_error_func(d->context, &Private::onContextError, d.get());
    gp_camera_new(&d->camera);

    int r = GP_OK;
    if (network) {
        // Autodetection never finds network cameras: they are named as the generic PTP/IP model.
        CameraAbilitiesList *abilities = nullptr;
        gp_abilities_list_new(&abilities);
        r = gp_abilities_list_load(abilities, d->context);
        const int index =
            r < GP_OK ? r : gp_abilities_list_lookup_model(abilities, "PTP/IP Camera");
        if (index >= 0) {
            CameraAbilities a;
            gp_abilities_list_get_abilities(abilities, index, &a);
            gp_camera_set_abilities(d->camera, a);
        }
        gp_abilities_list_free(abilities);
        r = index < 0 ? index : GP_OK;
    }
    if (r >= GP_OK) {
        GPPortInfoList *ports = nullptr;
        gp_port_info_list_new(&ports);
        r = gp_port_info_list_load(ports);
        const int index =
            r < GP_OK ? r : gp_port_info_list_lookup_path(ports, path.toUtf8().constData());
        if (index >= 0) {
            GPPortInfo info;
            gp_port_info_list_get_info(ports, index, &info);
            r = gp_camera_set_port_info(d->camera, info);
        } else {
            r = index;
        }
        gp_port_info_list_free(ports);
    }
    if (r >= GP_OK)
        r = gp_camera_init(d->camera, d->context);
    if (r < GP_OK) {
        Error e = d->fail(r, this);
        // Nothing at that port (or no camera autodetection finds there).
        if (e.fault == Fault::Disconnected || r == GP_ERROR_UNKNOWN_PORT ||
            r == GP_ERROR_MODEL_NOT_FOUND || r == GP_ERROR_FILE_NOT_FOUND)
            e = makeError(Fault::NotFound,
                          TetheredCameraTr::tr("No camera answers at %1.").arg(port), r);
        setError(error, e);
        close();
        return false;
    }
    d->port = path;

    // The camera's own maker and model name it better than the driver's generic model.
    auto text = [this](const char *name) {
        CameraWidget *w = nullptr;
        QString v;
        if (gp_camera_get_single_config(d->camera, name, &w, d->context) == GP_OK) {
            v = widgetValue(w).trimmed();
            gp_widget_free(w);
        }
        return v;
    };
    const QString maker = text("manufacturer");
    QString model = text("cameramodel");
    if (model.isEmpty()) {
        CameraAbilities a;
        gp_camera_get_abilities(d->camera, &a);
        model = QString::fromUtf8(a.model);
    }
    d->model = maker.isEmpty() || model.startsWith(maker, Qt::CaseInsensitive)
                   ? model
                   : maker + QLatin1Char(' ') + model;
    return true;
}

void TetheredCamera::close()
{
    if (d->camera) {
        LogScope logScope;
        if (d->liveView)
            stopPreview();
        gp_camera_exit(d->camera, d->context);
        gp_camera_unref(d->camera);
        d->camera = nullptr;
    }
    if (d->context) {
        gp_context_unref(d->context);
        d->context = nullptr;
    }
    d->liveView = false;
    d->model.clear();
    d->port.clear();
    d->path.clear();
    d->widgetForKey.clear();
}

bool TetheredCamera::isOpen() const
{
    return d->camera != nullptr;
}

QString TetheredCamera::model() const
{
    return d->model;
}

QString TetheredCamera::port() const
{
    return d->port;
}

static TetheredCamera::Error notOpen()
{
    return makeError(TetheredCamera::Fault::Disconnected,
                     TetheredCameraTr::tr("No camera is connected."));
}

bool TetheredCamera::preview(QByteArray *jpeg, Error *error)
{
    if (!d->camera) {
        setError(error, notOpen());
        return false;
    }
    LogScope logScope;
    d->begin();
    CameraFile *file = nullptr;
    gp_file_new(&file);
    const int r = gp_camera_capture_preview(d->camera, file, d->context);
    if (r < GP_OK) {
        gp_file_unref(file);
        Error e = d->fail(r, this);
        if (e.fault == Fault::NotSupported)
            e.message = TetheredCameraTr::tr("The camera has no live view.");
        setError(error, e);
        return false;
    }
    d->liveView = true;
    const char *data = nullptr;
    unsigned long size = 0;
    gp_file_get_data_and_size(file, &data, &size);
    // Whole pictures only: from the start-of-image marker to the last end-of-image marker.
    const QByteArrayView bytes(data, qsizetype(size));
    const qsizetype soi = bytes.indexOf(QByteArrayView("\xFF\xD8", 2));
    const qsizetype eoi = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
    const bool whole = soi >= 0 && eoi > soi;
    if (whole)
        *jpeg = bytes.sliced(soi, eoi + 2 - soi).toByteArray();
    gp_file_unref(file);
    if (!whole) {
        setError(error, makeError(Fault::Failed,
                                  TetheredCameraTr::tr("The camera sent a live picture that is "
                                                       "not a whole JPEG.")));
        return false;
    }
    return true;
}

void TetheredCamera::stopPreview()
{
    if (!d->camera || !d->liveView)
        return;
    d->liveView = false;
    LogScope logScope;
    // Cameras that need live view ended offer it as the "viewfinder" switch; others end it on
    // their own when a capture starts.
    CameraWidget *w = nullptr;
    if (gp_camera_get_single_config(d->camera, "viewfinder", &w, d->context) != GP_OK)
        return;
    int off = 0;
    if (gp_widget_set_value(w, &off) == GP_OK)
        gp_camera_set_single_config(d->camera, "viewfinder", w, d->context);
    gp_widget_free(w);
}

void TetheredCamera::setDownloadWatcher(DownloadWatcher *watcher)
{
    d->watcher = watcher;
}

void TetheredCamera::setMaxFileBytes(qint64 bytes)
{
    d->maxFileBytes = bytes;
}

bool TetheredCamera::Private::download(TetheredCamera *self, const QString &folder,
                                       const QString &name, QByteArray *data, Error *error)
{
    const QByteArray folderUtf8 = folder.toUtf8();
    const QByteArray nameUtf8 = name.toUtf8();
    const bool jpeg =
        QFileInfo(name).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
        QFileInfo(name).suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
    CameraFileInfo info{};
    qint64 declared = -1;
    if (gp_camera_file_get_info(camera, folderUtf8.constData(), nameUtf8.constData(), &info,
                                context) >= GP_OK &&
        (info.file.fields & GP_FILE_INFO_SIZE))
        declared = qint64(info.file.size);
    // PTP's 32-bit size field says "4 GB or more" with its largest value.
    if (declared >= 0xFFFFFFFFll || !DownloadCheck::declaredFits(declared, maxFileBytes)) {
        *error =
            makeError(Fault::BadDownload,
                      DownloadCheck::message(DownloadCheck::Verdict::TooLarge, name, maxFileBytes));
        return false;
    }

    // The bytes go to a memory file rather than the library's growing buffer, so a watcher can
    // follow them and the file-size limit of the process bounds them.
    const int fd = ::memfd_create("camera-file", MFD_CLOEXEC);
    if (fd < 0) {
        *error = makeError(Fault::Failed, TetheredCameraTr::tr("No memory is left for the "
                                                               "camera's file."));
        return false;
    }
    // The library closes the descriptor it is given with the file: it gets its own.
    const int fileFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    CameraFile *file = nullptr;
    if (fileFd < 0 || gp_file_new_from_fd(&file, fileFd) < GP_OK) {
        if (fileFd >= 0)
            ::close(fileFd);
        ::close(fd);
        *error = makeError(Fault::Failed, TetheredCameraTr::tr("No memory is left for the "
                                                               "camera's file."));
        return false;
    }
    if (watcher)
        watcher->downloadStarted(fd, declared, name);
    const int r = gp_camera_file_get(camera, folderUtf8.constData(), nameUtf8.constData(),
                                     GP_FILE_TYPE_NORMAL, file, context);
    if (watcher)
        watcher->downloadEnded();
    gp_file_unref(file);
    struct stat st = {};
    const bool sized = ::fstat(fd, &st) == 0;
    bool read = false;
    if (r >= GP_OK && sized && st.st_size <= maxFileBytes) {
        data->resize(qsizetype(st.st_size));
        read = ::pread(fd, data->data(), size_t(st.st_size), 0) == st.st_size;
    }
    ::close(fd);
    if (r < GP_OK) {
        // A half download is no picture.
        data->clear();
        *error = fail(r, self);
        return false;
    }
    if (!read || !sized) {
        data->clear();
        *error =
            makeError(Fault::BadDownload,
                      DownloadCheck::message(DownloadCheck::Verdict::TooLarge, name, maxFileBytes));
        return false;
    }
    const DownloadCheck::Verdict verdict =
        DownloadCheck::check(*data, declared, jpeg, maxFileBytes);
    if (verdict != DownloadCheck::Verdict::Whole) {
        data->clear();
        *error = makeError(Fault::BadDownload, DownloadCheck::message(verdict, name, maxFileBytes));
        return false;
    }
    return true;
}

bool TetheredCamera::capture(QList<ShotFile> *files, int timeoutMs, Error *error,
                             const std::function<bool()> &cancelled, QStringList *warnings)
{
    files->clear();
    if (!d->camera) {
        setError(error, notOpen());
        return false;
    }
    LogScope logScope;
    d->begin();
    QElapsedTimer clock;
    clock.start();

    // Events left over from before (a capture that came in late) are not this shot's.
    for (int i = 0; i < 100; ++i) {
        CameraEventType type = GP_EVENT_UNKNOWN;
        void *data = nullptr;
        const int r = gp_camera_wait_for_event(d->camera, 1, &type, &data, d->context);
        free(data);
        if (r < GP_OK || type == GP_EVENT_TIMEOUT)
            break;
    }

    int r = gp_camera_trigger_capture(d->camera, d->context);
    // Live view ends with the capture on the cameras that need that; it starts again with the
    // next preview().
    d->liveView = false;
    if (r < GP_OK) {
        setError(error, d->fail(r, this));
        return false;
    }

    // The files the camera reports, until it says the capture is complete. A camera that never
    // says so is taken at its word once its files have come and a short while has passed.
    QList<QPair<QString, QString>> added; // folder, name
    bool complete = false;
    qint64 lastFileAt = -1;
    constexpr qint64 settleMs = 1000;
    while (!complete) {
        qint64 left = timeoutMs - clock.elapsed();
        if (lastFileAt >= 0)
            left = std::min(left, lastFileAt + settleMs - clock.elapsed());
        if (left <= 0 || (cancelled && cancelled()))
            break;
        CameraEventType type = GP_EVENT_UNKNOWN;
        void *data = nullptr;
        r = gp_camera_wait_for_event(d->camera, int(std::min<qint64>(left, 200)), &type, &data,
                                     d->context);
        if (r < GP_OK) {
            free(data);
            setError(error, d->fail(r, this));
            return false;
        }
        if (type == GP_EVENT_FILE_ADDED && data) {
            const auto *path = static_cast<CameraFilePath *>(data);
            added.append({QString::fromUtf8(path->folder), QString::fromUtf8(path->name)});
            lastFileAt = clock.elapsed();
        } else if (type == GP_EVENT_CAPTURE_COMPLETE) {
            complete = !added.isEmpty();
        }
        free(data);
    }
    if (added.isEmpty() || (cancelled && cancelled() && !complete)) {
        setError(error, makeError(Fault::Timeout,
                                  TetheredCameraTr::tr("The camera did not deliver the picture "
                                                       "within %n second(s).",
                                                       nullptr, int((timeoutMs + 999) / 1000))));
        return false;
    }

    QList<ShotFile> got;
    bool havePicture = false;
    for (const auto &[folder, name] : added) {
        ShotFile file{name, folder, QByteArray()};
        Error e;
        if (!d->download(this, folder, name, &file.data, &e)) {
            // A RAW the camera cannot serve (or serves badly) costs the RAW, not the shot: the
            // JPEG beside it is still the picture. Anything that ends the connection fails all.
            const bool connectionLost = e.fault == Fault::Disconnected || !isOpen();
            if (file.isRaw() && !connectionLost && warnings) {
                qWarning("tethered camera: RAW file %s not downloaded: %s", qUtf8Printable(name),
                         qUtf8Printable(e.message));
                warnings->append(
                    TetheredCameraTr::tr("The camera's RAW file could not be taken (%1); the "
                                         "frame is its JPEG")
                        .arg(e.message));
                continue;
            }
            setError(error, e);
            return false;
        }
        havePicture = havePicture || !file.isRaw();
        got.append(file);
    }
    if (!havePicture && got.isEmpty()) {
        setError(error, makeError(Fault::BadDownload,
                                  TetheredCameraTr::tr("The camera made no file that could be "
                                                       "taken")));
        return false;
    }
    *files = got;
    return true;
}

QList<TetheredCamera::Setting> TetheredCamera::settings(Error *error)
{
    QList<Setting> out;
    if (!d->camera) {
        setError(error, notOpen());
        return out;
    }
    LogScope logScope;
    d->begin();
    const QStringList &keys = settingKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Setting s;
        Error e;
        if (d->readSetting(this, keys[i], &s, &e))
            out.append(s);
        else if (e.fault != Fault::NotSupported) {
            setError(error, e);
            return {};
        }
    }
    return out;
}

bool TetheredCamera::setSetting(const QString &key, const QString &value, Setting *readBack,
                                Error *error)
{
    if (!d->camera) {
        setError(error, notOpen());
        return false;
    }
    LogScope logScope;
    d->begin();
    Setting current;
    if (!d->readSetting(this, key, &current, error))
        return false;
    if (readBack)
        *readBack = current;
    if (current.readOnly) {
        setError(
            error,
            makeError(
                Fault::NotSupported,
                TetheredCameraTr::tr("The camera does not let %1 be changed.").arg(current.label)));
        return false;
    }
    if (!current.choices.isEmpty() && !current.choices.contains(value)) {
        setError(error, makeError(Fault::BadValue,
                                  TetheredCameraTr::tr("The camera does not offer %1 for %2.")
                                      .arg(value, current.label)));
        return false;
    }

    const QByteArray name = d->widgetForKey.value(key).toUtf8();
    CameraWidget *w = nullptr;
    int r = gp_camera_get_single_config(d->camera, name.constData(), &w, d->context);
    if (r >= GP_OK) {
        CameraWidgetType type;
        gp_widget_get_type(w, &type);
        const QByteArray v = value.toUtf8();
        if (type == GP_WIDGET_RANGE) {
            bool ok = false;
            const float f = value.toFloat(&ok);
            r = ok ? gp_widget_set_value(w, &f) : GP_ERROR_BAD_PARAMETERS;
        } else if (type == GP_WIDGET_TOGGLE) {
            const int n = value.toInt();
            r = gp_widget_set_value(w, &n);
        } else {
            r = gp_widget_set_value(w, v.constData());
        }
        if (r >= GP_OK)
            r = gp_camera_set_single_config(d->camera, name.constData(), w, d->context);
        gp_widget_free(w);
    }
    Error failure;
    if (r < GP_OK) {
        const bool refused = r == GP_ERROR_BAD_PARAMETERS || logHasPtpCode(t_log.lines, "(0x201c)");
        failure = refused ? makeError(Fault::BadValue,
                                      TetheredCameraTr::tr("The camera refused %1 for %2.")
                                          .arg(value, current.label),
                                      r)
                          : d->fail(r, this);
        if (!isOpen()) {
            setError(error, failure);
            return false;
        }
    }
    // What the camera holds now, whether it took the value, rounded it or refused it.
    Setting after;
    Error readError;
    if (d->readSetting(this, key, &after, &readError)) {
        if (readBack)
            *readBack = after;
    } else if (r >= GP_OK) {
        setError(error, readError);
        return false;
    }
    if (r < GP_OK) {
        setError(error, failure);
        return false;
    }
    return true;
}
