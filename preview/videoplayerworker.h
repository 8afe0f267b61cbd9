#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <limits>
#include <memory>

class VideoFrameSource;

// The video player's decoding side. Lives on the player's own thread and owns the film there;
// requests come in by queued call, answers go out by signal (queued to the player). Every answer
// carries the generation of the film it belongs to, so answers about a film the player has left
// are dropped there.
//
// Picture requests are coalesced: the player counts every request in `latestRequest` before it
// queues it, and a request that is no longer the latest when its turn comes is skipped, so a
// slider dragged faster than the film decodes never builds a queue.
class VideoPlayerWorker : public QObject
{
    Q_OBJECT
public:
    struct FilmInfo {
        QSize size;
        double frameRate = 0; // 0: the film does not say
        int frames = 0;       // 0: the film does not say
        bool hasSound = false;
    };

    explicit VideoPlayerWorker(QObject *parent = nullptr);
    ~VideoPlayerWorker() override;

    // Frame N is the picture on screen in the middle of its slot at this rate.
    static double timeOfFrame(int frame, double fps);
    // The frames a film holds: the container's count, else its length at its rate.
    static int frameCountFor(qint64 containerFrames, double seconds, double fps);

    std::atomic<quint64> latestRequest{0};

    // Queued calls from the player.
    void open(const QString &path, quint64 generation);
    void show(int frame, quint64 generation, quint64 request);

signals:
    void opened(quint64 generation, const VideoPlayerWorker::FilmInfo &info);
    void openFailed(quint64 generation, const QString &message);
    void picture(quint64 generation, int frame, const QImage &image);
    // Frame `frame` lies past the film's last picture.
    void pastEnd(quint64 generation, int frame);
    void failed(quint64 generation, const QString &message);

private:
    std::unique_ptr<VideoFrameSource> m_source;
    quint64 m_generation = 0;
    double m_fps = 25;
    // Where the source stands: the frame last read, -1 at the start of the film, Lost where only
    // a seek can tell (past the end, after a failure).
    static constexpr int Lost = std::numeric_limits<int>::max();
    int m_at = -1;
    QImage m_last; // the picture of m_at
};

Q_DECLARE_METATYPE(VideoPlayerWorker::FilmInfo)
