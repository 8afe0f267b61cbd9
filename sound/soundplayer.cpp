#include "sound/soundplayer.h"

#include "sound/audiooutput.h"
#include "sound/pacedaudiooutput.h"
#include "sound/sounddecoder.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcSoundPlayer, "zv.sound.player")

namespace
{

constexpr int Rate = 48000;
constexpr int Channels = 2;
constexpr qint64 RingFrames = Rate * 2 / 5; // 400 ms decoded ahead
constexpr qint64 ChunkFrames = 2048;        // what the worker makes at a time
constexpr int SpanCheckMs = 5;              // how often a span looks whether it has played
constexpr int SpanStallChecks = 100;        // a span whose clock stands this long is over
constexpr qint64 RetryCardAfterMs = 10000;  // after a failed start, the card is tried again

// Samples from the worker to the output: one writer (the worker), one reader (the output's pull),
// neither ever waits for the other. Counts only grow; the buffer index is the count modulo its
// size.
struct Ring {
    explicit Ring(qint64 frames) : capacity(frames), samples(size_t(frames * Channels)) {}

    const qint64 capacity;
    std::vector<float> samples;
    std::atomic<qint64> written{0};
    std::atomic<qint64> taken{0};
    std::atomic_bool finished{false}; // the writer has written all it ever will (a span)

    qint64 filled() const
    {
        return written.load(std::memory_order_acquire) - taken.load(std::memory_order_acquire);
    }
    qint64 space() const { return capacity - filled(); }

    // Writer side. `from` null: silence.
    void write(const float *from, qint64 frames)
    {
        const qint64 at = written.load(std::memory_order_relaxed);
        qint64 done = 0;
        while (done < frames) {
            const qint64 index = (at + done) % capacity;
            const qint64 n = std::min(frames - done, capacity - index);
            float *to = samples.data() + index * Channels;
            if (from)
                std::memcpy(to, from + done * Channels, size_t(n * Channels) * sizeof(float));
            else
                std::fill(to, to + n * Channels, 0.0f);
            done += n;
        }
        written.store(at + frames, std::memory_order_release);
    }

    // Reader side.
    qint64 read(float *to, qint64 frames)
    {
        const qint64 at = taken.load(std::memory_order_relaxed);
        const qint64 n = std::min(frames, written.load(std::memory_order_acquire) - at);
        qint64 done = 0;
        while (done < n) {
            const qint64 index = (at + done) % capacity;
            const qint64 k = std::min(n - done, capacity - index);
            std::memcpy(to + done * Channels, samples.data() + index * Channels,
                        size_t(k * Channels) * sizeof(float));
            done += k;
        }
        taken.store(at + n, std::memory_order_release);
        return n;
    }
};

// What the worker is asked to make: from `startFrame` (negative: silence first), `span` frames
// or (-1) without end.
struct Session {
    std::shared_ptr<Ring> ring;
    qint64 startFrame = 0;
    qint64 span = -1;
    quint64 id = 0;
};

} // namespace

struct SoundPlayer::Impl {
    SoundPlayer *q = nullptr;
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<PacedAudioOutput> fallback;
    AudioOutput *active = nullptr; // the output playing now: `output` or `fallback`
    QElapsedTimer sinceCardFailed;
    qint64 retryCardAfterMs = RetryCardAfterMs;
    bool silent = false;
    QString file;
    QString error;
    double volume = 1.0;
    bool muted = false;
    bool playing = false;
    qint64 startFrame = 0;
    qint64 spanFrames = -1;
    std::shared_ptr<Ring> ring; // the current session's
    double stoppedAt = 0;
    QTimer spanTimer;
    qint64 lastSpanPlayed = -1;
    int stalledChecks = 0;

    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::condition_variable wake;
    Session session;
    std::unique_ptr<SoundDecoder> nextDecoder;
    bool decoderChanged = false;
    bool quit = false;
    std::thread worker;

    void run();
    void applyVolume()
    {
        if (active)
            active->setVolume(muted ? 0.0 : volume);
    }
};

