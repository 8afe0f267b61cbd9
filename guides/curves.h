#pragma once
#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QHash>
#include <QPainterPath>
#include <QPolygonF>
#include <QSizeF>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "guides/curvefitter.h"
#include "guides/mpathpoint.h"

// The guide paths as a list model (published as CurvesModel): one row per path point, the
// painter paths the guide item draws, and every editing operation the documents call.
//
// Design contract:
// - The model lives on the GUI thread and only the GUI thread edits it. Background jobs
//   (rescale, move, deform, smoothing) run on the global pool over copies of the points they
//   need and hand back new values keyed by guid; completed() applies them on the GUI thread.
//   Points removed meanwhile are skipped; results of a job started before a load, a reset or a
//   clear are dropped. While a job runs, other editing operations return at once; a rescale that
//   meets a running job runs after it.
// - Points are addressed by guid across row changes (selection, undo journal, job results).
// - Coordinates refer to the view size `referenceSize`; a change of canvas size rescales them
//   once the view has settled (620 ms), and only when both sizes are known. An unknown reference
//   (no viewport in the file) adopts the canvas size as it is.
// - `locked` refuses the user's edits (writes, undo, redo, current point); loading, rescaling and
//   adding or removing rows do not test it.
// - The roles are numbered from 0 (see MovaPointRoles) and so overlap Qt's own item roles.
class Curves : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)
    Q_PROPERTY(QVariantMap selectedRect READ selectedRect NOTIFY selectedRectChanged)
    Q_PROPERTY(double pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(double pointSizeHalf READ pointSizeHalf NOTIFY pointSizeHalfChanged)
    Q_PROPERTY(
        bool pointsVisible READ pointsVisible WRITE setPointsVisible NOTIFY pointsVisibleChanged)
    Q_PROPERTY(double canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY canvasWidthChanged)
    Q_PROPERTY(
        double canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY canvasHeightChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool storeForUndo READ storeForUndo WRITE setStoreForUndo NOTIFY storeForUndoChanged)
    Q_PROPERTY(
        int addNewNodeMode READ addNewNodeMode WRITE setAddNewNodeMode NOTIFY addNewNodeModeChanged)
    Q_PROPERTY(int handDrawnPointType READ handDrawnPointType WRITE setHandDrawnPointType NOTIFY
                   handDrawnPointTypeChanged)
    Q_PROPERTY(int smoothValue READ smoothValue WRITE setSmoothValue NOTIFY smoothValueChanged)
    Q_PROPERTY(bool addrectmode READ addrectmode WRITE setAddrectmode NOTIFY addrectmodeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double scaleFactorH READ scaleFactorH NOTIFY scaleFactorHChanged)
    Q_PROPERTY(QPainterPath path READ path NOTIFY pathChanged)
    Q_PROPERTY(QPainterPath handlers READ handlers NOTIFY handlersChanged)
    Q_PROPERTY(QPolygonF dots READ dots NOTIFY dotsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum MovaPointRoles {
        Ingroup = 0,
        V1,
        V2,
        V3,
        V4,
        V5,
        V6,
        IX = 7,
        IY = 8,
        Store = 9,
        GUID = 10,
        Id = 11,
        XandY = 12,
        V1andV2 = 13,
        V3andV4 = 14,
        V5andV6 = 15,
        ParentGuid = 16
    };
    Q_ENUM(MovaPointRoles)

    static constexpr int HistoryCap = MPathPoint::HistoryCap;
    static constexpr int JournalCap = 500;
    static constexpr int RefreshDelayMs = 620;
    static constexpr int FreehandStride = 4; // every fourth mouse position becomes a point

    explicit Curves(QObject *parent = nullptr);
    ~Curves() override;

    // Model
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // Properties
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    int selectedCount() const { return int(m_selection.size()); }
    QVariantMap selectedRect() const { return m_selectedRectMap; }
    double pointSize() const { return m_pointSize; }
    void setPointSize(double size);
    double pointSizeHalf() const { return m_pointSizeHalf; }
    bool pointsVisible() const { return m_pointsVisible; }
    void setPointsVisible(bool on);
    double canvasWidth() const { return m_canvas.width(); }
    void setCanvasWidth(double w);
    double canvasHeight() const { return m_canvas.height(); }
    void setCanvasHeight(double h);
    bool locked() const { return m_locked; }
    void setLocked(bool on);
    bool loaded() const { return m_loaded; }
    bool busy() const { return m_busy; }
    bool storeForUndo() const { return m_storeForUndo; }
    void setStoreForUndo(bool on);
    int addNewNodeMode() const { return m_addNewNodeMode; }
    void setAddNewNodeMode(int mode);
    int handDrawnPointType() const { return m_handDrawnPointType; }
    void setHandDrawnPointType(int kind);
    // The user's smoothing value (tolerance x 100), stored as written; the interface scale
    // applies to the tolerance only.
    int smoothValue() const { return m_smoothValue; }
    void setSmoothValue(int value);
    bool addrectmode() const { return m_addrectmode; }
    void setAddrectmode(bool on);
    bool active() const { return m_active; }
    void setActive(bool on);
    double scaleFactorH() const { return m_scaleFactorH; }
    QPainterPath path() const { return m_path; }
    QPainterPath handlers() const { return m_handlers; }
    QPolygonF dots() const { return m_dots; }
    int count() const { return int(m_points.size()); }

    // The interface scale factor (font-size based); sizes the selection frame and the smoothing
    // tolerance. 1.0 until the main window sets it.
    void setInterfaceScale(double scale);
    double interfaceScale() const { return m_interfaceScale; }

    // Points
    Q_INVOKABLE QVariantMap get(int ind) const;
    Q_INVOKABLE void updateData(int ind, const QVariant &value, int role,
                                bool updRenderPaths = false);
    Q_INVOKABLE void updatePos(int ind, double x, double y, int role);
    Q_INVOKABLE void newPoint(int type, double x, double y, bool update = true,
                              int insertAfter = -1, double v1 = 0, double v2 = 0, double v3 = 0,
                              double v4 = 0, double v5 = 0, double v6 = 0);
    Q_INVOKABLE void newRect(double x1, double y1, double x2, double y2);
    Q_INVOKABLE void duplicatePoint(int indx);
    Q_INVOKABLE void removePoint();
    Q_INVOKABLE void clearAll();

    // Selection
    Q_INVOKABLE void addCurrentToSeleted();
    Q_INVOKABLE void removeCurrentFromSeleted();
    Q_INVOKABLE void clearSelected();
    Q_INVOKABLE void selectInRect(double x1, double y1, double x2, double y2);
    Q_INVOKABLE void selectLine(int indx);
    Q_INVOKABLE void guessClicked(double x, double y);
    Q_INVOKABLE void saveSelected();

    // Editing the selection
    Q_INVOKABLE void moveSelectdPoints(double x, double y);
    Q_INVOKABLE void deformSelectdPoints(double rectWidth, double rectHeight);
    Q_INVOKABLE void lineupVertical();
    Q_INVOKABLE void lineupHorizontal();
    Q_INVOKABLE void curveToLine();

    // Freehand drawing
    Q_INVOKABLE void appendToBuffer(double x, double y);
    Q_INVOKABLE void smoothOut(int len);
    Q_INVOKABLE void smoothOut();
    Q_INVOKABLE bool _optimize(int len);
    Q_INVOKABLE bool _optimize();

    Q_INVOKABLE double dragMarker(double x, double y) const;
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void updateRenderPaths();
    // The drawing after point `row` alone moved: only the segments it touches (its own and the
    // next one) are rebuilt when the path's layout allows it, else the whole drawing.
    void updateRenderPathsAt(int row);

    // Used by the project layer and the other parts of the program.
    void removePointByGuid(int guid, bool notify);
    int rowOfGuid(int guid) const;
    void addToSelection(int guid, int row);
    void setSelectedRect(double x, double y, double width, double height);
    QSizeF referenceSize() const { return m_reference; }
    QSizeF viewport() const { return m_viewport; }
    // Storage (see pathtext.h, svgpaths.h)
    QString pathDataText() const;
    void setViewport(double width, double height);
    void loadPathData(const QByteArray &compressed);
    void setSvgData(const QByteArray &svg);
    // The project's stored guide paths, read off the GUI thread: the compressed text when there
    // is one, else the older SVG form. Until the points arrive the model is not `loaded`, and
    // pathDataText() gives the stored value back as it was read, so a save meanwhile loses
    // nothing. A later load or reset drops the result.
    void loadStoredInBackground(const QByteArray &compressedText, const QByteArray &svg);
    bool loadPending() const { return m_loadPending; }
    // Project reset: no paths, no viewport, no reference size, no history.
    void resetForProject();
    // True while a background job runs.
    bool operationRunning() const { return m_operationRunning; }

public slots:
    void dataHasChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void refresh();
    void completed();
    void parseSvgString();

signals:
    void currentIndexChanged();
    void selectedCountChanged();
    void selectedRectChanged();
    void pointSizeChanged();
    void pointSizeHalfChanged();
    void pointsVisibleChanged();
    void canvasWidthChanged();
    void canvasHeightChanged();
    void lockedChanged();
    void loadedChanged();
    void busyChanged();
    void storeForUndoChanged();
    void addNewNodeModeChanged();
    void handDrawnPointTypeChanged();
    void smoothValueChanged();
    void addrectmodeChanged();
    void activeChanged();
    void scaleFactorHChanged();
    void countChanged();
    // Rows inserted or removed (from the model's own notifications). Named apart from the
    // property's countChanged() so a document handler attaches to the one it means.
    void rowsCountChanged(const QModelIndex &parent, int first, int last);
    void pathChanged();
    void handlersChanged();
    void dotsChanged();
    void pathHasChanged();
    void layoutIsLocked();
    void unableToLoadSvg();
    void connectModel();
    void disconnectModel();
    void needSave();
    void markersChanged();
    void interactiveChanged();
    void scaleFactorWChanged();
    // What a load left out (damaged records, points past the limit), in the user's words.
    void loadProblem(const QString &text);

private:
    enum class JobKind { None, Rescale, Move, Deform, Smooth };
    struct JobResult {
        JobKind kind = JobKind::None;
        quint64 generation = 0;
        QList<MPathPoint> points; // by guid: new coordinates (rescale, move, deform)
        QList<int> replaced;      // smoothing: guids of the rows the fit replaces, in order
        QList<MPathPoint> fitted; // smoothing: the new cubic points
        QSizeF reference;         // rescale: the canvas size the coordinates now refer to
        QRectF frame;             // move, deform: the selection frame after the edit
    };

    // The stored paths, read and parsed: pure work on copies, so it runs on any thread.
    struct StoredLoad {
        bool svg = false;
        quint64 ticket = 0;
        QList<MPathPoint> points;
        QString problems;   // for the user; empty when nothing was left out
        bool svgOk = false; // the SVG document was well-formed
        QString svgError;
        qint64 svgLine = 0, svgColumn = 0;
        QSizeF svgBox{-1, -1}; // the document's view box, when asked for and valid
    };
    static StoredLoad readStoredText(const QByteArray &compressed);
    static StoredLoad readSvg(const QByteArray &svg, bool wantBox);
    void applyStoredText(const StoredLoad &r);
    void applySvg(const StoredLoad &r);
    void startLoad();
    void storedLoadFinished();
    void invalidateRowIndex();

    std::vector<std::unique_ptr<MPathPoint>> m_points;
    // guid -> row, rebuilt on demand after the rows change (see rowOfGuid).
    mutable QHash<int, int> m_rowOfGuid;
    mutable bool m_rowIndexStale = true;
    mutable int m_lookupsSinceChange = 0;
    // The stored form of the points as last built; every save asks for it, and a large drawing
    // that did not change is not encoded again. Any data or row change drops it.
    mutable QString m_storedForm;
    mutable bool m_storedFormValid = false;
    int m_currentIndex = -1;
    QList<int> m_selection; // guids in selection order
    int m_lineFirst = -1, m_lineLast = -1;
    QRectF m_selectedRectF{-100000, -100000, 1, 1};
    QVariantMap m_selectedRectMap;
    double m_pointSize = 10, m_pointSizeHalf = 5;
    bool m_pointsVisible = true;
    QSizeF m_canvas{-1, -1};
    QSizeF m_reference{-1, -1};
    QSizeF m_viewport{-1, -1};
    bool m_locked = false;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_operationRunning = false;
    bool m_storeForUndo = true;
    QList<int> m_journal; // guids in the order their points were stored for undo
    int m_journalPos = 0;
    int m_addNewNodeMode = 0;
    int m_handDrawnPointType = 0;
    int m_smoothValue = 300;
    int m_strokeStart = 0, m_strokeLength = 0;
    QList<QPointF> m_handBuffer;
    bool m_addrectmode = false, m_active = false;
    double m_scaleFactorH = 1.0;
    double m_interfaceScale = 1.0;
    QPainterPath m_path, m_handlers;
    QPolygonF m_dots;
    QList<int> m_subpathStarts;
    // Where each point's elements start in m_path (one more entry for the end), and the kinds
    // the path was built from: what lets a moved point patch its own segments in place.
    QList<int> m_elementStart;
    QList<int> m_builtKinds;
    // Rows changed since the drawing was built: none, one row, or many (anything else).
    static constexpr int NoneChanged = -2, ManyChanged = -1;
    int m_changedSinceDrawing = ManyChanged;
    QByteArray m_svgData;
    // Background load of the stored paths: pending until its result is applied.
    QFutureWatcher<StoredLoad> m_loadWatcher;
    quint64 m_loadTicket = 0; // bumped by every load and reset: an older result is dropped
    bool m_loadPending = false;
    QByteArray m_pendingText; // the compressed text being read, given back by pathDataText()
    bool m_updatingPos = false;

    // Background jobs
    QFutureWatcher<JobResult> m_watcher;
    quint64 m_generation = 0; // bumped by load, reset and clear: older results are dropped
    // A move or deform asked for while a job runs: only the newest is kept, and it runs next.
    enum class PendingEdit { None, Move, Deform };
    PendingEdit m_pendingMoveOrDeform = PendingEdit::None;
    QPointF m_pendingMove;
    QSizeF m_pendingDeform;
    CurveFitter m_fitter;
    QTimer m_refreshTimer;

    MPathPoint *at(int row) const;
    bool validRow(int row) const { return row >= 0 && row < int(m_points.size()); }
    // The role semantics of a write, without the lock test; true when the point changed.
    bool writeRole(int row, const QVariant &value, int role);
    void emitRowChanged(int row);
    void setBusy(bool on);
    void setLoaded(bool on);
    void setSelectedRectF(const QRectF &r);
    void emptySelectedRect();
    void frameSelection();
    void dropFromJournal(int guid);
    void forgetEverything();
    void afterLoad();
    void scheduleRefresh();
    bool canvasKnown() const;
    void startJob(JobKind kind, std::function<JobResult()> work);
    void applyResult(const JobResult &r);
    QList<MPathPoint> selectedCopies() const;
    void replaceRows(const QList<int> &guids, const QList<MPathPoint> &fitted);
    void stepHistory(int step);
    void buildPath();
    bool patchPath(int row);
    void finishDrawing();
};
