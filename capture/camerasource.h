#pragma once
#include <QString>

#include <string>

// Where a camera index leads: a V4L2 device node, or the file/URL source that stands in for a
// camera (an image sequence, a video file or a network stream).
struct CameraSource {
    enum Kind { Invalid, V4l2Device, ImageSequence, VideoFile, Stream };
    Kind kind = Invalid;
    std::string target; // what OpenCV opens (encoded file name or URL); empty for devices
    int apiPreference = 0;
    QString error;

    // The source behind `index`; the file source index resolves `fileSource` (normally the
    // process-wide camera source of the command line).
    static CameraSource forIndex(int index, const QString &fileSource);
    // A picture sequence ("dir/frame_%04d.png", also as a "file:" URL), a video file, or an
    // http(s), rtsp(s) or rtmp address. A stream password may hold an unencoded "@": the host
    // follows the last "@" of the address's authority.
    static CameraSource fromText(const QString &source);

    // Only a real device has camera controls; a file or stream answers every property read as
    // unsupported (-1), as a V4L2 driver does for a control it lacks.
    bool hasCameraProperties() const { return kind == V4l2Device; }
};
