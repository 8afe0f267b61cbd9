/*
 * Plays a film in a Qt Quick item while a worker on its own thread decodes it. open and openUrl
 * reset the item's state, raise a generation counter and queue an open on the worker. The worker's
 * answers come back as queued signals and are dropped unless they carry the current generation.
 * Every picture is asked for through request, which clamps the frame, makes it the position and
 * marks the request as the latest. While playing, a 5 ms timer turns the clock into a frame
 * number, and paint draws the last picture received into the rectangle placePicture worked out.
 */
#include "preview/videoplayer.h"

#include "preview/videoplayerworker.h"
#include "sound/audiooutput.h"
#include "sound/soundplayer.h"

#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcVideoPlayer)

namespace
{
// How often the play looks at the clock: well under one frame of any film's rate.
constexpr int TickMs = 5;
// The rate frames are counted at when the film does not say its own.
constexpr double FallbackFps = 25;
} // namespace

VideoPlayer::VideoPlayer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // FilmInfo crosses threads in the queued opened signal, so it must be registered before the
    // first film opens.
    qRegisterMetaType<VideoPlayerWorker::FilmInfo>();
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(false);
    setSmooth(true);
    setOpaquePainting(false);

    // The worker has no parent so that it can be moved to m_thread; the finished connection
    // deletes it there when the destructor ends the thread.
    m_worker = new VideoPlayerWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("VideoPlayer"));
    m_thread.start();

    connect(m_worker, &VideoPlayerWorker::opened, this,
            [this](quint64 generation, const VideoPlayerWorker::FilmInfo &info) {
                // Answers about a film opened before the latest open carry an older generation and
                // are ignored; every worker signal below checks this first.
                if (generation != m_generation)
                    return;
                m_fps = info.frameRate;
                m_size = info.size;
                m_hasSound = info.hasSound;
                m_frameCount = info.frames;
                if (m_hasSound) {
                    if (!m_sound) {
                        // One sound player is built, at the first film with sound; it takes the
                        // output given to setAudioOutput, else a QtAudioOutput, and later films
                        // reuse it.
                        m_sound = std::make_unique<SoundPlayer>(
                            m_output ? std::move(m_output) : std::make_unique<QtAudioOutput>());
                    }
                    // When the sound player cannot read the file, the film still plays, timed by
                    // the elapsed clock instead.
                    if (!m_sound->setFile(m_source)) {
                        qCDebug(lcVideoPlayer) << "sound cannot play:" << m_sound->errorString();
                        m_hasSound = false;
                    }
                }
                // A film without playable sound empties the kept sound player, so the previous
                // film's sound cannot start on play.
                if (!m_hasSound && m_sound)
                    m_sound->setFile(QString());
                emit filmChanged();
                emit frameCountChanged();
                setStatus(Ready);
                // Ready is set first, then frame 0 is asked for so the first picture appears
                // without a play.
                request(0);
            });
    connect(m_worker, &VideoPlayerWorker::openFailed, this,
            [this](quint64 generation, const QString &message) {
                if (generation != m_generation)
                    return;
                setError(message);
                setStatus(Failed);
            });
    connect(m_worker, &VideoPlayerWorker::picture, this,
            [this](quint64 generation, int frame, const QImage &image) {
                if (generation != m_generation)
                    return;
                // The drawing rectangle depends on the picture's size, so it is only worked out
                // again when that size changes.
                const bool resized = image.size() != m_image.size();
                m_image = image;
                if (resized)
                    placePicture();
                update();
                // m_shown can trail m_position while the worker is still decoding, or when it
                // skipped requests that were no longer the latest.
                if (m_shown != frame) {
                    m_shown = frame;
                    emit shownFrameChanged();
                }
            });
    connect(m_worker, &VideoPlayerWorker::pastEnd, this, [this](quint64 generation, int frame) {
        if (generation != m_generation)
            return;
        // An end met at frame 0 means the film has no picture at all.
        if (frame <= 0) {
            stop();
            setError(tr("The film %1 holds no pictures that can be shown.").arg(fileName()));
            return;
        }
        // The container promised more than the film holds (or said nothing): the film ends here.
        if (m_frameCount == 0 || frame < m_frameCount) {
            // For example, a container saying 250 frames that ends at frame 240 leaves frameCount
            // 240 and last frame 239.
            m_frameCount = frame;
            emit frameCountChanged();
        }
        if (m_playing)
            stop();
        // A position left past the new end is pulled back, for example from 245 to 239, so the
        // last real picture shows.
        if (m_position >= m_frameCount)
            request(m_frameCount - 1);
    });
    connect(m_worker, &VideoPlayerWorker::failed, this,
            [this](quint64 generation, const QString &message) {
                if (generation != m_generation)
                    return;
                stop();
                setError(message);
            });

    m_timer.setInterval(TickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VideoPlayer::tick);
}

