#pragma once
#include <opencv2/core/mat.hpp>

// Averages a run of camera pictures into one, to lower sensor noise in a still scene.
//
// Pictures are summed per channel into 16-bit sums (16 pictures of 8 bits fit in 12 bits), and
// the mean is rounded once, at the end: rounding each step would add its own error and bias the
// result towards one side. Pure arithmetic on its own state: any single thread may use it.
//
// Contract: add() takes 8-bit pictures of 1, 3 or 4 channels. The first picture of a run sets
// its size and channels; a picture of another shape starts the run again from itself (a camera
// that changed its size midway gives a mean of pictures that belong together). result() gives
// the rounded mean of the pictures added since the last start, or an empty picture when none.
class PictureAverager
{
public:
    // The most pictures one run takes; the sums would overflow 16 bits past 257.
    static constexpr int kMaxPictures = 16;

    // Starts a run of `count` pictures (bounded to 1..kMaxPictures).
    void start(int count);
    // Adds a picture; false when it cannot be used (empty, not 8 bits, or an odd channel count),
    // and then nothing changed.
    bool add(const cv::Mat &picture);
    int wanted() const { return m_wanted; }
    int added() const { return m_added; }
    bool complete() const { return m_added >= m_wanted; }
    // The rounded mean, 8 bits, the shape of the pictures added.
    cv::Mat result() const;
    // The counts a user can choose.
    static bool isChoice(int count);

private:
    cv::Mat m_sum; // CV_16UC(n)
    int m_wanted = 1;
    int m_added = 0;
};
