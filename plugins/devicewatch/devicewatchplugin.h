#pragma once
#include <QQuickItem>
#include <QThreadPool>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

#include "devicelist.h"

class DeviceEventSource;
class UsbDeviceTrigger;

// The interface's view of the machine's capture devices: the list of {"name", "index"} entries
// and the hot-plug announcements. Building the list opens every video node, and a USB camera
// can take hundreds of milliseconds to answer, so getDevices() hands the work to a private
// worker thread and announces the result when it arrives; every call is answered by exactly one
// usbCapturingDevicesListChanged(), in the order of the calls.
//
// Threads: the item lives on the GUI thread. The worker only reads its own copies (folder path,
// query, camera source) and returns the list by queued call. The destructor waits for it.
class DevicewatchPlugin : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OsSpecific)
    Q_PROPERTY(QVariantList usbCapturingDevicesList READ usbCapturingDevicesList NOTIFY
                   usbCapturingDevicesListChanged)

public:
    // The machine's devices: /dev, the V4L2 query and the best hot-plug source available.
    explicit DevicewatchPlugin(QQuickItem *parent = nullptr);
    // Any folder, query and event source (tests use a temporary folder and fakes).
    DevicewatchPlugin(const QString &deviceFolder,
                      std::shared_ptr<const DeviceList::CapabilityQuery> query,
                      std::unique_ptr<DeviceEventSource> events, QQuickItem *parent = nullptr);
    ~DevicewatchPlugin() override;

    QVariantList usbCapturingDevicesList() const { return m_list; }

    // Starts building the list; usbCapturingDevicesListChanged() follows once it is stored.
    Q_INVOKABLE void getDevices();

    // True while a requested list has not arrived yet.
    bool isListing() const { return m_pending > 0; }

signals:
    void deviceInserted();
    void deviceChanged();
    void deviceRemoved();
    void usbCapturingDevicesListChanged();
    void message(int mtype, QString mtext);

private:
    void init(std::unique_ptr<DeviceEventSource> events);
    void listArrived(const QVariantList &list);

    QString m_folder;
    std::shared_ptr<const DeviceList::CapabilityQuery> m_query;
    QVariantList m_list;
    UsbDeviceTrigger *m_trigger = nullptr;
    QThreadPool m_worker;
    std::shared_ptr<std::atomic<bool>> m_stopping = std::make_shared<std::atomic<bool>>(false);
    int m_pending = 0;
};
