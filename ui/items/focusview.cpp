#include "ui/items/focusview.h"

#include <algorithm>
#include <cmath>

double FocusView::nativeZoom(QSizeF view, QSizeF picture)
{
    if (view.width() <= 0 || view.height() <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return 1.0;
    return std::max({1.0, (picture.width() + 0.5) / view.width(),
                     (picture.height() + 0.5) / view.height()});
}

namespace
{

// One axis: the picture point's fraction under the anchor, placed under the anchor again.
double originOnAxis(double view, double fitStart, double fitLength, double anchor, double content,
                    double picture, double magnification)
{
    const double fraction =
        fitLength > 0 ? std::clamp((anchor - fitStart) / fitLength, 0.0, 1.0) : 0.5;
    const double shown = picture * magnification;
    // The picture is centred in the unmagnified content on a whole pixel, then magnified.
    const double pictureStart = std::round((content / magnification - picture) / 2) * magnification;
    const double origin = pictureStart + fraction * shown - anchor;
    // Whole pixels: a fractional scroll would spread each camera pixel over two screen pixels.
    return std::clamp(std::round(origin), 0.0, std::max(0.0, std::floor(content - view)));
}

} // namespace

QPointF FocusView::contentOrigin(QSizeF view, QRectF fitPicture, QPointF anchor, QSizeF content,
                                 QSizeF picture, double magnification)
{
    const double m = magnification > 0 ? magnification : 1.0;
    return {originOnAxis(view.width(), fitPicture.x(), fitPicture.width(), anchor.x(),
                         content.width(), picture.width(), m),
            originOnAxis(view.height(), fitPicture.y(), fitPicture.height(), anchor.y(),
                         content.height(), picture.height(), m)};
}

int FocusView::magnificationFor(int modifiers)
{
    return (modifiers & Qt::ShiftModifier) ? 2 : 1;
}
