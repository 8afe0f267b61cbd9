#pragma once
#include <QRect>
#include <QSize>

// Which part of a frame picture an export keeps, for everything that must show it as the export
// will write it: the export's own canvas, the timing preview and the crop mark over the live
// picture. One rule for all of them, so what is seen is what is exported.
//
// The cropping policies (Ov::ExportPolicyCropped, Ov::ExportPolicyCroppedAndResized) keep a
// crop-area-sized rectangle centred on the picture; where the crop area is larger than the
// picture the export pads, so the rectangle reaches past the picture. The fitting policies
// keep the whole picture. Pure functions.
namespace ExportFraming
{

// The crop-area size an export of `policy` cuts every picture to; an empty size when the policy
// keeps the whole picture (or the crop area has no size).
QSize keptSize(int policy, QSize cropArea);

// The kept rectangle on a picture of `picture` size, in its pixels: `kept` centred as the export
// places the picture on its canvas (integer halves truncated toward zero, so a larger picture
// loses as much on each side). The whole picture when `kept` is empty.
QRect keptRect(QSize picture, QSize kept);

// True when the kept rectangle leaves part of the picture out.
bool cuts(QSize picture, QSize kept);

} // namespace ExportFraming
