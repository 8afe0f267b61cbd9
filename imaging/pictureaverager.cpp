/*
 * Sums 8-bit pictures into a 16-bit matrix and divides only once, in result(). start() sets the
 * wanted count and drops the sum. add() accumulates pictures and counts them. complete() compares
 * that count with the wanted one, and add() itself does not stop at it.
 */
#include "imaging/pictureaverager.h"

#include <QLoggingCategory>

#include <opencv2/core.hpp>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAverager, "zv.imaging.average")

void PictureAverager::start(int count)
{
    // start(0) gives a run of one picture, and start(20) a run of sixteen.
    m_wanted = std::clamp(count, 1, kMaxPictures);
    m_added = 0;
    m_sum.release();
}

bool PictureAverager::isChoice(int count)
{
    return count == 1 || count == 2 || count == 4 || count == 8 || count == 16;
}

bool PictureAverager::add(const cv::Mat &picture)
{
    if (picture.empty() || picture.depth() != CV_8U)
        return false;
    const int channels = picture.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return false;
    try {
        if (m_sum.empty() || m_sum.size() != picture.size() || m_sum.channels() != channels) {
            // A change of size or channel count restarts the sum from this picture.
            picture.convertTo(m_sum, CV_16U);
            m_added = 1;
            return true;
        }
        cv::add(m_sum, picture, m_sum, cv::noArray(), CV_16U);
    } catch (const cv::Exception &e) {
        qCWarning(lcAverager) << "adding a picture failed:" << e.what();
        return false;
    }
    ++m_added;
    return true;
}

cv::Mat PictureAverager::result() const
{
    if (m_sum.empty() || m_added < 1)
        return {};
    try {
        // convertTo rounds to nearest once: (sum + n/2) / n, with the sums exact until here.
        cv::Mat mean;
        // The result saturates to 0..255. For example, pixels of 10, 11 and 11 sum to 32, and 32 /
        // 3 = 10.67 rounds to 11.
        m_sum.convertTo(mean, CV_8U, 1.0 / double(m_added));
        return mean;
    } catch (const cv::Exception &e) {
        qCWarning(lcAverager) << "averaging failed:" << e.what();
        return {};
    }
}
