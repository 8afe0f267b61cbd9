/*
 * Works out what a short play shows from the time since its start alone. lastVisible picks the
 * frame indexes, start stores them with the length of one frame, and at maps any elapsed time to a
 * frame or the live picture, together with the moment that next changes. Until start is called the
 * list is empty, so at reports the play finished.
 */
#include "model/shortplaysequencer.h"

#include <cmath>

QList<int> ShortPlaySequencer::lastVisible(const QList<bool> &hidden, int count)
{
    QList<int> out;
    if (count < 1)
        return out;
    // Walks back from the end so the newest visible frames are taken first, and prepend keeps them
    // in timeline order: hidden {F,T,F,F} with count 2 gives {2,3}.
    for (qsizetype i = hidden.size() - 1; i >= 0 && out.size() < count; --i)
        if (!hidden.at(i))
            out.prepend(int(i));
    return out;
}

void ShortPlaySequencer::start(const QList<int> &frames, qreal fps, bool loop)
{
    m_frames = frames;
    // 25 fps gives 40 ms per frame, and 12 fps gives 83.33 ms.
    m_period = fps > 0 ? 1000.0 / double(fps) : 40.0;
    m_loop = loop;
}

ShortPlaySequencer::Step ShortPlaySequencer::at(qint64 elapsedMs) const
{
    Step step;
    const qsizetype n = m_frames.size();
    if (n == 0) {
        step.finished = true;
        return step;
    }
    const double t = double(std::max<qint64>(0, elapsedMs));
    const double frames = double(n) * m_period; // how long the frames take
    // The small subtraction stops a boundary that rounding puts a hair above a whole millisecond
    // (80.0000000001) from moving up to 81.
    auto ceilMs = [](double ms) { return qint64(std::ceil(ms - 1e-9)); };
    if (!m_loop) {
        if (t >= frames) {
            step.finished = true;
            return step;
        }
        // The min keeps k below n when t sits just under the end and the division rounds up to n.
        const qsizetype k = std::min<qsizetype>(n - 1, qsizetype(t / m_period));
        step.frame = m_frames.at(k);
        step.nextChange = ceilMs(double(k + 1) * m_period);
        return step;
    }
    // A cycle: the frames, then the live picture for as long.
    const double cycle = 2.0 * frames;
    // With 3 frames at 40 ms a cycle is 240 ms, so t = 250 gives within 10, frame 0 and a next
    // change at 280.
    const double cycles = std::floor(t / cycle);
    const double within = t - cycles * cycle;
    const double cycleStart = cycles * cycle;
    if (within < frames) {
        const qsizetype k = std::min<qsizetype>(n - 1, qsizetype(within / m_period));
        step.frame = m_frames.at(k);
        step.nextChange = ceilMs(cycleStart + double(k + 1) * m_period);
    } else {
        step.frame = -1;
        step.nextChange = ceilMs(cycleStart + cycle);
    }
    return step;
}
