#pragma once
#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVector>

// The timeline's overview: every frame of a list model as one cell of a single painted strip,
// marked when the frame is static, selected or hidden, with the visible stretch outlined. One
// item for any number of frames: the flags are kept in a byte per frame and refreshed from the
// model's change signals, so painting never walks the model.
//
// The model is read through its role names ("static", "ingroup", "hidden"), so any list model
// with those roles will do.
class OverviewStrip : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int visibleFirst READ visibleFirst WRITE setVisibleFirst NOTIFY visibleRangeChanged)
    Q_PROPERTY(int visibleLast READ visibleLast WRITE setVisibleLast NOTIFY visibleRangeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QColor baseColor MEMBER m_baseColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor staticColor MEMBER m_staticColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectedColor MEMBER m_selectedColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor hiddenColor MEMBER m_hiddenColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor currentColor MEMBER m_currentColor NOTIFY colorsChanged)

public:
    enum Flag : quint8 { Static = 1, Selected = 2, Hidden = 4 };

    explicit OverviewStrip(QQuickItem *parent = nullptr);

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int visibleFirst() const { return m_first; }
    void setVisibleFirst(int index);
    int visibleLast() const { return m_last; }
    void setVisibleLast(int index);
    int count() const { return int(m_flags.size()); }

    // The frame under a point of the strip, -1 when there are no frames.
    Q_INVOKABLE int indexAt(qreal x) const;
    // The flags of one frame (Flag bits), for tests and tool tips.
    Q_INVOKABLE int flagsAt(int index) const;

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void currentIndexChanged();
    void visibleRangeChanged();
    void countChanged();
    void colorsChanged();

private:
    void rebuild();
    void refreshRows(int first, int last);
    quint8 readFlags(int row) const;
    void schedule();

    QPointer<QAbstractItemModel> m_model;
    QVector<quint8> m_flags;
    int m_roleStatic = -1;
    int m_roleSelected = -1;
    int m_roleHidden = -1;
    int m_current = -1;
    int m_first = -1;
    int m_last = -1;
    QColor m_baseColor{0x55, 0x55, 0x55};
    QColor m_staticColor{0x2d, 0x7d, 0xe7};
    QColor m_selectedColor{0xff, 0x99, 0x00};
    QColor m_hiddenColor{0x20, 0x20, 0x20};
    QColor m_currentColor{0xff, 0xff, 0xff};
};
