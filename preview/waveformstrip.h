#pragma once
#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class WaveformPeaks;

// The sound track's outline under the timeline's strip, one cell per frame in the strip's own
// scale and scroll: the level of the sound over each frame period, the frame boundaries (so a
// syllable can be placed on a frame), the text marks and the frame where the sound starts.
// Only the cells in view are painted, so the length of the timeline or of the sound costs
// nothing per frame.
class WaveformStrip : public QQuickPaintedItem
{
    Q_OBJECT
    // A std::shared_ptr<const WaveformPeaks>; anything else clears the outline.
    Q_PROPERTY(QVariant peaks READ peaks WRITE setPeaks NOTIFY peaksChanged)
    Q_PROPERTY(bool hasPeaks READ hasPeaks NOTIFY peaksChanged)
    Q_PROPERTY(double fps MEMBER m_fps WRITE setFps NOTIFY layoutChanged)
    Q_PROPERTY(int offset MEMBER m_offset WRITE setOffset NOTIFY layoutChanged)
    Q_PROPERTY(double cellWidth MEMBER m_cellWidth WRITE setCellWidth NOTIFY layoutChanged)
    Q_PROPERTY(double contentX MEMBER m_contentX WRITE setContentX NOTIFY layoutChanged)
    Q_PROPERTY(int frameCount MEMBER m_frameCount WRITE setFrameCount NOTIFY layoutChanged)
    Q_PROPERTY(int currentIndex MEMBER m_current WRITE setCurrentIndex NOTIFY layoutChanged)
    Q_PROPERTY(QVariantMap marks MEMBER m_marks WRITE setMarks NOTIFY layoutChanged)
    Q_PROPERTY(QColor waveColor MEMBER m_waveColor NOTIFY layoutChanged)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor NOTIFY layoutChanged)
    Q_PROPERTY(QColor markColor MEMBER m_markColor NOTIFY layoutChanged)
    Q_PROPERTY(QColor currentColor MEMBER m_currentColor NOTIFY layoutChanged)

public:
    explicit WaveformStrip(QQuickItem *parent = nullptr);

    QVariant peaks() const;
    void setPeaks(const QVariant &peaks);
    bool hasPeaks() const;
    void setFps(double fps);
    void setOffset(int offset);
    void setCellWidth(double width);
    void setContentX(double x);
    void setFrameCount(int count);
    void setCurrentIndex(int index);
    void setMarks(const QVariantMap &marks);

    // The lowest and highest level (-1 .. 1) of the sound over timeline frame `frame` (x, y).
    Q_INVOKABLE QPointF levelAt(int frame) const;
    // The frame under a point of the strip, -1 outside the frames.
    Q_INVOKABLE int frameAt(double x) const;
    // The frames painted by the last paint (first, last), for tests and the bench.
    QPair<int, int> paintedFrames() const { return m_painted; }

    void paint(QPainter *painter) override;

signals:
    void peaksChanged();
    void layoutChanged();

private:
    std::shared_ptr<const WaveformPeaks> m_peaks;
    double m_fps = 25.0;
    int m_offset = 0;
    double m_cellWidth = 60.0;
    double m_contentX = 0.0;
    int m_frameCount = 0;
    int m_current = -1;
    QVariantMap m_marks;
    QColor m_waveColor{0x8f, 0xc8, 0x6a};
    QColor m_lineColor{0x55, 0x55, 0x55};
    QColor m_markColor{0xff, 0x99, 0x00};
    QColor m_currentColor{0xff, 0xff, 0xff};
    QPair<int, int> m_painted{-1, -1};
};
