#include "devicewatchplugin.h"
#include "deviceeventsource.h"
#include "usbdevicetrigger.h"

DevicewatchPlugin::DevicewatchPlugin(QQuickItem *parent)
    : QQuickItem(parent), m_folder(QStringLiteral("/dev")),
      m_query(std::make_shared<DeviceList::V4l2CapabilityQuery>())
{
    init(DeviceEventSource::createDefault(m_folder));
}

DevicewatchPlugin::DevicewatchPlugin(const QString &deviceFolder,
                                     std::shared_ptr<const DeviceList::CapabilityQuery> query,
                                     std::unique_ptr<DeviceEventSource> events, QQuickItem *parent)
    : QQuickItem(parent), m_folder(deviceFolder), m_query(std::move(query))
{
    init(std::move(events));
}

void DevicewatchPlugin::init(std::unique_ptr<DeviceEventSource> events)
{
    // The item paints nothing of its own.
    setFlag(ItemHasContents, false);
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(QStringLiteral("devicewatch"));
    emit usbCapturingDevicesListChanged();
    m_trigger = new UsbDeviceTrigger(std::move(events), this);
    connect(m_trigger, &UsbDeviceTrigger::deviceInserted, this, &DevicewatchPlugin::deviceInserted);
    connect(m_trigger, &UsbDeviceTrigger::deviceChanged, this, &DevicewatchPlugin::deviceChanged);
    connect(m_trigger, &UsbDeviceTrigger::deviceRemoved, this, &DevicewatchPlugin::deviceRemoved);
}

DevicewatchPlugin::~DevicewatchPlugin()
{
    // Queued lists still on their way are dropped with this object; the worker must be done
    // before the members it was handed copies of go away.
    m_stopping->store(true);
    m_worker.clear();
    m_worker.waitForDone();
}

void DevicewatchPlugin::getDevices()
{
    ++m_pending;
    const QString folder = m_folder;
    const auto query = m_query;
    const auto stopping = m_stopping;
    // Read here, on the GUI thread: the program sets it before the interface exists.
    const QString source = qEnvironmentVariable(DeviceList::CameraSourceVariable);
    m_worker.start([this, folder, query, stopping, source] {
        QVariantList list;
        if (!stopping->load() && query)
            list = DeviceList::build(DeviceList::DeviceFolder(folder), *query, source);
        if (stopping->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, list] { listArrived(list); }, Qt::QueuedConnection);
    });
}

void DevicewatchPlugin::listArrived(const QVariantList &list)
{
    if (m_pending > 0)
        --m_pending;
    if (list != m_list)
        m_list = list;
    emit usbCapturingDevicesListChanged();
}
