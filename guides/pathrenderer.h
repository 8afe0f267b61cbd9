#pragma once
#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QTransform>

#include <optional>

// Draws the guide paths, the handle lines of the current point and the anchor dots that the
// guide-path model builds; it computes no geometry of its own.
//
// The line width the document writes is kept as written; the width drawn is that divided by
// `scaleFactor`, limited to 0.1 .. 8, so zooming back and forth never wears the line down.
// Handle lines are always one pixel wide. Everything paint() reads is prepared by the setters on
// the GUI thread.
//
// Dragging: when a new path differs from the last one in a few subpaths only (a point being
// dragged), the other subpaths are drawn once into an image on a worker thread and each move then
// paints that image plus the live subpaths, which keeps a drag among thousands of points within a
// frame. All subpaths share one pen colour, so the order they are composited in does not change
// the picture. Until the image is ready, and whenever anything else changed, everything is drawn
// as usual; the image is dropped once the path rests.
class PathRenderer : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QPainterPath path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QPainterPath handlers READ handlers WRITE setHandlers NOTIFY handlersChanged)
    Q_PROPERTY(QPolygonF dots READ dots WRITE setDots NOTIFY dotsChanged)
    Q_PROPERTY(QColor pathColor READ pathColor WRITE setPathColor NOTIFY pathColorChanged)
    Q_PROPERTY(QColor currentPathColor READ currentPathColor WRITE setCurrentPathColor NOTIFY
                   currentPathColorChanged)
    Q_PROPERTY(qreal pathSize READ pathSize WRITE setPathSize NOTIFY pathSizeChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(
        bool pointsVisible READ pointsVisible WRITE setPointsVisible NOTIFY pointsVisibleChanged)
    Q_PROPERTY(qreal scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(qreal marker READ marker WRITE setMarker NOTIFY markerChanged)

public:
    static constexpr qreal MinWidth = 0.1;
    static constexpr qreal MaxWidth = 8.0;

    explicit PathRenderer(QQuickItem *parent = nullptr);

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &path);
    QPainterPath handlers() const { return m_handlers; }
    void setHandlers(const QPainterPath &handlers);
    QPolygonF dots() const { return m_dots; }
    void setDots(const QPolygonF &dots);
    QColor pathColor() const { return m_pathColor; }
    void setPathColor(const QColor &color);
    QColor currentPathColor() const { return m_currentPathColor; }
    void setCurrentPathColor(const QColor &color);
    // The width drawn: the written width divided by the scale factor, limited to 0.1 .. 8.
    qreal pathSize() const { return m_effectiveWidth; }
    void setPathSize(qreal size);
    qreal pointSize() const { return m_pointSize; }
    void setPointSize(qreal size);
    bool pointsVisible() const { return m_pointsVisible; }
    void setPointsVisible(bool on);
    qreal scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(qreal factor);
    bool active() const { return m_active; }
    void setActive(bool on);
    // Stored as the written value / 100.
    qreal marker() const { return m_marker; }
    void setMarker(qreal value);

    void paint(QPainter *painter) override;

    // A press on a point at (x, y), in the item's coordinates: the subpaths through it are the
    // ones a drag will move, so the image of all the others is made now, on a worker, and the
    // drag's first moves already paint from it. Nothing changes on screen.
    Q_INVOKABLE void prepareDrag(qreal x, qreal y);

signals:
    void pathChanged();
    void handlersChanged();
    void dotsChanged();
    void pathColorChanged();
    void currentPathColorChanged();
    void pathSizeChanged();
    void pointSizeChanged();
    void pointsVisibleChanged();
    void scaleFactorChanged();
    void activeChanged();
    void markerChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

public:
    // For tests and benches: true when paint() draws from the image of the resting subpaths.
    bool dragImageReady() const;
    static constexpr int MaxLiveSubpaths = 4;
    static constexpr int RestMs = 1500; // the image is dropped this long after the last move

private:
    QPainterPath m_path, m_handlers;
    // The path's subpaths as polylines, made when the path is set: stroked one by one they
    // paint several times faster than the path stroked whole (the stroker's polygon of a long
    // path of many subpaths is costly to fill), which keeps a drag among thousands of points
    // within a frame.
    QList<QPolygonF> m_subpaths;
    QPolygonF m_dots;
    QColor m_pathColor{0, 255, 0};
    QColor m_currentPathColor;
    qreal m_writtenWidth = 1.0;   // as the document wrote it
    qreal m_effectiveWidth = 1.0; // as drawn
    qreal m_pointSize = 3.0;
    bool m_pointsVisible = true;
    qreal m_scaleFactor = 1.0;
    bool m_active = true;
    qreal m_marker = 0;
    // Pens start as Qt 4's default: black, one pixel; each takes colour and width when written.
    QPen m_pathPen{Qt::black, 1};
    QPen m_handlePen{Qt::black, 1};
    QPen m_dotPen{Qt::black, 1};

    void applyWidth();

    // What the image of the resting subpaths was (or is being) drawn for.
    struct DragImage {
        quint64 generation = 0;
        QTransform transform; // the painter's device transform
        QSize deviceSize;
        qreal dpr = 1;
        QPen pen;
        bool smooth = false;
        QImage image; // null until the worker hands it back
    };
    QList<int> m_live;        // subpaths drawn over the image; empty when there is no drag
    quint64 m_generation = 0; // bumped whenever the resting subpaths change
    DragImage m_dragImage;
    bool m_renderRequested = false;
    QFutureWatcher<DragImage> m_dragWatcher;
    QTimer m_restTimer;

    // The device geometry of the last paint (paint() may run on the render thread), so a press
    // can have the image made before the next paint.
    struct PaintGeometry {
        QTransform transform;
        QSize deviceSize;
        qreal dpr = 1;
    };
    mutable QMutex m_geometryLock;
    PaintGeometry m_lastPaint;
    std::optional<PaintGeometry> m_pendingRequest; // asked while another drawing ran

    void dropDragImage();
    bool dragImageFits(QPainter *painter) const;
    void requestDragImage(const QTransform &transform, QSize deviceSize, qreal dpr);
    void dragImageDone();
};
