#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The libraries the program is linked with, and the licence under which each is used. About and
// the preferences' licence page show this list; the package's copyright file names the same
// libraries, and a test holds the list against the program's own link list (its NEEDED entries),
// so a library added to the build cannot go unnamed.
namespace LinkedLibraries
{

// Debian's libavcodec carries GPL encoders: the program as linked is distributed under the GPL.
inline constexpr char ProgramLicence[] = "GPL-3.0-or-later";

struct Library {
    QString name;        // as its authors write it
    QString parts;       // the pieces linked, when there are several
    QString licence;     // SPDX expression, as used here
    QStringList sonames; // prefixes of the shared objects it is linked as
};

inline QList<Library> all()
{
    return {
        {QStringLiteral("Qt"),
         QStringLiteral("Core, Gui, Widgets, Qml, Quick, Svg, Xml, "
                        "Concurrent, DBus, PrintSupport, Multimedia"),
         QStringLiteral("LGPL-3.0-only"),
         {QStringLiteral("libQt6")}},
        {QStringLiteral("OpenCV"),
         QStringLiteral("core, imgproc, imgcodecs, videoio, photo"),
         QStringLiteral("Apache-2.0"),
         {QStringLiteral("libopencv_")}},
        {QStringLiteral("FFmpeg"),
         QStringLiteral("libavcodec, libavformat, libavutil, libavfilter, libswscale, "
                        "libswresample"),
         QStringLiteral("GPL-2.0-or-later"),
         {QStringLiteral("libavcodec"), QStringLiteral("libavformat"), QStringLiteral("libavutil"),
          QStringLiteral("libavfilter"), QStringLiteral("libswscale"),
          QStringLiteral("libswresample")}},
        {QStringLiteral("libgphoto2"),
         QStringLiteral("libgphoto2, libgphoto2_port"),
         QStringLiteral("LGPL-2.1-or-later"),
         {QStringLiteral("libgphoto2")}},
        {QStringLiteral("LibRaw"),
         QString(),
         QStringLiteral("LGPL-2.1-only OR CDDL-1.0"),
         {QStringLiteral("libraw")}},
        {QStringLiteral("libwebp"),
         QStringLiteral("libwebp, libwebpmux, libwebpdemux"),
         QStringLiteral("BSD-3-Clause"),
         {QStringLiteral("libwebp"), QStringLiteral("libsharpyuv")}},
        {QStringLiteral("libjpeg-turbo"),
         QStringLiteral("TurboJPEG"),
         QStringLiteral("BSD-3-Clause AND IJG AND Zlib"),
         {QStringLiteral("libturbojpeg")}},
        {QStringLiteral("libpng"),
         QString(),
         QStringLiteral("libpng-2.0"),
         {QStringLiteral("libpng")}},
        {QStringLiteral("zlib"), QString(), QStringLiteral("Zlib"), {QStringLiteral("libz.")}},
        {QStringLiteral("libudev"),
         QString(),
         QStringLiteral("LGPL-2.1-or-later"),
         {QStringLiteral("libudev")}},
        // Brought in by LibRaw's colour management.
        {QStringLiteral("Little CMS"), QString(), QStringLiteral("MIT"),
         {QStringLiteral("liblcms2")}},
        // Qt's OpenGL dispatch.
        {QStringLiteral("libglvnd"), QStringLiteral("libOpenGL, libGLX"), QStringLiteral("MIT"),
         {QStringLiteral("libOpenGL"), QStringLiteral("libGLX")}},
    };
}

} // namespace LinkedLibraries
