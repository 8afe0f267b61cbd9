// Adding and removing points, the selection, and the edits the documents make by hand.
#include "guides/curves.h"

#include "guides/guideslog.h"

#include <cmath>
#include <limits>

// Writes one role of row ind after coercing the value: Ingroup becomes a bool and every other role
// a double, so a value that does not convert reaches writeRole as 0. While locked, nothing is
// written and layoutIsLocked is emitted; an invalid row is ignored silently.
void Curves::updateData(int ind, const QVariant &value, int role, bool updRenderPaths)
{
    if (m_locked) {
        emit layoutIsLocked();
        return;
    }
    if (!validRow(ind))
        return;
    QVariant v = value;
    if (role == Ingroup) {
        v = QVariant(value.toBool());
    } else {
        double d = value.toDouble();
        // With m_pointSizeHalf 5, an incoming x of 100 is stored as 105.
        if (role == IX || role == IY)
            d += m_pointSizeHalf; // marker top-left -> anchor
        v = QVariant(d);
    }
    writeRole(ind, v, role);
    // Callers that write several roles in a row can pass false and redraw once themselves.
    if (updRenderPaths)
        updateRenderPathsAt(ind);
}

void Curves::updatePos(int ind, double x, double y, int role)
{
    // m_updatingPos makes a nested call, made while one is still writing, return at once; the flag
    // is cleared at the end with no early return in between.
    if (m_updatingPos)
        return;
    m_updatingPos = true;
    switch (role) {
    case XandY:
        updateData(ind, x, IX);
        updateData(ind, y, IY);
        break;
    case V1andV2:
    case V3andV4:
    case V5andV6: {
        // Each control pair maps to two consecutive V roles by its offset from V1andV2: V3andV4,
        // offset 1, writes V1 + 2 and V1 + 3.
        const int first = V1 + 2 * (role - V1andV2);
        // Control values go straight to writeRole without the m_pointSizeHalf shift that
        // updateData applies to IX and IY, so the lock and row checks are repeated here.
        if (m_locked) {
            emit layoutIsLocked();
        } else if (validRow(ind)) {
            writeRole(ind, x, first);
            writeRole(ind, y, first + 1);
        }
        break;
    }
    default:
        updateData(ind, x, Ingroup);
        updateData(ind, y, Ingroup);
        break;
    }
    updateRenderPathsAt(ind);
    m_updatingPos = false;
}

// The whole point is rejected when its kind or anchor fails the checks, but a control value that
// fails limitCoordinate is set to 0 and the point is kept.
void Curves::newPoint(int type, double x, double y, bool update, int insertAfter, double v1,
                      double v2, double v3, double v4, double v5, double v6)
{
    if (!MPathPoint::isValidKind(type) || !MPathPoint::limitCoordinate(x) ||
        !MPathPoint::limitCoordinate(y)) {
        qCDebug(lcGuides) << "newPoint: ignored a point of kind" << type << "at" << x << y;
        return;
    }
    for (double *c : {&v1, &v2, &v3, &v4, &v5, &v6})
        if (!MPathPoint::limitCoordinate(*c))
            *c = 0;
    auto p = std::make_unique<MPathPoint>(type, v1, v2, v3, v4, v5, v6);
    // A negative or too large insertAfter appends: with 4 rows, 7 gives row 4, while 2 puts the
    // point at row 2 and the old row 2 moves to 3.
    const int row = insertAfter < 0 || insertAfter >= count() ? count() : insertAfter;
    beginInsertRows(QModelIndex(), row, row);
    m_points.insert(m_points.begin() + row, std::move(p));
    endInsertRows();
    // The current index is shifted so it still names the same point after the insert.
    if (m_currentIndex >= row)
        ++m_currentIndex;
    emitRowChanged(row);
    // The constructor takes only the six control values; the anchor goes through writeRole once
    // the row exists.
    writeRole(row, x, IX);
    writeRole(row, y, IY);
    // With update false, the caller is expected to emit countChanged and redraw after a batch, as
    // newRect does.
    if (update) {
        emit countChanged();
        updateRenderPaths();
    }
}

