#pragma once
#include <QBasicTimer>
#include <QPoint>
#include <QPointer>
#include <QQuickView>
#include <QSettings>

class WebcamGlobal;

// An additional top-level window on the same program objects. It remembers its geometry under
// its group name and hides its controls while the pointer is away.
class SubWindow : public QQuickView
{
    Q_OBJECT
    Q_PROPERTY(QSize windowSize READ windowSize NOTIFY windowSizeChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible WRITE setControlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool isFullscreen READ isFullscreen NOTIFY isFullscreenChanged)
    Q_PROPERTY(QString fullAppName READ fullAppName NOTIFY fullAppNameChanged)
public:
    // A top-level window: the owner is only its transient parent (a QWindow parent would embed
    // it). The owner deletes it when it closes or when the owner goes away.
    explicit SubWindow(QWindow *owner = nullptr);
    ~SubWindow() override;

    void setGroupName(const QString &group);
    QString groupName() const { return m_group; }
    void setFullAppName(const QString &name);
    QString fullAppName() const { return m_fullAppName; }
    void setGlobal(WebcamGlobal *global);
    WebcamGlobal *global() const { return m_global; }
    void setOwnsGlobal(bool owns) { m_ownsGlobal = owns; }
    // Whether setGroupName() found a stored geometry for the group.
    bool geometryRestored() const { return m_restored; }
    // Puts the window at `rect` as its normal geometry (the one saved on close).
    void placeAt(const QRect &rect);
    // Escape closes the window (one without text fields, where the key has no other use).
    void setClosesOnEscape(bool on) { m_closesOnEscape = on; }

    QSize windowSize() const { return size(); }
    bool controlsVisible() const { return m_controlsVisible; }
    void setControlsVisible(bool visible);

    Q_INVOKABLE void Quit();
    Q_INVOKABLE void normal();
    Q_INVOKABLE void fullscreen();
    Q_INVOKABLE bool isFullscreen() const;

public slots:
    void setWindowPosAndGeom();
    void saveGeom();

signals:
    void isFullscreenChanged();
    void switchPropertyChanged();
    void fullAppNameChanged();
    void windowSizeChanged();
    void controlsVisibleChanged();

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullAppName;
    bool m_ownsGlobal = false;
    QPointer<WebcamGlobal> m_global;
    QPoint m_lastCursor{-1, -1};
    QBasicTimer m_timer;
    bool m_controlsVisible = true;
    QSettings m_settings;
    QString m_group = QStringLiteral("subwindow");
    QRect m_normalGeometry;
    bool m_saved = false;
    bool m_restored = false;
    bool m_closesOnEscape = false;
};