// The worker: makes the current session's samples into its ring, staying a ring ahead of the
// output. Owns the decoder (handed over by setFile()); touches nothing else of the player but
// the shared block above and the ring.
void SoundPlayer::Impl::run()
{
    std::unique_ptr<SoundDecoder> decoder;
    std::shared_ptr<Ring> target;
    quint64 seen = 0;
    qint64 position = 0, remaining = -1;
    bool sought = false, decoderEnded = false, reported = false;
    std::vector<float> chunk(size_t(ChunkFrames * Channels));

    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (quit)
            break;
        if (decoderChanged) {
            decoderChanged = false;
            decoder = std::move(nextDecoder);
            sought = false;
        }
        if (session.id != seen) {
            seen = session.id;
            target = session.ring;
            position = session.startFrame;
            remaining = session.span;
            sought = false;
            reported = false;
        }
        if (!target || target->finished.load()) {
            // Nothing to make until the next request (each is set under the lock, then woken).
            wake.wait(lock);
            continue;
        }
        if (target->space() < ChunkFrames / 4) {
            // Full: the output's pull wakes us when it has taken half; the time-out covers a
            // wake that came between the look at the ring and the wait.
            wake.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        const std::shared_ptr<Ring> ring = target;
        lock.unlock();

        if (!sought) {
            sought = true;
            const double at = std::max<qint64>(0, position) / double(Rate);
            // Past the end there is only silence (the decoder would clamp to the end).
            decoderEnded = !decoder ||
                           (decoder->info().seconds > 0 && at >= decoder->info().seconds) ||
                           !decoder->seek(at);
        }
        qint64 n = std::min(ChunkFrames, ring->space());
        if (remaining >= 0)
            n = std::min(n, remaining);
        std::fill(chunk.begin(), chunk.begin() + n * Channels, 0.0f);
        qint64 done = 0;
        if (position < 0)
            done = std::min(n, -position); // silence before the sound starts
        while (done < n && !decoderEnded) {
            const qint64 got = decoder->read(chunk.data() + done * Channels, n - done);
            if (got <= 0) {
                decoderEnded = true; // silence after the end
                if (got < 0 && !reported) {
                    reported = true;
                    const QString message = decoder->errorString();
                    QMetaObject::invokeMethod(
                        q, [q = q, message] { emit q->failed(message); }, Qt::QueuedConnection);
                }
                break;
            }
            done += got;
        }
        ring->write(chunk.data(), n);
        position += n;
        if (remaining >= 0) {
            remaining -= n;
            if (remaining == 0)
                ring->finished.store(true);
        }
        lock.lock();
    }
}

SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    d->output = std::move(output);
    d->spanTimer.setInterval(SpanCheckMs);
    d->spanTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->spanTimer, &QTimer::timeout, this, [this] {
        if (!d->playing || d->spanFrames < 0 || !d->active)
            return;
        const qint64 played = d->active->playedFrames();
        if (played >= d->spanFrames) {
            stop();
            return;
        }
        // An output that stops counting short of the end (a server that drops the last
        // bytes) must not keep the span playing for ever.
        d->stalledChecks = played == d->lastSpanPlayed && d->ring && d->ring->finished.load() &&
                                   d->ring->filled() == 0
                               ? d->stalledChecks + 1
                               : 0;
        d->lastSpanPlayed = played;
        if (d->stalledChecks > SpanStallChecks)
            stop();
    });
    d->worker = std::thread([impl = d.get()] { impl->run(); });
}

SoundPlayer::~SoundPlayer()
{
    d->spanTimer.stop();
    if (d->active)
        d->active->stop();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->quit = true;
    }
    d->wake.notify_all();
    d->worker.join();
}

