#pragma once
#include <QString>

// The FFmpeg libraries' own log lines ("[aac @ 0x55..] Too many channels") go to the program's
// logging categories instead of the terminal: "zv.ffmpeg" at debug level, shown with
// QT_LOGGING_RULES="zv.ffmpeg.debug=true". Errors are always kept, per thread, so the code that
// called the library can put the library's reason into its own message.
namespace FfmpegLog
{

// Installs the routing once for the process; every user of the libraries calls it first.
void install();

// The last error line the libraries logged on this thread since the last take (empty when
// none); taking it clears it.
QString takeLastError();

} // namespace FfmpegLog
