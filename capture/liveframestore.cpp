/*
 * Provides the two process-wide singletons and the scope computer hook. computeLocked() takes a
 * copy of the installed computer under its own mutex and runs that copy after the mutex is
 * released.
 */
#include "capture/liveframestore.h"

#include <QMutexLocker>

LiveFrameStore &LiveFrameStore::instance()
{
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static LiveFrameStore store;
    return store;
}

ScopeFeed &ScopeFeed::instance()
{
    static ScopeFeed feed;
    return feed;
}

void ScopeFeed::setComputer(Computer computer)
{
    QMutexLocker lock(&m_computerMutex);
    m_computer = std::move(computer);
}

bool ScopeFeed::hasComputer()
{
    QMutexLocker lock(&m_computerMutex);
    return bool(m_computer);
}

void ScopeFeed::computeLocked(const QImage &input)
{
    Computer computer;
    {
        QMutexLocker lock(&m_computerMutex);
        computer = m_computer;
    }
    // Runs outside m_computerMutex, so setComputer() does not wait for a computation, and the
    // computer may call hasComputer() without deadlocking on the non-recursive mutex.
    if (computer)
        computer(input, *this);
}
