#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

// Shared state object that the documents and program objects bind to. This first form carries
// the members the main window's start-up and close protocol use; the full set of properties and
// event signals grows around it.
class WebcamGlobal : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool projectChanged READ projectChanged WRITE setProjectChanged NOTIFY projectChangedChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(int currentActiveTab READ currentActiveTab WRITE setCurrentActiveTab NOTIFY currentActiveTabChanged)
    Q_PROPERTY(int afterConfirmAction READ afterConfirmAction WRITE setAfterConfirmAction NOTIFY afterConfirmActionChanged)
    Q_PROPERTY(QString openProjectAfterConfirmPath READ openProjectAfterConfirmPath WRITE setOpenProjectAfterConfirmPath NOTIFY openProjectAfterConfirmPathChanged)
    Q_PROPERTY(bool showToolTips READ showToolTips WRITE setShowToolTips NOTIFY showToolTipsChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool soundsOn READ soundsOn WRITE setSoundsOn NOTIFY soundsOnChanged)
    Q_PROPERTY(bool beepWhenCaptured READ beepWhenCaptured WRITE setBeepWhenCaptured NOTIFY beepWhenCapturedChanged)
    Q_PROPERTY(bool jumpToLastFrame READ jumpToLastFrame WRITE setJumpToLastFrame NOTIFY jumpToLastFrameChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString cameraName READ cameraName WRITE setCameraName NOTIFY cameraNameChanged)
    Q_PROPERTY(bool closeWhenDisconnected READ closeWhenDisconnected NOTIFY closeWhenDisconnectedChanged)
    Q_PROPERTY(int stackMode READ stackMode WRITE setStackMode NOTIFY stackModeChanged)
    Q_PROPERTY(int flipFlop READ flipFlop WRITE setFlipFlop NOTIFY flipFlopTypeChanged)
    Q_PROPERTY(bool playerPlaying READ playerPlaying WRITE setPlayerPlaying NOTIFY playerPlayingChanged)
    Q_PROPERTY(QString playerSource READ playerSource WRITE setPlayerSource NOTIFY playerSourceChanged)
    Q_PROPERTY(bool inactivityWatchOn READ inactivityWatchOn WRITE setInactivityWatchOn NOTIFY inactivityWatchOnChanged)
    Q_PROPERTY(int inactivityMaximum READ inactivityMaximum WRITE setInactivityMaximum NOTIFY inactivityMaximumChanged)

public:
    explicit WebcamGlobal(QObject *parent = nullptr);

    bool projectChanged() const { return m_projectChanged; }
    void setProjectChanged(bool v);
    bool busy() const { return m_busy; }
    void setBusy(bool v);
    int currentActiveTab() const { return m_currentActiveTab; }
    void setCurrentActiveTab(int v);
    int afterConfirmAction() const { return m_afterConfirmAction; }
    void setAfterConfirmAction(int v);
    QString openProjectAfterConfirmPath() const { return m_openProjectAfterConfirmPath; }
    void setOpenProjectAfterConfirmPath(const QString &v);
    bool showToolTips() const { return m_showToolTips; }
    void setShowToolTips(bool v);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int v);
    bool soundsOn() const { return m_soundsOn; }
    void setSoundsOn(bool v);
    bool beepWhenCaptured() const { return m_soundsOn && m_beepWhenCaptured; }
    void setBeepWhenCaptured(bool v);
    bool jumpToLastFrame() const { return m_jumpToLastFrame; }
    void setJumpToLastFrame(bool v);
    bool connected() const { return m_connected; }
    void setConnected(bool v);
    bool paused() const { return m_paused; }
    void setPaused(bool v);
    QString cameraName() const { return m_cameraName; }
    void setCameraName(const QString &v);
    bool closeWhenDisconnected() const { return m_closeWhenDisconnected; }
    Q_INVOKABLE void setCloseWhenDisconnected(bool v);
    int stackMode() const { return m_stackMode; }
    void setStackMode(int v);
    int flipFlop() const { return m_flipFlop; }
    void setFlipFlop(int v);
    bool playerPlaying() const { return m_playerPlaying; }
    void setPlayerPlaying(bool v);
    QString playerSource() const { return m_playerSource; }
    void setPlayerSource(const QString &v);
    bool inactivityWatchOn() const { return m_inactivityWatchOn; }
    void setInactivityWatchOn(bool v);
    int inactivityMaximum() const { return m_inactivityMaximum; }
    void setInactivityMaximum(int v);

signals:
    void projectChangedChanged();
    void busyChanged();
    void currentActiveTabChanged();
    void afterConfirmActionChanged();
    void openProjectAfterConfirmPathChanged();
    void showToolTipsChanged();
    void fontSizeChanged();
    void soundsOnChanged();
    void beepWhenCapturedChanged();
    void jumpToLastFrameChanged();
    void connectedChanged();
    void pausedChanged();
    void cameraNameChanged();
    void closeWhenDisconnectedChanged();
    void stackModeChanged();
    void flipFlopTypeChanged();
    void playerPlayingChanged();
    void playerSourceChanged();
    void inactivityWatchOnChanged();
    void inactivityMaximumChanged();
    void capturingDeviceObjectChanged();

    void changed();
    void saved();
    void globalSave();
    void capturingDeviceDisconnect();
    void appendMessage(int msgSender, int msgType, QString msgText);
    void connectModel();
    void disconnectModel();

private:
    bool m_projectChanged = false;
    bool m_busy = false;
    int m_currentActiveTab = 0;
    int m_afterConfirmAction = 0;
    QString m_openProjectAfterConfirmPath;
    bool m_showToolTips = true;
    int m_fontSize = 1;
    bool m_soundsOn = true;
    bool m_beepWhenCaptured = false;
    bool m_jumpToLastFrame = true;
    bool m_connected = false;
    bool m_paused = false;
    QString m_cameraName;
    bool m_closeWhenDisconnected = false;
    int m_stackMode = 0;
    int m_flipFlop = 2;
    bool m_playerPlaying = false;
    QString m_playerSource;
    bool m_inactivityWatchOn = false;
    int m_inactivityMaximum = 90;
};
