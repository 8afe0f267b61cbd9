/*
 * Lowers the calling thread's weight on Linux with setpriority() on the kernel thread id, so only
 * this thread changes; other systems refuse and report niceness 0.
 */
#include "core/backgroundthread.h"

#if defined(Q_OS_LINUX) || defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace BackgroundThread
{
#if defined(__linux__)
// On Linux the "process" setpriority() and getpriority() name is a thread id.
static id_t threadId()
{
    return id_t(::syscall(SYS_gettid));
}

bool yieldToInterface()
{
    const int now = niceness();
    if (now >= Niceness)
        return true;
    return ::setpriority(PRIO_PROCESS, threadId(), Niceness) == 0;
}

int niceness()
{
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, threadId());
    // A nice value of -1 is valid, so errno, cleared first, tells a failure apart; a failure reads
    // as 0.
    return errno == 0 ? value : 0;
}
#else
bool yieldToInterface()
{
    return false;
}

int niceness()
{
    return 0;
}
#endif
} // namespace BackgroundThread
