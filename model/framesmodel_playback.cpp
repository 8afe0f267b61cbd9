// The playback range and the clock. Playback only moves the current index; the preview follows
// it. Hidden frames are dropped from the list of indexes before playing, so a tick does no search.
#include "core/framerate.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/timelinerange.h"

#include <algorithm>
#include <cmath>

void FramesModel::setTimelineFps(qreal value)
{
    // A rate that is not positive, not a number, or so high that the tick period would be 0 ms
    // cannot drive the clock: keep the old one.
    const qreal kept = FrameRate::kept(value);
    if (!(kept > 0.0)) {
        qCWarning(lcFrames) << "Refused frame rate" << value << "- keeping" << m_timelineFps;
        return;
    }
    m_timelineFps = kept;
    emit timelineFpsChanged();
    emit changed();
}

void FramesModel::setTimelineRangeStart(int value)
{
    m_timelineRangeStart = value;
    emit timelineRangeStartChanged();
    emit changed();
}

void FramesModel::setTimelineRangeEnd(int value)
{
    m_timelineRangeEnd = value;
    emit timelineRangeEndChanged();
    emit changed();
}

void FramesModel::calcTimelineRangeSize()
{
    const int a = std::min(m_timelineRangeStart, m_timelineRangeEnd);
    const int b = std::max(m_timelineRangeStart, m_timelineRangeEnd);
    m_timelineRangeSize = a != b ? b - a + 1 : 0;
    emit timelineRangeSizeChanged();
}

void FramesModel::updateDuration()
{
    m_duration = m_timelineRangeSize / m_timelineFps * 1000.0;
    emit durationChanged();
    if (m_timelineRangeSize >= 1) {
        m_interval = int(std::floor(1000.0 / m_timelineFps));
        emit intervalChanged();
    }
}

void FramesModel::calculateRange(const QModelIndex &, int, int)
{
    const int n = int(m_frames.size());
    if (!m_loaded || n <= 0)
        return;
    if (m_currentIndex < 0 || m_currentIndex >= n)
        m_currentIndex = n - 1;
    const TimelineRange r = TimelineRange{m_timelineRangeStart, m_timelineRangeEnd}.clamped(n);
    m_timelineRangeStart = r.start;
    m_timelineRangeEnd = r.end;
    emit currentIndexChanged();
    emit timelineRangeStartChanged();
    emit timelineRangeEndChanged();
}

void FramesModel::coverInsertedRows(const QModelIndex &, int first, int last)
{
    // Frames put in while a project is read keep the range stored with it.
    if (m_loaded)
        coverAddedFrames(first, last);
}

void FramesModel::coverAddedFrames(int first, int last)
{
    const TimelineRange before{m_timelineRangeStart, m_timelineRangeEnd};
    const TimelineRange after =
        before.afterInsert(first, last - first + 1, int(m_frames.size()), m_autoMaximizeRange);
    m_timelineRangeStart = after.start;
    m_timelineRangeEnd = after.end;
    if (after.start != before.start)
        emit timelineRangeStartChanged();
    if (after.end != before.end)
        emit timelineRangeEndChanged();
}

void FramesModel::play()
{
    stopShortPlay();
    if (m_interval <= 0) {
        stop();
        return;
    }
    if (m_timelineRangeSize > 0) {
        m_interval = int(std::floor(1000.0 / m_timelineFps));
        emit intervalChanged();
    }
    if (busy() || !m_loaded || m_frames.empty() || m_playPending) {
        qCDebug(lcFrames) << "FramesModel::begin - Not ready to start Timer";
        return;
    }
    if (m_currentIndex >= m_timelineRangeEnd || m_currentIndex <= m_timelineRangeStart) {
        m_clock.setPosition(0);
        if (m_playDirection == Ov::Forward) {
            m_currentIndex = m_timelineRangeStart;
            emit currentIndexChanged();
        } else if (m_playDirection == Ov::Backward) {
            m_currentIndex = m_timelineRangeEnd;
            emit currentIndexChanged();
        }
    }
    m_paused = false;
    emit pausedChanged();
    m_rateTimer.start(1000);
    m_clock.clear();
    m_playPending = true;
    startPass(Ov::ActSearchHiddenFrames, RangePass, m_timelineRangeStart, m_timelineRangeEnd);
    if (m_currentAction != Ov::ActSearchHiddenFrames) // the pass could not start
        stop();
}

void FramesModel::startPlaybackFromJumps()
{
    if (!m_playPending)
        return; // stop() came first
    m_playPending = false;
    if (m_clock.jumps().isEmpty()) {
        // Every frame of the range is hidden: there is nothing to play.
        qCDebug(lcFrames) << "jump indexes list is empty";
        stop();
        return;
    }
    m_clock.placeAt(m_currentIndex, m_playDirection);
    m_playing = true;
    emit playingChanged();
    if (!startFollowingSound())
        m_moveTimer.start(m_interval);
}

bool FramesModel::startFollowingSound()
{
    // Backward and pendulum play run on the timer, silent: the sound cannot play backwards.
    if (m_playDirection != Ov::Forward || m_pendulum || !m_sound.available || !m_sound.start ||
        !m_sound.frame || !m_sound.available())
        return false;
    const int at = m_clock.indexAtPosition();
    m_sound.start(at >= 0 ? at : m_timelineRangeStart, m_timelineFps);
    m_followingSound = true;
    // The clock is read several times a frame, so a frame shows within a fraction of a period
    // of the sound reaching it; ticks that find the same frame change nothing.
    m_moveTimer.start(std::clamp(m_interval / 4, 4, 15));
    return true;
}

