/*
 * Implements the guide-path point: a new point takes a guid from a process-wide atomic counter, a
 * change of kind keeps the anchor in place, and each point keeps its own history of snapshots for
 * undo. Each member here that writes a coordinate or the kind also rewrites the cached x and y,
 * through refreshAnchor or directly. store() appends snapshots, and stepHistory() restores the one
 * at historyPos before it moves that position.
 */
#include "guides/mpathpoint.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// takeGuid returns the incremented value, so the first point made gets FirstGuid + 1, never the
// FirstGuid that a default-constructed point reads as.
std::atomic<int> guidCounter{MPathPoint::FirstGuid};
} // namespace

bool MPathPoint::limitCoordinate(double &value)
{
    if (std::isnan(value))
        return false;
    // NaN is turned away above because every comparison with it is false and clamp would pass it
    // through unchanged; an infinity ends up at the limit, for example +inf becomes 1.0e7.
    value = std::clamp(value, -CoordinateLimit, CoordinateLimit);
    return true;
}

int MPathPoint::takeGuid() { return guidCounter.fetch_add(1, std::memory_order_relaxed) + 1; }

MPathPoint::MPathPoint(int kind, double v1, double v2, double v3, double v4, double v5, double v6)
    : id(kind), guid(takeGuid()), v{v1, v2, v3, v4, v5, v6}
{
    for (double &c : v)
        c = std::max(c, EdgeMargin);
    refreshAnchor();
}

MPathPoint MPathPoint::unclamped(int kind, const std::array<double, 6> &values)
{
    MPathPoint p;
    p.id = kind;
    p.guid = takeGuid();
    p.v = values;
    p.refreshAnchor();
    return p;
}

int MPathPoint::anchorIndex(int kind)
{
    switch (kind) {
    case Cubic: return 4;
    case Quad: return 2;
    default: return 0;
    }
}

void MPathPoint::refreshAnchor()
{
    // A cubic's anchor is v[4], v[5], a quad's is v[2], v[3], and any other kind reads v[0], v[1].
    const int i = anchorIndex(id);
    x = v[i];
    y = v[i + 1];
}

void MPathPoint::setAnchorX(double value)
{
    v[anchorIndex(id)] = value;
    x = value;
}

void MPathPoint::setAnchorY(double value)
{
    v[anchorIndex(id) + 1] = value;
    y = value;
}

void MPathPoint::convertTo(int kind)
{
    if (kind == id || !isValidKind(kind))
        return;
    // The anchor is read from the cache before any slot is overwritten, because each case below
    // writes into slots that may hold it.
    const double ax = x, ay = y;
    switch (kind) {
    case Cubic:
        if (id == Quad) {
            // The quad's control in v[0], v[1] becomes control 1, and its old anchor stays in
            // v[2], v[3] as control 2, so control 2 starts on the anchor.
            v[4] = v[2];
            v[5] = v[3];
        } else { // line or move: a bend handle beside the anchor, control 1 where it was
            v[4] = ax;
            v[5] = ay;
            // For an anchor at (100, 50), control 2 lands at (120, 70).
            v[2] = ax + 20;
            v[3] = ay + 20;
        }
        break;
    case Quad:
        // A cubic keeps its control 1 in v[0], v[1] as the quad's control; from a line or move
        // point, v[0], v[1] already hold the anchor, so the control starts on it.
        v[2] = ax;
        v[3] = ay;
        break;
    case Line:
    case Move:
        // The anchor stays put: a move point made from a curve starts its subpath where the
        // curve ended, not at its first control point.
        v[0] = ax;
        v[1] = ay;
        break;
    default:
        break;
    }
    // The kind is set before refreshAnchor so that the cache reads the new kind's anchor slots.
    id = kind;
    refreshAnchor();
}

MPathPoint::Snapshot MPathPoint::snapshot() const { return {id, guid, v, x, y, length}; }

void MPathPoint::restore(const Snapshot &s)
{
    id = s.id;
    guid = s.guid;
    v = s.v;
    x = s.x;
    y = s.y;
    length = s.length;
}

void MPathPoint::store()
{
    // The 51st store drops the oldest snapshot, and historyPos always ends on the newest one.
    if (history.size() >= HistoryCap)
        history.removeFirst();
    history.append(snapshot());
    historyPos = int(history.size()) - 1;
}

bool MPathPoint::stepHistory(int step)
{
    if (history.isEmpty())
        return false;
    // historyPos is a public field, so it is clamped before indexing. The restore comes before the
    // move: with three snapshots and historyPos 2, an undo restores snapshot 2 and leaves 1, and
    // the next undo restores snapshot 1. The restore also brings back the guid.
    historyPos = qBound(0, historyPos, int(history.size()) - 1);
    restore(history.at(historyPos));
    historyPos = qBound(0, historyPos + step, int(history.size()) - 1);
    return true;
}
