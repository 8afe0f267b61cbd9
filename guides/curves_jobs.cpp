// Background jobs (rescale, move, deform, smoothing) and the view-size steps.
//
// A job copies what it needs on the GUI thread, computes on the pool and returns new values keyed
// by guid; completed() applies them here. The model is never touched from the pool.
#include "guides/curves.h"

#include "guides/guideslog.h"

#include <QSet>
#include <QtConcurrent>

#include <cmath>

namespace {
// Recognises the off-screen frame that emptySelectedRect() sets.
bool emptyFrame(const QRectF &r) { return r.x() == -100000 && r.y() == -100000; }
} // namespace

// Copies of the selected points in row order, not selection order; the set makes each lookup a
// hash test.
QList<MPathPoint> Curves::selectedCopies() const
{
    QList<MPathPoint> out;
    const QSet<int> selected(m_selection.cbegin(), m_selection.cend());
    for (const auto &p : m_points)
        if (selected.contains(p->guid))
            out.append(*p);
    return out;
}

void Curves::startJob(JobKind kind, std::function<JobResult()> work)
{
    // The flag blocks removals, selection changes and new jobs until completed() clears it.
    m_operationRunning = true;
    // The generation is stamped on the result so completed() can drop it if forgetEverything() ran
    // meanwhile.
    const quint64 generation = m_generation;
    m_watcher.setFuture(QtConcurrent::run([kind, generation, work = std::move(work)] {
        JobResult r = work();
        r.kind = kind;
        r.generation = generation;
        return r;
    }));
}

void Curves::moveSelectdPoints(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // While a job runs, only the latest target is kept and completed() replays it, so a burst of
    // drags during one job yields a single move.
    if (m_operationRunning) {
        m_pendingMoveOrDeform = PendingEdit::Move;
        m_pendingMove = QPointF(x, y);
        return;
    }
    if (m_points.empty() || m_selection.size() > count() || emptyFrame(m_selectedRectF))
        return;
    // The offset is measured from the frame's corner: a frame at (40, 30) and a target of (50, 30)
    // shift every x by 10. Even indices of v are x values, odd ones y.
    const double dx = x - m_selectedRectF.x(), dy = y - m_selectedRectF.y();
    const QRectF frame(x, y, m_selectedRectF.width(), m_selectedRectF.height());
    startJob(JobKind::Move, [points = selectedCopies(), dx, dy, frame]() mutable {
        for (MPathPoint &p : points) {
            for (size_t i = 0; i < 6; ++i)
                MPathPoint::limitCoordinate(p.v[i] += i % 2 ? dy : dx);
            p.refreshAnchor();
        }
        JobResult r;
        r.points = std::move(points);
        // The frame moves with the points, its size unchanged.
        r.frame = frame;
        return r;
    });
}

void Curves::deformSelectdPoints(double rectWidth, double rectHeight)
{
    if (!std::isfinite(rectWidth) || !std::isfinite(rectHeight))
        return;
    if (m_operationRunning) {
        m_pendingMoveOrDeform = PendingEdit::Deform;
        m_pendingDeform = QSizeF(rectWidth, rectHeight);
        return;
    }
    // Each x is mapped from frame f to the new width with the left edge fixed: with f.x 100, width
    // 50 and rectWidth 100, x 125 becomes 150; y works the same from the top.
    const QRectF f = m_selectedRectF;
    // A frame without width or height cannot be scaled from.
    if (m_points.empty() || m_selection.size() > count() || emptyFrame(f) || !(f.width() > 0)
        || !(f.height() > 0))
        return;
    // Undo storing stays off until completed() turns it back on.
    setStoreForUndo(false);
    startJob(JobKind::Deform, [points = selectedCopies(), f, rectWidth, rectHeight]() mutable {
        for (MPathPoint &p : points) {
            for (size_t i = 0; i < 6; i += 2) {
                MPathPoint::limitCoordinate(p.v[i] = f.x() + (p.v[i] - f.x()) / f.width() * rectWidth);
                MPathPoint::limitCoordinate(p.v[i + 1] =
                                                f.y() + (p.v[i + 1] - f.y()) / f.height() * rectHeight);
            }
            p.refreshAnchor();
        }
        JobResult r;
        r.points = std::move(points);
        r.frame = QRectF(f.x(), f.y(), rectWidth, rectHeight);
        return r;
    });
}

