#include "ui/items/wheelstepper.h"

int WheelStepper::add(int delta)
{
    if (delta == 0)
        return 0;
    if ((delta > 0) != (m_rest > 0) && m_rest != 0)
        m_rest = 0;
    // Widened: a rest plus an extreme delta must not overflow.
    const long long total = (long long)m_rest + delta;
    const long long steps = total / StepDelta;
    m_rest = int(total - steps * StepDelta);
    return int(steps);
}
