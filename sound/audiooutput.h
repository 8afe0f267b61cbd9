#pragma once
#include <QObject>
#include <QString>

#include <functional>

// Where played samples go: the sound card through Qt Multimedia (QtAudioOutput), or in tests a
// stand-in that takes samples at the real rate. The output pulls: it asks its source for samples
// at its own pace, on the thread it lives on, so the source must only copy from a buffer.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    struct Format {
        int sampleRate = 48000;
        int channels = 2; // interleaved 32-bit float
    };
    // Fills `out` with up to `frames` sample frames; returns how many it wrote. Fewer than asked
    // means the source is starved (or done): the output plays silence for the rest, which the
    // clock (playedFrames) does not count.
    using Source = std::function<qint64(float *out, qint64 frames)>;

    using QObject::QObject;
    virtual bool start(const Format &format, Source source) = 0;
    virtual void stop() = 0;
    virtual void setVolume(double volume) = 0; // 0 .. 1
    // Sample frames played since start(): the audio clock.
    virtual qint64 playedFrames() const = 0;
    virtual QString errorString() const = 0;
};

// The sound card, through QAudioSink on the default output device.
class QtAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    explicit QtAudioOutput(QObject *parent = nullptr);
    ~QtAudioOutput() override;
    bool start(const Format &format, Source source) override;
    void stop() override;
    void setVolume(double volume) override;
    qint64 playedFrames() const override;
    QString errorString() const override;

private:
    struct Impl;
    Impl *d;
};
