#pragma once
#include <QImage>
#include <QSize>

// Smooth resizing for the frame pipelines: area averaging when shrinking to half or less,
// bilinear otherwise (pictures decoded at a DCT scale are always within a factor of two of the
// size wanted, where bilinear is as good and many times faster). Works on 24-bit and 32-bit
// pixels; other formats are converted first, pictures with alpha to premultiplied so edges do
// not darken. Safe on any thread.
QImage scalePicture(const QImage &image, QSize size);
