// Undo and redo of single-frame edits. Steps hold frame snapshots addressed by guid; applying a
// half-step never records a new one.
#include "core/ov.h"
#include "model/framesmodel.h"

namespace
{
const QString kUndo = QStringLiteral("undo");
const QString kRedo = QStringLiteral("redo");
const QString kUndoAct = QStringLiteral("undoAct");
const QString kGuid = QStringLiteral("guid");
const QString kPrevGuid = QStringLiteral("prevGuid");
const QString kCudaGuid = QStringLiteral("cudaGuid");
const QString kCudaPrevGuid = QStringLiteral("cudaPrevGuid");
const QString kIngroup = QStringLiteral("ingroup");
// A step of another part of the project: its snapshot under this key, and no frame.
const QString kForeign = QStringLiteral("foreign");
} // namespace

QVariantMap FramesModel::snapshot(int index, int type, int destination) const
{
    if (!isRow(index))
        return {};
    // Steps are recorded for frames whether or not a project is loaded (a mirror flip is), and
    // the snapshot must describe the frame, never the blank map.
    QVariantMap map = frameMap(index, false);
    map.insert(kUndoAct, type);
    map.insert(kIngroup, false);
    if (type == Ov::ActionMove) {
        const FrameRecord *at = frameAt(destination);
        const FrameRecord *before = frameAt(destination - 1);
        map.insert(kCudaGuid, at ? at->guid : -1);
        map.insert(kCudaPrevGuid, before ? before->guid : -1);
    } else {
        map.insert(kCudaGuid, -1);
        map.insert(kCudaPrevGuid, -1);
    }
    return map;
}

void FramesModel::emitHistoryCount()
{
    emit undoCountChanged();
    calcLastUndoIndex();
}

void FramesModel::storeUndo(int stage, int type, int index)
{
    storeMoveUndo(stage, type, index, -1);
}

void FramesModel::storeMoveUndo(int stage, int type, int from, int to)
{
    if (m_applyingHistory)
        return;
    const QVariantMap snap = snapshot(from, type, to);
    if (!snap.contains(kGuid)) {
        qCDebug(lcFrames).noquote()
            << QStringLiteral("Error. Frame has no guid. Current action = %1").arg(m_currentAction);
        return;
    }
    if (stage == 0) {
        if (m_history.open(snap, m_undoGroup))
            emitHistoryCount();
        emitHistoryCount();
        emit undoCurrentChanged();
    } else {
        m_history.close(snap);
    }
}

QList<QVariantMap> FramesModel::historySnapshots() const
{
    QList<QVariantMap> out;
    for (int k = 0; k < m_history.count(); ++k) {
        const UndoHistory::Step *step = m_history.step(k);
        if (step->undo.contains(kForeign))
            continue; // names no frame
        out.append(step->undo);
        if (step->hasRedo)
            out.append(step->redo);
    }
    return out;
}

void FramesModel::recordForeignStep(const QVariantMap &undo, const QVariantMap &redo)
{
    if (m_applyingHistory)
        return;
    if (m_history.open(QVariantMap{{kForeign, undo}}, m_undoGroup))
        emitHistoryCount();
    m_history.close(QVariantMap{{kForeign, redo}});
    emitHistoryCount();
    emit undoCurrentChanged();
}

void FramesModel::dismissUndos(const QModelIndex &, int, int)
{
    m_history.clear();
    emitHistoryCount();
}

quint64 FramesModel::beginUndoGroup(quint64 group)
{
    m_undoGroup = group != 0 ? group : ++m_lastUndoGroup;
    return m_undoGroup;
}

void FramesModel::endUndoGroup()
{
    m_undoGroup = 0;
}

void FramesModel::undo()
{
    if (busy()) {
        qCDebug(lcFrames) << "Unable to perform Undo action - model is being used by the Thread";
        return;
    }
    m_history.setCurrent(std::min(m_history.current(), m_history.lastIndex()));
    const UndoHistory::Step *first = m_history.step(m_history.current());
    const quint64 group = first ? first->group : 0;
    bool applied = false;
    do {
        if (!applyHalfStep(m_history.current(), true))
            break;
        applied = true;
        m_history.setCurrent(std::max(m_history.current() - 1, -1));
        const UndoHistory::Step *next = m_history.step(m_history.current());
        if (group == 0 || !next || next->group != group)
            break;
    } while (true);
    if (!applied)
        return;
    emit undoCurrentChanged();
    // Every applied step is an edit of the project, whatever its kind; the marks of identical
    // neighbours are searched again over the whole timeline, since a step may bring back or take
    // away a frame's twin anywhere.
    emit timelineChanged(Ov::ActSearchStaticness);
    emit changed();
}

