/*
 * Carries out the timeline's editing commands on a frames model held through a QPointer, which
 * becomes null once the model is destroyed. Each command does nothing without a model. All state
 * lives on the model: the deletion flag arms Delete between two presses, and the copy or cut mode
 * set by copy or cut is used up by paste. drop() first classifies the gesture with dragAction(),
 * then performs the matching model call.
 */
#include "preview/timelineeditor.h"

#include "core/ov.h"
#include "model/framesmodel.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTimelineEditor, "zv.preview.timelineeditor")

TimelineEditor::TimelineEditor(QObject *parent) : QObject(parent) {}

void TimelineEditor::setModel(FramesModel *model)
{
    // Setting the same model again emits nothing.
    if (model == m_model)
        return;
    m_model = model;
    emit modelChanged();
}

void TimelineEditor::deleteFrames()
{
    FramesModel *m = m_model;
    if (!m || m->framesCount() == 0)
        return;
    // The first press only arms Delete and returns; nothing is removed until the next press.
    if (!m->deletionConfirmed()) {
        m->setDeletionConfirmed(true);
        return;
    }
    if (m->selectedCount() > 0)
        m->actionOnSelectedFrames(Ov::ActDelete);
    else
        m->removeSingleFrame(-1, true, true);
    // Disarms after deleting, so the next press arms again instead of deleting.
    m->setDeletionConfirmed(false);
}

void TimelineEditor::cancelDelete()
{
    if (m_model)
        m_model->setDeletionConfirmed(false);
}

void TimelineEditor::takeIntoClipboard(bool cut)
{
    FramesModel *m = m_model;
    if (!m)
        return;
    // Copy and cut are exclusive: turning one on always turns the other off.
    if (cut) {
        m->setCutModeOn(true);
        m->setCopyModeOn(false);
    } else {
        m->setCopyModeOn(true);
        m->setCutModeOn(false);
    }
    // With no selection, the current frame is remembered, with a duplicate quantity of 1.
    if (m->selectedCount() == 0) {
        m->setDuplicateQuantity(1);
        m->copyFrame();
    }
}

void TimelineEditor::copyFrames()
{
    takeIntoClipboard(false);
}

void TimelineEditor::cutFrames()
{
    takeIntoClipboard(true);
}

void TimelineEditor::pasteFrames()
{
    FramesModel *m = m_model;
    if (!m)
        return;
    if (m->copyModeOn()) {
        if (m->selectedCount() > 0) {
            // The timeline answers this signal (duplicateAndMoveFrames), as for the menu.
            emit m->dublicateAndMoveFrames();
        } else if (const int idx = m->pasteFrame(); idx >= 0) {
            m->setDuplicateQuantity(1);
            m->duplicateSingleFrame(idx, Ov::CaptureModeAppend, m->currentIndex(), true, 1);
        } else {
            qCDebug(lcTimelineEditor) << "Paste: no remembered frame";
        }
        // Copy mode ends whether or not anything was pasted, so the clipboard is emptied either
        // way.
        m->setCopyModeOn(false);
    } else if (m->cutModeOn()) {
        if (m->selectedCount() > 0) {
            moveFrames();
        } else if (const int idx = m->pasteFrame(); idx >= 0) {
            m->setDuplicateQuantity(1);
            m->moveSingleFrame(idx, m->currentIndex());
        } else {
            qCDebug(lcTimelineEditor) << "Paste: no remembered frame";
        }
        m->setCutModeOn(false);
        m->emitChanged(0);
    }
}

void TimelineEditor::dismiss()
{
    if (!m_model)
        return;
    // Both clipboard modes are cleared after the model's own dismiss.
    m_model->dismiss();
    m_model->setCopyModeOn(false);
    m_model->setCutModeOn(false);
}

void TimelineEditor::moveFrames()
{
    if (!m_model)
        return;
    // Emitted before the action, so the view records what it shows while the frames are still in
    // their old order.
    emit rearranging();
    m_model->actionOnSelectedFrames(Ov::ActMoveFrames);
}

void TimelineEditor::duplicateAndMoveFrames()
{
    if (!m_model)
        return;
    emit rearranging();
    m_model->setDuplicateQuantity(1);
    m_model->actionOnSelectedFrames(Ov::ActDuplicateAndMoveFrames);
}

bool TimelineEditor::movesFrames(int button, int modifiers, bool interactive)
{
    // A timeline that is not interactive treats every drag as a move.
    return button == Qt::MiddleButton || (modifiers & Qt::AltModifier) || !interactive;
}

int TimelineEditor::dragAction(bool moveDrag, bool copy, int left, int right, int source,
                               int target, int count, int selectedCount, bool sourceSelected)
{
    // Either end given as -1 means the edge of the strip. With 5 frames, -1..-1 becomes 0..4. A
    // drag covering a single frame (left equal to right) does nothing.
    if (left < 0)
        left = 0;
    if (right < 0)
        right = count - 1;
    if (left == right || left < 0)
        return DragNothing;
    if (!moveDrag)
        return DragSelectRange;
    // Example: with 3 frames, source 2 and target -1, the target becomes 2, so dropping on itself
    // does nothing.
    if (target < 0)
        target = count - 1;
    if (source < 0 || source == target)
        return DragNothing;
    // The selection is moved or copied only when the drag started on a selected frame; otherwise
    // only the source frame is.
    if (selectedCount > 0 && sourceSelected)
        return copy ? DragCopySelection : DragMoveSelection;
    return copy ? DragCopyFrame : DragMoveFrame;
}

void TimelineEditor::drop(bool moveDrag, bool copy, int left, int right, int source, int target)
{
    FramesModel *m = m_model;
    if (!m)
        return;
    const int count = m->framesCount();
    // The source's "ingroup" value tells whether it belongs to the selection.
    const bool sourceSelected =
        source >= 0 && m->get(source).value(QStringLiteral("ingroup")).toBool();
    const int action = dragAction(moveDrag, copy, left, right, source, target, count,
                                  m->selectedCount(), sourceSelected);
    // Maps -1 to the last frame, as dragAction() does, so the action and its target agree.
    const int to = target < 0 ? count - 1 : target;
    switch (action) {
    case DragSelectRange:
        m->addRangeToGroup(left < 0 ? 0 : left, right < 0 ? count - 1 : right);
        break;
    case DragMoveSelection:
        // The selection is placed after the current frame, so the current index is moved to the
        // target first.
        m->setCurrentIndex(to);
        moveFrames();
        break;
    case DragCopySelection:
        m->setCurrentIndex(to);
        duplicateAndMoveFrames();
        break;
    case DragCopyFrame:
        m->duplicateSingleFrame(source, Ov::CaptureModeAppend, to, true);
        break;
    case DragMoveFrame:
        m->moveSingleFrame(source, to, true);
        break;
    default:
        break;
    }
}