// Adds four connected points rather than a closed rectangle: for (0, 0) to (90, 60) they are a
// move to (0, 0), then lines to (30, 60), (60, 30) and (90, 60). The count and paths are updated
// once at the end.
void Curves::newRect(double x1, double y1, double x2, double y2)
{
    const double w = x2 - x1;
    newPoint(MPathPoint::Move, x1, y1, false);
    newPoint(MPathPoint::Line, x1 + w / 3, y2, false);
    newPoint(MPathPoint::Line, x1 + 2 * w / 3, y1 + (y2 - y1) / 2, false);
    newPoint(MPathPoint::Line, x2, y2, false);
    emit countChanged();
    updateRenderPaths();
}

// The copy gets a fresh guid, no selection and an empty history, so its own undo starts from
// nothing.
void Curves::duplicatePoint(int indx)
{
    const MPathPoint *src = at(indx);
    if (!src)
        return;
    auto copy = std::make_unique<MPathPoint>(*src);
    copy->guid = MPathPoint::takeGuid();
    copy->ingroup = false;
    copy->history.clear();
    copy->historyPos = 0;
    // The copy lands after the current point, not after the source: with no current point (-1) it
    // goes to row 0, and a position past the end is clamped to count().
    const int row = qBound(0, m_currentIndex + 1, count());
    beginInsertRows(QModelIndex(), row, row);
    m_points.insert(m_points.begin() + row, std::move(copy));
    endInsertRows();
    if (m_currentIndex >= row)
        ++m_currentIndex;
    // The copied anchor is written back through writeRole, the same route newPoint uses to place a
    // new point.
    const MPathPoint *p = at(row);
    writeRole(row, p->x, IX);
    writeRole(row, p->y, IY);
    emit countChanged();
    updateRenderPaths();
}

