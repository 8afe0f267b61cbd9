#pragma once
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

// The post-processing filter chain: local contrast, saturation, noise removal, detail
// enhancement, chroma key and a background picture behind the keyed areas, driven by the
// settings map the filters tab writes ("contrast", "saturation", "denoise", "enhance",
// "chromakey", "drawpoints", "background").
//
// Every caller that filters frames (each RAM preview loader, each export job) owns one ImLightEq
// and uses it from one thread only: it carries the chroma-key state and the decoded background
// picture between frames, so nothing is shared between threads. Failures never throw: a filter
// that fails leaves the picture as it was before that filter, and the reason is reported once
// through message().
class ImLightEq : public QObject
{
    Q_OBJECT
public:
    explicit ImLightEq(QObject *parent = nullptr);

    QColor keyColor() const { return m_keyColor; }
    int keyRed() const { return m_keyRed; }
    int keyGreen() const { return m_keyGreen; }
    int keyBlue() const { return m_keyBlue; }
    int keyAlpha() const { return m_keyAlpha; }
    // Chroma of the key colour, fixed point with the JFIF colour-difference weights.
    quint16 keyCb() const { return m_keyCb; }
    quint16 keyCr() const { return m_keyCr; }
    double similarity() const { return m_similarity; }
    void setSimilarity(double v) { m_similarity = qBound(0.0, v, 1.0); }
    double blend() const { return m_blend; }
    void setBlend(double v) { m_blend = qBound(0.0, v, 1.0); }

    // The folder the "background" entry names its file in (the project's background folder).
    // The filters sit below the project layer, so whoever owns this object passes it in.
    QString backgroundDir() const { return m_backgroundDir; }
    void setBackgroundDir(const QString &dir) { m_backgroundDir = dir; }

    // Alpha for one pixel from its true red, green and blue against the current key.
    int alphaFor(int r, int g, int b) const;
    // Replaces the alpha of every pixel of a 32-bit ARGB picture (colours stay unpremultiplied).
    void keyPicture(QImage &argb) const;

    // The background picture at `path` scaled to `height` (keeping its aspect ratio). It is read
    // and scaled once and kept while the file's path, modification time and size and the height
    // stay the same. A null image when it cannot be read; `error` tells why.
    QImage background(const QString &path, int height, QString *error = nullptr);

    // Emits message() unless the same text was already reported by this object.
    void reportOnce(int type, const QString &text);

public slots:
    void setColor(QColor color);

signals:
    // Ov::MessageTypes level and a text for the message list.
    void message(int type, const QString &text);

private:
    QColor m_keyColor;
    int m_keyRed = 0, m_keyGreen = 255, m_keyBlue = 0, m_keyAlpha = 255;
    quint16 m_keyCb = 0, m_keyCr = 0;
    double m_similarity = 0.0;
    double m_blend = 0.0;
    QString m_backgroundDir;

    struct Background {
        QString path;
        QDateTime modified;
        qint64 bytes = -1;
        QImage source;
        QImage scaled;
    } m_background;
    QSet<QString> m_reported;
};

// Applies the whole settings map to one picture and returns a 32-bit ARGB picture; `scale`
// multiplies the spatial filter parameters (1.0 for preview-sized pictures). A picture with no
// width or height, or an empty map, comes back unchanged.
QImage applyPostProcessing(ImLightEq &lightEq, const QImage &image, const QVariantMap &settings,
                           double scale);

// The single filters. Each returns a null image for a null input or when OpenCV refuses the
// picture; `error` then says why.
// Adaptive histogram equalisation of the lightness; the clip limit is `strength` within
// 0.001 .. 4.0.
QImage changeContrast(const QImage &image, double strength, QString *error = nullptr);
// `amount` 0 .. 100: 50 keeps the saturation, 0 removes all colour, 100 doubles it.
QImage adjustSaturation(const QImage &image, int amount, QString *error = nullptr);
// Edge-preserving smoothing; `strength` 10 .. 100 is both the colour and the space sigma.
QImage removeNoise(const QImage &image, int diameter, double strength, QString *error = nullptr);
// Detail enhancement with spatial 0 .. 200 and a non-negative range parameter.
QImage enhanceDetails(const QImage &image, int spatial, double range, QString *error = nullptr);
