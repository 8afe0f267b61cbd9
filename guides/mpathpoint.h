#pragma once
#include <QList>
#include <QPointF>

#include <array>

// One point of a guide path: a segment of kind `id` that ends in its anchor.
//
// Coordinates by kind (v[0] is v1 ... v[5] is v6):
//   0 move       anchor (v1, v2)            starts a subpath
//   1 line       anchor (v1, v2)
//   2 cubic      control 1 (v1, v2), control 2 (v3, v4), anchor (v5, v6)
//   3 quadratic  control (v1, v2), anchor (v3, v4)
// Invariant: (x, y) always equals the anchor of the point's kind; every change of a coordinate
// or of the kind goes through a member that refreshes it.
//
// A point is a plain value: it is copied freely to pool threads, which compute on copies and
// never see the model's own records.
class MPathPoint
{
public:
    enum Kind { Move = 0, Line = 1, Cubic = 2, Quad = 3 };
    static constexpr int HistoryCap = 50;
    static constexpr int FirstGuid = 10000000;
    // Coordinates of a made point stay this far from the top and left edges.
    static constexpr double EdgeMargin = 5.0;
    // Coordinates read from outside are kept within this magnitude, so no later sum, product or
    // fit can leave the finite numbers.
    static constexpr double CoordinateLimit = 1.0e7;
    // `value` within +-CoordinateLimit; false (and `value` untouched) when it is not a number.
    static bool limitCoordinate(double &value);

    struct Snapshot
    {
        int id = Line;
        int guid = FirstGuid;
        std::array<double, 6> v{};
        double x = 0, y = 0;
        int length = 0;
    };

    // A line point with every coordinate 0 and the guid FirstGuid: what an invalid row reads as.
    MPathPoint() = default;
    // A new point: a fresh guid, every coordinate clamped to at least EdgeMargin.
    MPathPoint(int kind, double v1, double v2, double v3 = 0, double v4 = 0, double v5 = 0,
               double v6 = 0);
    // A new point with the coordinates exactly as given (values read back from storage).
    static MPathPoint unclamped(int kind, const std::array<double, 6> &v);

    // The process-wide guid counter: incremented before each new point, safe from any thread.
    static int takeGuid();

    static bool isValidKind(int kind) { return kind >= Move && kind <= Quad; }
    // Index into v of the anchor's x for a kind (the y follows it).
    static int anchorIndex(int kind);

    QPointF anchor() const { return {x, y}; }
    void refreshAnchor();
    // Moves the anchor of the point's kind (and the cache).
    void setAnchorX(double value);
    void setAnchorY(double value);
    // Changes the kind and carries the coordinates so that the anchor stays where it was.
    void convertTo(int kind);

    Snapshot snapshot() const;
    void restore(const Snapshot &s);
    // Appends a snapshot of the point to its own history (the oldest dropped past HistoryCap).
    void store();
    // Restores the snapshot at historyPos (clamped; nothing when the history is empty), then
    // moves historyPos one step by `step` (-1 undo, +1 redo). False when nothing was restored.
    bool stepHistory(int step);

    bool ingroup = false;
    int id = Line;
    int guid = FirstGuid;
    std::array<double, 6> v{};
    double x = 0, y = 0;
    int length = 0;
    int historyPos = 0;
    QList<Snapshot> history;
};
