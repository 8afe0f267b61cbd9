/*
 * Draws one histogram list as columns across the item, each column a bar rising from the bottom
 * with a square cap of a darker colour at its top. prepareBars turns the list into rectangles
 * whenever the data, maxCoeff or the size changes, and paint only fills them, drawing nothing
 * while not running. The last list entry is the scale, shrunk by maxCoeff, against which every
 * other entry is measured.
 */
#include "scopes/histogram.h"

#include <QPainter>

#include <cmath>

Histogram::Histogram(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    setAntialiasing(false);
    // Setting the colour here also builds both brushes before anything is painted.
    setBodyColor(QColor(QStringLiteral("#99ff5544")));
}

void Histogram::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
    update();
}

void Histogram::setBodyColor(const QColor &color)
{
    const bool changed = m_bodyColor != color;
    m_bodyColor = color;
    m_barBrush = QBrush(color);
    // darker(200) gives the cap half the body colour's brightness.
    m_capBrush = QBrush(color.darker(200));
    if (changed)
        emit bodyColorChanged();
    update();
}

void Histogram::setHistogramData(const QVariantList &data)
{
    // A list handed over while stopped is dropped, so histogramData keeps the last list taken
    // while running.
    if (!m_running)
        return;
    m_data = data;
    prepareBars();
    emit histogramDataChanged();
    update();
}

void Histogram::setMaxCoeff(double coeff)
{
    if (std::isnan(coeff))
        return;
    // For example 3 becomes 1.0, 0.01 becomes 0.05 and 0.5 stays 0.5.
    coeff = coeff > kMaxCoeff ? kMaxCoeff : coeff <= kMinCoeff ? kMinCoeff : coeff;
    if (coeff == m_maxCoeff)
        return;
    m_maxCoeff = coeff;
    prepareBars();
    emit maxCoeffChanged();
    update();
}

void Histogram::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        prepareBars();
        update();
    }
}

void Histogram::prepareBars()
{
    m_bars.clear();
    m_caps.clear();
    // At least one share plus the trailing scale is needed; otherwise no bars remain and paint
    // draws nothing.
    if (m_data.size() < 2)
        return;
    bool isNumber = false;
    // With a last entry of 1000 and maxCoeff 0.5, top is 500, so a share of 250 in an item 200
    // high gives a bar 100 high.
    const double top = m_data.constLast().toDouble(&isNumber) * m_maxCoeff;
    // A scale that is not a number, not positive or infinite leaves no bars, which also keeps the
    // division below from dividing by zero.
    if (!isNumber || !(top > 0) || !std::isfinite(top))
        return;
    const qreal w = width();
    const qreal h = height();
    // Bar width is 1/256 of the width whatever the count: 512 wide gives 2 per bar.
    const qreal barWidth = w / 256.0;
    const int count = int(m_data.size()) - 1;
    m_bars.reserve(count);
    m_caps.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double share = m_data.at(i).toDouble();
        // Nothing of an empty or negative bar would show: both rectangles lie below the item.
        if (!(share > 0) || !std::isfinite(share))
            continue;
        const qreal barHeight = h * share / top;
        const qreal x = i * barWidth;
        m_bars.append(QRectF(x, h - barHeight, barWidth, barHeight));
        // The cap is a square of barWidth hanging down from the bar's top, so on a bar shorter
        // than that it reaches below the item.
        m_caps.append(QRectF(x, h - barHeight, barWidth, barWidth));
    }
}

void Histogram::paint(QPainter *painter)
{
    if (!m_running || m_bars.isEmpty())
        return; // the item's surface starts transparent
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The clip cuts off bars taller than the item and caps reaching below it.
    painter->setClipRect(QRectF(0, 0, width(), height()));
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        painter->fillRect(m_bars.at(i), m_barBrush);
        painter->fillRect(m_caps.at(i), m_capBrush);
    }
}
