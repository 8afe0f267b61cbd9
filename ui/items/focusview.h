#pragma once
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The geometry of the focus check: the live picture shown at one camera pixel per screen pixel
// (or two), around the point the animator looks at. Published to the documents as the singleton
// `FocusView` (import "FocusView 1.0"); the picture area applies what it returns.
//
// The live picture is fitted by the camera thread into the zoomable area without ever being
// enlarged, so the area is zoomed until the picture fits whole at its own size, and any further
// magnification is a scale of the area's content drawn without smoothing.
class FocusView : public QObject
{
    Q_OBJECT
public:
    explicit FocusView(QObject *parent = nullptr) : QObject(parent) {}

    // The zoom of an area of `view` at which a picture of `picture` is no longer shrunk to fit:
    // at least 1, and half a pixel over so that rounding the area to whole pixels still holds
    // the picture. 1 when either size is empty.
    Q_INVOKABLE static double nativeZoom(QSizeF view, QSizeF picture);

    // Where the zoomed content scrolls to (the flick box's contentX, contentY) so that the
    // picture point under `anchor` in the fit view stays under it at `magnification` camera
    // pixels per screen pixel. `fitPicture` is the picture's place in the view before, `content`
    // the magnified content's size (the picture lies centred in it) and `picture` the camera's
    // picture size. An anchor off the picture takes the picture's nearest edge; the result is
    // held within the content, so the view never shows past its ends.
    Q_INVOKABLE static QPointF contentOrigin(QSizeF view, QRectF fitPicture, QPointF anchor,
                                             QSizeF content, QSizeF picture,
                                             double magnification);

    // The magnification a held focus key asks for: 2 with Shift, else 1.
    Q_INVOKABLE static int magnificationFor(int modifiers);
};
