#pragma once
#include <QObject>
#include <QString>

#include <memory>

class AudioOutput;

// Plays a sound file through an AudioOutput. A worker decodes ahead into a buffer from the place
// asked for, so the output's pull never waits on the disk; the audio clock (the samples the output
// has played) says where the sound is, and playback of the picture follows it. Before the sound's
// start and after its end the player plays silence, so the clock runs on over the whole timeline.
// Lives on the GUI thread.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(std::unique_ptr<AudioOutput> output, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // False with a message when the file cannot be played; an empty path clears the player.
    bool setFile(const QString &path);
    QString file() const;

    // Plays from `fromSeconds` of the sound (negative: silence until the sound starts) until
    // stop().
    void play(double fromSeconds);
    // Plays `seconds` of the sound from `fromSeconds`, then stops by itself: scrubbing one frame.
    void playSpan(double fromSeconds, double seconds);
    void stop();
    bool isPlaying() const;
    // Where the sound is now, in seconds of the file (the start of play() plus what the output has
    // played); while stopped, where it stopped.
    double position() const;

    void setVolume(double volume); // 0 .. 1
    void setMuted(bool muted);

    // Set by setFile() when it returns false. Failures while playing come by failed().
    QString errorString() const;

    // True once a start found no sound output and played on a silent clock, until a start
    // reaches the output again.
    bool silent() const;
    // How long after a failed start the output is tried again (by default ten seconds, so a
    // missing card is not asked on every scrubbed frame).
    void setOutputRetryInterval(int ms);

    // Sample frames decoded ahead and not yet taken by the output (tests wait on it).
    qint64 bufferedFrames() const;
    // The rate the player sends to its output.
    static int sampleRate();

signals:
    void playingChanged();
    void failed(const QString &message);

private:
    void start(double fromSeconds, qint64 spanFrames);

    struct Impl;
    std::unique_ptr<Impl> d;
};
