/*
 * Feeds each wheel event's delta to one of two WheelStepper counters and emits one signal per
 * whole step due.
 */
#include "ui/items/wheelarea.h"

#include <QWheelEvent>
#include <cstdlib>

WheelArea::WheelArea(QQuickItem *parent) : QQuickItem(parent) {}

void WheelArea::wheelEvent(QWheelEvent *event)
{
    // A new touchpad gesture starts counting afresh.
    if (event->phase() == Qt::ScrollBegin) {
        m_vertical.reset();
        m_horizontal.reset();
    }
    const QPoint delta = event->angleDelta();
    // Example: touchpad deltas 50, 50 and 50 reach 150 on the third event, which gives one
    // verticalWheel(120) with 30 kept.
    if (delta.y() != 0) {
        event->accept();
        const int steps = m_vertical.add(delta.y());
        // With zero steps the loop does not run, so the sign chosen then is never used.
        const int signedStep = steps > 0 ? WheelStepper::StepDelta : -WheelStepper::StepDelta;
        for (int i = 0; i < std::abs(steps); ++i)
            emit verticalWheel(signedStep);
    } else if (delta.x() != 0) {
        event->accept();
        const int steps = m_horizontal.add(delta.x());
        const int signedStep = steps > 0 ? WheelStepper::StepDelta : -WheelStepper::StepDelta;
        for (int i = 0; i < std::abs(steps); ++i)
            emit horizontalWheel(signedStep);
    } else {
        event->ignore();
    }
}
