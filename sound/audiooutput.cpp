#include "sound/audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcAudioOutput, "zv.sound.output")

namespace
{

// What the sink reads from in pull mode: every read asks the source for whole sample frames.
// Reads happen on the sink's thread (the one the output lives on).
class PullDevice : public QIODevice
{
public:
    PullDevice(int channels, AudioOutput::Source source)
        : m_frameBytes(qint64(channels) * qint64(sizeof(float))), m_source(std::move(source))
    {
    }

    bool isSequential() const override { return true; }
    // The source always has more (silence past the sound), so the sink may ask for any amount.
    qint64 bytesAvailable() const override { return 1 << 20; }
    qint64 pulledFrames() const { return m_pulled.load(std::memory_order_relaxed); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / m_frameBytes;
        if (frames <= 0 || !m_source)
            return 0;
        const qint64 got =
            std::clamp<qint64>(m_source(reinterpret_cast<float *>(data), frames), 0, frames);
        m_pulled.fetch_add(got, std::memory_order_relaxed);
        return got * m_frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const qint64 m_frameBytes;
    AudioOutput::Source m_source;
    std::atomic<qint64> m_pulled{0};
};

} // namespace

struct QtAudioOutput::Impl {
    QAudioSink *sink = nullptr;
    PullDevice *device = nullptr;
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
    d->device = new PullDevice(format.channels, std::move(source));
    d->device->open(QIODevice::ReadOnly);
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

// The clock is the sink's own count of what the sound server has played (processedUSecs, which
// the server interpolates between its updates, so it runs steadily rather than in steps of one
// buffer). It is held to what the source gave, since the server may count the silence it plays
// while starved, and kept from ever going back.
qint64 QtAudioOutput::playedFrames() const
{
    if (!d->sink || !d->device)
        return d->lastPlayed;
    const qint64 played = d->sink->processedUSecs() * d->rate / 1000000;
    d->lastPlayed = std::max(d->lastPlayed, std::min(played, d->device->pulledFrames()));
    return d->lastPlayed;
}

QString QtAudioOutput::errorString() const
{
    return d->error;
}
