#pragma once
#include <QString>

#include <string>

// Where a camera index leads: a V4L2 device node, a tethered stills camera (libgphoto2, over
// USB or PTP/IP), or the file/URL source that stands in for a camera (an image sequence, a video
// file or a network stream).
//
// Indexes: 0..255 are V4L2 nodes, CommandLine::FileSourceDeviceIndex (1000) is the typed source
// (a file, a URL, or "ptpip:HOST[:PORT]" / "usb:BUS,DEV" for a tethered camera), and
// TetheredUsbIndexBase + BUS * 1000 + DEV is a stills camera autodetection listed on USB. The
// USB index carries the camera's port itself, so no table of listed cameras is shared between
// the interface and the camera thread.
struct CameraSource {
    enum Kind { Invalid, V4l2Device, ImageSequence, VideoFile, Stream, Tethered };
    Kind kind = Invalid;
    std::string target; // what OpenCV opens (encoded file name or URL); empty for devices
    int apiPreference = 0;
    QString port; // a tethered camera's address for TetheredCamera::open ("ptpip:HOST[:PORT]",
                  // "usb:BUS,DEV")
    QString error;

    static constexpr int TetheredUsbIndexBase = 100000;
    static constexpr int TetheredUsbIndexEnd = TetheredUsbIndexBase + 256 * 1000;
    // The list index of a USB stills camera at libgphoto2 port "usb:BUS,DEV"; -1 for any other
    // port.
    static int indexForUsbPort(const QString &port);
    static bool isTetheredUsbIndex(int index)
    {
        return index >= TetheredUsbIndexBase && index < TetheredUsbIndexEnd;
    }

    // The source behind `index`; the file source index resolves `fileSource` (normally the
    // process-wide camera source of the command line).
    static CameraSource forIndex(int index, const QString &fileSource);
    // A picture sequence ("dir/frame_%04d.png", also as a "file:" URL), a video file, or an
    // http(s), rtsp(s) or rtmp address. A stream password may hold an unencoded "@": the host
    // follows the last "@" of the address's authority. "ptpip:HOST[:PORT]" and "usb:BUS,DEV"
    // name a tethered stills camera.
    static CameraSource fromText(const QString &source);

    // Only a real device has camera controls; a file or stream answers every property read as
    // unsupported (-1), as a V4L2 driver does for a control it lacks.
    bool hasCameraProperties() const { return kind == V4l2Device; }
};
