#pragma once
#include "imaging/qchromakey.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QQuickPaintedItem>

// Paints the live camera picture inside the webcam view item, which creates exactly one as its
// child. The camera thread announces each new frame with an event; the copy, the resize of this
// item and its parent, the grey preparation and eyedropper reads all happen here on the
// interface thread when that event arrives, so paint() only draws prepared state.
class WebCamCaptureWnd : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit WebCamCaptureWnd(QQuickItem *parentItem = nullptr);

    void paint(QPainter *painter) override;

    bool hasImage() const { return m_hasImage; }
    bool framesEnabled() const { return m_framesEnabled; }
    bool rotated() const { return m_rotate; }
    bool eyedropperOn() const { return m_eyedropperOn; }
    QSize pictureSize() const { return m_picture.size(); }
    const QChromaKey &effect() const { return m_effect; }

    static QColor idleColour() { return QColor(0x28, 0x28, 0x28); }

    // The frame the live picture blends onto: painted beneath it, where `placedOver` lies on
    // the screen, whenever a blend mode is on. A painted item cannot blend with the items
    // under it, so the frame layer hands its picture in here. A null picture clears it.
    void setBlendUnderlay(const QImage &picture, QQuickItem *placedOver);
    bool hasBlendUnderlay() const { return !m_underlay.isNull(); }
    // The layer whose picture lies beneath the live picture while it blends.
    QQuickItem *blendUnderlayPlace() const { return m_underlay.isNull() ? nullptr : m_underlayPlace; }

signals:
    void refreshme();
    void setEyedropper(QPoint mouse, QColor colour);
    void mousePressed(QPoint mouse);
    void rightClick(QPoint mouse);

public slots:
    void setEyedropperOn(bool one);
    void setBlend(int blend);

protected:
    void customEvent(QEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void copyLiveFrame();
    void prepareShown();
    void pick(const QPointF &itemPos);

    QImage m_picture; // the last copied live frame
    QImage m_shown;   // m_picture as painted (grey when the effect says so)
    bool m_framesEnabled = true;
    bool m_hasImage = false;
    bool m_smooth = false;
    bool m_rotate = false;
    int m_width = 360;
    int m_height = 250;
    bool m_eyedropperOn = false;
    QChromaKey m_effect;
    QImage m_underlay;
    QPointer<QQuickItem> m_underlayPlace;
};
