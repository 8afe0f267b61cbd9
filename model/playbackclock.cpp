/*
 * Steps a position through the list of visible frame indexes; the caller fills the list and reads
 * indexAtPosition after each advance.
 */
#include "model/playbackclock.h"

#include "core/ov.h"

void PlaybackClock::clear()
{
    m_jumps.clear();
    m_position = 0;
}

void PlaybackClock::placeAt(int currentIndex, int direction)
{
    // indexOf finds the first entry equal to the frame, so the position lands on that frame when
    // it is playable.
    const int at = int(m_jumps.indexOf(currentIndex));
    if (at >= 0)
        m_position = at;
    else if (direction == Ov::Backward && !m_jumps.isEmpty())
        m_position = int(m_jumps.size()) - 1;
    else
        m_position = 0;
}

bool PlaybackClock::advance(int *direction, bool loop, bool pendulum)
{
    if (*direction == Ov::Forward)
        ++m_position;
    else if (*direction == Ov::Backward)
        --m_position;
    if (positionInside())
        return true;
    if (!loop)
        return false;
    // Example: jumps 2, 4, 7 at position 2 going forward; the step reaches 3, so the direction
    // turns backward at position 2 and the next step shows 4.
    if (pendulum) {
        if (*direction == Ov::Forward) {
            *direction = Ov::Backward;
            m_position = int(m_jumps.size()) - 1;
            return true;
        }
        if (*direction == Ov::Backward) {
            *direction = Ov::Forward;
            m_position = 0;
            return true;
        }
        return false;
    }
    m_position = 0;
    *direction = Ov::Forward;
    return true;
}
