#pragma once
#include <QBrush>
#include <QColor>
#include <QPen>
#include <QQuickPaintedItem>
#include <QRect>

// Geometry of the ring, free of the item so it can be checked alone.
namespace CycloGeometry {
// A percentage outside 0..100 counts as 0.
int clampPercent(int value);
// Span of the arc in sixteenths of a degree: minus the rounded value x 57.6 (clockwise), so
// 100 is one full turn.
int spanFor(int percent);
// The arc starts a little before its span so the start moves with the value.
int startFor(int span);
// The arc's rectangle: inset by `inset` on every edge of the item's whole-pixel size.
QRect arcRect(qreal width, qreal height, int inset);
} // namespace CycloGeometry

// A ring whose arc length follows a percentage: the busy indicator and the circular progress
// control. Everything paint() uses is prepared by the setters on the GUI thread.
class CycloBar : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
public:
    explicit CycloBar(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int value() const { return m_value; }
    void setValue(int value);
    int size() const { return m_size; }
    void setSize(int size);

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void colorChanged();
    void valueChanged();
    void sizeChanged();

private:
    QColor m_color;
    QBrush m_brush;
    QPen m_pen;
    int m_value = 0;
    int m_size = 3;
    // Prepared for paint(): the arc's span and start (sixteenths of a degree) and rectangle.
    int m_span = 0;
    int m_start = -30;
    QRect m_arcRect;

    void prepareArc();
};