bool SoundPlayer::setFile(const QString &path)
{
    stop();
    std::unique_ptr<SoundDecoder> decoder;
    if (!path.isEmpty()) {
        decoder = std::make_unique<SoundDecoder>();
        if (!decoder->open(path, Rate, Channels)) {
            // The file in use stays as it was.
            d->error = decoder->errorString();
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->nextDecoder = std::move(decoder);
        d->decoderChanged = true;
    }
    d->wake.notify_all();
    d->file = path;
    d->error.clear();
    d->stoppedAt = 0;
    return true;
}

QString SoundPlayer::file() const
{
    return d->file;
}

void SoundPlayer::play(double fromSeconds)
{
    start(fromSeconds, -1);
}

void SoundPlayer::playSpan(double fromSeconds, double seconds)
{
    const qint64 frames = std::isfinite(seconds) ? std::llround(seconds * Rate) : 0;
    if (frames <= 0)
        return;
    start(fromSeconds, frames);
}

void SoundPlayer::start(double fromSeconds, qint64 spanFrames)
{
    const bool was = d->playing;
    d->spanTimer.stop();
    if (d->active)
        d->active->stop();
    if (!std::isfinite(fromSeconds))
        fromSeconds = 0;
    fromSeconds = std::clamp(fromSeconds, -1e6, 1e6);

    auto ring = std::make_shared<Ring>(RingFrames);
    d->ring = ring;
    d->startFrame = std::llround(fromSeconds * Rate);
    d->spanFrames = spanFrames;
    d->lastSpanPlayed = -1;
    d->stalledChecks = 0;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->session = Session{ring, d->startFrame, spanFrames, d->session.id + 1};
    }
    d->wake.notify_all();

    // The output only copies what the worker made; when the ring is half empty it nudges the
    // worker (a notify never blocks).
    std::condition_variable *wake = &d->wake;
    const AudioOutput::Source source = [ring, wake](float *out, qint64 frames) {
        const qint64 n = ring->read(out, frames);
        if (ring->space() >= ring->capacity / 2 && !ring->finished.load(std::memory_order_relaxed))
            wake->notify_one();
        return n;
    };
    const AudioOutput::Format format{Rate, Channels};

    d->active = nullptr;
    const bool tryCard =
        !d->sinceCardFailed.isValid() || d->sinceCardFailed.elapsed() >= d->retryCardAfterMs;
    if (d->output && tryCard) {
        d->output->setVolume(d->muted ? 0.0 : d->volume);
        if (d->output->start(format, source)) {
            d->active = d->output.get();
            d->sinceCardFailed.invalidate();
        } else {
            qCWarning(lcSoundPlayer) << "the sound output cannot start, playing without sound:"
                                     << d->output->errorString();
            d->sinceCardFailed.start();
        }
    }
    if (!d->active) {
        // Without a card the clock must still run, so that the picture plays on.
        if (!d->fallback)
            d->fallback = std::make_unique<PacedAudioOutput>();
        d->fallback->start(format, source);
        d->active = d->fallback.get();
    }
    d->applyVolume();
    d->playing = true;
    if (spanFrames >= 0)
        d->spanTimer.start();
    d->silent = d->active == d->fallback.get();
    if (!was)
        emit playingChanged();
}

bool SoundPlayer::silent() const
{
    return d->silent;
}

void SoundPlayer::setOutputRetryInterval(int ms)
{
    d->retryCardAfterMs = std::max(0, ms);
}

void SoundPlayer::stop()
{
    d->spanTimer.stop();
    if (!d->playing)
        return;
    d->stoppedAt = position();
    if (d->active)
        d->active->stop();
    d->playing = false;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->session = Session{nullptr, 0, -1, d->session.id + 1};
    }
    d->ring.reset();
    emit playingChanged();
}

bool SoundPlayer::isPlaying() const
{
    return d->playing;
}

double SoundPlayer::position() const
{
    if (!d->playing || !d->active)
        return d->stoppedAt;
    qint64 played = d->active->playedFrames();
    if (d->spanFrames >= 0)
        played = std::min(played, d->spanFrames);
    return (d->startFrame + played) / double(Rate);
}

qint64 SoundPlayer::bufferedFrames() const
{
    return d->ring ? d->ring->filled() : 0;
}

int SoundPlayer::sampleRate()
{
    return Rate;
}

void SoundPlayer::setVolume(double volume)
{
    d->volume = std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0);
    d->applyVolume();
}

void SoundPlayer::setMuted(bool muted)
{
    d->muted = muted;
    d->applyVolume();
}

QString SoundPlayer::errorString() const
{
    return d->error;
}
