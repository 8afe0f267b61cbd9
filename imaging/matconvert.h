#pragma once
#include <QImage>

#include <opencv2/core.hpp>

// Conversions between the picture type of the interface and OpenCV matrices, for the filters.
// Both copy: the result never shares memory with the argument, so either side may be changed or
// handed to another thread afterwards.

// Any picture as a three-channel 8-bit matrix in blue, green, red order; alpha is dropped.
// A null picture gives an empty matrix.
cv::Mat qImageToMat(const QImage &image);

// Four channels become 32-bit ARGB, three channels 24-bit RGB (the matrix is blue, green, red),
// one channel an indexed picture with a grey colour table. Other matrix types give a null image.
QImage matToQImage(const cv::Mat &mat);
