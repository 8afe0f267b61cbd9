// The model itself: rows and roles, properties, and the drawing the guide item paints.
#include "guides/curves.h"

#include "guides/guideslog.h"

#include <QPainterPathStroker>

#include <cmath>
#include <limits>

namespace
{
// A number from a role write: any integer or floating type, finite.
bool numeric(const QVariant &value, double *out)
{
    // Only integer and floating variants pass this test. A bool, or a string such as "12" that
    // would convert, is refused, and the point keeps its value.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return false;
    }
    double v = value.toDouble();
    // `*out` is written only when `MPathPoint::limitCoordinate` accepts the value. On a false
    // result the caller's value stays as it was.
    if (!MPathPoint::limitCoordinate(v))
        return false;
    *out = v;
    return true;
}
} // namespace

Curves::Curves(QObject *parent) : QAbstractListModel(parent)
{
    emptySelectedRect();
    // Every dataChanged passes through dataHasChanged, including the one that setPointSize emits
    // for all rows. Each one therefore updates the redraw bookkeeping, drops the cached stored
    // form and emits needSave.
    connect(this, &QAbstractItemModel::dataChanged, this, &Curves::dataHasChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &Curves::rowsCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &Curves::rowsCountChanged);
    connect(&m_watcher, &QFutureWatcher<JobResult>::finished, this, &Curves::completed);
    connect(&m_loadWatcher, &QFutureWatcher<StoredLoad>::finished, this,
            &Curves::storedLoadFinished);
    // Any change of the rows makes the guid index stale.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &Curves::invalidateRowIndex);
    connect(this, &QAbstractItemModel::modelReset, this, &Curves::invalidateRowIndex);
    connect(this, &QAbstractItemModel::layoutChanged, this, &Curves::invalidateRowIndex);
    connect(this, &QAbstractItemModel::rowsMoved, this, &Curves::invalidateRowIndex);
    // The timer fires once, 620 ms after the first canvas change that finds the model idle. Later
    // changes made while busy do not restart it, because scheduleRefresh returns early.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(RefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &Curves::refresh);
}

Curves::~Curves()
{
    // Pool jobs work on copies, but none may outlive the model that started it.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
    m_loadWatcher.disconnect(this);
    m_loadWatcher.waitForFinished();
}

MPathPoint *Curves::at(int row) const
{
    // Rows are owned by `m_points`. An out-of-range row gives null instead of failing.
    return validRow(row) ? m_points[size_t(row)].get() : nullptr;
}

int Curves::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_points.size());
}

QHash<int, QByteArray> Curves::roleNames() const
{
    return {{Ingroup, "ingroup"}, {V1, "v1"}, {V2, "v2"},
            {V3, "v3"},           {V4, "v4"}, {V5, "v5"},
            {V6, "v6"},           {IX, "x"},  {IY, "y"},
            {GUID, "guid"},       {Id, "id"}, {ParentGuid, "length"}};
}

QVariant Curves::data(const QModelIndex &index, int role) const
{
    // Only top-level indices in column 0 carry data. Child indices and other columns give an empty
    // variant.
    const MPathPoint *p = index.isValid() && !index.parent().isValid() ? at(index.row()) : nullptr;
    if (!p || index.column() != 0)
        return {};
    switch (role) {
    case Ingroup:
        return p->ingroup;
    case V1:
    case V2:
    case V3:
    case V4:
    case V5:
    case V6:
        // V1..V6 are numbered 1..6, so `role - V1` picks `v[0]`..`v[5]`. For example, V4 (4) reads
        // `v[3]`.
        return p->v[size_t(role - V1)];
    case IX:
        // IX and IY give the marker's top-left corner, not the anchor itself. With x = 100 and
        // pointSize 10, IX reads 95.
        return p->x - m_pointSizeHalf;
    case IY:
        return p->y - m_pointSizeHalf;
    case GUID:
        return p->guid;
    case Id:
        return p->id;
    case ParentGuid:
        // The ParentGuid role is published under the name "length" and carries `p->length`.
        return p->length;
    default:
        return {};
    }
}

