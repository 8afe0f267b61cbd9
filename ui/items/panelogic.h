#pragma once
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

// The arithmetic and text assembly behind the timing tab's controls and the render pane, kept
// out of the documents so it can be tested without a window. Published to the documents as the
// singleton `PaneLogic` (import "PaneLogic 1.0").
//
// Numbers are always in the C form ("12.5", "1280x720"): rates and sizes are read by the
// program, not by people of one locale. Words are translated by the documents and handed in.
class PaneLogic : public QObject
{
    Q_OBJECT
public:
    explicit PaneLogic(QObject *parent = nullptr) : QObject(parent) {}

    // "JPG", "PNG", "TIFF", "WEBP", "BMP" for an Ov::ExportPicFormats value; empty otherwise.
    Q_INVOKABLE static QString formatName(int exportPicFormat);

    // "<w>x<h>, <policy word>" followed by ", <suffix>" for each non-empty suffix.
    Q_INVOKABLE static QString settingsText(int width, int height, const QString &policyWord,
                                            const QStringList &suffixes);

    // A typed frame rate: digits with an optional "." and at most `decimals` digits after it,
    // within min .. max. Anything else (exponents, signs, commas, blanks inside) gives -1.
    Q_INVOKABLE static double parseRate(const QString &text, double min, double max,
                                        int decimals = 2);
    // A rate as the field shows it: C form, `decimals` decimals.
    Q_INVOKABLE static QString rateText(double rate, int decimals = 2);

    // A range field shows index + startIndex. A typed shown value is held within the shown
    // limits (lowIndex .. highIndex, each + startIndex) and returned as an index.
    Q_INVOKABLE static int shownToIndex(int shown, int lowIndex, int highIndex, int startIndex);

    // First index of a range of the last `frames` frames of `count` (frames rounded: rates are
    // real, "Last Second" at 12.5 fps holds 13 frames).
    Q_INVOKABLE static int lastFramesStart(int count, double frames);

    // Forward ↔ Backward; anything else becomes Forward.
    Q_INVOKABLE static int nextDirection(int direction);

    // A stored preview fraction, held within 0.1 .. 1.0; unreadable or missing text gives 0.8.
    Q_INVOKABLE static double previewFraction(const QVariant &stored);

    // A fraction measured from the preview's size in its area: held within 0 .. 1, 0.8 when the
    // area has no size.
    Q_INVOKABLE static double measuredFraction(double size, double area);

    // The crop area an export of `policy` cuts every picture to (the timing preview shows that
    // part); an empty size when the policy keeps the whole picture.
    Q_INVOKABLE static QSize exportCrop(int policy, int cropWidth, int cropHeight);

    // The part of a picture of pictureWidth x pictureHeight an export of `policy` keeps, in the
    // picture's pixels, when it leaves part of the picture out (the mark over the live view);
    // an empty rectangle when the export keeps the whole picture.
    Q_INVOKABLE static QRect exportCropMark(int policy, int cropWidth, int cropHeight,
                                            int pictureWidth, int pictureHeight);

    // The part of a live picture of pictureWidth x pictureHeight that a frame shows once the
    // export of `policy` has framed it (the whole picture when nothing is cut): the guide paths
    // live in that rectangle on the capture tab, as they live in the timing preview on the other.
    // Milliseconds as "HH:MM:SS.mmm" (hours past 99 widen the field; negative or not finite
    // reads as zero).
    Q_INVOKABLE static QString clockText(double ms);
    // Where frame `index` starts on the timeline at `fps`, in milliseconds: the time the sound
    // track is heard at while that frame shows.
    Q_INVOKABLE static double frameTimeMs(int index, double fps);

    Q_INVOKABLE static QRect framedArea(int policy, int cropWidth, int cropHeight, int pictureWidth,
                                        int pictureHeight);
};
