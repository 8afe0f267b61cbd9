/*
 * Draws a clockwise ring whose arc length follows a 0..100 value. The value and size setters and
 * each geometry change recompute the span, start and rectangle through prepareArc(), so paint()
 * only draws values already prepared.
 */
#include "preview/cyclobar.h"

#include <QPainter>
#include <cmath>

namespace CycloGeometry {

int clampPercent(int value)
{
    // Out-of-range values drop to 0, not to the nearest bound: 150 gives an empty ring, not a full
    // one.
    return (value < 0 || value > 100) ? 0 : value;
}

int spanFor(int percent)
{
    // 50 gives -floor(2880.5) = -2880, half a turn clockwise; 100 gives -5760, a full turn.
    return -int(std::floor(percent * 57.6 + 0.5));
}

int startFor(int span)
{
    // For a value of 50 the start is -2910.
    return span - 30;
}

QRect arcRect(qreal width, qreal height, int inset)
{
    // A 120 x 120 item with the default inset of 3 gives QRect(3, 3, 114, 114); fractional sizes
    // are truncated.
    return QRect(inset, inset, int(width) - 2 * inset, int(height) - 2 * inset);
}

} // namespace CycloGeometry

namespace {
constexpr int PenWidth = 3;
}

CycloBar::CycloBar(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_color(254, 99, 158, 255), m_brush(m_color),
      m_pen(m_color, PenWidth)
{
    setFlag(ItemHasContents, true);
    setSmooth(true);
    setAntialiasing(true);
    setImplicitSize(120, 120);
    prepareArc();
}

void CycloBar::setColor(const QColor &color)
{
    m_color = color;
    m_brush = QBrush(color);
    m_pen = QPen(color, PenWidth);
    emit colorChanged();
    update();
}

void CycloBar::setValue(int value)
{
    m_value = CycloGeometry::clampPercent(value);
    emit valueChanged();
    prepareArc();
    update();
}

void CycloBar::setSize(int size)
{
    m_size = size;
    emit sizeChanged();
    prepareArc();
    update();
}

void CycloBar::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBackground(m_brush);
    // An empty span would still leave a dot of the pen's cap.
    if (m_span == 0)
        return;
    painter->drawArc(m_arcRect, m_start, m_span);
}

void CycloBar::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    prepareArc();
}

void CycloBar::prepareArc()
{
    m_span = CycloGeometry::spanFor(m_value);
    m_start = CycloGeometry::startFor(m_span);
    // Must run after m_value or m_size changes, since paint() reads only these three fields.
    m_arcRect = CycloGeometry::arcRect(width(), height(), m_size);
}
