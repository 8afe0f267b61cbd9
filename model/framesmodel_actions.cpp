// Selection, bulk actions over the selection, range passes, the staticness search and the
// one-frame clipboard.
//
// Bulk actions run on the GUI thread as slices: each event-loop turn processes frames until a
// small time budget is spent, then yields, so views stay attached and the interface keeps
// painting. Progress and the stop request behave as they would for one frame per task.
#include "core/ov.h"
#include "model/framesmodel.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace
{
// Maps an action code to the translated label published as progress text; codes without a label
// give an empty string.
QString actionName(int action)
{
    switch (action) {
    case Ov::ActDelete:
        return FramesModel::tr("Delete");
    case Ov::ActSelect:
        return FramesModel::tr("Select");
    case Ov::ActDismiss:
        return FramesModel::tr("Dismiss");
    case Ov::ActDuplicateAndMoveFrames:
        return FramesModel::tr("Duplicate and move");
    case Ov::ActDuplicateFrames:
        return FramesModel::tr("Duplicate");
    case Ov::ActMoveFrames:
        return FramesModel::tr("Move");
    case Ov::ActSearchStaticness:
        return FramesModel::tr("Search for staticness");
    case Ov::ActSearchHiddenFrames:
        return FramesModel::tr("Preparing playback");
    default:
        return {};
    }
}

// The only action codes that stepPerFrame can run; actionOnSelectedFrames refuses every other
// code.
bool isPerFrameAction(int action)
{
    return action == Ov::ActDelete || action == Ov::ActDuplicateAndMoveFrames ||
           action == Ov::ActDuplicateFrames || action == Ov::ActMoveFrames;
}
} // namespace

// True only when no action is running, playback is neither on nor about to start, a project is
// loaded and it holds at least one frame; most entry points check this before starting any work.
bool FramesModel::ready() const
{
    return !busy() && !m_playing && !m_playPending && m_loaded && !m_frames.empty();
}

// Reads the selection list by position, most recently added guid first; any position outside the
// list, negative ones included, gives -1 instead of failing.
int FramesModel::selectedGuidAt(int position) const
{
    return position >= 0 && position < m_selection.size() ? m_selection.at(position) : -1;
}

// ---------------------------------------------------------------------------------------------
// Selection

void FramesModel::switchSelectionOnSingleFrame(int i, bool forceSelect)
{
    // Toggles one frame: a marked frame is unmarked and its guid leaves the list unless
    // forceSelect is set; otherwise the guid is moved to the front and the frame is marked.
    if (!isRow(i))
        return;
    FrameRecord &f = *m_frames[size_t(i)];
    if (f.ingroup && !forceSelect) {
        m_selection.removeAll(f.guid);
        setData(index(i), false, Ov::Ingroup);
    } else {
        // Removing every copy before the prepend keeps each guid in the list at most once, even if
        // the list and the flag had drifted apart.
        const qsizetype removed = m_selection.removeAll(f.guid);
        if (removed > 0)
            qCDebug(lcFrames).noquote()
                << QStringLiteral("Dublicate %1. Removed dublicate guids %2")
                       .arg(f.guid)
                       .arg(removed);
        m_selection.prepend(f.guid);
        setData(index(i), true, Ov::Ingroup);
    }
    setLastAccessedIndex(i);
    emit selectedCountChanged();
    // The all-selected flag is raised once the list holds as many guids as there are frames;
    // unmarking a frame here does not lower it.
    if (m_selection.size() == qsizetype(m_frames.size())) {
        m_allSelected = true;
        emit allSelectedChanged();
    }
}

