#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <opencv2/core/mat.hpp>

#include <functional>

// The parameters of one shot, as the interface asks for it. The picture's format is the suffix
// of `fullPath`.
struct ShotRequest {
    QString fullPath;
    QString tumbPath;
    int frameWidth = 0;
    int frameHeight = 0;
    bool crop = false;
    bool grayscale = false;
    bool rotate = false;
    // Pictures averaged into the shot (1: the next picture as it is); stills cameras take one.
    int average = 1;
};

// Turns a camera picture into the saved shot and its thumbnail: crop, grey, turn, write. It is
// pure work on its arguments, so it runs on any thread; results and progress go out through the
// callback as (WebCamEvent kind, payload) pairs.
//
// A shot is made in two parts that may run on different threads: the thumbnail straight from the
// camera frame (small, so the frame can be shown at once), and the picture itself (prepare, then
// writePicture), which takes the time. process() runs both in one go.
class ShotProcessor
{
public:
    using Report = std::function<void(int kind, const QVariant &payload)>;

    // Runs every step and reports progress; returns true when picture and thumbnail are written
    // (the ShotSaved or ShotFailed report, with shotPayload() as its payload, is sent either way).
    static bool process(const QImage &picture, const ShotRequest &request, double thumbScale,
                        const Report &report);

    // The payload of the events about one shot: the request itself ("fullPath", "tumbPath",
    // "frameWidth", "frameHeight", "crop", "grayscale", "rotate"), so whoever receives an event
    // knows the shot without looking anything up, and "arrival" (when the camera frame it comes
    // from was read, milliseconds since the epoch; -1 when unknown).
    static QVariantMap shotPayload(const ShotRequest &request, qint64 arrival = -1);

    // Crop, grey and turn, with progress: the picture as it is saved. A null picture stays null.
    static QImage prepare(const QImage &picture, const ShotRequest &request, const Report &report);
    // Writes a prepared picture to the request's full path by its suffix, with the progress of
    // that step; sends no final report. An unknown suffix fails with "Error saving file...".
    static bool writePicture(const QImage &prepared, const ShotRequest &request,
                             const Report &report, QString *error);

    // The thumbnail box (90 x 60 times the interface scale).
    static QSize thumbnailBox(double thumbScale);
    // The thumbnail of a shot taken from a camera frame (grey, BGR or BGRA, 8 bits per channel):
    // the crop's area scaled by nearest pixels into the box, then greyed and turned. Grey works
    // pixel by pixel and the turn only moves pixels, so this is the thumbnail of the saved
    // picture, made without converting the whole frame. Null when the frame cannot be used.
    static QImage thumbnailOfFrame(const cv::Mat &frame, const ShotRequest &request,
                                   double thumbScale);
    // Thumbnails are JPEG quality 67, written without the cost of a durable write (they can be
    // made again from the picture).
    static bool writeThumbnail(const QImage &thumb, const QString &path, QString *error);

    // The centred crop rectangle; sides below 1 or larger than the picture take the picture's.
    static QRect cropRect(const QSize &picture, int frameWidth, int frameHeight);

    // Perceptual grey through linear light (sRGB rules, Rec. 709 weights), opaque result. Uses
    // lookup tables: the result is identical to evaluating the sRGB curves per pixel.
    static QImage toLinearGrey(const QImage &picture);

    // The same grey for one pixel, evaluated directly (reference for the tables).
    static int linearGreyReference(int r, int g, int b);

    // The picture fitted into `box` (aspect ratio kept) by nearest pixels.
    static QImage thumbnail(const QImage &picture, const QSize &box);

    // Whether savePicture() can write to this path (by its suffix).
    static bool writableFormat(const QString &path);
    // Writes by the path's suffix (jpg/jpeg: JPEG 100, png: fast lossless PNG). Other suffixes
    // fail. Either way the write is atomic: a whole picture or no change to the file.
    static bool savePicture(const QImage &picture, const QString &path, QString *error);
};
