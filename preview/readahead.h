#pragma once
#include <QList>
#include <QSet>

#include <algorithm>

#include <functional>

// Which frames the preview decodes ahead of playback, and what is out being decoded. Plain
// arithmetic and bookkeeping for the interface thread; the decoding itself runs on the loader
// pool of RamPreviewWorker.
namespace ReadAhead
{

// What playback walks: the frame indexes in play order (the visible frames of the range), the
// position of the frame on show in that list, and how the clock moves on.
struct Playlist {
    QList<int> frames;
    int position = 0;
    int direction = 0; // Ov::PlayDirection
    bool loop = true;
    bool pendulum = false;
};

// The frames to have ready, nearest first: the frame at the position, then the frames the clock
// reaches next, walked exactly as playback walks them (loop, pendulum). In pendulum both ways
// are walked alternately, since the clock turns at either end. At most `window` frames, each
// once.
QList<int> order(const Playlist &playlist, int window);

// The frame to show when the one at `position` is not ready: the nearest ready frame of the
// list, the one already played (behind in `direction`) first at equal distance. -1 when none is.
int nearestReady(const Playlist &playlist, const std::function<bool(int frame)> &ready);

// How many frames may be held ahead: what the budget holds of pictures of `frameBytes`, less a
// sixth for the frames just played, at least 1.
int windowFor(qint64 budgetBytes, qint64 frameBytes);

// Decoding threads: the cores less the interface thread's, at least one.
int loaderThreads(int cores);

} // namespace ReadAhead

// The frames out being decoded for one preview. A new order (direction, range or picture
// geometry changed) cancels everything in flight: the generation moves on, and results of an
// older generation are dropped when they come back.
class ReadAheadQueue
{
public:
    explicit ReadAheadQueue(int capacity = 1) : m_capacity(std::max(1, capacity)) {}

    int capacity() const { return m_capacity; }
    void setCapacity(int n) { m_capacity = std::max(1, n); }
    quint64 generation() const { return m_generation; }
    int inFlight() const { return int(m_inFlight.size()); }
    bool isInFlight(int frame) const { return m_inFlight.contains(frame); }

    // Forgets what is in flight and starts a new generation.
    void cancel();
    // The frames of `wanted` (in its order) to start now: not ready, not already in flight, as
    // many as there are free slots. They count as in flight from here on.
    QList<int> next(const QList<int> &wanted, const std::function<bool(int frame)> &ready);
    // A frame came back from the loader; true when it belongs to the current generation (and
    // so was still wanted), false for a cancelled one.
    bool finished(int frame, quint64 generation);

private:
    int m_capacity;
    quint64 m_generation = 1;
    QSet<int> m_inFlight;
};