void FramesModel::addRangeToGroup(int start, int end)
{
    if (busy() || m_playing || !m_loaded || !isRow(start) || !isRow(end))
        return;
    // The ends may come in either order; the whole span lo..hi, both ends included, is walked.
    const int lo = std::min(start, end);
    const int hi = std::max(start, end);
    // One toggle per frame, but one notification for the whole range: a range over thousands
    // of frames must not cost thousands of view updates.
    QSet<int> listed(m_selection.cbegin(), m_selection.cend());
    QList<int> added;
    QSet<int> dropped;
    for (int i = lo; i <= hi; ++i) {
        FrameRecord &f = *m_frames[size_t(i)];
        // A marked frame is unmarked, and its guid is queued for removal from the list.
        if (f.ingroup) {
            f.ingroup = false;
            if (listed.contains(f.guid))
                dropped.insert(f.guid);
        } else {
            f.ingroup = true;
            // A frame that is not marked but whose guid is already listed is taken out of its old
            // place, so it appears only once, at the front.
            if (listed.contains(f.guid) && !dropped.contains(f.guid))
                dropped.insert(f.guid);
            // Prepending in row order puts higher rows first: marking rows holding guids 5 and 6
            // gives [6, 5], followed by the rest of the list.
            added.prepend(f.guid);
        }
    }
    if (!dropped.isEmpty())
        m_selection.removeIf([&](int g) { return dropped.contains(g); });
    // New guids go in front, matching the most-recent-first order that single toggles keep.
    m_selection = added + m_selection;
    // The last accessed row is hi, whichever end was passed first.
    setLastAccessedIndex(hi);
    // One notification covers every toggled row in the span.
    emit dataChanged(index(lo), index(hi), {Ov::Ingroup});
    emit selectedCountChanged();
    if (m_selection.size() == qsizetype(m_frames.size())) {
        m_allSelected = true;
        emit allSelectedChanged();
    }
}

void FramesModel::selectAll()
{
    // The list is cleared and all-selected lowered first; the frames' marks are then toggled over
    // rows 0 to last() by addRangeToGroup.
    m_selection.clear();
    emit selectedCountChanged();
    m_allSelected = false;
    emit allSelectedChanged();
    // If addRangeToGroup refuses (busy, playing or not loaded), the list is left empty.
    if (!m_frames.empty())
        addRangeToGroup(0, last());
}

void FramesModel::emptySelection()
{
    // Clears both the guid list and every frame's mark, so the two always agree afterwards.
    m_selection.clear();
    // The marks go with the list: a frame marked but not listed would look selected to the
    // user while no action would take it (a dismiss while a search runs ends here).
    int lo = -1, hi = -1;
    for (int i = 0; i < int(m_frames.size()); ++i) {
        FrameRecord &f = *m_frames[size_t(i)];
        if (!f.ingroup)
            continue;
        f.ingroup = false;
        if (lo < 0)
            lo = i;
        hi = i;
    }
    // One notification spans the first to the last marked row, unmarked rows in between included.
    if (lo >= 0)
        emit dataChanged(index(lo), index(hi), {Ov::Ingroup});
    emit selectedCountChanged();
    m_allSelected = false;
    emit allSelectedChanged();
}

// Its (parent, first, last) arguments are ignored; any call empties the whole selection.
void FramesModel::cleanSelectedList(const QModelIndex &, int, int)
{
    emptySelection();
}

void FramesModel::dismiss()
{
    // Any pending delete of the current frame is cancelled before the selection is touched.
    setGoingToDeleteCurrentFrame(false);
    if (m_deletionConfirmed) {
        setGoingToDeleteCurrentFrame(false);
        m_deletionConfirmed = false;
        emit deletionConfirmedChanged();
    }
    // When ready with a non-empty list, unmarking runs as a SelectionPass in slices, and the list
    // is emptied when that pass finishes.
    if (ready()) {
        if (m_selection.isEmpty())
            emptySelection();
        else
            startPass(Ov::ActDismiss, SelectionPass, -1, -1);
        return;
    }
    // When not ready, for example while another action runs, the selection is emptied at once
    // instead of queuing a pass.
    emptySelection();
    qCDebug(lcFrames).noquote() << QStringLiteral("Unready to Dismiss: %1").arg(m_currentAction);
}

