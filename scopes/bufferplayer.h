#pragma once
#include "imaging/qchromakey.h"

#include <QImage>
#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantMap>

// Shows the newest live frame (mode Ov::FullScaleImage) or the newest waveform, vectorscope or
// histogram picture (Ov::WaveformImage, Ov::VectorscopeImage, Ov::HistogramImage) and keeps the
// shared scope settings in step with its size and its `settings` map.
//
// Pictures arrive by notification: the item listens to exactly one notifier at a time (the live
// store's in mode 0, the scope feed's in modes 1 to 3), chosen again on every mode change, so
// one refill is taken once. Taking a picture moves a finished picture out of its store; the
// stores' locks are only ever held for such moves, so the interface thread never waits for a
// computation. Without a new picture for about five seconds the item reports itself
// disconnected and shows nothing.
class BufferPlayer : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(int coordSystemWidth READ coordSystemWidth WRITE setCoordSystemWidth NOTIFY
                   coordSystemWidthChanged)
    Q_PROPERTY(int coordSystemHeight READ coordSystemHeight WRITE setCoordSystemHeight NOTIFY
                   coordSystemHeightChanged)
    Q_PROPERTY(bool grayscale READ grayscale WRITE setGrayscale NOTIFY grayscaleChanged)
    Q_PROPERTY(int blend READ blend WRITE setBlend NOTIFY blendChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QVariantMap settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QVariantMap literas READ literas NOTIFY literasChanged)
    Q_PROPERTY(bool rotate READ rotate WRITE setRotate NOTIFY rotateChanged)
public:
    static constexpr int kDefaultWidth = 540; // the interface's default frame size
    static constexpr int kDefaultHeight = 360;
    static constexpr int kIdleTicks = 4; // one-second ticks without a picture before a fifth
                                         // one disconnects

    explicit BufferPlayer(QQuickItem *parent = nullptr);
    ~BufferPlayer() override;

    bool connected() const { return m_connected; }
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    int coordSystemWidth() const { return m_coordSystemWidth; }
    void setCoordSystemWidth(int width);
    int coordSystemHeight() const { return m_coordSystemHeight; }
    void setCoordSystemHeight(int height);
    bool grayscale() const { return m_grayscale; }
    void setGrayscale(bool on);
    int blend() const { return m_blend; }
    void setBlend(int blend);
    int mode() const { return m_mode; }
    void setMode(int mode);
    QVariantMap settings() const { return m_settings; }
    void setSettings(const QVariantMap &settings);
    QVariantMap literas() const { return m_literas; }
    bool rotate() const { return m_rotate; }
    void setRotate(bool rotate);

    // The picture on show (as taken, before grey or blending); for tests and tools.
    QImage picture() const { return m_picture; }
    const QChromaKey &effect() const { return m_effect; }

    // Repaints the whole item unless paused.
    Q_INVOKABLE void updateScreen();

    void paint(QPainter *painter) override;

public slots:
    // The live store was refilled (mode 0).
    void getFrame(int indx);
    // The scope feed was refilled (modes 1 and 2).
    void getPreview(int indx);

signals:
    void connectedChanged();
    void pausedChanged();
    void coordSystemWidthChanged();
    void coordSystemHeightChanged();
    void grayscaleChanged();
    void blendChanged();
    void modeChanged();
    void settingsChanged();
    void literasChanged();
    void rotateChanged();

private:
    void setConnected(bool connected);
    void show(const QImage &picture);
    void prepareShown();
    void repaint();
    void idleTick();

    QImage m_picture; // as taken from the store
    QImage m_shown;   // m_picture as painted (grey when the effect says so)
    bool m_connected = false;
    bool m_paused = false;
    int m_coordSystemWidth = 10;
    int m_coordSystemHeight = 10;
    bool m_grayscale = false;
    int m_blend = 0;
    int m_mode = 0;
    QVariantMap m_settings;
    QVariantMap m_literas;
    bool m_rotate = false;
    int m_idleTicks = 0;
    QTimer m_idleTimer;
    QMetaObject::Connection m_notification; // the one notifier listened to
    QChromaKey m_effect;
};
