#pragma once
#include "ui/items/wheelstepper.h"

#include <QQuickItem>

// Catches wheel turns over its area and reports them as whole steps: one signal per notch of a
// mouse wheel or per 120 accumulated touchpad units, with the delta +120 or -120. A non-zero
// vertical delta counts as a vertical turn, else a non-zero horizontal one as horizontal; an
// event without either is left to the items below.
class WheelArea : public QQuickItem
{
    Q_OBJECT
public:
    explicit WheelArea(QQuickItem *parent = nullptr);

signals:
    void verticalWheel(int delta);
    void horizontalWheel(int delta);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    WheelStepper m_vertical;
    WheelStepper m_horizontal;
};