void FramesModel::firstIndexInSelected()
{
    // Starts from the last row, so with an empty selection the current frame becomes the last row.
    int m = last();
    for (int guid : std::as_const(m_selection)) {
        const int k = indexOfGuid(guid);
        if (k >= 0) // a frame deleted since it was selected does not count
            m = std::min(m, k);
    }
    // The current frame becomes the lowest row that any listed guid still occupies.
    if (isRow(m))
        setCurrentIndex(m);
}

// ---------------------------------------------------------------------------------------------
// Actions

void FramesModel::beginAction(int action, int total, bool withProgress)
{
    // The action is published first; progress values are reset only when withProgress is set, so
    // passes from startPass leave them untouched.
    m_currentAction = action;
    emit currentActionChanged();
    emit threadingChanged();
    if (!withProgress)
        return;
    m_progressCurrent = 0;
    emit progressCurrentChanged(0);
    m_progressTotal = total;
    emit progressTotalChanged(total);
    m_progressAction = actionName(action);
    emit progressActionChanged(m_progressAction);
}

void FramesModel::endAction()
{
    // Stops the slice timer and discards the whole pass (guids, position, jumps); callers needing
    // pass data copy it first, as finishAction does with the jumps.
    m_sliceTimer.stop();
    m_pass = Pass();
    m_currentAction = Ov::ActNoAction;
    emit threadingChanged();
    emit currentActionChanged();
    m_progressAction.clear();
    emit progressActionChanged(m_progressAction);
    m_progressCurrent = 0;
    emit progressCurrentChanged(0);
    m_progressTotal = 0;
    emit progressTotalChanged(0);
}

void FramesModel::actionOnSelectedFrames(int action)
{
    // Only the four per-frame actions exist here; anything else would leave the model marked
    // busy with no step to finish it.
    if (!isPerFrameAction(action) || !ready())
        return;
    // Clears any leftover pass; the total is the selection size at start, so three selected frames
    // show progress 0 of 3.
    endAction();
    beginAction(action, int(m_selection.size()), true);
    m_keepGoing = true;
    m_pass.mode = PerFramePass;
    // The pass works on a copy of the list, so later changes to the selection do not change which
    // frames it processes.
    m_pass.guids = m_selection;
    // No frame is processed in this call; the first one runs on the next timer tick in runSlice.
    m_sliceTimer.start();
}

void FramesModel::duplicateSelected()
{
    actionOnSelectedFrames(Ov::ActDuplicateFrames);
}

void FramesModel::stopThreadAction()
{
    // A stop only clears m_keepGoing; the running pass notices it before its next item.
    if (busy())
        m_keepGoing = false;
}

void FramesModel::abortAction()
{
    // The search result would be dropped anyway (the list changes); not waiting for it keeps the
    // reset quick.
    if (m_staticCancel)
        m_staticCancel->store(true);
    m_staticRerun = false;
    // Its result must not start a search of the frames that come next either.
    m_staticAborted = m_staticPending;
    if (!busy())
        return;
    qCDebug(lcFrames).noquote() << QStringLiteral("Action %1 ended at %2 of %3")
                                       .arg(m_currentAction)
                                       .arg(m_progressCurrent)
                                       .arg(m_progressTotal);
    // m_keepGoing is restored so the next action does not begin already stopped, and a pending
    // playback start is dropped along with the action.
    m_keepGoing = true;
    m_playPending = false;
    endAction();
}

