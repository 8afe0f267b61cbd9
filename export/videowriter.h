#pragma once
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

#include "export/videoformat.h"

// Writes a film as one video file through FFmpeg's libraries: MP4 (H.264), WebM (VP9),
// MOV (ProRes 422) or GIF, one of VideoFormat's presets.
//
// Frames arrive one at a time with their hold: a frame held for N frames lasts N frame periods,
// told to the container by its timestamps, not by repeating the picture. Timestamps count
// periods of the exact rate (VideoFormat::Rate), so a film of P periods lasts P / rate to the
// container's time base, whatever its holds.
//
// The file is written whole or not at all: the container goes to a temporary file beside the
// target (OutputFile), renamed over the target by finish(); abort(), a failure or the writer's
// destruction leave an earlier file of that name as it was. Failures are told in words
// (errorString): an encoder this system's libraries lack, a folder that cannot be written,
// a full disk.
//
// A sound stream can join the video (Options::audio): AAC in MP4 and MOV, Opus in WebM, none in
// GIF. Its samples arrive in order through addAudio(), interleaved floats at audioRate() with
// audioChannels() channels; the writer cuts them into the encoder's frames and the muxer
// interleaves the two streams by time. The sound lasts exactly as long as the video: samples
// beyond the video's end are dropped, and a sound that ends early is filled with silence.
// GIF counts time in hundredths of a second: frames that start in the same hundredth (above 100
// frames a second) are merged, the later one shown, so every rate the timeline takes exports.
// Its palette is made in a first pass (addPaletteFrame(), endPalettePass()) that streams the
// frames for their colours only, so the second pass, addFrame(), streams them again and memory
// does not grow with the film. A caller that skips the first pass gets the palette made from
// the frames it adds, which are then all held until finish(): for a handful of frames only.
//
// Sound samples that are not numbers (NaN, infinite) are cleaned to silence and counted
// (samplesCleaned()); an encoder that refuses its input is reported as the encoder's refusal,
// in the libraries' words, not as a failure to write the file.
//
// Used on one thread (the export job's).
class VideoWriter
{
    Q_DECLARE_TR_FUNCTIONS(VideoWriter)

public:
    struct Options {
        VideoFormat::Codec codec = VideoFormat::H264;
        QSize size; // of the frames; 4:2:0 and 4:2:2 formats drop an odd last row/column
        VideoFormat::Rate rate;
        int quality = -1; // the preset's scale (VideoFormat); out of range: the default
        QString speed = QStringLiteral("medium"); // H.264's speed preset
        int loopCount = 0;                        // GIF: 0 plays forever, -1 once, N: N more times
        // The encoder's own threads (H.264's and ProRes's; VP9 and GIF encode on the calling
        // thread) run below normal priority (nice 10): they keep every core busy, and at equal
        // priority the window waited for a core in the middle of its turns. The thread calling
        // addFrame() keeps its priority, so the export still moves on a machine that is busy
        // elsewhere.
        bool yieldToInterface = false;
        // Bytes the encoder's frames may take (memoryNeeded()); 0: the encoder's own look-ahead.
        qint64 memoryBudget = 0;
        struct Audio {
            int sampleRate = 0; // 0: no sound stream; a rate the encoder lacks: the nearest it has
            int channels = 2;   // 1 or 2
        } audio;
    };

    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    // Sets up the encoder and the temporary output for `target`.
    bool open(const QString &target, const Options &options);
    // Whether the format makes a palette in a first pass over the frames (GIF).
    bool wantsPalettePass() const;
    // The first pass: counts the colours of the next distinct frame.
    bool addPaletteFrame(const QImage &image);
    // Ends the first pass: the palette is made and the frames can follow with addFrame().
    bool endPalettePass();
    // Encodes `image` to last `hold` frame periods (at least 1).
    bool addFrame(const QImage &image, int hold = 1);
    // Adds `frames` sample frames of sound (frames * audioChannels() floats, -1 .. 1), following
    // those added before. Without a sound stream they are ignored.
    bool addAudio(const float *interleaved, qint64 frames);
    // Drains the encoders, closes the container and puts the file in place.
    bool finish();
    // Drops the output; the target stays as it was.
    void abort();

    bool isOpen() const;
    QString errorString() const { return m_error; }
    bool diskFull() const { return m_diskFull; }
    // The size frames are encoded at (even sides where the format needs them).
    QSize encodedSize() const { return m_encodedSize; }
    qint64 framesWritten() const { return m_frames; }
    qint64 periodsWritten() const { return m_periods; }
    bool hasAudio() const;
    int audioRate() const;     // 0 without a sound stream
    int audioChannels() const; // 0 without a sound stream
    // Sample frames from the film's start to the end of frame period `periods`: how much sound
    // goes with the video so far.
    qint64 audioFramesFor(qint64 periods) const;
    qint64 audioFramesWritten() const; // encoded so far
    // Sound samples that were not numbers and went in as silence.
    qint64 samplesCleaned() const { return m_samplesCleaned; }

    // Whether this system's libraries have the format's encoder; `why` says which is missing.
    static bool encoderAvailable(VideoFormat::Codec codec, QString *why = nullptr);
    // Whether the format carries sound and this system has its encoder.
    static bool audioEncoderAvailable(VideoFormat::Codec codec, QString *why = nullptr);
    // The size a frame of `size` is encoded at in `codec`.
    static QSize encodedSize(VideoFormat::Codec codec, QSize size);
    // What the writer and its encoder hold of frames of `size` at once, in bytes; the
    // look-ahead of H.264 and VP9 shrinks for large frames so that `budget` bytes suffice
    // where they can (`lookAhead`: the frames chosen, -1 where the format has none).
    static qint64 memoryNeeded(VideoFormat::Codec codec, QSize size, qint64 budget,
                               int *lookAhead = nullptr);

private:
    struct Output;
    bool fail(const QString &text);
    bool failAv(const QString &what, int err);
    // A failure while encoding: the encoder's refusal in its words, or a write failure.
    bool failEncode(int err);
    bool sendPending(qint64 endCentis);

    std::unique_ptr<Output> m_out;
    QString m_target;
    QString m_error;
    bool m_diskFull = false;
    QSize m_encodedSize;
    qint64 m_frames = 0;
    qint64 m_periods = 0;
    qint64 m_samplesCleaned = 0;
};
