/*
 * Decides how much of a picture the export keeps, where that rectangle sits, and whether it cuts
 * anything off.
 */
#include "imaging/exportframing.h"

#include "core/ov.h"

namespace ExportFraming
{

QSize keptSize(int policy, QSize cropArea)
{
    const bool cropping =
        policy == Ov::ExportPolicyCropped || policy == Ov::ExportPolicyCroppedAndResized;
    return cropping && !cropArea.isEmpty() ? cropArea : QSize();
}

QRect keptRect(QSize picture, QSize kept)
{
    if (kept.isEmpty())
        return QRect(QPoint(0, 0), picture);
    // The export puts the picture at ((kw - pw) / 2, (kh - ph) / 2) on its canvas.
    const int left = (kept.width() - picture.width()) / 2;
    const int top = (kept.height() - picture.height()) / 2;
    return QRect(-left, -top, kept.width(), kept.height());
}

bool cuts(QSize picture, QSize kept)
{
    return !kept.isEmpty() && !picture.isEmpty() &&
           (kept.width() < picture.width() || kept.height() < picture.height());
}

} // namespace ExportFraming
