#pragma once

// Turns wheel deltas (eighths of a degree) into whole steps of 120, the size of one notch of a
// plain mouse wheel. Touchpads and fine-grained wheels send many small deltas; they add up here
// until a whole step is due, and what is left over waits for the next event. Turning back
// drops the rest, so a reversal is felt at once.
class WheelStepper
{
public:
    static constexpr int StepDelta = 120;

    // Adds one event's delta; returns the signed number of whole steps now due.
    int add(int delta);
    void reset() { m_rest = 0; }
    int rest() const { return m_rest; }

private:
    int m_rest = 0;
};
