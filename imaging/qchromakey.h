#pragma once
#include <QImage>
#include <QObject>
#include <QPainter>

// Shows a picture either in grey or blended onto what the painter already holds, with the
// composition mode of an Ov::BlendType. Items that own one prepare the picture where it arrives
// (prepare()) and only draw it while painting (draw()), so painting stays cheap. Greyscale takes
// precedence over blending.
class QChromaKey : public QObject
{
    Q_OBJECT
public:
    explicit QChromaKey(QObject *parent = nullptr);

    bool grayscale() const { return m_grayscale; }
    void setGrayscale(bool on) { m_grayscale = on; }
    int blendType() const { return m_blendType; }
    void setBlendType(int type) { m_blendType = type; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // The composition mode a blend type selects (source over for none, xor and unknown values).
    static QPainter::CompositionMode compositionMode(int blendType);

    // Grey of a 32-bit pixel: g = (11 * b0 + 16 * b1 + 5 * b2) >> 5 over the bytes in memory
    // order (blue, green, red on little-endian machines); alpha stays.
    static QImage toGrey(const QImage &image);

    // The picture as draw() should receive it: grey when enabled in grey mode, else unchanged.
    QImage prepare(const QImage &image) const;

    // Draws `prepared` into `target` with the current mode (when enabled) and leaves the painter
    // in source-over mode.
    void draw(QPainter *painter, const QRectF &target, const QImage &prepared) const;

    // Turns what the painter draws next by half a turn about the centre of an item of `size`
    // (whole pixels): the picture is stretched over the item, so this is also the picture's
    // centre when their sizes differ.
    static void turnHalfAbout(QPainter *painter, const QSizeF &size);

private:
    bool m_grayscale = false;
    int m_blendType = 0;
    bool m_enabled = false;
};