void FramesModel::startPass(int action, int mode, int from, int to)
{
    if (busy()) {
        qCDebug(lcFrames).noquote()
            << QStringLiteral(
                   "One action still running: %1 or thread is busy: %2. Cannot start action: %3")
                   .arg(m_currentAction)
                   .arg(m_sliceTimer.isActive() ? 1 : 0)
                   .arg(action);
        return;
    }
    // Both refusals leave the model idle, with no pass set up.
    if (m_frames.empty()) {
        qCDebug(lcFrames) << "No frames";
        return;
    }
    if (mode != SelectionPass && mode != RangePass) {
        if (mode != 1)
            qCDebug(lcFrames).noquote() << QStringLiteral("Unknown 'selOnly' type %1").arg(mode);
        return;
    }
    m_keepGoing = true;
    m_pass = Pass();
    m_pass.mode = mode;
    if (mode == SelectionPass) {
        // A selection pass walks a copy of the guid list taken now.
        m_pass.guids = m_selection;
    } else {
        const int n = int(m_frames.size());
        // With 10 frames, from=3 and to=7 give rows 3..7; from=0 or from>=to start at row 0; to<=0
        // runs to row 9; to=20 is clamped to 9.
        m_pass.lo = (from >= 1 && from < to) ? from : 0;
        m_pass.hi = to > 0 ? std::min(to, n - 1) : n - 1;
        m_pass.position = m_pass.lo;
    }
    // Passes publish the action code without progress values.
    beginAction(action, 0, false);
    m_sliceTimer.start();
}

void FramesModel::cleanSelectedCapFrames()
{
    // Each of these five entry points starts a SelectionPass only when ready(); stepPass maps the
    // action code to the call made for each frame.
    if (ready())
        startPass(Ov::ActClearCaptured, SelectionPass, -1, -1);
}

void FramesModel::cleanSelectedRefFrames()
{
    if (ready())
        startPass(Ov::ActClearReference, SelectionPass, -1, -1);
}

void FramesModel::cleanSelectedFrames()
{
    if (ready())
        startPass(Ov::ActClearFrameContents, SelectionPass, -1, -1);
}

void FramesModel::setSelectedMirrored()
{
    if (ready())
        startPass(Ov::ActSetMirrored, SelectionPass, -1, -1);
}

void FramesModel::setSelectedVisibility()
{
    if (ready())
        startPass(Ov::ActHideFrames, SelectionPass, -1, -1);
}

void FramesModel::runSlice()
{
    // Driven by the slice timer; each tick runs items until m_sliceBudgetMs is spent, then returns
    // to the event loop.
    QElapsedTimer clock;
    clock.start();
    // At least one item per turn, then as many as fit in the budget.
    do {
        // An action ended elsewhere, for example by abortAction, leaves nothing to do; the timer
        // is stopped so the ticks cease.
        if (m_currentAction == Ov::ActNoAction) {
            m_sliceTimer.stop();
            return;
        }
        if (m_pass.mode == PerFramePass) {
            // A false result means finishAction has already run and stopped the timer.
            if (!stepPerFrame())
                return;
        } else {
            // position counts guids in a selection pass and rows in a range pass; a range pass has
            // more to do until it passes hi.
            const bool more = m_pass.mode == SelectionPass ? m_pass.position < m_pass.guids.size()
                                                           : m_pass.position <= m_pass.hi;
            // Dismiss and select run to the end: a half-run pass would leave the selection
            // list and the frames' flags disagreeing.
            const bool stopped = !m_keepGoing && m_currentAction != Ov::ActDismiss &&
                                 m_currentAction != Ov::ActSelect;
            if (!more || stopped) {
                // A stopped playback search must not start playback with half its jumps.
                if (more && m_currentAction == Ov::ActSearchHiddenFrames)
                    m_playPending = false;
                // The one place where each action's wrap-up runs, whether the pass completed or
                // was stopped.
                finishAction();
                return;
            }
            // The do-while runs at least one item per tick, even when the budget is zero.
            stepPass();
        }
    } while (clock.elapsed() < m_sliceBudgetMs);
}

