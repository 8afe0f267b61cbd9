#include "guides/pathrenderer.h"

#include <QPainter>

#include <cmath>

PathRenderer::PathRenderer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    setSmooth(false); // as the documents' items start; a document turns it on
    // Handle lines are one pixel on the screen, whatever transform the view applies.
    m_handlePen.setCosmetic(true);
}

void PathRenderer::setPath(const QPainterPath &path)
{
    m_path = path;
    m_subpaths = path.toSubpathPolygons();
    emit pathChanged();
    update();
}

void PathRenderer::setHandlers(const QPainterPath &handlers)
{
    m_handlers = handlers;
    emit handlersChanged();
    update();
}

void PathRenderer::setDots(const QPolygonF &dots)
{
    m_dots = dots;
    emit dotsChanged();
    update();
}

void PathRenderer::setPathColor(const QColor &color)
{
    m_pathColor = color;
    m_pathPen.setColor(color);
    m_dotPen.setColor(color);
    emit pathColorChanged();
    update();
}

void PathRenderer::setCurrentPathColor(const QColor &color)
{
    m_currentPathColor = color;
    m_handlePen.setColor(color);
    emit currentPathColorChanged();
    update();
}

void PathRenderer::applyWidth()
{
    qreal s = m_writtenWidth / m_scaleFactor;
    if (s > MaxWidth)
        s = MaxWidth;
    else if (!(s > MinWidth))
        s = MinWidth;
    m_effectiveWidth = s;
    m_pathPen.setWidthF(s);
    emit pathSizeChanged();
    update();
}

void PathRenderer::setPathSize(qreal size)
{
    if (std::isnan(size))
        return;
    m_writtenWidth = size;
    applyWidth();
}

void PathRenderer::setScaleFactor(qreal factor)
{
    if (factor == 0 || std::isnan(factor) || factor == m_scaleFactor)
        return;
    m_scaleFactor = factor;
    emit scaleFactorChanged();
    applyWidth();
}

void PathRenderer::setPointSize(qreal size)
{
    if (std::isnan(size))
        return;
    m_pointSize = size;
    m_dotPen.setWidthF(size);
    m_dotPen.setCapStyle(Qt::RoundCap);
    emit pointSizeChanged();
    update();
}

void PathRenderer::setPointsVisible(bool on)
{
    if (m_pointsVisible == on)
        return;
    m_pointsVisible = on;
    emit pointsVisibleChanged();
    update();
}

void PathRenderer::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    emit activeChanged();
    update();
}

void PathRenderer::setMarker(qreal value)
{
    m_marker = value / 100.0;
    emit markerChanged();
}

void PathRenderer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void PathRenderer::paint(QPainter *painter)
{
    if (!m_active) {
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(QRect(0, 0, int(width()), int(height())), Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    if (smooth()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(m_pathPen);
    for (const QPolygonF &subpath : std::as_const(m_subpaths))
        painter->drawPolyline(subpath);
    if (m_pointsVisible) {
        painter->setPen(m_dotPen);
        painter->drawPoints(m_dots);
    }
    painter->setPen(m_handlePen);
    painter->drawPath(m_handlers);
}
