#pragma once
#include "capture/shotprocessor.h"

#include <QThreadPool>
#include <QVariant>

#include <opencv2/core/mat.hpp>

#include <functional>

// Takes shots off the camera thread, so the live view and the next press never wait for a
// picture to be written. Each shot runs on two workers:
// - the thumbnail worker makes the shot's thumbnail straight from the camera frame and writes
//   it (a few milliseconds), then reports ShotShown: from then on the frame can be shown;
// - the picture worker, once the shot's thumbnail is done, converts, crops, greys and turns the
//   whole frame and writes it (the part that takes time), then reports ShotSaved or ShotFailed.
// Each worker takes shots in the order given, and for every shot ShotShown is reported before
// its ShotSaved or ShotFailed; every shot given ends with exactly one of those two, after which
// `ended` runs. A shot whose frame cannot be used is not shown and fails.
//
// Threads: take(), takeJpeg() and waitForDone() may be called from any thread; reports are made on
// the workers. The picture worker runs below normal priority, so on a busy machine it takes the
// time the live loop leaves. The source frame is held (read-only) until the shot's picture is
// written.
class ShotWriter
{
public:
    using Report = ShotProcessor::Report;

    explicit ShotWriter(Report report);
    ~ShotWriter();
    ShotWriter(const ShotWriter &) = delete;
    ShotWriter &operator=(const ShotWriter &) = delete;

    // `frame` is a grey, BGR or BGRA camera frame of 8 bits per channel that nobody writes to
    // any more; `arrival` is when it was read (milliseconds since the epoch).
    void take(const cv::Mat &frame, const ShotRequest &request, double thumbScale, qint64 arrival,
              std::function<void()> ended);
    // A stills camera's picture as the camera made it (JPEG), decoded on the workers: the
    // thumbnail from a small decode (so the frame is shown long before the whole picture is
    // decoded), the picture from a whole one. A JPEG shot that neither crops, greys nor turns
    // the picture is written as the camera's bytes, not encoded again.
    void takeJpeg(const QByteArray &jpeg, const ShotRequest &request, double thumbScale,
                  qint64 arrival, std::function<void()> ended);

    // True when the shot's picture is the `frame`-sized picture unchanged and its file a JPEG,
    // so the camera's JPEG may be written as it is.
    static bool keepsEncoded(const ShotRequest &request, QSize frame);

    // Waits until every shot given has ended.
    void waitForDone();

    // The camera frame as an RGB picture (null on failure).
    static QImage toRgb(const cv::Mat &frame);

private:
    // The shot's two tasks: `thumbnail` (null: the shot is not shown) and `picture` (writes it;
    // false with the reason).
    void run(std::function<QImage()> thumbnail, std::function<bool(QString *)> picture,
             const ShotRequest &request, qint64 arrival, std::function<void()> ended);

    Report m_report;
    QThreadPool m_thumbnails;
    QThreadPool m_pictures;
};