// One frame of a per-frame action; false once the action has finished.
bool FramesModel::stepPerFrame()
{
    // A stop request takes effect before the next frame; the first frame always runs, as a
    // request cannot reach an action that has not started.
    if (!m_keepGoing && m_progressCurrent > 0) {
        finishAction();
        return false;
    }
    const int action = m_currentAction;
    // value() gives -1 past the end of the guid list, which is the case when the list is empty.
    const int guid = m_pass.guids.value(m_progressCurrent, -1);
    if (action == Ov::ActDelete) {
        // With an empty list a delete takes the current frame; its total is 0, so exactly one
        // frame is removed before finishAction.
        const int target = m_pass.guids.isEmpty() ? m_currentIndex : indexOfGuid(guid);
        removeAt(target, true);
    } else if (!m_pass.guids.isEmpty()) {
        const int from = indexOfGuid(guid);
        // Moves and duplicates aim at the pointed frame's row, looked up again on each step
        // because earlier steps shift rows.
        int to = indexOfGuid(m_pointedGuid);
        if (to < 0) {
            // Without a pointed frame the frame stays where it is (a vanished pointed frame
            // must not send the selection to the front).
            qCDebug(lcFrames) << "Have no good m_pointedGuid toIndex will be = fromIndex";
            to = from;
        }
        // A guid whose frame no longer exists is skipped but still counts toward progress.
        if (from >= 0) {
            if (action == Ov::ActMoveFrames)
                moveSingleFrame(from, to, false, true);
            else if (action == Ov::ActDuplicateAndMoveFrames)
                duplicateFrame(from, Ov::CaptureModeAppend, to, -1);
            else
                duplicateFrame(from, Ov::CaptureModeAppend, from, -1);
        }
    }
    ++m_progressCurrent;
    // Progress is emitted only while frames remain; the last step goes straight to finishAction,
    // which zeroes it.
    if (m_progressCurrent < m_progressTotal && m_keepGoing) {
        emit progressCurrentChanged(m_progressCurrent);
        return true;
    }
    finishAction();
    return false;
}

void FramesModel::stepPass()
{
    const int action = m_currentAction;
    if (m_pass.mode == RangePass) {
        // The position advances before the row check, so a bad row cannot stall the pass.
        const int i = m_pass.position++;
        if (!isRow(i))
            return;
        // Collects every visible row as a playback jump: rows 0..4 with row 2 hidden give jumps
        // [0, 1, 3, 4]. Range passes of other actions only walk the rows.
        if (action == Ov::ActSearchHiddenFrames && !m_frames[size_t(i)]->hidden)
            m_pass.jumps.append(i);
        return;
    }
    // A listed guid whose frame is gone is skipped.
    const int k = indexOfGuid(m_pass.guids.at(m_pass.position++));
    if (k < 0)
        return;
    switch (action) {
    case Ov::ActDismiss:
        // Only the frame's mark is cleared here; the list itself is emptied when the pass
        // finishes.
        setData(index(k), false, Ov::Ingroup);
        break;
    case Ov::ActSelect:
        switchSelectionOnSingleFrame(k, false);
        break;
    case Ov::ActSetMirrored:
        switchMirroredOnSingleFrame(k, false);
        break;
    case Ov::ActHideFrames:
        toggleHidden(k, false);
        break;
    case Ov::ActClearCaptured:
        clearContents(k, 0);
        break;
    case Ov::ActClearReference:
        clearContents(k, 1);
        break;
    case Ov::ActClearFrameContents:
        clearContents(k, 2);
        break;
    default:
        qCDebug(lcFrames).noquote()
            << QStringLiteral("iterateFrames/SelectedFrames: Unknown 'actionType' %1").arg(action);
        break;
    }
}

