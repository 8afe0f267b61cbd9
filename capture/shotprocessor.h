#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

// The parameters of one shot, as the interface asks for it.
struct ShotRequest {
    QString frameExt;
    QString fullPath;
    QString tumbPath;
    int frameWidth = 0;
    int frameHeight = 0;
    bool crop = false;
    bool grayscale = false;
    bool rotate = false;
};

// Turns a camera picture into the saved shot and its thumbnail: crop, grey, turn, write. It is
// pure work on its arguments, so it runs on any thread; results and progress go out through the
// callback as (WebCamEvent kind, payload) pairs.
class ShotProcessor
{
public:
    using Report = std::function<void(int kind, const QVariant &payload)>;

    // Runs every step and reports progress; returns true when picture and thumbnail are written
    // (the ShotSaved or ShotFailed report is sent either way).
    static bool process(const QImage &picture, const ShotRequest &request, double thumbScale,
                        const Report &report);

    // The centred crop rectangle; sides below 1 or larger than the picture take the picture's.
    static QRect cropRect(const QSize &picture, int frameWidth, int frameHeight);

    // Perceptual grey through linear light (sRGB rules, Rec. 709 weights), opaque result. Uses
    // lookup tables: the result is identical to evaluating the sRGB curves per pixel.
    static QImage toLinearGrey(const QImage &picture);

    // The same grey for one pixel, evaluated directly (reference for the tables).
    static int linearGreyReference(int r, int g, int b);

    // The picture fitted into `box` (aspect ratio kept) by nearest pixels.
    static QImage thumbnail(const QImage &picture, const QSize &box);

    // Writes by the path's suffix (jpg/jpeg: JPEG 100, png: PNG). Other suffixes fail.
    static bool savePicture(const QImage &picture, const QString &path, QString *error);
};
