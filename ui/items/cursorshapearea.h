#pragma once
#include <QPoint>
#include <QQuickItem>

// Sets the pointer shape shown while the pointer is over the area. The documents place it over
// handles and edges; the shape is applied once per change.
class CursorShapeArea : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(Qt::CursorShape cursorShape READ cursorShape WRITE setCursorShape NOTIFY cursorShapeChanged)
    // The hot spot changes only with the cursor, so it is announced with it.
    Q_PROPERTY(QPoint hotPoint READ hotPoint NOTIFY cursorShapeChanged)
public:
    explicit CursorShapeArea(QQuickItem *parent = nullptr);

    Qt::CursorShape cursorShape() const;
    Q_INVOKABLE void setCursorShape(Qt::CursorShape cursorShape);
    QPoint hotPoint() const;

signals:
    void cursorShapeChanged();

private:
    // -1: no shape applied yet.
    int m_currentShape = -1;
};
