// zoetrix-camera-helper: the process the program starts for a stills camera, so that nothing the
// camera library does (abort, overrun, hang on a camera's data) can end the program. The program
// starts it with its end of a socket pair as descriptor 3 and ends it on disconnect and quit.
//   zoetrix-camera-helper --fd 3 --max-file-bytes BYTES --locale ru_RU
#include "app/startup.h"
#include "capture/camerahelperservice.h"
#include "capture/cameraprotocol.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

int main(int argc, char *argv[])
{
    int fd = -1;
    long long maxFileBytes = CameraProtocol::kMaxFileBytes;
    const char *locale = "C";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--fd") == 0)
            fd = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--max-file-bytes") == 0)
            maxFileBytes = std::atoll(argv[i + 1]);
        else if (std::strcmp(argv[i], "--locale") == 0)
            locale = argv[i + 1];
    }
    if (fd < 3 || ::fcntl(fd, F_GETFD) == -1) {
        std::fputs("zoetrix-camera-helper is started by Zoetrix Vemble, not by hand.\n", stderr);
        return 2;
    }
    if (maxFileBytes < 1 || maxFileBytes > CameraProtocol::kMaxFileBytes)
        maxFileBytes = CameraProtocol::kMaxFileBytes;
    // Bounds first: the camera is reached only after them.
    CameraHelperService::limitProcess(maxFileBytes, fd);

    // The helper's messages reach the status line: in the program's language.
    QCoreApplication app(argc, argv);
    Startup::installTranslators(&app, QString::fromLatin1(locale));
    CameraHelperService service(fd);
    return service.run();
}
