/*
 * Plays the frames model's rows for the main view, reading the frame records and never writing
 * them. Every search for the next row goes through stepFrom, which step binds to the model's row
 * count and hidden flags. show copies the row's guid, picture name and mirror flag and signals
 * only when one of them changes, while follow finds the shown frame again by guid after every edit
 * of the model. Playing runs on a single-shot timer that is armed again at each tick against an
 * elapsed clock, with nextDue setting each deadline.
 */
#include "preview/villageplayer.h"

#include "model/framerecord.h"
#include "model/framesmodel.h"

#include <algorithm>

VillagePlayer::VillagePlayer(QObject *parent) : QObject(parent)
{
    // Single-shot, because each tick arms the next one with its own delay worked out from the
    // schedule.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VillagePlayer::tick);
}

VillagePlayer::~VillagePlayer() = default;

int VillagePlayer::stepFrom(int count, const std::function<bool(int)> &hidden, int from,
                            int direction, bool loop)
{
    if (count <= 0 || (direction != 1 && direction != -1))
        return -1;
    // Out-of-range starts are pulled to the nearest end; for example, from 7 with 5 rows starts a
    // backward search at row 4.
    from = std::clamp(from, -1, count);
    for (int r = from + direction; r >= 0 && r < count; r += direction)
        if (!hidden(r))
            return r;
    if (!loop)
        return -1;
    // Round from the other end, as far as the row we started on (a single visible frame loops
    // on itself).
    const int start = direction > 0 ? 0 : count - 1;
    // Example: with 5 rows, from 3 going forward and row 4 hidden, this returns the first visible
    // row of 0 to 3. When every row is hidden it stops at row 3.
    for (int r = start; r >= 0 && r < count; r += direction) {
        if (!hidden(r))
            return r;
        if (r == from)
            break;
    }
    return -1;
}

double VillagePlayer::nextDue(double due, qint64 now, double period)
{
    const double next = due + period;
    // With a period of 40: due 80, read at 95, gives 120; read at 130, 50 ms late, gives 170.
    if (double(now) - due > period)
        return double(now) + period;
    return next;
}

double VillagePlayer::periodMs(qreal fps)
{
    // For example, 24 fps gives about 41.67 ms; 40 ms is the period at 25 fps.
    return fps > 0 ? 1000.0 / double(fps) : 40.0;
}

QObject *VillagePlayer::framesModel() const
{
    return m_model.data();
}

void VillagePlayer::setFramesModel(QObject *model)
{
    // Any object that is not a FramesModel leaves the player with no model.
    auto *frames = qobject_cast<FramesModel *>(model);
    if (frames == m_model)
        return;
    stop();
    // Every connection from the old model to this player is dropped, so it can no longer call
    // follow.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = frames;
    if (m_model) {
        // Any edit of the list may move, hide or remove the frame on show.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &VillagePlayer::follow);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &VillagePlayer::follow);
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &VillagePlayer::follow);
        connect(m_model, &QAbstractItemModel::modelReset, this, &VillagePlayer::follow);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &VillagePlayer::follow);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &VillagePlayer::follow);
        connect(m_model, &FramesModel::timelineFpsChanged, this, &VillagePlayer::fpsChanged);
    }
    emit framesModelChanged();
    emit fpsChanged();
    follow();
}

void VillagePlayer::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        stop();
    emit activeChanged();
}

void VillagePlayer::setLoop(bool loop)
{
    if (loop == m_loop)
        return;
    m_loop = loop;
    emit loopChanged();
}

int VillagePlayer::frameCount() const
{
    return m_model ? m_model->framesCount() : 0;
}

bool VillagePlayer::hasFrames() const
{
    // A forward search from -1 without loop finds any row that is not hidden.
    return step(-1, 1, false) >= 0;
}

qreal VillagePlayer::fps() const
{
    return m_model ? m_model->timelineFps() : 0.0;
}

bool VillagePlayer::hiddenAt(int row) const
{
    const FrameRecord *f = m_model ? m_model->frameAt(row) : nullptr;
    // A row with no record counts as hidden, so every search skips it.
    return !f || f->hidden;
}

int VillagePlayer::step(int from, int direction, bool loop) const
{
    return stepFrom(
        frameCount(), [this](int r) { return hiddenAt(r); }, from, direction, loop);
}

void VillagePlayer::show(int row)
{
    const FrameRecord *f = m_model ? m_model->frameAt(row) : nullptr;
    const int newRow = f ? row : -1;
    const int guid = f ? f->guid : -1;
    const QString name = f ? f->capFull : QString();
    const bool mirrored = f && f->mirrored;
    // dataChanged reaches here through follow, so a new picture name or mirror flag on the shown
    // row is announced even when the row stays the same.
    if (newRow == m_row && guid == m_guid && name == m_imageName && mirrored == m_mirrored)
        return;
    m_row = newRow;
    m_guid = guid;
    m_imageName = name;
    m_mirrored = mirrored;
    emit frameChanged();
}

void VillagePlayer::follow()
{
    const int count = frameCount();
    int r = m_model ? m_model->indexOfGuid(m_guid) : -1;
    if (r < 0)
        r = std::min(m_row, count - 1); // the frame went: its place, or the new last frame
    if (r >= 0 && hiddenAt(r))
        r = step(r, 1, true);
    if (r < 0)
        r = step(-1, 1, false);
    show(r);
    // When no visible frame is left, the play ends as well.
    if (m_row < 0)
        stop();
    emit framesChanged();
}

void VillagePlayer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void VillagePlayer::play()
{
    if (!m_active || m_playing)
        return;
    int from = m_row;
    // The play starts over from the first visible row when the shown row is missing or hidden, or
    // when nothing visible follows it.
    if (from < 0 || hiddenAt(from) || step(from, 1, false) < 0)
        from = step(-1, 1, false);
    if (from < 0)
        return; // nothing to play
    show(from);
    // The clock counts from the first frame shown, whose period ends one period later.
    m_clock.start();
    m_due = periodMs(fps());
    m_timer.start(int(m_due));
    setPlaying(true);
}

void VillagePlayer::stop()
{
    m_timer.stop();
    setPlaying(false);
}

void VillagePlayer::playOrStop()
{
    if (m_playing)
        stop();
    else
        play();
}

void VillagePlayer::stepForward()
{
    stop();
    const int r = step(m_row, 1, m_loop);
    if (r >= 0)
        show(r);
}

void VillagePlayer::stepBack()
{
    stop();
    // With no row shown, the search starts past the end, so the last visible row comes first.
    const int r = step(m_row < 0 ? frameCount() : m_row, -1, m_loop);
    if (r >= 0)
        show(r);
}

void VillagePlayer::tick()
{
    if (!m_playing)
        return;
    const int next = step(m_row, 1, m_loop);
    if (next < 0) {
        stop(); // the last frame has had its period
        return;
    }
    show(next);
    const qint64 now = m_clock.elapsed();
    m_due = nextDue(m_due, now, periodMs(fps()));
    // The timer gets the time left until the deadline, never less than 0; int() drops the fraction
    // of a millisecond.
    m_timer.start(int(std::max<double>(0.0, m_due - double(now))));
}
