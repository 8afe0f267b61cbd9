#pragma once
#include <QByteArray>

#include <opencv2/core/mat.hpp>

#include <string>

// A numbered sequence of JPEG pictures read as a camera: numbered as OpenCV's image-sequence
// source numbers one (the first number is 0 or 1, and the sequence ends at the first missing
// number), but decoded with libjpeg-turbo, which takes about two thirds of OpenCV's time for a
// 1080p frame here and keeps a file source at its set pace on a busy machine. Frames come as
// OpenCV's unchanged read gives them: 8-bit BGR, or one grey channel for a grey JPEG; a picture
// that is not a plain JPEG is handed to OpenCV.
//
// Threads: an instance is used by one thread at a time.
class JpegSequence
{
public:
    JpegSequence();
    ~JpegSequence();
    JpegSequence(const JpegSequence &) = delete;
    JpegSequence &operator=(const JpegSequence &) = delete;

    // `pattern` is an encoded file name with one integer field ("dir/%04d.jpg"), checked by the
    // caller. True when the sequence's first picture exists and is a JPEG file.
    bool open(const std::string &pattern);
    bool isOpen() const { return m_open; }
    // The next picture; false at the end of the sequence or when the picture cannot be read
    // (the next call goes on with the following number).
    bool read(cv::Mat &frame);
    void close();

    // Decodes JPEG bytes into `frame` (BGR or grey); false when they are no JPEG libjpeg-turbo
    // can decode to those formats.
    bool decode(const QByteArray &jpeg, cv::Mat &frame);

private:
    std::string fileName(int number) const;

    std::string m_pattern;
    void *m_handle = nullptr; // tjhandle
    int m_next = 0;
    bool m_open = false;
};
