#pragma once
#include <QObject>
#include <QPointer>

#include "model/framesmodel.h"

// The timeline's editing commands, kept out of the timeline document so they can be tested
// without a window: the two presses of Delete, the copy/cut/paste clipboard and what a drag
// over the strip does. The document keeps the layout (which frame lies under the pointer) and
// calls these; each ends in calls on the frames model.
//
// States (on the model, where the documents read them):
// - Delete: disarmed --press--> armed --press--> the selection (or the current frame) is
//   deleted, disarmed. A right click on Delete disarms; an empty timeline ignores the press.
// - Clipboard: empty, copy or cut. Copy and cut switch to their mode (remembering the current
//   frame when nothing is selected); paste duplicates (copy) or moves (cut) the selection or the
//   remembered frame after the current frame and empties the clipboard; dismiss empties it and
//   the selection.
// Published to the documents as the item type `TimelineEditor` (import "TimelineEditor 1.0").
class TimelineEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FramesModel *model READ model WRITE setModel NOTIFY modelChanged)
public:
    // What a drag over the strip does, by its gesture and what lies under it.
    enum DragAction {
        DragNothing,     // no range, or the frame dropped on itself
        DragSelectRange, // a plain drag: the frames it covers join the selection
        DragMoveSelection,
        DragCopySelection,
        DragMoveFrame,
        DragCopyFrame
    };
    Q_ENUM(DragAction)

    explicit TimelineEditor(QObject *parent = nullptr);

    FramesModel *model() const { return m_model; }
    void setModel(FramesModel *model);

    Q_INVOKABLE void deleteFrames();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void copyFrames();
    Q_INVOKABLE void cutFrames();
    Q_INVOKABLE void pasteFrames();
    Q_INVOKABLE void dismiss();
    // Moves (or duplicates and moves) the selection after the current frame.
    Q_INVOKABLE void moveFrames();
    Q_INVOKABLE void duplicateAndMoveFrames();

    // A press moves more than 4 pixels before it counts as a drag.
    Q_INVOKABLE static bool isDrag(double dx) { return dx > 4 || dx < -4; }
    // Whether a drag moves frames rather than selecting: the middle button, Alt, or a timeline
    // that does not take plain drags.
    Q_INVOKABLE static bool movesFrames(int button, int modifiers, bool interactive);
    // What a drag does: `left`..`right` the frames it covers (-1 past either end), `source` the
    // frame it started on, `target` where it ended (-1: past the last of `count` frames).
    Q_INVOKABLE static int dragAction(bool moveDrag, bool copy, int left, int right, int source,
                                      int target, int count, int selectedCount,
                                      bool sourceSelected);
    // Carries a drag out on the model (see dragAction).
    Q_INVOKABLE void drop(bool moveDrag, bool copy, int left, int right, int source, int target);

signals:
    void modelChanged();
    // The frames are about to be rearranged: the view notes what it shows, to come back to it.
    void rearranging();

private:
    // Copy or cut: `mode` on, the other off, the current frame remembered without a selection.
    void takeIntoClipboard(bool cut);

    QPointer<FramesModel> m_model;
};
