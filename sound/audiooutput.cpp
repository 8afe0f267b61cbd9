#include "sound/audiooutput.h"

#include "sound/audiopulldevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAudioOutput, "zv.sound.output")

struct QtAudioOutput::Impl {
    QAudioSink *sink = nullptr;
    AudioPullDevice *device = nullptr;
    int rate = 0;
    double volume = 1.0;
    QString error;
    mutable qint64 lastPlayed = 0;
};

QtAudioOutput::QtAudioOutput(QObject *parent) : AudioOutput(parent), d(new Impl) {}

QtAudioOutput::~QtAudioOutput()
{
    stop();
    delete d;
}

bool QtAudioOutput::start(const Format &format, Source source)
{
    stop();
    d->error.clear();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        d->error = tr("No sound output was found: the sound cannot be played.");
        return false;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(format.sampleRate);
    wanted.setChannelCount(format.channels);
    wanted.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(wanted)) {
        d->error = tr("The sound output %1 cannot play this sound.").arg(device.description());
        return false;
    }
    d->rate = format.sampleRate;
    d->lastPlayed = 0;
    d->device = new AudioPullDevice(format.channels, std::move(source));
    // Unbuffered: a buffer of its own would read ahead of the sink and blur the counts.
    d->device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    d->sink = new QAudioSink(device, wanted, this);
    d->sink->setVolume(d->volume);
    d->sink->start(d->device);
    if (d->sink->error() != QAudio::NoError || d->sink->state() == QAudio::StoppedState) {
        d->error = tr("The sound output %1 could not be started.").arg(device.description());
        qCWarning(lcAudioOutput) << "audio sink failed to start, error" << d->sink->error();
        stop();
        return false;
    }
    return true;
}

void QtAudioOutput::stop()
{
    if (d->sink) {
        playedFrames(); // where it stopped stays readable
        d->sink->stop();
        delete d->sink;
        d->sink = nullptr;
    }
    delete d->device;
    d->device = nullptr;
}

void QtAudioOutput::setVolume(double volume)
{
    d->volume = std::clamp(volume, 0.0, 1.0);
    if (d->sink)
        d->sink->setVolume(d->volume);
}

// The clock is the sink's own count of what the sound server has played (processedUSecs: the
// server's read position less its latency, interpolated between its timing updates, so it runs
// steadily rather than in steps of one buffer, and never goes back). From it the silence that
// filled a starved source is taken away, and it is held to what the source gave.
qint64 QtAudioOutput::playedFrames() const
{
    if (!d->sink || !d->device)
        return d->lastPlayed;
    const qint64 played = d->sink->processedUSecs() * d->rate / 1000000;
    const qint64 fromSource =
        std::min(d->device->sourceFramesWithin(played), d->device->givenFrames());
    d->lastPlayed = std::max(d->lastPlayed, fromSource);
    return d->lastPlayed;
}

QString QtAudioOutput::errorString() const
{
    return d->error;
}
