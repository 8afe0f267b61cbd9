#include "preview/readahead.h"

#include "core/ov.h"
#include "model/playbackclock.h"

#include <algorithm>

namespace ReadAhead
{

namespace
{
// The frames the clock shows after `playlist.position` moving in `direction`, at most `count`.
QList<int> walk(const Playlist &playlist, int direction, int count)
{
    QList<int> out;
    PlaybackClock clock;
    clock.setJumps(playlist.frames);
    clock.setPosition(playlist.position);
    // advance() gets the direction by pointer, so a turn it makes at an end carries into the next
    // step; the caller's direction stays untouched.
    int dir = direction;
    for (int i = 0; i < count; ++i) {
        // When the clock cannot move on, the walk stops, so fewer than `count` frames may come
        // back.
        if (!clock.advance(&dir, playlist.loop, playlist.pendulum))
            break;
        out.append(clock.indexAtPosition());
    }
    return out;
}

int opposite(int direction)
{
    return direction == Ov::Forward    ? Ov::Backward
           : direction == Ov::Backward ? Ov::Forward
                                       : direction;
}
} // namespace

QList<int> order(const Playlist &p, int window)
{
    QList<int> out;
    // A window of zero or less, or a position outside the list, gives an empty order.
    if (window <= 0 || p.position < 0 || p.position >= p.frames.size())
        return out;
    const int limit = int(std::min<qsizetype>(window, p.frames.size()));
    QSet<int> seen;
    auto add = [&](int frame) {
        if (int(out.size()) < limit && !seen.contains(frame)) {
            seen.insert(frame);
            out.append(frame);
        }
    };
    add(p.frames.at(p.position));
    // A walk of twice the list covers every frame it can reach, bounces included; one of twice
    // the window finds the window's frames.
    const int steps = int(std::min<qsizetype>(p.frames.size(), limit) * 2 + 2);
    // Example: 4 frames and a window of 10 give a limit of 4 and walks of 10 steps.
    const QList<int> ahead = walk(p, p.direction, steps);
    if (!p.pendulum) {
        for (int f : ahead)
            add(f);
        return out;
    }
    const QList<int> back = walk(p, opposite(p.direction), steps);
    // Takes ahead[0], back[0], ahead[1], back[1] and so on; `seen` drops frames met again after a
    // bounce, and the loop ends once the limit is reached.
    for (qsizetype i = 0; i < std::max(ahead.size(), back.size()) && int(out.size()) < limit; ++i) {
        if (i < ahead.size())
            add(ahead.at(i));
        if (i < back.size())
            add(back.at(i));
    }
    return out;
}

int nearestReady(const Playlist &p, const std::function<bool(int)> &ready)
{
    const int n = int(p.frames.size());
    if (p.position < 0 || p.position >= n)
        return -1;
    if (ready(p.frames.at(p.position)))
        return p.frames.at(p.position);
    // Behind is the way playback came from: those frames were just shown and are likely kept.
    const int behind = p.direction == Ov::Backward ? 1 : -1;
    // Searches outward by distance. At position 5 moving forward it checks 4, then 6, then 3, then
    // 7.
    for (int d = 1; d < n; ++d) {
        for (int step : {behind * d, -behind * d}) {
            const int at = p.position + step;
            if (at >= 0 && at < n && ready(p.frames.at(at)))
                return p.frames.at(at);
        }
    }
    return -1;
}

int windowFor(qint64 budgetBytes, qint64 frameBytes)
{
    if (frameBytes <= 0)
        return 1;
    const qint64 fits = budgetBytes / frameBytes;
    // Example: a budget of 1200 and frames of 100 fit 12, less 12/6 = 2, giving 10. A budget
    // smaller than one frame still gives 1.
    return int(std::clamp<qint64>(fits - fits / 6, 1, 1 << 20));
}

int loaderThreads(int cores)
{
    return std::max(1, cores - 1);
}

} // namespace ReadAhead

void ReadAheadQueue::cancel()
{
    // Results reported with the old generation now fail in finished().
    ++m_generation;
    m_inFlight.clear();
}

QList<int> ReadAheadQueue::next(const QList<int> &wanted, const std::function<bool(int)> &ready)
{
    QList<int> start;
    for (int frame : wanted) {
        // Slots are checked before each frame; frames already ready or in flight are skipped
        // without using one.
        if (inFlight() >= m_capacity)
            break;
        if (m_inFlight.contains(frame) || ready(frame))
            continue;
        m_inFlight.insert(frame);
        start.append(frame);
    }
    return start;
}

bool ReadAheadQueue::finished(int frame, quint64 generation)
{
    if (generation != m_generation)
        return false;
    // False as well for a frame not in flight, such as one reported twice.
    return m_inFlight.remove(frame);
}
