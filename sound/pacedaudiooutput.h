#pragma once
#include "sound/audiooutput.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <vector>

// An output without a sound card: it takes samples from its source at the real rate, as a card
// would, by a clock it is given (nanoseconds; by default a QElapsedTimer), and throws them away.
// The player falls back to it when the card cannot start, so the picture's clock still runs; tests
// give it a virtual clock and call pump() to play minutes in milliseconds.
//
// playedFrames() follows the clock but never passes what the source gave: when the source runs
// dry (the end of a span, or a slow worker), the clock stands still until samples come again,
// just as a starved card stops advancing.
class PacedAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // nanoseconds, never going back
    // Called with every block taken from the source (tests count and inspect them).
    using Tap = std::function<void(const float *samples, qint64 frames)>;

    explicit PacedAudioOutput(Clock clock = {}, QObject *parent = nullptr);
    ~PacedAudioOutput() override;

    bool start(const Format &format, Source source) override;
    void stop() override;
    void setVolume(double volume) override;
    qint64 playedFrames() const override;
    QString errorString() const override;

    double volume() const { return m_volume; }
    bool isRunning() const { return bool(m_source); }
    void setTap(Tap tap) { m_tap = std::move(tap); }
    // Takes from the source what the clock says is due; a timer calls it every few milliseconds.
    void pump();

private:
    qint64 dueFrames() const;

    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    Source m_source;
    Tap m_tap;
    Format m_format;
    double m_volume = 1.0;
    // The clock's reading at which `m_anchorFrames` frames had been played; moved on whenever
    // the source runs dry.
    qint64 m_anchorNs = 0;
    qint64 m_anchorFrames = 0;
    qint64 m_pulled = 0;
    qint64 m_played = 0; // kept when stopped
    std::vector<float> m_scratch;
};
