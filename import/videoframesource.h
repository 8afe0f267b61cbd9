#pragma once
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Reads the pictures of a video file through FFmpeg's libraries, as a player shows them in time:
// pictureAt(t) is the picture on screen at t seconds from the film's first picture. Times asked
// for must not go back (the film is decoded once, front to back), which is all an extraction at
// a fixed rate needs and what keeps a long film's memory flat.
// A film that asks to be shown turned (a phone held upright) comes out turned, in quarter turns.
//
// Hostile files: only local files are opened, through the containers a video comes in (no
// playlists, concatenation lists or picture sequences that would make the library open other
// files); pictures larger than MaxSide or MaxPixels, and films past MaxSeconds, are refused
// before anything is decoded; every library call is checked, and a run of packets that will not
// decode ends the film where it breaks. Failures are told in words (errorString).
//
// Used on one thread at a time.
class VideoFrameSource
{
    Q_DECLARE_TR_FUNCTIONS(VideoFrameSource)

public:
    static constexpr int MaxSide = 8192;
    static constexpr qint64 MaxPixels = 36LL * 1000 * 1000;
    static constexpr double MaxSeconds = 4 * 3600.0;

    struct Info {
        QSize size;           // of the pictures handed out (turned as the film asks)
        double seconds = 0;   // the container's length; 0 when it does not say
        double frameRate = 0; // the stream's average rate; 0 when unknown
        qint64 frames = 0;    // pictures in the stream as the container counts them; 0 when unsaid
        QString codec;
    };

    VideoFrameSource();
    ~VideoFrameSource();
    VideoFrameSource(const VideoFrameSource &) = delete;
    VideoFrameSource &operator=(const VideoFrameSource &) = delete;

    bool open(const QString &path);
    void close();
    bool isOpen() const;
    Info info() const;

    enum class Result { Picture, End, Failed };
    // The picture shown at `seconds` (from the first picture's time): the last one whose time is
    // not after it. End once `seconds` lies past the last picture's display time; Failed with
    // errorString() when the file cannot be read any further.
    Result pictureAt(double seconds, QImage *out);
    // Goes back (or far ahead) for a player: the next pictureAt() may ask for any time from
    // `seconds` on. Lands on the key picture before it (or, where the file cannot seek, reads
    // again from the start); false with errorString() when the file cannot be read again.
    bool seek(double seconds);

    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