void FramesModel::stopFollowingSound()
{
    if (!m_followingSound)
        return;
    m_followingSound = false;
    if (m_sound.stop)
        m_sound.stop();
}

void FramesModel::followSound()
{
    const QList<int> &jumps = m_clock.jumps();
    double at = m_sound.frame();
    const double end = m_timelineRangeEnd + 1.0;
    if (at >= end) {
        if (!m_loop) {
            stop();
            return;
        }
        // The sound starts over at the range start, carrying what it played past the end, so
        // the length of a loop stays exact however late the tick came.
        const double span = end - m_timelineRangeStart;
        at = m_timelineRangeStart + (span > 0 ? std::fmod(at - end, span) : 0.0);
        m_sound.start(at, m_timelineFps);
    }
    // The frame the sound is at; a hidden frame shows the last visible one before it.
    const int frame = int(std::floor(at));
    auto it = std::upper_bound(jumps.begin(), jumps.end(), frame);
    const qsizetype position = it == jumps.begin() ? 0 : (it - jumps.begin()) - 1;
    m_clock.setPosition(int(position));
    const int index = jumps.at(position);
    if (!isRow(index)) {
        stop();
        return;
    }
    if (index != m_currentIndex) {
        m_currentIndex = index;
        emit currentIndexChanged();
        ++m_framesShown;
    }
}

void FramesModel::moveIndex()
{
    if (busy() || !m_loaded || m_frames.empty()) {
        if (m_clock.jumps().isEmpty())
            qCDebug(lcFrames) << "jump indexes list is empty";
        return;
    }
    const QList<int> &jumps = m_clock.jumps();
    if (jumps.isEmpty()) {
        qCDebug(lcFrames) << "jump indexes list is empty";
        return;
    }
    if (m_flipFlopRunning) {
        stop();
        return;
    }
    if (jumps.first() < m_timelineRangeStart || jumps.last() > m_timelineRangeEnd) {
        if (m_playing)
            stop();
        return;
    }
    if (m_followingSound) {
        if (m_playDirection == Ov::Forward && !m_pendulum && m_sound.available()) {
            followSound();
            return;
        }
        // Turned backward or to pendulum while playing, or the track removed: the timer takes
        // over, silent.
        stopFollowingSound();
        m_clock.placeAt(m_currentIndex, m_playDirection);
        m_moveTimer.start(m_interval);
    }
    const int at = m_clock.indexAtPosition();
    if (at < 0 || !isRow(at)) {
        stop();
    } else {
        m_currentIndex = at;
        if (m_playDirection == Ov::Forward || m_playDirection == Ov::Backward) {
            emit currentIndexChanged();
            ++m_framesShown;
        }
    }
    int direction = m_playDirection;
    const bool goOn = m_clock.advance(&direction, m_loop, m_pendulum);
    m_playDirection = direction; // turned by loop or pendulum without a change signal
    if (!goOn && m_playing)
        stop();
}

void FramesModel::setActualFps()
{
    if (m_framesShown == 0) {
        m_rateTimer.stop();
        return;
    }
    m_actualFps = m_framesShown;
    m_framesShown = 0;
    emit actualFpsChanged();
}

void FramesModel::stop()
{
    m_playPending = false;
    if (m_currentAction == Ov::ActSearchHiddenFrames)
        endAction();
    m_moveTimer.stop();
    m_rateTimer.stop();
    stopFollowingSound();
    m_paused = true;
    m_playing = false;
    m_clock.setPosition(0);
    if (isRow(m_currentIndex))
        setPointedGuid(m_frames[size_t(m_currentIndex)]->guid);
    emit pausedChanged();
    emit playingChanged();
}

void FramesModel::rewind()
{
    m_clock.setPosition(0);
    if (m_playDirection == Ov::Forward) {
        m_currentIndex = m_timelineRangeStart;
        emit currentIndexChanged();
    } else if (m_playDirection == Ov::Backward) {
        m_currentIndex = m_timelineRangeEnd;
        emit currentIndexChanged();
    }
}

void FramesModel::setPlayDirection(int value)
{
    if (value == m_playDirection)
        return;
    m_playDirection = value;
    emit playDirectionChanged();
}

void FramesModel::setLoop(bool value)
{
    if (value == m_loop)
        return;
    m_loop = value;
    emit loopChanged();
    emit changed();
}

void FramesModel::setPendulum(bool value)
{
    if (value == m_pendulum)
        return;
    m_pendulum = value;
    emit pendulumChanged();
    emit changed();
}

void FramesModel::setAutoMaximizeRange(bool value)
{
    m_autoMaximizeRange = value;
    emit autoMaximizeRangeChanged();
}

void FramesModel::setPlayingCaptured(bool value)
{
    m_playingCaptured = value;
    emit playingCapturedChanged();
}

void FramesModel::setFlipFlopRunning(bool value)
{
    m_flipFlopRunning = value;
    emit flipFlopRunningChanged();
}
