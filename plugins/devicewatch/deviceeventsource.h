#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

// Where hot-plug news comes from: a video node appeared, went away or changed. Sources live on
// the GUI thread and report through their signals; the node name is "videoN" (or a USB
// device's name, "1-2", for the udev monitor).
class DeviceEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The best source this machine offers: the udev monitor when a udev daemon publishes
    // events, otherwise a watch on the device folder.
    static std::unique_ptr<DeviceEventSource> createDefault(const QString &deviceFolder);

signals:
    void nodeAdded(const QString &name);
    void nodeRemoved(const QString &name);
    void nodeChanged(const QString &name);
};

// Watches the device folder for video nodes that come and go. A burst of folder changes is
// settled for a while before the folder is compared with what it held before, so that a new
// node's permissions are in place when the interface asks for the list; other files never
// produce an event.
class FolderWatchSource : public DeviceEventSource
{
    Q_OBJECT
public:
    static constexpr int DefaultSettleMs = 300;

    explicit FolderWatchSource(const QString &folder, int settleMs = DefaultSettleMs,
                               QObject *parent = nullptr);
    bool isWatching() const;

private:
    void compare();

    QString m_folder;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_settle;
    QSet<QString> m_nodes;
};

#ifdef ZV_HAVE_UDEV
// A udev monitor on subsystem "video4linux" and on whole USB devices (a stills camera has no
// video node; its "usb_device" add or remove is announced like a node's), read through a socket
// notifier on the GUI thread (the monitor's socket is non-blocking, so reading never waits).
class UdevEventSource : public DeviceEventSource
{
    Q_OBJECT
public:
    // Null when no monitor can be made here (no netlink, no udev library context). The group
    // is udev's "udev" (events after the daemon applied its rules) or "kernel".
    static std::unique_ptr<UdevEventSource> create(const char *group = "udev",
                                                   QObject *parent = nullptr);
    ~UdevEventSource() override;

    // The monitor itself, for tests that feed it events.
    udev_monitor *monitor() const { return m_monitor; }

    // True when a udev daemon publishes processed events on this machine; without one a
    // monitor is silent (containers, early boot).
    static bool daemonRunning();

private:
    UdevEventSource(udev *context, udev_monitor *monitor, QObject *parent);
    void readEvents();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
#endif
