/*
 * Re-announces the device event source's node signals as this object's own, with every insertion
 * or removal also followed by deviceChanged().
 */
#include "usbdevicetrigger.h"
#include "deviceeventsource.h"

UsbDeviceTrigger::UsbDeviceTrigger(std::unique_ptr<DeviceEventSource> source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
    // With no source there is nothing to connect, so the trigger stays silent.
    if (!m_source)
        return;
    connect(m_source.get(), &DeviceEventSource::nodeAdded, this, [this] {
        emit deviceInserted();
        emit deviceChanged();
    });
    connect(m_source.get(), &DeviceEventSource::nodeRemoved, this, [this] {
        emit deviceRemoved();
        emit deviceChanged();
    });
    connect(m_source.get(), &DeviceEventSource::nodeChanged, this,
            [this] { emit deviceChanged(); });
}

UsbDeviceTrigger::~UsbDeviceTrigger() = default;
