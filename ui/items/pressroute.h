#pragma once
#include <QMouseEvent>
#include <QPoint>

// The picture items answer a press the same way: the right button asks for the context menu,
// the left one is a point on the picture. Item needs the signals rightClick and mousePressed.
template <typename Item> void routePress(Item *item, QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        emit item->rightClick(at);
    else if (event->button() == Qt::LeftButton)
        emit item->mousePressed(at);
    event->accept();
}