bool Curves::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.parent().isValid() || !validRow(index.row()))
        return false;
    // Only writes that come through setData are refused while locked. writeRole itself never tests
    // the lock.
    if (m_locked)
        return false;
    return writeRole(index.row(), value, role);
}

bool Curves::writeRole(int row, const QVariant &value, int role)
{
    MPathPoint *p = at(row);
    if (!p)
        return false;
    double d = 0;
    switch (role) {
    case Ingroup:
        if (value.metaType().id() == QMetaType::Bool)
            p->ingroup = value.toBool();
        else
            qCDebug(lcGuides) << "MovaPointRoles::Ingroup type is not ok";
        break;
    case V1:
    case V2:
    case V3:
    case V4:
    case V5:
    case V6:
        // A non-numeric value for V1..V6 is dropped without a log entry.
        if (numeric(value, &d))
            p->v[size_t(role - V1)] = d;
        break;
    case IX:
    case IY:
        if (!numeric(value, &d)) {
            qCDebug(lcGuides) << (role == IX ? "Wrong type MovaPointRoles::IX"
                                             : "Wrong type MovaPointRoles::IY");
        } else if (role == IX) {
            p->setAnchorX(d);
        } else {
            p->setAnchorY(d);
        }
        break;
    case Store:
        if (m_storeForUndo) {
            p->store();
            // When the journal holds 500 guids (JournalCap), the oldest is removed before the new
            // one is appended, so it never grows past 500. The position then points at the newest
            // entry.
            if (m_journal.size() > JournalCap - 1)
                m_journal.removeFirst();
            m_journal.append(p->guid);
            m_journalPos = int(m_journal.size()) - 1;
        }
        // Storing a snapshot changes no visible coordinate. It returns false and emits no
        // dataChanged.
        return false;
    case Id:
        // A Move point never changes kind. The value is truncated toward zero, so 2.7 gives 2 and
        // -0.5 gives -0.0, which passes the range test and converts to 0.
        if (p->id != MPathPoint::Move && numeric(value, &d)) {
            const double kind = std::trunc(d);
            if (kind >= 0 && kind <= 3)
                p->convertTo(int(kind));
        }
        break;
    default:
        return false;
    }
    // Every role except Store and unknown ones reaches here, whether or not the value was taken.
    // The caller then receives true, and a dataChanged is emitted for the row.
    p->refreshAnchor();
    emitRowChanged(row);
    return true;
}

void Curves::emitRowChanged(int row)
{
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i);
}

void Curves::dataHasChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const int row = topLeft.row();
    // This tracks which rows changed since the drawing was built. Starting from NoneChanged (-2),
    // a change to row 3 records 3, and another change to row 3 keeps 3. A change to row 5, a
    // multi-row range, or an invalid index (row -1) gives ManyChanged (-1).
    if (row != bottomRight.row() || row < 0)
        m_changedSinceDrawing = ManyChanged;
    else if (m_changedSinceDrawing == NoneChanged)
        m_changedSinceDrawing = row;
    else if (m_changedSinceDrawing != row)
        m_changedSinceDrawing = ManyChanged;
    m_storedFormValid = false;
    emit needSave();
}

QVariantMap Curves::get(int ind) const
{
    // A shared default point answers an invalid row, so callers always receive a full map of
    // default values.
    static const MPathPoint none;
    const MPathPoint *p = validRow(ind) ? at(ind) : &none;
    return {{QStringLiteral("ingroup"), p->ingroup},
            {QStringLiteral("id"), p->id},
            {QStringLiteral("guid"), p->guid},
            {QStringLiteral("v1"), p->v[0]},
            {QStringLiteral("v2"), p->v[1]},
            {QStringLiteral("v3"), p->v[2]},
            {QStringLiteral("v4"), p->v[3]},
            {QStringLiteral("v5"), p->v[4]},
            {QStringLiteral("v6"), p->v[5]},
            {QStringLiteral("x"), p->x},
            {QStringLiteral("y"), p->y},
            {QStringLiteral("length"), p->length}};
}

void Curves::invalidateRowIndex()
{
    // Inserting, removing or moving rows shifts every later point's element offsets in `m_path`.
    // Patching in place is no longer possible, so the drawing state is also marked as many
    // changed.
    m_changedSinceDrawing = ManyChanged;
    m_storedFormValid = false;
    m_rowIndexStale = true;
    m_lookupsSinceChange = 0;
}

