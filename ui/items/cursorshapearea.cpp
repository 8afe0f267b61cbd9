/*
 * Shows a chosen pointer shape over the item; the last applied shape is remembered, so writing the
 * same shape again does nothing.
 */
#include "ui/items/cursorshapearea.h"

#include <QCursor>

CursorShapeArea::CursorShapeArea(QQuickItem *parent) : QQuickItem(parent) {}

Qt::CursorShape CursorShapeArea::cursorShape() const
{
    return cursor().shape();
}

void CursorShapeArea::setCursorShape(Qt::CursorShape cursorShape)
{
    if (m_currentShape == int(cursorShape))
        return;
    setCursor(QCursor(cursorShape));
    m_currentShape = int(cursorShape);
    emit cursorShapeChanged();
}

QPoint CursorShapeArea::hotPoint() const
{
    return cursor().hotSpot();
}
