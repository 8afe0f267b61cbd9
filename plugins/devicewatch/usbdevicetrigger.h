#pragma once
#include <QObject>

#include <memory>

class DeviceEventSource;

// Turns the node events of a device event source into the three announcements the interface
// listens to. A change of the set of devices always gives deviceChanged(), after the more
// specific deviceInserted() or deviceRemoved().
class UsbDeviceTrigger : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of the source; a null source simply never announces anything.
    explicit UsbDeviceTrigger(std::unique_ptr<DeviceEventSource> source, QObject *parent = nullptr);
    ~UsbDeviceTrigger() override;

    DeviceEventSource *source() const { return m_source.get(); }

signals:
    void deviceInserted();
    void deviceChanged();
    void deviceRemoved();

private:
    std::unique_ptr<DeviceEventSource> m_source;
};