int Curves::rowOfGuid(int guid) const
{
    // A run of look-ups without row changes between them (applying a job's results, walking a
    // selection) goes through the index; a look-up between two row changes (removing points one
    // by one) scans, as building the index for it would cost more.
    if (m_rowIndexStale && ++m_lookupsSinceChange >= 2) {
        m_rowOfGuid.clear();
        m_rowOfGuid.reserve(qsizetype(m_points.size()));
        for (size_t i = 0; i < m_points.size(); ++i)
            m_rowOfGuid.insert(m_points[i]->guid, int(i));
        m_rowIndexStale = false;
    }
    if (!m_rowIndexStale) {
        // Every change of the rows is notified (and so makes the index stale): a fresh index
        // that does not know a guid is right. A hit is checked all the same.
        const auto it = m_rowOfGuid.constFind(guid);
        if (it == m_rowOfGuid.cend())
            return -1;
        // A hit is used only if that row still holds the same guid. Otherwise the code falls
        // through to the linear scan.
        if (validRow(*it) && m_points[size_t(*it)]->guid == guid)
            return *it;
    }
    for (size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i]->guid == guid)
            return int(i);
    return -1;
}

// ---- properties ----

void Curves::setCurrentIndex(int index)
{
    if (m_locked || !m_loaded)
        return;
    // Setting the same index again is ignored, except when there is exactly one row. In that case
    // the handlers are redrawn anyway.
    if (index == m_currentIndex && count() != 1)
        return;
    // -1 clears the current point. Any other invalid row is ignored.
    if (index != -1 && !validRow(index))
        return;
    m_currentIndex = index;
    updateRenderPaths();
    emit currentIndexChanged();
}

void Curves::setPointSize(double size)
{
    if (std::isnan(size))
        return;
    // The size is clamped to 6..32. For example, 40 becomes 32, 3 becomes 6, and -inf becomes 6.
    // NaN is rejected earlier because it would pass neither comparison.
    if (size > 32)
        size = 32;
    else if (!(size > 6))
        size = 6;
    m_pointSize = size;
    m_pointSizeHalf = size / 2;
    emit pointSizeChanged();
    emit pointSizeHalfChanged();
    // The markers' top-left corners and the handle lines follow the size.
    if (!m_points.empty())
        emit dataChanged(index(0, 0), index(count() - 1, 0), {IX, IY});
    updateRenderPaths();
}

void Curves::setPointsVisible(bool on)
{
    if (m_pointsVisible == on)
        return;
    m_pointsVisible = on;
    emit pointsVisibleChanged();
}

void Curves::setCanvasWidth(double w)
{
    // Zero, near-zero, NaN and infinite widths are refused. A negative width is stored, but
    // canvasKnown() then stays false, so no rescale uses it.
    if (!(std::abs(w) > 1e-12) || !std::isfinite(w))
        return;
    m_canvas.setWidth(w);
    emit canvasWidthChanged();
    scheduleRefresh();
}

void Curves::setCanvasHeight(double h)
{
    if (!(std::abs(h) > 1e-12) || !std::isfinite(h))
        return;
    m_canvas.setHeight(h);
    emit canvasHeightChanged();
    scheduleRefresh();
}

void Curves::scheduleRefresh()
{
    if (m_busy)
        return;
    setBusy(true);
    m_refreshTimer.start();
}

bool Curves::canvasKnown() const
{
    return m_canvas.width() > 0 && m_canvas.height() > 0;
}

void Curves::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

void Curves::setLoaded(bool on)
{
    m_loaded = on;
    emit loadedChanged();
}

void Curves::setLocked(bool on)
{
    if (m_locked == on)
        return;
    m_locked = on;
    emit lockedChanged();
}

void Curves::setStoreForUndo(bool on)
{
    if (m_storeForUndo == on)
        return;
    m_storeForUndo = on;
    emit storeForUndoChanged();
}

