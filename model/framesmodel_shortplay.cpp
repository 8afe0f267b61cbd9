// Short play: the last frames shown at the timeline's rate on the capture tab, then the live
// picture. Like playback it only moves the current index (the capture tab's frame layer follows
// it, from the RAM cache); unlike playback it leaves the range, the selection and the pointed
// frame alone, and puts the current index back when it ends.
#include "model/framesmodel.h"

#include <algorithm>

void FramesModel::setShortPlayFrames(int frames)
{
    frames = std::clamp(frames, ShortPlaySequencer::kMinFrames, ShortPlaySequencer::kMaxFrames);
    if (frames == m_shortPlayFrames)
        return;
    m_shortPlayFrames = frames;
    emit shortPlayFramesChanged();
    emit changed();
}

void FramesModel::setShortPlayLoop(bool on)
{
    if (on == m_shortPlayLoop)
        return;
    m_shortPlayLoop = on;
    emit shortPlayLoopChanged();
    emit changed();
}

void FramesModel::shortPlay()
{
    if (m_shortPlaying || m_playing || m_playPending || busy() || !m_loaded)
        return;
    QList<bool> hidden;
    hidden.reserve(qsizetype(m_frames.size()));
    for (const auto &frame : m_frames)
        hidden.append(frame->hidden);
    const QList<int> frames = ShortPlaySequencer::lastVisible(hidden, m_shortPlayFrames);
    if (frames.isEmpty())
        return;
    m_shortPlay.start(frames, m_timelineFps, m_shortPlayLoop);
    m_shortPlayReturnIndex = m_currentIndex;
    m_shortPlaying = true;
    emit shortPlayingChanged();
    m_shortPlayClock.start();
    shortPlayTick();
}

void FramesModel::stopShortPlay()
{
    if (!m_shortPlaying)
        return;
    m_shortPlayTimer.stop();
    showShortPlayFrame(-1);
    m_shortPlaying = false;
    emit shortPlayingChanged();
}

void FramesModel::shortPlayTick()
{
    if (!m_shortPlaying)
        return;
    const ShortPlaySequencer::Step step = m_shortPlay.at(m_shortPlayClock.elapsed());
    if (step.finished) {
        stopShortPlay();
        return;
    }
    showShortPlayFrame(step.frame);
    m_shortPlayTimer.start(int(std::max<qint64>(0, step.nextChange - m_shortPlayClock.elapsed())));
}

void FramesModel::showShortPlayFrame(int frame)
{
    // The live picture shows the frame the play found current, as before it began.
    const int index = frame >= 0 ? frame : m_shortPlayReturnIndex;
    if (isRow(index) && index != m_currentIndex) {
        m_currentIndex = index;
        emit currentIndexChanged();
    }
    const bool showed = m_shortPlayFrame >= 0;
    m_shortPlayFrame = frame;
    if (showed != (frame >= 0))
        emit shortPlayShowsFrameChanged();
}