VideoPlayer::~VideoPlayer()
{
    m_timer.stop();
    m_sound.reset();
    // A picture being made is finished first; the requests still queued are dropped with the
    // worker.
    m_thread.quit();
    m_thread.wait();
}

void VideoPlayer::setAudioOutput(std::unique_ptr<AudioOutput> output)
{
    m_output = std::move(output);
}

QString VideoPlayer::fileName() const
{
    return QFileInfo(m_source).fileName();
}

QString VideoPlayer::rateTextFor(double fps)
{
    // The negated test also catches NaN, so 0, negative, NaN and infinite rates all read as
    // unknown.
    if (!(fps > 0) || !std::isfinite(fps))
        return tr("rate unknown");
    // Whole rates as whole numbers, NTSC's to the thousandth as the industry writes them.
    const QLocale locale;
    // For example 30000/1001 gives "29.970", then "29.97"; 25 gives "25.000", then "25". The
    // locale's own zero digit and decimal point are used so that comma locales trim correctly.
    QString number = locale.toString(fps, 'f', 3);
    const QString point = locale.decimalPoint();
    if (number.contains(point)) {
        while (number.endsWith(locale.zeroDigit()))
            number.chop(locale.zeroDigit().size());
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return tr("%1 fps").arg(number);
}

QString VideoPlayer::rateText() const
{
    return loaded() ? rateTextFor(m_fps) : QString();
}

bool VideoPlayer::openUrl(const QUrl &url)
{
    // The source and the generation are left as they were, so only status and error tell of the
    // refusal.
    if (!url.isLocalFile()) {
        stop();
        setStatus(Failed);
        setError(tr("Only films on this computer can be played: %1").arg(url.toDisplayString()));
        return false;
    }
    return open(url.toLocalFile());
}

bool VideoPlayer::open(const QString &path)
{
    stop();
    // An empty path stops the play but leaves the open film, its status and its error as they are.
    if (path.isEmpty())
        return false;
    // Raising the generation before anything else makes every answer still in flight for the
    // previous film stale.
    ++m_generation;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute != m_source) {
        m_source = absolute;
        emit sourceChanged();
    }
    setError(QString());
    m_fps = 0;
    m_size = QSize();
    m_hasSound = false;
    m_frameCount = 0;
    m_image = QImage();
    m_shown = -1;
    m_position = 0;
    placePicture();
    update();
    emit filmChanged();
    emit frameCountChanged();
    emit shownFrameChanged();
    emit positionChanged();
    setStatus(Loading);
    const quint64 generation = m_generation;
    VideoPlayerWorker *worker = m_worker;
    // The lambda runs queued on the worker's thread because m_worker, which lives there, is its
    // context object.
    QMetaObject::invokeMethod(
        m_worker, [worker, absolute, generation] { worker->open(absolute, generation); },
        Qt::QueuedConnection);
    return true;
}

int VideoPlayer::lastFrame() const
{
    // While the count is unknown there is no upper bound; the worker's pastEnd then finds the real
    // end.
    return m_frameCount > 0 ? m_frameCount - 1 : std::numeric_limits<int>::max();
}

