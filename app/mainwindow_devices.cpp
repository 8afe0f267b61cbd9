// MainWindow: naming the capturing device. The decision itself lives in
// capture/deviceidentification; here it meets the window's state and announcements.
#include "app/mainwindow.h"
#include "capture/camerachoice.h"
#include "capture/deviceidentification.h"
#include "core/ov.h"

int MainWindow::identifyDevice(const QString &name)
{
    // Every identification, also of a device that is merely listed, becomes the current type.
    const int kind = DeviceIdentification::identify(m_currentCapturingDevice, name,
                                                    m_global ? m_global->cameraName() : QString(),
                                                    DeviceIdentification::translatedWebcamWords());
    m_currentDeviceType = kind;
    emit currentDeviceTypeChanged();
    return kind;
}

int MainWindow::getDeviceTypeByName(const QString &str)
{
    return identifyDevice(str);
}

QVariantMap MainWindow::cameraChoice(int remembered, const QVariantList &devices) const
{
    const CameraChoice::Choice c = CameraChoice::choose(remembered, devices);
    return {{QStringLiteral("index"), c.index}, {QStringLiteral("name"), c.name}};
}

QString MainWindow::getIconByDeviceName(const QString &str)
{
    return DeviceIdentification::iconForKind(identifyDevice(str));
}

void MainWindow::updateCurrentDeviceType()
{
    identifyDevice(QString());
}

void MainWindow::updateCurrentCapturingDeviceIcon()
{
    m_currentCapturingDeviceIcon = DeviceIdentification::iconForKind(identifyDevice(QString()));
    emit currentCapturingDeviceIconChanged();
    emit currentCapturingDeviceChanged();
}

void MainWindow::setCurrentCapturingDevice(int device)
{
    // Choosing a kind again still refreshes the icon and the title.
    m_currentCapturingDevice = device;
    updateCurrentCapturingDeviceIcon();
}
