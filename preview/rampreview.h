#pragma once
#include "imaging/histocalc.h"
#include "imaging/qchromakey.h"
#include "preview/previewrequest.h"
#include "preview/readahead.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class FramesModel;
class RamPreviewWorker;

// Shows one frame picture of the project, fetched through its own RamPreviewWorker: the big
// preview of the timing tab and the frame layers of the capture tab. The item asks for the
// picture named by imageName, shows it at the size the worker prepared, optionally mirrored,
// and reports the picture's geometry and histograms back to the interface.
//
// Layers are painted inside this one item, because a painted item can only blend with what it
// paints itself: bottom to top, the underlay (a frame named by underlayName, or a picture handed
// in from C++ such as the live view), the picture itself drawn with the composition mode of
// `blend`, and the onion-skin frames (onionSkinNames) at onionSkinOpacity.
//
// Threads: the item lives on the interface thread; the worker lives on a thread this item owns
// and stops and waits for in its destructor. Requests go out by queued signal and results come
// back by queued signal; at most one request is in flight, and whatever changes while it is
// (a new name, a new size or crop, new filters) is remembered and asked for as soon as it ends.
// Every delivered picture is prepared where it arrives, so paint() only draws.
//
// Given the frames model (`framesModel`, the timing tab's preview), the item also reads ahead:
// the frames playback reaches next are decoded on the worker's reader threads into the cache,
// and while the model plays, each new frame is taken straight from the cache. Playback never
// waits for the disk: a frame not ready at its time is replaced by the nearest ready one and
// counted in `droppedFrames`; the clock goes on regardless.
class RamPreview : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QVariantList pathNodes READ pathNodes WRITE setPathNodes NOTIFY pathNodesChanged)
    Q_PROPERTY(QVariantList histogramDataY READ histogramDataY NOTIFY histogramDataChanged)
    Q_PROPERTY(QVariantList histogramDataR READ histogramDataR NOTIFY histogramDataChanged)
    Q_PROPERTY(QVariantList histogramDataG READ histogramDataG NOTIFY histogramDataChanged)
    Q_PROPERTY(QVariantList histogramDataB READ histogramDataB NOTIFY histogramDataChanged)
    Q_PROPERTY(bool histogramOn READ histogramOn WRITE setHistogramOn NOTIFY histogramOnChanged)
    Q_PROPERTY(bool sourceConnected READ sourceConnected WRITE setSourceConnected NOTIFY
                   sourceConnectedChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(bool caching READ caching NOTIFY cachingChanged)
    Q_PROPERTY(int imageWidth READ imageWidth WRITE setImageWidth NOTIFY imageWidthChanged)
    Q_PROPERTY(int imageHeight READ imageHeight WRITE setImageHeight NOTIFY imageHeightChanged)
    Q_PROPERTY(qreal cacheUsedPercent READ cacheUsedPercent NOTIFY cacheUsedPercentChanged)
    Q_PROPERTY(qreal scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)
    Q_PROPERTY(qreal imageScale READ imageScale NOTIFY imageScaleChanged)
    Q_PROPERTY(int sourceImageWidth READ sourceImageWidth NOTIFY sourceImageInfoChanged)
    Q_PROPERTY(int sourceImageHeight READ sourceImageHeight NOTIFY sourceImageInfoChanged)
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName NOTIFY imageNameChanged)
    Q_PROPERTY(
        bool renderAllowed READ renderAllowed WRITE setRenderAllowed NOTIFY renderAllowedChanged)
    Q_PROPERTY(bool playingCaptured READ playingCaptured WRITE setPlayingCaptured NOTIFY
                   playingCapturedChanged)
    Q_PROPERTY(bool playingBackgrounds READ playingBackgrounds WRITE setPlayingBackgrounds NOTIFY
                   playingBackgroundsChanged)
    Q_PROPERTY(int cacheMaxInBytes READ cacheMaxInBytes WRITE setCacheMaxInBytes NOTIFY
                   cacheMaxInBytesChanged)
    Q_PROPERTY(int cameraViewWidth READ cameraViewWidth WRITE setCameraViewWidth NOTIFY
                   cameraViewWidthChanged)
    Q_PROPERTY(int cameraViewHeight READ cameraViewHeight WRITE setCameraViewHeight NOTIFY
                   cameraViewHeightChanged)
    Q_PROPERTY(qreal proportion READ proportion NOTIFY proportionChanged)
    Q_PROPERTY(qreal currentCroppedCoefX READ currentCroppedCoefX NOTIFY currentCroppedCoefXChanged)
    Q_PROPERTY(
        int postProcessing READ postProcessing WRITE setPostProcessing NOTIFY postProcessingChanged)
    Q_PROPERTY(bool forceUpdateHisogram READ forceUpdateHisogram WRITE setForceUpdateHisogram NOTIFY
                   forceUpdateHisogramChanged)
    Q_PROPERTY(QVariantMap settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor maskColor READ maskColor WRITE setMaskColor NOTIFY maskColorChanged)
    Q_PROPERTY(int blend READ blend WRITE setBlend NOTIFY blendChanged)
    Q_PROPERTY(bool eyedropperOn READ eyedropperOn WRITE setEyedropperOn NOTIFY eyedropperOnChanged)
    Q_PROPERTY(bool maskingOn READ maskingOn WRITE setMaskingOn NOTIFY maskingOnChanged)
    Q_PROPERTY(int drawablePointSize READ drawablePointSize WRITE setDrawablePointSize NOTIFY
                   drawablePointSizeChanged)
    Q_PROPERTY(
        qreal paintedScale READ paintedScale WRITE setPaintedScale NOTIFY paintedScaleChanged)
    Q_PROPERTY(int scalePolicy READ scalePolicy WRITE setScalePolicy NOTIFY scalePolicyChanged)
    Q_PROPERTY(QStringList onionSkinNames READ onionSkinNames WRITE setOnionSkinNames NOTIFY
                   onionSkinNamesChanged)
    Q_PROPERTY(qreal onionSkinOpacity READ onionSkinOpacity WRITE setOnionSkinOpacity NOTIFY
                   onionSkinOpacityChanged)
    Q_PROPERTY(
        QString underlayName READ underlayName WRITE setUnderlayName NOTIFY underlayNameChanged)
    // The crop area an export cuts each picture to (ExportFraming::keptSize): the item then
    // shows only that part, as the export writes it. An empty size shows the whole picture.
    Q_PROPERTY(QSize exportCrop READ exportCrop WRITE setExportCrop NOTIFY exportCropChanged)
    // The frames model whose playback this item follows and reads ahead for; none: no reading
    // ahead, every picture is asked for when it is named.
    Q_PROPERTY(QObject *framesModel READ framesModel WRITE setFramesModel NOTIFY framesModelChanged)
    // Frames of the current (or last) playback that were not ready at their time.
    Q_PROPERTY(int droppedFrames READ droppedFrames NOTIFY droppedFramesChanged)
    // The name of the picture on show (during playback possibly a neighbour of imageName).
    Q_PROPERTY(QString shownImageName READ shownImageName NOTIFY pictureShown)

