#pragma once
#include <QList>
#include <QtGlobal>

// What a short play shows when: the last N frames playback would show (hidden frames left out,
// each held copy of a frame a period of its own), one period each at the timeline's rate, then
// the live picture. With loop, the live picture stays up as long as the frames took and the
// frames come again, until the play is stopped.
//
// Pure arithmetic over a time since the start, so a late timer only shortens what it was late
// for: it never stretches the play or shifts the later frames.
class ShortPlaySequencer
{
public:
    static constexpr int kMinFrames = 1;
    static constexpr int kMaxFrames = 50;
    static constexpr int kDefaultFrames = 6;

    struct Step {
        int frame = -1;         // the frame index to show; -1: the live picture
        bool finished = false;  // the play is over (the live picture is shown for good)
        qint64 nextChange = -1; // ms from the start when what is shown changes; -1: never
    };

    // The last `count` indexes of the frames not hidden (hidden[i] for frame i), in order.
    static QList<int> lastVisible(const QList<bool> &hidden, int count);

    // `fps` at or below 0 counts as 25.
    void start(const QList<int> &frames, qreal fps, bool loop);
    Step at(qint64 elapsedMs) const;
    const QList<int> &frames() const { return m_frames; }
    double period() const { return m_period; }
    bool loop() const { return m_loop; }

private:
    QList<int> m_frames;
    double m_period = 40.0;
    bool m_loop = false;
};
