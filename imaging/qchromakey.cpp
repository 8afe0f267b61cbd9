/*
 * Maps the Ov blend types to QPainter composition modes and turns pictures grey, so that owning
 * items can prepare a picture once with prepare() and later paint it cheaply with draw(). The
 * m_enabled, m_grayscale and m_blendType flags decide between the two paths. Grey mode in
 * prepare() stops draw() from blending, so a picture is never both grey and blended.
 */
#include "imaging/qchromakey.h"

#include "core/ov.h"

QChromaKey::QChromaKey(QObject *parent) : QObject(parent) {}

QPainter::CompositionMode QChromaKey::compositionMode(int blendType)
{
    // Any blend type not listed here, including none and xor, falls through to plain source-over
    // drawing.
    switch (blendType) {
    case Ov::BlendDarken:
        return QPainter::CompositionMode_Darken;
    case Ov::BlendMultiply:
        return QPainter::CompositionMode_Multiply;
    case Ov::BlendColorBurn:
        return QPainter::CompositionMode_ColorBurn;
    case Ov::BlendLighten:
    case Ov::BlendSoftLight: // soft light has always drawn as lighten; pictures rely on that look
        return QPainter::CompositionMode_Lighten;
    case Ov::BlendScreen:
        return QPainter::CompositionMode_Screen;
    case Ov::BlendColorDodge:
        return QPainter::CompositionMode_ColorDodge;
    case Ov::BlendOverlay:
        return QPainter::CompositionMode_Overlay;
    case Ov::BlendHardLight:
        return QPainter::CompositionMode_HardLight;
    case Ov::BlendDifference:
        return QPainter::CompositionMode_Difference;
    case Ov::BlendExclusion:
        return QPainter::CompositionMode_Exclusion;
    case Ov::BlendPlus:
        return QPainter::CompositionMode_Plus;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

QImage QChromaKey::toGrey(const QImage &image)
{
    if (image.isNull())
        return image;
    // The conversion guarantees four bytes a pixel, which the byte walk below needs whatever the
    // input format was.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4) {
            // The weights sum to 32, so the shift divides by their total and white stays white:
            // (11 + 16 + 5) * 255 >> 5 = 255.
            const uchar g = uchar((11 * p[0] + 16 * p[1] + 5 * p[2]) >> 5);
            p[0] = p[1] = p[2] = g;
        }
    }
    return out;
}

QImage QChromaKey::prepare(const QImage &image) const
{
    // The picture is turned grey only when both flags are set; otherwise the same image is
    // returned.
    return m_enabled && m_grayscale ? toGrey(image) : image;
}

void QChromaKey::turnHalfAbout(QPainter *painter, const QSizeF &size)
{
    // The centre is truncated to whole pixels, for example 101 x 51 turns about (50, 25).
    const QPointF centre(int(size.width()) / 2, int(size.height()) / 2);
    painter->translate(centre);
    painter->rotate(180);
    painter->translate(-centre);
}

void QChromaKey::draw(QPainter *painter, const QRectF &target, const QImage &prepared) const
{
    if (!painter || prepared.isNull())
        return;
    // The blend mode is applied only when colour is kept; a grey picture is drawn with
    // source-over.
    if (m_enabled && !m_grayscale)
        painter->setCompositionMode(compositionMode(m_blendType));
    painter->drawImage(target, prepared);
    // The mode is reset so that whatever the painter draws next is not blended by accident.
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}