void FramesModel::redo()
{
    if (busy()) {
        qCDebug(lcFrames) << "Unable to perform Undo action - model is being used by the Thread";
        return;
    }
    const UndoHistory::Step *first = m_history.step(m_history.current() + 1);
    const quint64 group = first ? first->group : 0;
    bool applied = false;
    do {
        const int k = m_history.current() + 1;
        if (!applyHalfStep(k, false))
            break;
        applied = true;
        m_history.setCurrent(k);
        const UndoHistory::Step *next = m_history.step(k + 1);
        if (group == 0 || !next || next->group != group)
            break;
    } while (true);
    if (!applied)
        return;
    emit undoCurrentChanged();
    emit timelineChanged(Ov::ActSearchStaticness);
    emit changed();
}

bool FramesModel::applyHalfStep(int k, bool undoSection)
{
    const UndoHistory::Step *step = m_history.step(k);
    if (!step) {
        qCDebug(lcFrames) << "Undo not allowed";
        return false;
    }
    const QString &section = undoSection ? kUndo : kRedo;
    if (!undoSection && !step->hasRedo) {
        qCDebug(lcFrames).noquote() << QStringLiteral("Error: %1 section not found").arg(section);
        return false;
    }
    QVariantMap snap = undoSection ? step->undo : step->redo;
    if (snap.contains(kForeign)) {
        if (!m_foreignApply)
            return false;
        m_applyingHistory = true;
        m_foreignApply(snap.value(kForeign).toMap());
        m_applyingHistory = false;
        return true;
    }
    if (!snap.contains(kUndoAct)) {
        qCDebug(lcFrames) << "Error: Undo object has no undo type";
        return false;
    }
    if (!snap.contains(kGuid)) {
        qCDebug(lcFrames) << "Error: Undo object has no guid";
        return false;
    }
    bool okType = false, okGuid = false, okPrev = false;
    const int type = snap.value(kUndoAct).toInt(&okType);
    const int guid = snap.value(kGuid).toInt(&okGuid);
    const int prevGuid = snap.value(kPrevGuid).toInt(&okPrev);
    if (!okType || !okGuid || !okPrev) {
        qCDebug(lcFrames) << "Error converting variant to int";
        return false;
    }
    if (type < Ov::ActionMove || type > Ov::ActionModify) {
        qCDebug(lcFrames).noquote() << QStringLiteral("Unsupported type of undo %1").arg(type);
        return false;
    }

    const int idx = indexOfGuid(guid);
    const int prevIdx = indexOfGuid(prevGuid);
    const int lastRow = last();
    const int reinsertAt = prevIdx >= lastRow ? -1 : prevIdx + 1;

    m_applyingHistory = true;
    auto reinsert = [&] {
        if (idx >= 0)
            return; // the frame is already there
        appendFrame(snap, false, reinsertAt, false, false, true);
        // A frame that comes back is unselected; an old guid left in the selection (after an
        // interrupted delete) must not make it a target of the next action.
        if (m_selection.removeAll(guid) > 0) {
            emit selectedCountChanged();
            if (m_allSelected) {
                m_allSelected = false;
                emit allSelectedChanged();
            }
        }
    };
    switch (type) {
    case Ov::ActionModify:
        // The selection is left as the user sees it: the list and the flags keep agreeing.
        snap.remove(kIngroup);
        modifyFrame(snap, idx, false, false);
        break;
    case Ov::ActionRemove:
        if (undoSection)
            reinsert();
        else
            removeAt(idx, false);
        emit timelineChanged(Ov::ActInsert);
        break;
    case Ov::ActionInsert:
        if (undoSection) {
            removeAt(idx, false);
        } else {
            reinsert();
            emit timelineChanged(Ov::ActInsert);
        }
        break;
    case Ov::ActionMove:
        if (undoSection) {
            moveSingleFrame(idx, prevIdx, false, false);
        } else if (idx >= 0) {
            // A forward move put the frame right after the frame that stood at its destination;
            // a backward move right after the one before the destination.
            const int next = indexOfGuid(snap.value(kCudaGuid).toInt());
            const int cudaPrevGuid = snap.value(kCudaPrevGuid).toInt();
            if (next > idx) {
                moveSingleFrame(idx, next, false, false);
            } else if (cudaPrevGuid == -1) {
                moveSingleFrame(idx, -1, false, false);
            } else {
                const int anchor = indexOfGuid(cudaPrevGuid);
                if (anchor >= 0)
                    moveSingleFrame(idx, anchor, false, false);
                else
                    qCDebug(lcFrames) << "Redo of a move: its neighbour is gone";
            }
        }
        break;
    }
    m_applyingHistory = false;
    return true;
}
