/*
 * Turns SIGTERM and SIGHUP into the Qt signal received() through a self-pipe. The handler writes
 * the signal's number as one byte into a nonblocking socket pair, and a notifier on the other end
 * wakes readPipe on the owner's thread. The installed flag lets only the first constructed object
 * install handlers, and its destructor gives the flag back.
 */
#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int Watched[] = {SIGTERM, SIGHUP};
int pipeEnds[2] = {-1, -1};
std::atomic<bool> installed{false};

extern "C" void onTermination(int signalNumber)
{
    // errno is restored so that the interrupted code never sees a value changed by write().
    const int saved = errno;
    const char number = char(signalNumber);
    // The socket is nonblocking, so with a full buffer the byte is dropped rather than blocking
    // inside the handler.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Later objects return here with m_notifier null, so isActive() is false and their destructor
    // does nothing.
    if (installed.exchange(true))
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        installed.store(false);
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {
    };
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : Watched)
        ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (const int s : Watched)
        std::signal(s, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    installed.store(false);
}

void TerminationSignals::readPipe()
{
    char number = 0;
    // Drains every queued byte until the empty nonblocking read fails, emitting once per signal
    // delivered.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(int(number));
}
