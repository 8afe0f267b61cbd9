#pragma once
#include <QBrush>
#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QVector>

// Paints one histogram list (256 shares and their maximum, as HistoCalc makes them) as bars
// across the item. Data is taken only while `running`; a smaller maxCoeff magnifies the bars.
// The bar and cap rectangles are prepared on the interface thread whenever the data, the
// magnification or the size changes, so paint() only fills them.
class Histogram : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QColor bodyColor READ bodyColor WRITE setBodyColor NOTIFY bodyColorChanged)
    Q_PROPERTY(QVariantList histogramData READ histogramData WRITE setHistogramData NOTIFY
                   histogramDataChanged)
    Q_PROPERTY(double maxCoeff READ maxCoeff WRITE setMaxCoeff NOTIFY maxCoeffChanged)
public:
    static constexpr double kMinCoeff = 0.05;
    static constexpr double kMaxCoeff = 1.0;

    explicit Histogram(QQuickItem *parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);
    QColor bodyColor() const { return m_bodyColor; }
    void setBodyColor(const QColor &color);
    QVariantList histogramData() const { return m_data; }
    // Ignored while not running.
    void setHistogramData(const QVariantList &data);
    double maxCoeff() const { return m_maxCoeff; }
    // Kept within [0.05, 1]; a value that is not a number is ignored.
    void setMaxCoeff(double coeff);

    void paint(QPainter *painter) override;

signals:
    void runningChanged();
    void bodyColorChanged();
    void histogramDataChanged();
    void maxCoeffChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void prepareBars();

    bool m_running = false;
    QColor m_bodyColor;
    QBrush m_barBrush;
    QBrush m_capBrush;
    QVariantList m_data;
    double m_maxCoeff = 1.0;
    QVector<QRectF> m_bars; // prepared for paint()
    QVector<QRectF> m_caps;
};