// The argument is ignored.
void Curves::smoothOut(int) { smoothOut(); }

void Curves::smoothOut()
{
    // Strokes of five points or fewer are not smoothed.
    if (m_operationRunning || m_strokeLength <= 5)
        return;
    _optimize(m_strokeLength);
}

bool Curves::_optimize() { return _optimize(m_strokeLength); }

bool Curves::_optimize(int len)
{
    // The stroke length is cleared first, so it is spent even when no job starts.
    m_strokeLength = 0;
    if (len <= 0 || m_operationRunning)
        return false;
    // The stroke is the last len rows: with 10 rows and len 4, they are rows 6 to 9. More rows
    // than exist, or fewer than 3 copies, start no job.
    const int first = count() - len;
    if (first < 0)
        return false;
    QList<MPathPoint> copies;
    for (int row = first; row < count(); ++row)
        copies.append(*at(row));
    if (copies.size() < 3)
        return false;
    // The user's value is the tolerance at the normal interface size.
    const double tolerance = m_smoothValue * m_interfaceScale / 100.0;
    // With m_smoothValue 50 and scale 2, the tolerance above is 1.0.
    const CurveFitter *fitter = &m_fitter; // stateless; the destructor waits for the job
    startJob(JobKind::Smooth, [copies, tolerance, fitter] {
        JobResult r;
        for (const MPathPoint &p : copies)
            r.replaced.append(p.guid);
        fitter->fit(r.fitted, copies, tolerance, 4, 1);
        return r;
    });
    return true;
}

void Curves::refresh()
{
    m_refreshTimer.stop();
    if (!m_loaded) {
        setBusy(false);
        return;
    }
    if (canvasKnown()) {
        if (!(m_reference.width() > 0) || !(m_reference.height() > 0)
            || !std::isfinite(m_reference.width()) || !std::isfinite(m_reference.height())) {
            // Nothing tells what the coordinates refer to: they refer to this view.
            m_reference = m_canvas;
        } else {
            // Scale factors run from the reference to the canvas: a reference 400 wide and a
            // canvas 800 wide give sx 2, doubling every x value; differences under 0.00001 count
            // as no change.
            const double sx = std::abs(m_canvas.width() / m_reference.width());
            const double sy = std::abs(m_canvas.height() / m_reference.height());
            if (std::abs(sx - 1) >= 0.00001 || std::abs(sy - 1) >= 0.00001) {
                // With no points, the canvas simply becomes the reference.
                if (m_points.empty()) {
                    m_reference = m_canvas;
                } else {
                    // Busy until the coordinates match the view; a running job goes first and
                    // completed() comes back here.
                    setBusy(true);
                    if (m_operationRunning)
                        return;
                    emptySelectedRect();
                    m_pendingMoveOrDeform = PendingEdit::None; // its frame is gone
                    QList<MPathPoint> copies;
                    copies.reserve(count());
                    for (const auto &p : m_points)
                        copies.append(*p);
                    const QSizeF canvas = m_canvas;
                    // Every point is rescaled, not only the selection, and the canvas size travels
                    // with the result so applyResult makes it the new reference.
                    startJob(JobKind::Rescale, [copies, sx, sy, canvas]() mutable {
                        for (MPathPoint &p : copies) {
                            for (size_t i = 0; i < 6; ++i)
                                MPathPoint::limitCoordinate(p.v[i] *= i % 2 ? sy : sx);
                            p.refreshAnchor();
                        }
                        JobResult r;
                        r.points = std::move(copies);
                        r.reference = canvas;
                        return r;
                    });
                    return;
                }
            }
        }
    }
    // No rescale is needed: draw and leave the busy state.
    updateRenderPaths();
    setBusy(false);
}