public:
    explicit RamPreview(QQuickItem *parent = nullptr);
    ~RamPreview() override;

    void paint(QPainter *painter) override;

    QVariantList pathNodes() const { return m_pathNodes; }
    void setPathNodes(const QVariantList &v);
    QVariantList histogramDataY() const { return m_histY; }
    QVariantList histogramDataR() const { return m_histR; }
    QVariantList histogramDataG() const { return m_histG; }
    QVariantList histogramDataB() const { return m_histB; }
    bool histogramOn() const { return m_histogramOn; }
    void setHistogramOn(bool v);
    bool sourceConnected() const { return m_sourceConnected; }
    void setSourceConnected(bool v);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool v);
    bool caching() const { return m_caching; }
    int imageWidth() const { return m_imageWidth; }
    void setImageWidth(int v);
    int imageHeight() const { return m_imageHeight; }
    void setImageHeight(int v);
    qreal cacheUsedPercent() const { return m_cacheUsedPercent; }
    qreal scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(qreal v);
    qreal imageScale() const { return m_imageScale; }
    int sourceImageWidth() const { return m_sourceImageWidth; }
    int sourceImageHeight() const { return m_sourceImageHeight; }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &v);
    bool renderAllowed() const { return m_renderAllowed; }
    void setRenderAllowed(bool v);
    bool playingCaptured() const { return m_playingCaptured; }
    void setPlayingCaptured(bool v);
    bool playingBackgrounds() const { return m_playingBackgrounds; }
    void setPlayingBackgrounds(bool v);
    int cacheMaxInBytes() const { return m_cacheMaxInBytes; }
    int cameraViewWidth() const { return m_cameraViewWidth; }
    void setCameraViewWidth(int v);
    int cameraViewHeight() const { return m_cameraViewHeight; }
    void setCameraViewHeight(int v);
    qreal proportion() const { return m_proportion; }
    qreal currentCroppedCoefX() const { return m_croppedCoefX; }
    int postProcessing() const { return m_postProcessing; }
    void setPostProcessing(int v);
    bool forceUpdateHisogram() const { return m_forceUpdateHistogram; }
    void setForceUpdateHisogram(bool v);
    QVariantMap settings() const { return m_settings; }
    void setSettings(const QVariantMap &v);
    bool hasSettings() const { return !m_settings.isEmpty(); }
    bool running() const { return m_running; }
    void setRunning(bool v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor &v);
    int blend() const { return m_blend; }
    void setBlend(int v);
    bool eyedropperOn() const { return m_eyedropperOn; }
    void setEyedropperOn(bool v);
    bool maskingOn() const { return m_maskingOn; }
    void setMaskingOn(bool v);
    int drawablePointSize() const { return m_drawablePointSize; }
    void setDrawablePointSize(int v);
    qreal paintedScale() const { return m_paintedScale; }
    void setPaintedScale(qreal v);
    int scalePolicy() const { return m_scalePolicy; }
    void setScalePolicy(int v);
    QStringList onionSkinNames() const { return m_onionSkinNames; }
    void setOnionSkinNames(const QStringList &v);
    qreal onionSkinOpacity() const { return m_onionSkinOpacity; }
    void setOnionSkinOpacity(qreal v);
    QString underlayName() const { return m_underlayName; }
    void setUnderlayName(const QString &v);
    QSize exportCrop() const { return m_exportCrop; }
    void setExportCrop(const QSize &v);
    QObject *framesModel() const;
    void setFramesModel(QObject *model);
    int droppedFrames() const { return m_droppedFrames; }
    QString shownImageName() const { return m_shownName; }
    // Frames being decoded ahead right now.
    int readAheadInFlight() const { return m_readAhead.inFlight(); }

    // The picture now on show (null when none): what scopes of the played frame read. Announced
    // by pictureShown() on the interface thread each time a delivered picture is taken on show.
    Q_INVOKABLE QImage shownPicture() const { return m_picture; }
    // A picture painted beneath the frame when no underlayName is set (the live view, say).
    void setUnderlayPicture(const QImage &picture);
    // True while a request is out to the worker.
    bool requestInFlight() const { return m_requestPending; }

    Q_INVOKABLE void updateRendered() { update(); }
    Q_INVOKABLE void clearCurrentInCache();
    Q_INVOKABLE void clearCache(const QString &remkeys);
    Q_INVOKABLE void clearCache() { clearCache(QString()); }
    Q_INVOKABLE void reload();
    Q_INVOKABLE void forceUpdateCurrentImage();
    Q_INVOKABLE void evokeMousePressEvent(int button, int x, int y);

