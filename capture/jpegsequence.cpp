#include "capture/jpegsequence.h"

#include <QFile>
#include <QLoggingCategory>

#include <opencv2/imgcodecs.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcJpegSequence, "zv.capture.sequence")

namespace
{

bool readFile(const std::string &name, QByteArray &bytes)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return !bytes.isEmpty();
}

bool looksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8
           && uchar(bytes[2]) == 0xFF;
}

} // namespace

JpegSequence::JpegSequence() : m_handle(tjInitDecompress()) {}

JpegSequence::~JpegSequence()
{
    if (m_handle)
        tjDestroy(static_cast<tjhandle>(m_handle));
}

std::string JpegSequence::fileName(int number) const
{
    // The pattern holds exactly one integer field (checked where the source was parsed), which is
    // all OpenCV's own sequence source formats either.
    std::vector<char> name(m_pattern.size() + 32);
    const int n = std::snprintf(name.data(), name.size(), m_pattern.c_str(), number);
    return n < 0 ? std::string() : std::string(name.data(), size_t(std::min<int>(n, int(name.size()) - 1)));
}

bool JpegSequence::open(const std::string &pattern)
{
    close();
    if (!m_handle || pattern.empty())
        return false;
    m_pattern = pattern;
    for (int first : {0, 1}) {
        QByteArray bytes;
        if (!readFile(fileName(first), bytes))
            continue;
        if (!looksLikeJpeg(bytes))
            return false;
        m_next = first;
        m_open = true;
        return true;
    }
    return false;
}

void JpegSequence::close()
{
    m_open = false;
    m_next = 0;
}

bool JpegSequence::decode(const QByteArray &jpeg, cv::Mat &frame)
{
    if (!m_handle || !looksLikeJpeg(jpeg))
        return false;
    auto *handle = static_cast<tjhandle>(m_handle);
    const auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) != 0
        || width < 1 || height < 1)
        return false;
    // CMYK pictures are left to OpenCV, which converts them.
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return false;
    const bool grey = colorspace == TJCS_GRAY;
    cv::Mat out(height, width, grey ? CV_8UC1 : CV_8UC3);
    // The accurate transform: a shot is taken from this very picture.
    if (tjDecompress2(handle, data, size, out.data, width, int(out.step), height,
                      grey ? TJPF_GRAY : TJPF_BGR, 0)
        != 0) {
        // A warning (such as a truncated end) still leaves a usable picture.
        if (tjGetErrorCode(handle) != TJERR_WARNING)
            return false;
    }
    frame = out;
    return true;
}

bool JpegSequence::read(cv::Mat &frame)
{
    if (!m_open)
        return false;
    const std::string name = fileName(m_next);
    QByteArray bytes;
    if (!readFile(name, bytes)) {
        // The first missing number ends the sequence, as it does for OpenCV's source.
        m_open = false;
        return false;
    }
    ++m_next;
    if (decode(bytes, frame))
        return true;
    try {
        frame = cv::imdecode(cv::Mat(1, int(bytes.size()), CV_8UC1, bytes.data()),
                             cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception &e) {
        qCWarning(lcJpegSequence) << "decoding" << name.c_str() << "failed:" << e.what();
        frame.release();
    }
    return !frame.empty();
}
