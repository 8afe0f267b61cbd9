// Display scale, crop area and export sizes of WebcamGlobal.
#include "model/webcamglobal.h"

#include <QTimer>

#include <cmath>

namespace
{

constexpr int MinCropSide = 10;
constexpr int MaxSide = 1200000; // a multiple of 8, so rounding up never leaves the range
constexpr int MinExportWidth = 320;
constexpr int MinExportHeight = 8;
constexpr int DisplayScaleDelayMs = 1000;

// Rounds up to a multiple of 8 in 64-bit arithmetic, so values near the int limits cannot
// overflow; callers bound the result.
qint64 roundUp8(qint64 n)
{
    const qint64 r = n % 8;
    if (r == 0)
        return n;
    return n > 0 ? n + (8 - r) : n - r;
}

// Bounds a derived side (computed in floating point) before it becomes an int.
int boundSide(double value, int lo, int hi)
{
    if (!std::isfinite(value))
        return value > 0 ? hi : lo;
    return int(qBound<double>(lo, std::trunc(value), hi));
}

} // namespace

// ---- Display scale -------------------------------------------------------------------------

qreal WebcamGlobal::calcCoordSystemScale(qreal availWidth, qreal availHeight) const
{
    const qreal horizontal = m_v.width >= 1 ? availWidth / m_v.width : 1;
    const qreal vertical = m_v.height >= 1 ? availHeight / m_v.height : 1;
    qreal s = qMin(horizontal, vertical);
    if (!m_v.resize)
        s = qMin<qreal>(s, 1); // the picture is never enlarged
    return s;
}

void WebcamGlobal::recomputeDisplayScale()
{
    qreal s = calcCoordSystemScale(m_availWidth, m_availHeight);
    if (s != m_v.displayScale && s > 0) {
        m_v.displayScale = s;
        emit displayScaleChanged();
        emit scaledSizeChanged();
    }
    if (m_v.coordSystemWidth > 0) {
        const qreal r = m_v.width / m_v.coordSystemWidth;
        if (r < 1)
            s *= r;
    }
    m_v.coordSystemScale = std::round(s * 10000) / 10000; // half away from zero
    emit coordSystemScaleChanged();
    m_scalePending = false;
}

void WebcamGlobal::rescaleUnlessPaused()
{
    if (!m_v.paused)
        recomputeDisplayScale();
}

void WebcamGlobal::calculateDisplayAndCoordSystemScale(qreal availWidth, qreal availHeight)
{
    if (m_v.paused)
        return;
    m_availWidth = availWidth;
    m_availHeight = availHeight;
    // A burst of window resizes leads to one recalculation with the last sizes.
    if (m_scalePending)
        return;
    m_scalePending = true;
    QTimer::singleShot(DisplayScaleDelayMs, this,
                       &WebcamGlobal::_calculateDisplayAndCoordSystemScale);
}

void WebcamGlobal::_calculateDisplayAndCoordSystemScale()
{
    if (m_v.paused)
        return; // stays pending until the next immediate recomputation
    recomputeDisplayScale();
}

void WebcamGlobal::updateCoordSystemSize()
{
    if (m_v.connected)
        return;
    m_v.coordSystemWidth = 100;
    emit coordSystemWidthChanged();
    rescaleUnlessPaused();
    m_v.coordSystemHeight = 100;
    emit coordSystemHeightChanged();
    rescaleUnlessPaused();
}

void WebcamGlobal::setDisplayScale(const qreal &v)
{
    if (!(v > 0) || v == m_v.displayScale)
        return;
    m_v.displayScale = v;
    emit displayScaleChanged();
    emit scaledSizeChanged();
}

int WebcamGlobal::scaledWidth() const
{
    return boundSide(m_v.width * m_v.displayScale, INT_MIN, INT_MAX);
}

int WebcamGlobal::scaledHeight() const
{
    return boundSide(m_v.height * m_v.displayScale, INT_MIN, INT_MAX);
}

void WebcamGlobal::setWidth(const int &v)
{
    m_v.width = v;
    emit widthChanged();
    emit scaledSizeChanged();
    rescaleUnlessPaused();
}

void WebcamGlobal::setHeight(const int &v)
{
    m_v.height = v;
    emit heightChanged();
    emit scaledSizeChanged();
    rescaleUnlessPaused();
}

void WebcamGlobal::setCoordSystemWidth(const qreal &v)
{
    if (!(v > 0) || v == m_v.coordSystemWidth)
        return;
    m_v.coordSystemWidth = v;
    emit coordSystemWidthChanged();
    rescaleUnlessPaused();
}

void WebcamGlobal::setCoordSystemHeight(const qreal &v)
{
    if (!(v > 0))
        return;
    m_v.coordSystemHeight = v;
    emit coordSystemHeightChanged();
    rescaleUnlessPaused();
}

void WebcamGlobal::setResize(const bool &v)
{
    if (v == m_v.resize)
        return;
    m_v.resize = v;
    emit resizeChanged();
    emit changed();
    rescaleUnlessPaused();
}

void WebcamGlobal::setScaleFactor(qreal &target, qreal v, void (WebcamGlobal::*notify)())
{
    if (!(std::abs(v) > 1e-12)) // also refuses NaN
        return;
    target = qBound<qreal>(0.1, v, 3);
    (this->*notify)();
}

void WebcamGlobal::setVideoScaleFactor(const qreal &v)
{
    setScaleFactor(m_v.videoScaleFactor, v, &WebcamGlobal::videoScaleFactorChanged);
}

void WebcamGlobal::setRamScaleFactor(const qreal &v)
{
    setScaleFactor(m_v.ramScaleFactor, v, &WebcamGlobal::ramScaleFactorChanged);
}