void FramesModel::finishAction()
{
    m_sliceTimer.stop();
    const int action = m_currentAction;
    switch (action) {
    case Ov::ActDelete:
    case Ov::ActDuplicateAndMoveFrames:
    case Ov::ActDuplicateFrames:
    case Ov::ActMoveFrames:
        // For a delete, the confirmation state is cleared; the selection is emptied only if the
        // delete ran to the end, otherwise the list is left as it was.
        if (action == Ov::ActDelete) {
            if (m_deletionConfirmed) {
                setGoingToDeleteCurrentFrame(false);
                m_deletionConfirmed = false;
                emit deletionConfirmedChanged();
            }
            if (!m_keepGoing)
                qCDebug(lcFrames) << "We were interrupted but we still have items";
            else
                emptySelection();
        }
        // Order matters: the count change, then endAction, then timelineChanged carrying the
        // action code that endAction has already cleared from the model.
        emit countChanged(QModelIndex(), 0, 0);
        endAction();
        emit timelineChanged(action);
        break;
    case Ov::ActDismiss:
    case Ov::ActSelect:
        endAction();
        // The list and every mark are cleared once the pass ends.
        emptySelection();
        // Restored so that a stop requested during this pass does not stop the next action.
        m_keepGoing = true;
        break;
    case Ov::ActClearCaptured:
    case Ov::ActClearReference:
    case Ov::ActClearFrameContents:
    case Ov::ActSetMirrored:
        endAction();
        // Clearing contents and mirroring can change the current frame's images, so the
        // current-image properties are reloaded.
        if (isRow(m_currentIndex) && m_loaded)
            setCurrentImages();
        emit timelineChanged(action);
        break;
    case Ov::ActSearchHiddenFrames: {
        // The jumps are copied before endAction discards the pass, then handed to the clock before
        // playback starts from them.
        const QList<int> jumps = m_pass.jumps;
        endAction();
        m_clock.setJumps(jumps);
        startPlaybackFromJumps();
        break;
    }
    case Ov::ActHideFrames:
        endAction();
        emit timelineChanged(Ov::ActHideFrames);
        // Hiding ends with a dismiss, which starts a new Dismiss pass when ready and the list is
        // not empty.
        dismiss();
        break;
    default:
        endAction();
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Staticness and missing-file search

void FramesModel::searchStaticness(int from, int to)
{
    if (ready())
        startStaticnessSearch(from, to, false);
}

void FramesModel::checkImagesMissing(int from, int to)
{
    if (ready())
        startStaticnessSearch(from, to, true);
}

void FramesModel::startStaticnessSearch(int from, int to, bool checkOnly)
{
    // The request is stored so that a superseding or rerun search can repeat it exactly.
    m_staticFrom = from;
    m_staticTo = to;
    m_staticCheckOnly = checkOnly;
    if (m_staticWatcher.isRunning()) {
        // A newer request supersedes the running one: stop it and start again when it returns.
        m_staticCancel->store(true);
        m_staticRerun = true;
        // Cleared so that applyStaticness reaches its rerun branch instead of dropping the
        // returning result.
        m_staticAborted = false;
        return;
    }
    m_staticRerun = false;
    if (m_frames.empty())
        return;
    // Marks a result on its way; abortAction turns this into m_staticAborted.
    m_staticPending = true;
    m_staticAborted = false; // a new search replaces the dropped one and its pending result
    StaticnessSearch::Input input;
    input.frames.reserve(qsizetype(m_frames.size()));
    // The worker gets its own copy of each frame's full image names and mirror flag, so it never
    // reads m_frames off the GUI thread.
    for (const auto &f : m_frames)
        input.frames.append({f->capFull, f->refFull, f->mirrored});
    const int n = int(m_frames.size());
    // The same range clamping as startPass.
    input.lo = (from >= 1 && from < to) ? from : 0;
    input.hi = to > 0 ? std::min(to, n - 1) : n - 1;
    if (m_frameDirs.contains(QStringLiteral("capFull")))
        input.capDir = m_frameDirs.value(QStringLiteral("capFull")).toString();
    if (m_frameDirs.contains(QStringLiteral("refFull")))
        input.refDir = m_frameDirs.value(QStringLiteral("refFull")).toString();
    input.capInFlight = m_picturesInFlight;
    // The edit serial lets applyStaticness tell whether the list changed while the search ran.
    input.serial = m_editSerial;
    // A fresh flag for each search, shared with its worker, so cancelling a newer search never
    // touches an older one's flag.
    m_staticCancel = std::make_shared<std::atomic<bool>>(false);
    auto cancel = m_staticCancel;
    m_staticWatcher.setFuture(QtConcurrent::run(
        [input = std::move(input), cancel] { return StaticnessSearch::run(input, *cancel); }));
}

void FramesModel::applyStaticness()
{
    const StaticnessSearch::Result result = m_staticWatcher.result();
    m_staticPending = false;
    // std::exchange reads and clears the abort flag in one step, so an aborted search's result is
    // dropped exactly once.
    if (std::exchange(m_staticAborted, false))
        return;
    if (m_staticRerun || result.cancelled || result.serial != m_editSerial) {
        // The list changed under the copy: its rows no longer match, so search again.
        // While an action runs the list keeps changing; its completion asks for a new search.
        m_staticRerun = false;
        if (ready())
            startStaticnessSearch(m_staticFrom, m_staticTo, m_staticCheckOnly);
        return;
    }
    const bool checkOnly = m_staticCheckOnly;
    int spanStart = -1;
    // Emits one notification per run of consecutive changed rows: changes at rows 3, 4 and 7 give
    // 3..4 and 7..7.
    auto flush = [&](int end) {
        if (spanStart >= 0)
            emit dataChanged(index(spanStart), index(end),
                             {Ov::StaticState, Ov::CapFullMissing, Ov::RefFullMissing});
        spanStart = -1;
    };
    for (int i = 0; i < result.staticStates.size(); ++i) {
        // Result entries are offsets from result.lo; the loop stops at the first row that is no
        // longer in the model.
        const int row = result.lo + i;
        if (!isRow(row))
            break;
        FrameRecord &f = *m_frames[size_t(row)];
        bool touched = false;
        // A check-only search leaves static states alone and updates only the missing marks.
        if (!checkOnly && f.staticState != result.staticStates.at(i)) {
            f.staticState = result.staticStates.at(i);
            touched = true;
        }
        // A negative entry leaves the mark as it is; otherwise the mark takes that entry's truth
        // value.
        const signed char cap = result.capMiss.at(i);
        if (cap >= 0 && f.capfullmiss != bool(cap)) {
            f.capfullmiss = cap;
            touched = true;
        }
        const signed char ref = result.refMiss.at(i);
        if (ref >= 0 && f.reffullmiss != bool(ref)) {
            f.reffullmiss = ref;
            touched = true;
        }
        if (touched) {
            if (spanStart < 0)
                spanStart = row;
        } else {
            flush(row - 1);
        }
    }
    // Closes the run still open at the last result row.
    flush(result.lo + int(result.staticStates.size()) - 1);
    // A full search ends by dismissing the selection when the model is ready.
    if (!checkOnly && ready())
        dismiss();
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void FramesModel::copyFrame()
{
    // Only the guid is kept, not the frame's contents; a paste looks up where that frame is at
    // paste time.
    if (FrameRecord::isGuid(m_pointedGuid) && !busy()) {
        m_clipboardGuid = m_pointedGuid;
        qCDebug(lcFrames).noquote()
            << QStringLiteral("Copy frame to fuffer: %1").arg(m_pointedGuid);
    } else {
        qCDebug(lcFrames).noquote()
            << QStringLiteral("copyFrame: Bad guid: %1 or busy").arg(m_pointedGuid);
    }
}

int FramesModel::pasteFrame()
{
    if (!busy() && FrameRecord::isGuid(m_clipboardGuid) && !m_frames.empty()) {
        // The copied frame's current row is returned, and the clipboard is emptied, so each copy
        // pastes once.
        const int at = indexOfGuid(m_clipboardGuid);
        m_clipboardGuid = -1;
        return at;
    }
    qCDebug(lcFrames).noquote() << QStringLiteral(
                                       "pasteFrame: Bad guid: %1 or busy or m_frames is empty")
                                       .arg(m_clipboardGuid);
    return -1;
}

void FramesModel::setCopyModeOn(bool value)
{
    m_copyModeOn = value;
    emit copyModeOnChanged();
}

void FramesModel::setCutModeOn(bool value)
{
    m_cutModeOn = value;
    emit cutModeOnChanged();
}

void FramesModel::setDuplicateQuantity(int value)
{
    // Quantities outside 1..9 are ignored without any notice.
    if (value < 1 || value > 9)
        return;
    m_duplicateQuantity = value;
    emit duplicateQuantityChanged();
}