void VideoPlayer::request(int frame)
{
    frame = std::clamp(frame, 0, lastFrame());
    if (frame != m_position) {
        m_position = frame;
        emit positionChanged();
    }
    // The id is stored before the call is queued, so the worker skips any queued show that a later
    // request has overtaken.
    const quint64 id = ++m_requests;
    m_worker->latestRequest.store(id);
    const quint64 generation = m_generation;
    VideoPlayerWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker, frame, generation, id] { worker->show(frame, generation, id); },
        Qt::QueuedConnection);
}

double VideoPlayer::clockSeconds() const
{
    // The sound's position leads only while it is actually playing; otherwise the time is the
    // start offset plus the time since startClock.
    if (m_hasSound && m_sound && m_sound->isPlaying())
        return m_sound->position();
    return m_clockFrom + m_elapsed.nsecsElapsed() / 1e9;
}

void VideoPlayer::startClock(int frame)
{
    const double fps = m_fps > 0 ? m_fps : FallbackFps;
    // For example, starting at frame 50 at 25 fps sets the clock to 2.0 s, and the sound starts
    // from there too.
    m_clockFrom = frame / fps;
    m_elapsed.start();
    if (m_hasSound && m_sound) {
        m_sound->play(m_clockFrom);
        if (m_sound->silent() != m_soundSilent) {
            m_soundSilent = m_sound->silent();
            emit soundSilentChanged();
        }
    }
}

void VideoPlayer::tick()
{
    const double fps = m_fps > 0 ? m_fps : FallbackFps;
    // The small epsilon keeps a product such as 49.9999999 at an exact boundary from flooring to
    // 49; at 2.039 s and 25 fps the frame is 50.
    const int frame = int(std::floor(clockSeconds() * fps + 1e-9));
    // With 250 frames at 25 fps this stops once the clock reaches 10.0 s.
    if (m_frameCount > 0 && frame >= m_frameCount) {
        // The last picture has had its time on screen.
        stop();
        if (m_position != m_frameCount - 1)
            request(m_frameCount - 1);
        return;
    }
    // Asking only when the frame changes keeps the 5 ms ticks from asking for the same picture
    // about eight times per 40 ms frame.
    if (frame != m_position)
        request(frame);
}

void VideoPlayer::play()
{
    if (!loaded() || m_playing)
        return;
    int from = m_position;
    if (m_frameCount > 0 && from >= m_frameCount - 1)
        from = 0; // played to the end: again from the start
    if (from != m_position)
        request(from);
    startClock(from);
    m_timer.start();
    setPlaying(true);
}

void VideoPlayer::stop()
{
    m_timer.stop();
    if (m_sound)
        m_sound->stop();
    setPlaying(false);
}

void VideoPlayer::togglePlay()
{
    if (m_playing)
        stop();
    else
        play();
}

void VideoPlayer::stepForward()
{
    stop();
    if (loaded() && m_position < lastFrame())
        request(m_position + 1);
}

void VideoPlayer::stepBack()
{
    stop();
    if (loaded() && m_position > 0)
        request(m_position - 1);
}

void VideoPlayer::seek(int frame)
{
    if (!loaded())
        return;
    frame = std::clamp(frame, 0, lastFrame());
    // During a play the clock and the sound restart at the new frame, so the next ticks count on
    // from there.
    if (m_playing)
        startClock(frame);
    request(frame);
}

void VideoPlayer::toStart()
{
    seek(0);
}

void VideoPlayer::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
    emit filmChanged(); // the rate text shows only for a film that is open
}

void VideoPlayer::setError(const QString &message)
{
    if (m_error == message)
        return;
    m_error = message;
    emit errorStringChanged();
}

void VideoPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void VideoPlayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The rectangle depends on the item's size, so a move alone leaves it as it is.
    if (newGeometry.size() != oldGeometry.size())
        placePicture();
}

void VideoPlayer::placePicture()
{
    QRectF target;
    if (!m_image.isNull() && width() > 0 && height() > 0) {
        // For example, a 1920x1080 picture in an 800x600 item becomes 800x450, placed at y 75.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    }
    if (target != m_target) {
        m_target = target;
        emit pictureRectChanged();
    }
}

void VideoPlayer::paint(QPainter *painter)
{
    // Nothing is drawn before the first picture arrives or while the item has no size.
    if (m_image.isNull() || m_target.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(m_target, m_image);
}
