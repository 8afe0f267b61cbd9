#pragma once
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSharedPointer>
#include <QStringList>

class QQuickItemGrabResult;
#include <QQuickWindow>

// Shows, in another window, what an area of the main window shows: its items are rendered
// into a picture after each frame that window draws (at most `maxRate` times a second, one
// rendering in flight), and the picture is painted here at its own aspect, filling the item.
// Whatever the area shows comes along: the live view with its layers, onion skin, blend,
// overlays and guides, or the timing preview while it plays.
//
// The area is found by object name in `scene` (a QQuickWindow), and the part copied is the
// union of the visible items named in `pictureNames` (the picture without its controls); with
// none of them visible, the whole area. Names rather than items, since the documents create and
// destroy these items as tabs and cameras come and go.
class PictureMirror : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(QString areaName READ areaName WRITE setAreaName NOTIFY areaNameChanged)
    Q_PROPERTY(QStringList pictureNames READ pictureNames WRITE setPictureNames NOTIFY
                   pictureNamesChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int maxRate READ maxRate WRITE setMaxRate NOTIFY maxRateChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)
    Q_PROPERTY(QRectF shownRect READ shownRect NOTIFY pictureChanged)
    Q_PROPERTY(QRectF sourceRect READ sourceRect NOTIFY pictureChanged)
public:
    explicit PictureMirror(QQuickItem *parent = nullptr);
    ~PictureMirror() override;

    QObject *scene() const { return m_scene.data(); }
    void setScene(QObject *scene);
    QString areaName() const { return m_areaName; }
    void setAreaName(const QString &name);
    QStringList pictureNames() const { return m_pictureNames; }
    void setPictureNames(const QStringList &names);
    bool running() const { return m_running; }
    void setRunning(bool on);
    int maxRate() const { return m_maxRate; }
    void setMaxRate(int rate);

    QImage picture() const { return m_picture; }
    QSize pictureSize() const { return m_picture.size(); }
    // Where the picture lies in this item.
    QRectF shownRect() const;
    // Where the copied picture lay in the main window, in its scene's coordinates.
    QRectF sourceRect() const { return m_sourceRect; }

    // The part of an area of `areaSize` to copy: the union of `parts` (in the area's
    // coordinates) held within the area, or the whole area when no part is left.
    static QRectF copiedPart(const QSizeF &areaSize, const QList<QRectF> &parts);
    // The part of `picture` something was drawn on: what lies around a picture smaller than
    // its item is transparent, and the copy shows the picture, not the empty room around it.
    static QRect drawnPart(const QImage &picture);
    // A picture of `picture` placed in `box` at its aspect, centred.
    static QRectF fitted(const QSizeF &picture, const QRectF &box);

    void paint(QPainter *painter) override;

signals:
    void sceneChanged();
    void areaNameChanged();
    void pictureNamesChanged();
    void runningChanged();
    void maxRateChanged();
    void pictureChanged();

private:
    void watchScene();
    void frameDrawn();
    void grab();
    QQuickItem *findItem(const QString &name) const;

    QPointer<QQuickWindow> m_scene;
    QMetaObject::Connection m_frameConnection;
    QString m_areaName;
    QStringList m_pictureNames;
    bool m_running = true;
    int m_maxRate = 30;
    qint64 m_lastGrab = -1;
    bool m_grabPending = false;
    bool m_drawnSinceGrab = false;
    int m_ownFrames = 0; // frames the main window draws for a rendering asked here
    QSharedPointer<QQuickItemGrabResult> m_result;
    QRectF m_sourceRect;
    QImage m_picture;
};
