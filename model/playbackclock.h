#pragma once
#include <QList>

// The arithmetic of playback: the list of visible frame indexes of the range (hidden frames are
// left out beforehand, so a tick does no search) and the position in it, advanced by direction,
// loop and pendulum. The frames model owns the timers and the range; this class only decides
// which index comes next.
class PlaybackClock
{
public:
    void setJumps(QList<int> jumps) { m_jumps = std::move(jumps); }
    const QList<int> &jumps() const { return m_jumps; }
    void clear();

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    bool positionInside() const { return m_position >= 0 && m_position < m_jumps.size(); }
    // The frame index at the play position, -1 outside the list.
    int indexAtPosition() const { return positionInside() ? m_jumps.at(m_position) : -1; }

    // Puts the play position on currentIndex, or at the start (the end when playing backward)
    // when that frame is not in the list.
    void placeAt(int currentIndex, int direction);

    // Moves the position one step. *direction may be turned by loop and pendulum; returns false
    // when playback has to stop.
    bool advance(int *direction, bool loop, bool pendulum);

private:
    QList<int> m_jumps;
    int m_position = 0;
};