signals:
    void pathNodesChanged();
    void histogramDataChanged();
    void histogramOnChanged();
    void sourceConnectedChanged();
    void mirroredChanged();
    void cachingChanged();
    void imageWidthChanged();
    void imageHeightChanged();
    void cacheUsedPercentChanged();
    void scaleFactorChanged();
    void imageScaleChanged();
    void sourceImageInfoChanged();
    void imageNameChanged();
    void renderAllowedChanged();
    void playingCapturedChanged();
    void playingBackgroundsChanged();
    void cacheMaxInBytesChanged();
    void cameraViewWidthChanged();
    void cameraViewHeightChanged();
    void proportionChanged();
    void currentCroppedCoefXChanged();
    void postProcessingChanged();
    void forceUpdateHisogramChanged();
    void settingsChanged();
    void runningChanged();
    void colorChanged();
    void maskColorChanged();
    void blendChanged();
    void eyedropperOnChanged();
    void maskingOnChanged();
    void drawablePointSizeChanged();
    void paintedScaleChanged();
    void scalePolicyChanged();
    void onionSkinNamesChanged();
    void onionSkinOpacityChanged();
    void underlayNameChanged();
    void exportCropChanged();
    void framesModelChanged();
    void droppedFramesChanged();
    // During playback, once per frame the clock reaches: the frame it named and the one shown
    // (the same unless the frame was not ready).
    void playbackFrame(const QString &wanted, const QString &shown);

    void newPicRendered();
    void pictureShown(const QImage &picture);
    void setEyedropper(QPoint mouse, QColor colour);
    void mousePressed(QPoint mouse);
    void rightClick(QPoint mouse);
    void pictureSizeChanged();
    // Ov::MessageTypes level and a text for the message list (a filter that failed, say).
    void message(int mtype, QString mtext);