void WebcamGlobal::setCamScaleFactor(const qreal &v)
{
    setScaleFactor(m_v.camScaleFactor, v, &WebcamGlobal::camScaleFactorChanged);
}

// ---- Crop area -----------------------------------------------------------------------------

void WebcamGlobal::setCrop(const bool &v)
{
    m_v.crop = v;
    if (v) {
        m_v.cropAreaOn = true;
        emit cropAreaOnChanged();
        emit changed();
    }
    emit cropChanged();
    emit changed();
}

void WebcamGlobal::setCropSide(int value, SizePart part)
{
    // The proportion is applied to the bounded side and its result bounded too; a side that
    // had to be bounded cannot keep the proportion, which is then dropped.
    const bool outOfRange = value < MinCropSide || value > MaxSide;
    const int side = qBound(MinCropSide, value, MaxSide);
    const qreal p = m_v.cropAreaProportion;
    if (part == IsWidth) {
        if (p != 0) {
            m_v.cropAreaH = boundSide(side / p, MinCropSide, MaxSide);
            emit cropAreaHChanged();
        }
        m_v.cropAreaW = side;
    } else {
        if (p != 0) {
            m_v.cropAreaW = boundSide(p * side, MinCropSide, MaxSide);
            emit cropAreaWChanged();
        }
        m_v.cropAreaH = side;
    }
    if (outOfRange) {
        m_v.cropAreaProportion = 0;
        emit cropAreaProportionChanged();
    }
    deriveExportPair(m_v.exportSizeW);
    deriveSequenceExportPair(m_v.sequenceExportSizeW);
    if (part == IsWidth)
        emit cropAreaWChanged();
    else
        emit cropAreaHChanged();
    emit changed();
}

void WebcamGlobal::setCropAreaW(const int &v)
{
    setCropSide(v, IsWidth);
}

void WebcamGlobal::setCropAreaH(const int &v)
{
    setCropSide(v, IsHeight);
}

void WebcamGlobal::setCropAreaProportion(const qreal &v)
{
    // A proportion is width over height: anything not positive and finite means "free".
    m_v.cropAreaProportion = (std::isfinite(v) && v > 0) ? v : 0;
    emit cropAreaProportionChanged();
    if (m_v.cropAreaProportion != 0) {
        m_v.cropAreaH = boundSide(m_v.cropAreaW / m_v.cropAreaProportion, MinCropSide, MaxSide);
        emit cropAreaHChanged();
        if (m_v.cropAreaW < MinCropSide || m_v.cropAreaW > MaxSide) {
            m_v.cropAreaProportion = 0;
            emit cropAreaProportionChanged();
        }
    }
}

void WebcamGlobal::updateCropAreaScale(qreal w, qreal h)
{
    // A view without size (not laid out yet) has no scale; the last one stays.
    if (w > 0) {
        m_v.cropAreaWScale = m_v.cropAreaW / w;
        emit cropAreaScaleWChanged();
    }
    if (h > 0) {
        m_v.cropAreaHScale = m_v.cropAreaH / h;
        emit cropAreaScaleHChanged();
    }
}

// ---- Export sizes --------------------------------------------------------------------------

namespace
{
// The export pair follows the crop area's aspect from a width: both sides are multiples of 8
// and stay within the limits whatever the crop area is.
QSize exportPairFromWidth(int width, int cropW, int cropH)
{
    const int w = int(roundUp8(qBound(MinExportWidth, width, MaxSide)));
    const double ratio = cropW < 1 ? 1.0 : double(cropH) / cropW;
    const qint64 h = roundUp8(qint64(boundSide(w * ratio, 0, MaxSide)));
    return QSize(w, int(qBound(qint64(MinExportHeight), h, qint64(MaxSide))));
}
} // namespace

void WebcamGlobal::deriveExportPair(int width)
{
    const QSize s = exportPairFromWidth(width, m_v.cropAreaW, m_v.cropAreaH);
    m_v.exportSizeW = s.width();
    m_v.exportSizeH = s.height();
    emit exportSizeChanged();
    emit changed();
}

void WebcamGlobal::deriveSequenceExportPair(int width)
{
    const QSize s = exportPairFromWidth(width, m_v.cropAreaW, m_v.cropAreaH);
    m_v.sequenceExportSizeW = s.width();
    m_v.sequenceExportSizeH = s.height();
    emit sequenceExportSizeChanged();
    emit changed();
}

void WebcamGlobal::setExportSizeW(const int &v)
{
    deriveExportPair(v);
}

void WebcamGlobal::setExportSizeH(const int &)
{
    deriveExportPair(m_v.exportSizeW); // the height always follows the width
}

void WebcamGlobal::setExportSize(const QSize &size)
{
    deriveExportPair(size.width());
}

void WebcamGlobal::setSequenceExportSizeW(const int &v)
{
    deriveSequenceExportPair(v);
}

void WebcamGlobal::setSequenceExportSizeH(const int &)
{
    deriveSequenceExportPair(m_v.sequenceExportSizeW);
}

void WebcamGlobal::setSequenceExportSize(const QSize &size)
{
    deriveSequenceExportPair(size.width());
}

void WebcamGlobal::updateExportSizes()
{
    deriveExportPair(m_v.exportSizeW);
    deriveSequenceExportPair(m_v.sequenceExportSizeW);
}

int WebcamGlobal::roundUp(int numToRound) const
{
    // The largest multiple of 8 an int holds bounds the result at the top.
    return int(qMin<qint64>(roundUp8(numToRound), INT_MAX - 7));
}
