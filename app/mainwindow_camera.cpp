// The main window's side of a tethered camera's settings: the controller between the capture
// item (the camera's side) and the project (which keeps the values), and the camera's messages.
#include "app/mainwindow.h"
#include "capture/webcamwindow.h"
#include "core/ov.h"
#include "project/camerasettingscontroller.h"

void MainWindow::setupCameraSettings()
{
    m_cameraSettings = new CameraSettingsController(this);
    connect(m_cameraSettings, &CameraSettingsController::edited, this, &MainWindow::projectChanged);
    // A refused value is the camera's news: it goes where the camera's other messages go.
    connect(m_cameraSettings, &CameraSettingsController::failed, this, [this](const QString &text) {
        m_global->appendMessage(Ov::CameraMessage, Ov::Warning, text);
    });
}

void MainWindow::attachCameraSettings(WebCamWindow *item)
{
    for (const QMetaObject::Connection &c : std::as_const(m_cameraSettingsLinks))
        disconnect(c);
    m_cameraSettingsLinks.clear();
    CameraSettingsController *c = m_cameraSettings;
    if (!item) {
        c->cameraConnected(false, QString());
        return;
    }
    // The camera's side, as the item reports it; the item ends these links when it goes.
    auto follow = [c, item] {
        c->cameraConnected(item->tethered(), item->cameraModel());
        c->cameraRead(item->cameraSettings());
    };
    auto read = [c, item] { c->cameraRead(item->cameraSettings()); };
    // The project's values are with the item before any connection: the camera thread sets
    // them right after connecting, a reconnection included.
    auto hand = [c, item] { item->setCameraSettingsToApply(c->toApply()); };
    m_cameraSettingsLinks << connect(item, &WebCamWindow::tetheredChanged, c, follow)
                          << connect(item, &WebCamWindow::cameraSettingsChanged, c, read)
                          << connect(item, &WebCamWindow::cameraSettingFailed, c,
                                     &CameraSettingsController::cameraRefused)
                          << connect(c, &CameraSettingsController::settingRequested, item,
                                     &WebCamWindow::setCameraSetting)
                          << connect(c, &CameraSettingsController::storedChanged, item, hand);
    hand();
    follow();
}