public slots:
    void setCaching(bool cshng);
    void setProportion(qreal p);
    void imageSizeChanged(int we, int he);
    void setCacheUsedPercent(qreal p);
    void repaint();
    void setCacheMaxInBytes(int cmax);

protected:
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void handleSmoothChanged(bool smooth);
    void emitCaching() { emit cachingChanged(); }
    void requestImage(int delay);
    void requestImage() { requestImage(1000); }
    void actuallyRequestImage();
    void addDrawablePoint(QPoint point);
    void takeResult(const QImage &picture, const QList<QImage> &layers);
    void readAheadDone(int frame, quint64 generation, bool ok);
    void playbackChanged();
    void playOrderChanged();
    void planReadAhead();

private:
    void ensureWorker();
    // Queues a call into the loader thread; it runs after every call queued before it.
    template <typename Call> void toWorker(Call call);
    void applyPriority();
    void readStoreText(const QImage &picture);
    void updateHistograms();
    void scheduleGeometryUpdate();
    bool pickColour(QPointF itemPos, QColor *colour) const;
    QList<int> requestParams() const;
    // Shows `picture` (delivered or taken from the cache) as the picture of `name`.
    void showPicture(const QImage &picture, const QList<QImage> &layers, const QString &name);
    bool readAheadActive() const;
    bool playingNow() const;
    ReadAhead::Playlist playlist() const;
    QString nameAt(int frame) const;
    QString cacheKeyOf(const QString &name) const;
    void cancelReadAhead();
    void showWhilePlaying();

    std::unique_ptr<QThread> m_thread;
    RamPreviewWorker *m_worker = nullptr; // lives in m_thread; deleted after it stops
    QTimer m_requestTimer;
    QTimer m_cachingTimer;
    HistoCalc m_histoCalc;
    QChromaKey m_effect;

    QImage m_picture;
    QImage m_underlay;
    QImage m_externalUnderlay;
    QList<QImage> m_onionSkins;

    QVariantList m_pathNodes;
    QVariantList m_histY, m_histR, m_histG, m_histB;
    bool m_histogramOn = true;
    bool m_sourceConnected = false;
    bool m_mirrored = false;
    bool m_caching = false;
    int m_imageWidth = 100;
    int m_imageHeight = 100;
    qreal m_cacheUsedPercent = 0;
    qreal m_scaleFactor = 0;
    qreal m_imageScale = 1;
    int m_sourceImageWidth = 1;
    int m_sourceImageHeight = 1;
    QString m_imageName;
    bool m_renderAllowed = true;
    bool m_playingCaptured = false;
    bool m_playingBackgrounds = false;
    int m_cacheMaxInBytes = 155520000;
    int m_cameraViewWidth = 12000;
    int m_cameraViewHeight = 12000;
    qreal m_proportion = 1;
    qreal m_croppedCoefX = 1;
    int m_postProcessing = 0;
    bool m_forceUpdateHistogram = false;
    QVariantMap m_settings;
    bool m_running = false;
    QColor m_color = Qt::white;
    QColor m_maskColor = QColor(0xaa, 0x00, 0xff, 100);
    int m_blend = 0;
    bool m_eyedropperOn = false;
    bool m_maskingOn = false;
    int m_drawablePointSize = 0;
    qreal m_paintedScale = 1;
    int m_scalePolicy = 0;
    QStringList m_onionSkinNames;
    qreal m_onionSkinOpacity = 0.5;
    QString m_underlayName;
    QSize m_exportCrop;

    // Request state (interface thread only).
    bool m_requestPending = false; // a request is out to the worker
    bool m_wanted = false;         // something changed while it was: ask again when it ends
    bool m_pendingUpdate = false;  // a delayed request for new geometry or filters is scheduled
    bool m_forceReload = false;
    bool m_nameCleared = false;
    int m_smoothParam = 1;
    bool m_sentUnderlay = false;

    // Reading ahead (interface thread only).
    QPointer<FramesModel> m_framesModel;
    ReadAheadQueue m_readAhead;
    QSet<int> m_readFailed;      // frames that could not be read in this generation: not retried
    PreviewRequest m_keyRequest; // the geometry of the keys, refreshed with each plan
    int m_droppedFrames = 0;
    QString m_shownName;
    QString m_requestedName;

    // Mask painting.
    QList<QPoint> m_maskPoints;
    bool m_maskPending = false;
    QPen m_maskPen;
    qreal m_maskPenWidthFor = -1;
};