void Curves::setAddNewNodeMode(int mode)
{
    m_addNewNodeMode = mode;
    // Mode 1 begins a stroke at the current row count and empties the hand buffer. Mode 0 ends it:
    // with the stroke starting at row 10 and 25 rows now, the length is 25 - 10 - 1 = 14. Other
    // modes are only stored.
    if (mode == 1) {
        m_strokeStart = count();
        m_handBuffer.clear();
    } else if (mode == 0) {
        m_strokeLength = count() > 0 ? count() - m_strokeStart - 1 : 0;
    }
    emit addNewNodeModeChanged();
}

void Curves::setHandDrawnPointType(int kind)
{
    if (m_handDrawnPointType == kind)
        return;
    m_handDrawnPointType = kind;
    emit handDrawnPointTypeChanged();
}

void Curves::setSmoothValue(int value)
{
    if (m_smoothValue == value)
        return;
    m_smoothValue = value;
    emit smoothValueChanged();
}

void Curves::setAddrectmode(bool on)
{
    if (m_addrectmode == on)
        return;
    m_addrectmode = on;
    emit addrectmodeChanged();
}

void Curves::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    emit activeChanged();
}

void Curves::setInterfaceScale(double scale)
{
    // Non-positive or non-finite scales are ignored, and no signal is emitted.
    if (scale > 0 && std::isfinite(scale))
        m_interfaceScale = scale;
}

// ---- drawing ----

namespace
{
void addSegment(QPainterPath &path, const MPathPoint &p)
{
    const auto &v = p.v;
    // Move and Line use `v[0]`, `v[1]`, Quad uses `v[0..3]` and Cubic uses `v[0..5]`. An unknown
    // id adds no element, which leaves that point's element span empty.
    switch (p.id) {
    case MPathPoint::Move:
        path.moveTo(v[0], v[1]);
        break;
    case MPathPoint::Line:
        path.lineTo(v[0], v[1]);
        break;
    case MPathPoint::Cubic:
        path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    case MPathPoint::Quad:
        path.quadTo(v[0], v[1], v[2], v[3]);
        break;
    default:
        break;
    }
}
} // namespace

void Curves::updateRenderPaths()
{
    // Nothing is drawn until a load has finished.
    if (!m_loaded)
        return;
    buildPath();
    finishDrawing();
}

void Curves::updateRenderPathsAt(int row)
{
    if (!m_loaded)
        return;
    // Only when nothing but this row changed since the drawing was built.
    const bool alone = m_changedSinceDrawing == NoneChanged || m_changedSinceDrawing == row;
    if (!alone || !patchPath(row))
        buildPath();
    m_changedSinceDrawing = NoneChanged;
    finishDrawing();
}

void Curves::buildPath()
{
    QPainterPath path;
    QPolygonF dots;
    QList<int> starts, elementStart, kinds;
    dots.reserve(count());
    elementStart.reserve(count() + 1);
    kinds.reserve(count());
    for (const auto &p : m_points) {
        // Each point's first element index is recorded before its segment is added. Qt may drop or
        // merge elements, so spans cannot be derived from point kinds alone. The final entry after
        // the loop is the total element count.
        elementStart.append(path.elementCount());
        kinds.append(p->id);
        addSegment(path, *p);
        // Subpath starts are kept as guids, so they survive row shifts between rebuilds.
        if (p->id == MPathPoint::Move)
            starts.append(p->guid);
        dots.append(p->anchor());
    }
    elementStart.append(path.elementCount());
    m_path = path;
    m_dots = dots;
    m_subpathStarts = starts;
    m_elementStart = elementStart;
    m_builtKinds = kinds;
    m_changedSinceDrawing = NoneChanged;
}

