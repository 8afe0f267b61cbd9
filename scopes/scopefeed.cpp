/*
 * Holds the newest scope pictures for the players and runs the installed computer on camera
 * frames. computeAndPublish copies the computer under its own mutex and the settings under the
 * feed lock, computes with neither held, and publish then swaps the pictures into the state, marks
 * them fresh and notifies.
 */
#include "scopes/scopefeed.h"

#include <QMutexLocker>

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

ScopeSettings ScopeFeed::settings()
{
    return locked([](State &state) { return state.settings; });
}

bool ScopeFeed::computeAndPublish(const QImage &input)
{
    Computer computer;
    {
        QMutexLocker lock(&m_computerMutex);
        // Working on a copy lets setComputer replace the computer while this computation runs.
        computer = m_computer;
    }
    if (!computer)
        return false;
    ScopePictures pictures;
    if (!computer(input, settings(), pictures))
        return false;
    if (pictures.isEmpty())
        return false;
    publish(std::move(pictures));
    return true;
}

void ScopeFeed::publish(ScopePictures pictures)
{
    if (pictures.isEmpty())
        return;
    locked([&pictures](State &state) {
        if (!pictures.waveform.isNull()) {
            // The swap leaves the older picture in `pictures`, which is released only when the
            // parameter goes away after the lock is given back.
            state.waveform.swap(pictures.waveform);
            state.freshWaveform = true;
        }
        if (!pictures.vectorscope.isNull()) {
            state.vectorscope.swap(pictures.vectorscope);
            // The targets are taken only together with a vectorscope picture.
            state.literas.swap(pictures.literas);
            state.freshVectorscope = true;
        }
        if (!pictures.histogram.isNull()) {
            state.histogram.swap(pictures.histogram);
            state.freshHistogram = true;
        }
    });
    m_notifier.notifyAvailable();
}
