#include "model/webcamglobal.h"

WebcamGlobal::WebcamGlobal(QObject *parent) : QObject(parent) {}

void WebcamGlobal::setProjectChanged(bool v)
{
    m_projectChanged = v;
    emit projectChangedChanged();
    if (!v)
        emit saved();
}
void WebcamGlobal::setBusy(bool v) { m_busy = v; emit busyChanged(); }
void WebcamGlobal::setCurrentActiveTab(int v)
{
    if (v == m_currentActiveTab)
        return;
    m_currentActiveTab = v;
    emit currentActiveTabChanged();
}
void WebcamGlobal::setAfterConfirmAction(int v)
{
    if (v == m_afterConfirmAction)
        return;
    m_afterConfirmAction = v;
    emit afterConfirmActionChanged();
}
void WebcamGlobal::setOpenProjectAfterConfirmPath(const QString &v)
{
    if (v == m_openProjectAfterConfirmPath)
        return;
    m_openProjectAfterConfirmPath = v;
    emit openProjectAfterConfirmPathChanged();
}
void WebcamGlobal::setShowToolTips(bool v) { m_showToolTips = v; emit showToolTipsChanged(); }
void WebcamGlobal::setFontSize(int v) { m_fontSize = v; emit fontSizeChanged(); }
void WebcamGlobal::setSoundsOn(bool v)
{
    m_soundsOn = v;
    emit soundsOnChanged();
    emit beepWhenCapturedChanged();
}
void WebcamGlobal::setBeepWhenCaptured(bool v) { m_beepWhenCaptured = v; emit beepWhenCapturedChanged(); }
void WebcamGlobal::setJumpToLastFrame(bool v) { m_jumpToLastFrame = v; emit jumpToLastFrameChanged(); }
void WebcamGlobal::setConnected(bool v) { m_connected = v; emit connectedChanged(); }
void WebcamGlobal::setPaused(bool v) { m_paused = v; emit pausedChanged(); }
void WebcamGlobal::setCameraName(const QString &v) { m_cameraName = v; emit cameraNameChanged(); }
void WebcamGlobal::setCloseWhenDisconnected(bool v)
{
    m_closeWhenDisconnected = v;
    emit closeWhenDisconnectedChanged();
}
void WebcamGlobal::setStackMode(int v)
{
    if (v == m_stackMode)
        return;
    m_stackMode = v;
    emit stackModeChanged();
    emit changed();
}
void WebcamGlobal::setFlipFlop(int v) { m_flipFlop = v; emit flipFlopTypeChanged(); }
void WebcamGlobal::setPlayerPlaying(bool v) { m_playerPlaying = v; emit playerPlayingChanged(); }
void WebcamGlobal::setPlayerSource(const QString &v) { m_playerSource = v; emit playerSourceChanged(); }
void WebcamGlobal::setInactivityWatchOn(bool v) { m_inactivityWatchOn = v; emit inactivityWatchOnChanged(); }
void WebcamGlobal::setInactivityMaximum(int v)
{
    if (v < 5 || v > 180)
        return;
    m_inactivityMaximum = v;
    emit inactivityMaximumChanged();
}
