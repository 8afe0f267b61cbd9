// The main window's side of a tethered camera's settings: the controller between the capture
// item (the camera's side) and the project (which keeps the values), and the camera's messages.
#include "app/mainwindow.h"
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