// The segment of a point depends on its own coordinates and on where the previous segment
// ends; the next segment depends on this point's anchor (a quadratic one is stored as a cubic
// whose controls follow from its start). So a moved point rebuilds its own segment and the
// next one into a small path of their own, and when that gives elements of the same number
// and types as those in the drawing (Qt drops segments of no length and merges consecutive
// moves, which can change the layout), their positions are written in place.
bool Curves::patchPath(int row)
{
    const int n = count();
    // These size checks refuse a drawing that was built from a different row count.
    if (!validRow(row) || m_elementStart.size() != n + 1 || m_builtKinds.size() != n ||
        m_dots.size() != n)
        return false;
    // The next row's segment starts at this point's anchor, so it is rebuilt too. For the last
    // row, only its own segment is rebuilt.
    const int last = std::min(row + 1, n - 1);
    for (int k = row; k <= last; ++k) {
        if (m_builtKinds.at(k) != m_points[size_t(k)]->id)
            return false;
    }
    const MPathPoint &point = *m_points[size_t(row)];
    QPainterPath part;
    int skip = 0; // leading elements of `part` that are not in the range
    if (point.id != MPathPoint::Move) {
        // A segment that is not a Move needs the previous anchor as its start. Row 0 has no
        // previous anchor, so the whole path is rebuilt.
        if (row == 0)
            return false;
        part.moveTo(m_points[size_t(row - 1)]->anchor());
        // The leading moveTo only gives the part its start point. `skip` keeps it out of the
        // comparison and the copy into `m_path`.
        skip = 1;
    }
    for (int k = row; k <= last; ++k) {
        const int before = part.elementCount();
        addSegment(part, *m_points[size_t(k)]);
        // Each rebuilt point must produce exactly as many elements as it did in the built drawing.
        if (part.elementCount() - before != m_elementStart.at(k + 1) - m_elementStart.at(k))
            return false;
    }
    const int first = m_elementStart.at(row);
    if (part.elementCount() - skip != m_elementStart.at(last + 1) - first)
        return false;
    for (int i = skip; i < part.elementCount(); ++i) {
        // The element types must match one by one before any position is overwritten. A failure
        // partway would otherwise leave `m_path` half patched.
        if (m_path.elementAt(first + i - skip).type != part.elementAt(i).type)
            return false;
    }
    for (int i = skip; i < part.elementCount(); ++i) {
        const QPainterPath::Element e = part.elementAt(i);
        m_path.setElementPositionAt(first + i - skip, e.x, e.y);
    }
    // The point's marker dot is updated along with its segment.
    m_dots[row] = point.anchor();
    return true;
}

void Curves::finishDrawing()
{
    QPainterPath handlers;
    // Control coordinates are the top-left corners of their handle markers; the lines end in
    // the markers' centres.
    if (const MPathPoint *c = at(m_currentIndex)) {
        const double h = m_pointSizeHalf;
        const auto &v = c->v;
        if (c->id == MPathPoint::Cubic) {
            // With pointSize 10, a first control stored at (40, 60) starts its line at (45, 60+5)
            // = (45, 65). The line runs through the segment's end point (`v[4]`, `v[5]`) to the
            // second control's centre.
            handlers.moveTo(v[0] + h, v[1] + h);
            handlers.lineTo(v[4], v[5]);
            handlers.lineTo(v[2] + h, v[3] + h);
        } else if (c->id == MPathPoint::Quad) {
            handlers.moveTo(v[0] + h, v[1] + h);
            handlers.lineTo(v[2], v[3]);
        }
    }
    m_handlers = handlers;
    // Every signal fires after each rebuild or patch, even when the handles did not change.
    emit pathChanged();
    emit handlersChanged();
    emit dotsChanged();
    emit pathHasChanged();
}

double Curves::dragMarker(double x, double y) const
{
    const double length = m_path.length();
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    const QPointF at(x, y);
    // A point more than 1.5 units from the path, or any point when the path is empty, gives minus
    // the path's length.
    if (m_path.isEmpty() || !stroker.createStroke(m_path).contains(at))
        return -1 * length;
    double best = std::numeric_limits<double>::max();
    double bestPercent = 0;
    // 201 samples, from 0 % to 100 % in steps of 0.5 %, find the nearest one. The result is that
    // percent (0 to 100) times the length: 25 % on a path of length 400 gives 10000.
    for (int step = 0; step <= 200; ++step) {
        const double percent = step * 0.5;
        const QPointF s = m_path.pointAtPercent(percent / 100.0);
        const double d = std::hypot(s.x() - x, s.y() - y);
        if (d < best) {
            best = d;
            bestPercent = percent;
        }
    }
    return bestPercent * length;
}
