#include "preview/videoplayerworker.h"

#include "import/videoframesource.h"
#include "sound/sounddecoder.h"

#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcVideoPlayer, "zv.preview.videoplayer")

namespace
{
// The rate a film that does not say its own is played at.
constexpr double FallbackFps = 25;
// A jump forward longer than this is sought rather than decoded through (films put a key
// picture every few seconds at most).
constexpr double SeekAheadSeconds = 2;
} // namespace

VideoPlayerWorker::VideoPlayerWorker(QObject *parent)
    : QObject(parent), m_source(std::make_unique<VideoFrameSource>())
{
}

VideoPlayerWorker::~VideoPlayerWorker() = default;

double VideoPlayerWorker::timeOfFrame(int frame, double fps)
{
    // The middle of the slot: time stamps rounded to their time base (29.97 in milliseconds)
    // still fall into the frame they belong to.
    return (std::max(0, frame) + 0.5) / (fps > 0 ? fps : FallbackFps);
}

int VideoPlayerWorker::frameCountFor(qint64 containerFrames, double seconds, double fps)
{
    if (containerFrames > 0)
        return int(std::min<qint64>(containerFrames, std::numeric_limits<int>::max()));
    if (seconds > 0 && std::isfinite(seconds))
        return std::max(1, int(std::lround(seconds * (fps > 0 ? fps : FallbackFps))));
    return 0;
}

void VideoPlayerWorker::open(const QString &path, quint64 generation)
{
    m_generation = generation;
    m_at = -1;
    m_last = QImage();
    m_fps = FallbackFps;
    if (!m_source->open(path)) {
        emit openFailed(generation, m_source->errorString());
        return;
    }
    const VideoFrameSource::Info in = m_source->info();
    FilmInfo info;
    info.size = in.size;
    info.frameRate = in.frameRate;
    info.frames = frameCountFor(in.frames, in.seconds, in.frameRate);
    m_fps = in.frameRate > 0 ? in.frameRate : FallbackFps;
    // Whether the film's sound can be played: the same reader the player's sound will use.
    SoundDecoder sound;
    info.hasSound = sound.open(path);
    if (!info.hasSound)
        qCDebug(lcVideoPlayer) << "film without playable sound:" << sound.errorString();
    emit opened(generation, info);
}

void VideoPlayerWorker::show(int frame, quint64 generation, quint64 request)
{
    if (request != latestRequest.load() || generation != m_generation || !m_source->isOpen())
        return;
    frame = std::max(0, frame);
    const double t = timeOfFrame(frame, m_fps);
    if (frame == m_at) {
        emit picture(generation, frame, m_last);
        return;
    }
    if (frame < m_at || frame - m_at > SeekAheadSeconds * m_fps) {
        if (!m_source->seek(t)) {
            m_at = Lost;
            emit failed(generation, m_source->errorString());
            return;
        }
    }
    QImage image;
    switch (m_source->pictureAt(t, &image)) {
    case VideoFrameSource::Result::Picture:
        m_at = frame;
        m_last = image;
        emit picture(generation, frame, image);
        break;
    case VideoFrameSource::Result::End:
        m_at = Lost; // the source stands past the end: the next picture is sought
        emit pastEnd(generation, frame);
        break;
    case VideoFrameSource::Result::Failed:
        m_at = Lost;
        emit failed(generation, m_source->errorString());
        break;
    }
}
