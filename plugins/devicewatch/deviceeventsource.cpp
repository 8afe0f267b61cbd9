#include "deviceeventsource.h"
#include "devicelist.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <cerrno>

#ifdef ZV_HAVE_UDEV
#include <libudev.h>
#endif

std::unique_ptr<DeviceEventSource> DeviceEventSource::createDefault(const QString &deviceFolder)
{
#ifdef ZV_HAVE_UDEV
    if (UdevEventSource::daemonRunning()) {
        if (auto udevSource = UdevEventSource::create())
            return udevSource;
    }
    qCInfo(lcDevicewatch) << "No udev monitor; watching" << deviceFolder << "instead";
#endif
    return std::make_unique<FolderWatchSource>(deviceFolder);
}

// ---- folder watch ----

FolderWatchSource::FolderWatchSource(const QString &folder, int settleMs, QObject *parent)
    : DeviceEventSource(parent), m_folder(folder), m_watcher(new QFileSystemWatcher(this))
{
    const QStringList names = DeviceList::DeviceFolder(folder).videoNodeNames();
    m_nodes = QSet<QString>(names.begin(), names.end());
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatchSource::compare);
    // Every change restarts the wait: the comparison runs once the folder is quiet.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    if (!m_watcher->addPath(folder))
        qCWarning(lcDevicewatch) << "Cannot watch" << folder << "; devices plugged in later"
                                 << "are not noticed";
}

bool FolderWatchSource::isWatching() const
{
    return m_watcher->directories().contains(m_folder);
}

void FolderWatchSource::compare()
{
    const QStringList names = DeviceList::DeviceFolder(m_folder).videoNodeNames();
    const QSet<QString> now(names.begin(), names.end());
    const QSet<QString> before = m_nodes;
    m_nodes = now;
    for (const QString &name : names) {
        if (!before.contains(name))
            emit nodeAdded(name);
    }
    QStringList gone(before.begin(), before.end());
    gone.sort();
    for (const QString &name : std::as_const(gone)) {
        if (!now.contains(name))
            emit nodeRemoved(name);
    }
}

// ---- udev monitor ----

#ifdef ZV_HAVE_UDEV
bool UdevEventSource::daemonRunning()
{
    return QFileInfo::exists(QStringLiteral("/run/udev/control"));
}

std::unique_ptr<UdevEventSource> UdevEventSource::create(const char *group, QObject *parent)
{
    udev *context = udev_new();
    if (!context) {
        qCWarning(lcDevicewatch) << "Cannot create a udev context";
        return nullptr;
    }
    udev_monitor *monitor = udev_monitor_new_from_netlink(context, group);
    if (!monitor) {
        qCWarning(lcDevicewatch) << "Cannot create a udev monitor";
        udev_unref(context);
        return nullptr;
    }
    // Whole USB devices too (not their interfaces and endpoints, which come in dozens): a stills
    // camera has no video node, and the program lists it when this announces a plug.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "video4linux", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        qCWarning(lcDevicewatch) << "Cannot start the udev monitor";
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevEventSource>(new UdevEventSource(context, monitor, parent));
}

UdevEventSource::UdevEventSource(udev *context, udev_monitor *monitor, QObject *parent)
    : DeviceEventSource(parent), m_udev(context), m_monitor(monitor)
{
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevEventSource::readEvents);
}

UdevEventSource::~UdevEventSource()
{
    // The notifier must stop watching before its descriptor is closed.
    delete m_notifier;
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

void UdevEventSource::readEvents()
{
    // Drain the socket: one notification may stand for several events. Messages the library
    // rejects (foreign senders, other subsystems) come back as null too, so the loop is bounded
    // by what is queued.
    for (int i = 0; i < 64; ++i) {
        errno = 0;
        udev_device *device = udev_monitor_receive_device(m_monitor);
        if (!device) {
            // The kernel dropped events while we were busy: something may have changed.
            if (errno == ENOBUFS) {
                qCWarning(lcDevicewatch) << "Device events were lost";
                emit nodeChanged(QString());
            }
            break;
        }
        const QString action = QString::fromUtf8(udev_device_get_action(device));
        const QString name = QString::fromUtf8(udev_device_get_sysname(device));
        const bool usb = qstrcmp(udev_device_get_subsystem(device), "usb") == 0;
        udev_device_unref(device);
        qCDebug(lcDevicewatch) << "udev" << action << name;
        // A USB device only matters when it comes or goes; its driver binding changes often.
        if (usb && action != QLatin1String("add") && action != QLatin1String("remove"))
            continue;
        if (action == QLatin1String("add"))
            emit nodeAdded(name);
        else if (action == QLatin1String("remove"))
            emit nodeRemoved(name);
        else if (action == QLatin1String("change"))
            emit nodeChanged(name);
    }
}
#endif
