#pragma once
#include <QImage>
#include <QSize>

// Smooth resizing for the frame pipelines: area averaging when shrinking, bilinear when
// enlarging, over 32-bit pixels (pictures of other formats are converted first; pictures with
// alpha are scaled premultiplied so edges do not darken). Safe on any thread.
QImage scalePicture(const QImage &image, QSize size);