void Curves::completed()
{
    // A stray call without a running job is ignored.
    if (!m_operationRunning)
        return;
    // A future with no result yields a default JobResult, whose kind None is never applied.
    const JobResult r = m_watcher.future().resultCount() > 0 ? m_watcher.result() : JobResult();
    m_operationRunning = false;
    // A result from before forgetEverything() carries an older generation and is dropped.
    if (r.generation == m_generation && r.kind != JobKind::None)
        applyResult(r);
    // These run whatever happened to the result, re-enabling the undo storing that deform turned
    // off.
    setStoreForUndo(true);
    m_strokeLength = 0;
    updateRenderPaths();

    // What waited for this job runs now: a rescale first, then the newest move or deform.
    if (m_busy && !m_refreshTimer.isActive()) {
        refresh();
    } else if (m_pendingMoveOrDeform == PendingEdit::Move) {
        m_pendingMoveOrDeform = PendingEdit::None;
        moveSelectdPoints(m_pendingMove.x(), m_pendingMove.y());
    } else if (m_pendingMoveOrDeform == PendingEdit::Deform) {
        m_pendingMoveOrDeform = PendingEdit::None;
        deformSelectdPoints(m_pendingDeform.width(), m_pendingDeform.height());
    }
}

// A smoothing result replaces rows; every other kind copies v into the points still present, found
// by guid.
void Curves::applyResult(const JobResult &r)
{
    if (r.kind == JobKind::Smooth) {
        replaceRows(r.replaced, r.fitted);
        return;
    }
    int firstRow = count(), lastRow = -1;
    for (const MPathPoint &p : r.points) {
        const int row = rowOfGuid(p.guid);
        if (row < 0)
            continue; // removed while the job ran
        MPathPoint *mine = at(row);
        mine->v = p.v;
        mine->refreshAnchor();
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    if (lastRow >= 0)
        emit dataChanged(index(firstRow, 0), index(lastRow, 0));
    // A rescale sets the new reference; a move or deform puts the frame where the points went.
    if (r.kind == JobKind::Rescale)
        m_reference = r.reference;
    else
        setSelectedRectF(r.frame);
}

void Curves::replaceRows(const QList<int> &guids, const QList<MPathPoint> &fitted)
{
    if (guids.isEmpty())
        return;
    // The first old guid's row is where the fitted points go; if that point is gone, nothing is
    // replaced.
    const int at0 = rowOfGuid(guids.first());
    if (at0 < 0)
        return; // the stroke is gone
    // The current point is remembered by guid, since the removals shift rows.
    const int currentGuid = validRow(m_currentIndex) ? at(m_currentIndex)->guid : 0;
    // Rows are removed one by one, each dropping its guid from the selection and the journal.
    for (int i = int(guids.size()) - 1; i >= 0; --i) {
        const int row = rowOfGuid(guids.at(i));
        if (row < 0)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_points.erase(m_points.begin() + row);
        endRemoveRows();
        if (m_selection.removeAll(guids.at(i)) > 0)
            emit selectedCountChanged();
        dropFromJournal(guids.at(i));
    }
    m_currentIndex = currentGuid ? rowOfGuid(currentGuid) : -1;
    // Fitted points go in as Cubic points, in order from that row: rows 6 to 9 replaced by three
    // points fill rows 6, 7 and 8, and newPoint's shift keeps m_currentIndex on the remembered
    // point.
    int row = std::min(at0, count());
    for (const MPathPoint &p : fitted) {
        newPoint(MPathPoint::Cubic, p.x, p.y, false, row, p.v[0], p.v[1], p.v[2], p.v[3], p.v[4],
                 p.v[5]);
        ++row;
    }
    // Count and current index are announced once; completed() redraws afterwards.
    emit countChanged();
    emit currentIndexChanged();
}