void Curves::removePointByGuid(int guid, bool notify)
{
    // An unknown guid is ignored.
    const int row = rowOfGuid(guid);
    if (row < 0)
        return;
    // A subpath keeps a start: the point after a removed move point becomes one, where it is.
    if (at(row)->id == MPathPoint::Move && validRow(row + 1)) {
        at(row + 1)->convertTo(MPathPoint::Move);
        emitRowChanged(row + 1);
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_points.erase(m_points.begin() + row);
    endRemoveRows();
    // The guid leaves the selection and the undo journal, so neither refers to a point that is
    // gone.
    if (m_selection.removeAll(guid) > 0)
        emit selectedCountChanged();
    dropFromJournal(guid);
    // A current point after the removed row moves up one; if the current point itself was removed,
    // it now names its successor, or -1 when it was the last row (5 rows, current 4, removing row
    // 4 leaves -1).
    if (m_currentIndex > row)
        --m_currentIndex;
    else if (m_currentIndex >= count())
        m_currentIndex = -1;
    if (notify) {
        emit countChanged();
        updateRenderPaths();
    }
    // Outside a lock and once loaded, the current index is reset to -1 and announced, unless it is
    // already -1 with more than one point left.
    if (m_locked || !m_loaded)
        return;
    if (m_currentIndex == -1 && count() > 1)
        return;
    m_currentIndex = -1;
    updateRenderPaths();
    emit currentIndexChanged();
}

void Curves::dropFromJournal(int guid)
{
    // An undo step whose point is gone would stop undo for good: its entries go with it.
    for (int i = int(m_journal.size()) - 1; i >= 0; --i) {
        // Walking backwards keeps removeAt from shifting unread entries; each removal at or before
        // m_journalPos moves it down one so it names the same entry. Journal [a, b, a, c] at
        // position 3 minus a: index 2 gives 2, index 0 gives 1, leaving [b, c] still at c.
        if (m_journal.at(i) != guid)
            continue;
        m_journal.removeAt(i);
        if (i <= m_journalPos && m_journalPos > 0)
            --m_journalPos;
    }
    // The position is then clamped into the journal, or set to 0 when it is empty.
    m_journalPos = m_journal.isEmpty() ? 0 : qBound(0, m_journalPos, int(m_journal.size()) - 1);
}

void Curves::removePoint()
{
    // m_operationRunning is also set while a background job runs, so removal is ignored until
    // completed() clears it; setting it here makes addToSelection and clearSelected ignore calls
    // during the removal.
    if (m_operationRunning)
        return;
    m_operationRunning = true;
    if (m_selection.isEmpty()) {
        if (const MPathPoint *p = at(m_currentIndex))
            removePointByGuid(p->guid, true);
    } else {
        // The selection is copied because each removePointByGuid takes its guid out of
        // m_selection; notify is false so the count and paths are updated once below.
        const QList<int> selected = m_selection;
        for (int guid : selected)
            removePointByGuid(guid, false);
        m_selection.clear();
        emit selectedCountChanged();
        emit countChanged();
        updateRenderPaths();
    }
    m_operationRunning = false;
}

// Resets every per-edit state (selection, line bounds, journal, freehand buffer, current index,
// queued move or deform, frame) but leaves m_points alone: callers clear or fill the rows
// themselves.
void Curves::forgetEverything()
{
    // Raising m_generation makes completed() drop the result of any job started before this call.
    ++m_generation; // results of running jobs refer to points that are gone
    m_selection.clear();
    m_lineFirst = m_lineLast = -1;
    m_journal.clear();
    m_journalPos = 0;
    m_handBuffer.clear();
    m_currentIndex = -1;
    m_pendingMoveOrDeform = PendingEdit::None;
    emptySelectedRect();
    emit selectedCountChanged();
    emit currentIndexChanged();
}

void Curves::clearAll()
{
    // beginRemoveRows needs a valid range, so an empty list skips it; the reset and signals still
    // run.
    if (!m_points.empty()) {
        beginRemoveRows(QModelIndex(), 0, count() - 1);
        m_points.clear();
        endRemoveRows();
    }
    forgetEverything();
    emit countChanged();
    updateRenderPaths();
    emit pathHasChanged();
}

// ---- selection ----

void Curves::addToSelection(int guid, int row)
{
    // The guid must still match the row, so a stale row and guid pair does nothing; a guid already
    // selected is not added twice, though selectedCountChanged is emitted anyway.
    if (m_operationRunning || !validRow(row) || at(row)->guid != guid)
        return;
    writeRole(row, true, Ingroup);
    if (!m_selection.contains(guid))
        m_selection.append(guid);
    emit selectedCountChanged();
}

void Curves::addCurrentToSeleted()
{
    if (const MPathPoint *p = at(m_currentIndex))
        addToSelection(p->guid, m_currentIndex);
}

void Curves::removeCurrentFromSeleted()
{
    const MPathPoint *p = at(m_currentIndex);
    if (!p)
        return;
    // The Ingroup flag is cleared even when the guid was not in the selection list.
    writeRole(m_currentIndex, false, Ingroup);
    if (m_selection.removeOne(p->guid))
        emit selectedCountChanged();
}

void Curves::clearSelected()
{
    if (m_operationRunning)
        return;
    m_lineFirst = m_lineLast = -1;
    emptySelectedRect();
    // Flags are cleared by a scan of all rows, writing only rows whose flag is set.
    for (int row = 0; row < count(); ++row)
        if (at(row)->ingroup)
            writeRole(row, false, Ingroup);
    m_selection.clear();
    emit selectedCountChanged();
}

void Curves::selectInRect(double x1, double y1, double x2, double y2)
{
    // A band dragged up or to the left holds the same points as one dragged the other way.
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    for (int row = 0; row < count(); ++row) {
        const MPathPoint *p = at(row);
        // Anchors are truncated toward zero before the test, so a point at x 10.7 is inside a band
        // whose right edge is 10.
        const double ax = std::trunc(p->x), ay = std::trunc(p->y);
        if (ax >= left && ax <= right && ay >= top && ay <= bottom)
            addToSelection(p->guid, row);
    }
    // With a selection present, selectLine only clears the line bounds and frames the selection,
    // so two or more hits get a frame and a single hit does not.
    if (m_selection.size() >= 2)
        selectLine(0);
}

// With an empty selection, selects the whole subpath around indx, from the nearest Move at or
// before it (or row 0) up to the row before the next Move: kinds M L L M L with indx 2 select rows
// 0 to 2. With a selection, it only clears the line bounds. Either way the frame is recomputed.
void Curves::selectLine(int indx)
{
    if (!validRow(indx))
        return;
    if (m_selection.isEmpty()) {
        int first = indx;
        while (first > 0 && at(first)->id != MPathPoint::Move)
            --first;
        int end = first + 1;
        while (end < count() && at(end)->id != MPathPoint::Move)
            ++end;
        for (int row = first; row < end; ++row)
            addToSelection(at(row)->guid, row);
        m_lineFirst = first;
        m_lineLast = end - 1;
    } else {
        m_lineFirst = m_lineLast = -1;
    }
    frameSelection();
}

void Curves::frameSelection()
{
    // The frame bounds the anchors of rows whose Ingroup flag is set, whatever m_selection holds.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -1, maxY = -1;
    for (const auto &p : m_points) {
        if (!p->ingroup)
            continue;
        minX = std::min(minX, p->x);
        minY = std::min(minY, p->y);
        maxX = std::max(maxX, p->x);
        maxY = std::max(maxY, p->y);
    }
    // No flagged row, or any flagged anchor with x below 0, leaves the empty frame.
    if (maxX < 0 || minX < 0 || minX > maxX) {
        emptySelectedRect();
        return;
    }
    // The frame is padded around the markers: with point size 20 and scale 1, it starts 10 left of
    // and above the extreme anchors and is 20 wider and taller than their span.
    const double s = m_interfaceScale, size = m_pointSize;
    setSelectedRect(std::trunc(minX - size / 4 - 5 * s), std::trunc(minY - size / 4 - 5 * s),
                    std::trunc(maxX - minX + size / 2 + 10 * s),
                    std::trunc(maxY - minY + size / 2 + 10 * s));
}

void Curves::guessClicked(double x, double y)
{
    if (m_path.isEmpty() || m_points.empty())
        return;
    // Subpath polygons and m_subpathStarts are paired by index, so differing counts abort.
    const QList<QPolygonF> polygons = m_path.toSubpathPolygons();
    if (polygons.size() != m_subpathStarts.size()) {
        qCDebug(lcGuides).noquote()
            << QStringLiteral(
                   "something went wrong. boundingRects.count() = %1, m_lengths.count() = %2")
                   .arg(polygons.size())
                   .arg(m_subpathStarts.size());
        return;
    }
    const QList<int> starts = m_subpathStarts;
    for (int i = 0; i < polygons.size(); ++i) {
        // Every subpath whose bounding box holds the click is tried, but only the first can add a
        // line: after it the selection is no longer empty and selectLine just frames.
        if (polygons.at(i).boundingRect().contains(QPointF(x, y)))
            selectLine(rowOfGuid(starts.at(i)));
    }
}

void Curves::saveSelected()
{
    if (m_operationRunning)
        return;
    // Each selected point still present gets a Store write with an empty value, the same write
    // curveToLine makes before it changes a point's kind.
    for (int guid : std::as_const(m_selection)) {
        const int row = rowOfGuid(guid);
        if (row >= 0)
            writeRole(row, QVariant(), Store);
    }
}

void Curves::setSelectedRect(double x, double y, double width, double height)
{
    setSelectedRectF(QRectF(x, y, width, height));
}

void Curves::setSelectedRectF(const QRectF &r)
{
    m_selectedRectF = r;
    // The rectangle is kept both as a QRectF and as a map with x, y, width and height keys.
    m_selectedRectMap = {{QStringLiteral("x"), r.x()},
                         {QStringLiteral("y"), r.y()},
                         {QStringLiteral("width"), r.width()},
                         {QStringLiteral("height"), r.height()}};
    emit selectedRectChanged();
}

void Curves::emptySelectedRect()
{
    // An off-screen 1 x 1 rectangle marks the empty frame; emptyFrame() in the job code recognises
    // it by its corner.
    setSelectedRectF(QRectF(-100000, -100000, 1, 1));
}

// ---- edits by hand ----

void Curves::lineupVertical()
{
    if (m_operationRunning || m_selection.isEmpty())
        return;
    // Every selected point takes the x of the first guid in selection order, not the leftmost; it
    // is read from and written to the anchor directly, so no m_pointSizeHalf shift applies. While
    // locked, nothing moves, but the paths are redrawn and the selection cleared all the same.
    const int first = rowOfGuid(m_selection.first());
    if (first >= 0 && !m_locked) {
        const double x = at(first)->x;
        for (int guid : std::as_const(m_selection)) {
            const int row = rowOfGuid(guid);
            if (row >= 0)
                writeRole(row, x, IX);
        }
    }
    updateRenderPaths();
    clearSelected();
}

void Curves::lineupHorizontal()
{
    if (m_operationRunning || m_selection.isEmpty())
        return;
    // Same rule as lineupVertical, with y and IY.
    const int first = rowOfGuid(m_selection.first());
    if (first >= 0 && !m_locked) {
        const double y = at(first)->y;
        for (int guid : std::as_const(m_selection)) {
            const int row = rowOfGuid(guid);
            if (row >= 0)
                writeRole(row, y, IY);
        }
    }
    updateRenderPaths();
    clearSelected();
}

void Curves::curveToLine()
{
    // A single point has no predecessor to join.
    if (m_operationRunning || count() == 1)
        return;
    if (!m_locked) {
        for (int guid : std::as_const(m_selection)) {
            const int row = rowOfGuid(guid);
            // Only a non-Move point whose previous row is also selected becomes a Line: with rows
            // 2, 3 and 4 selected, rows 3 and 4 change and row 2 keeps its kind. row < 1 also
            // skips a guid that is gone (-1).
            if (row < 1 || at(row)->id == MPathPoint::Move || !at(row - 1)->ingroup)
                continue;
            writeRole(row, QVariant(), Store);
            writeRole(row, MPathPoint::Line, Id);
        }
    }
    updateRenderPaths();
    clearSelected();
}

// ---- freehand ----

void Curves::appendToBuffer(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    m_handBuffer.append(QPointF(x, y));
    // Only every FreehandStride-th finite sample becomes a point, of kind m_handDrawnPointType.
    if (m_handBuffer.size() < FreehandStride)
        return;
    // A position of exactly (0, 0) is not a drawn point; the next one takes its turn.
    const QPointF last = m_handBuffer.last();
    // The buffer is left full here, which is how the next sample gets its turn at once.
    if (last.x() == 0 && last.y() == 0)
        return;
    m_handBuffer.clear();
    newPoint(m_handDrawnPointType, last.x(), last.y(), true);
}

// ---- undo ----

void Curves::undo()
{
    stepHistory(-1);
}

void Curves::redo()
{
    stepHistory(+1);
}

void Curves::stepHistory(int step)
{
    if (m_locked) {
        emit layoutIsLocked();
        return;
    }
    // m_journal holds guids; each entry is one step of that point's own history, applied with
    // MPathPoint::stepHistory. An empty journal or an out-of-range position does nothing.
    while (m_journalPos >= 0 && m_journalPos < m_journal.size()) {
        const int row = rowOfGuid(m_journal.at(m_journalPos));
        if (row < 0) {
            // Removed points take their entries along; one that slipped through is skipped.
            qCDebug(lcGuides) << "Und/Redo node: index is not okay";
            // The loop then retries whatever entry now sits at the clamped position.
            m_journal.removeAt(m_journalPos);
            m_journalPos =
                m_journal.isEmpty() ? 0 : qBound(0, m_journalPos, int(m_journal.size()) - 1);
            continue;
        }
        // The row and paths are refreshed only when the point reports a change.
        if (at(row)->stepHistory(step)) {
            emitRowChanged(row);
            updateRenderPaths();
        }
        // The position moves one in the direction of the step, clamped to the ends of the journal.
        m_journalPos = qBound(0, m_journalPos + step, int(m_journal.size()) - 1);
        return;
    }
}
