// The timeline's editing commands on a frames model, without a window: the two presses of
// Delete, the copy/cut/paste clipboard and what a drag over the strip does.
#include "core/ov.h"
#include "model/framesfixture.h"
#include "preview/timelineeditor.h"
#include "testsupport.h"

#include <QtTest>

using zvframes::Fixture;
using zvframes::names;

namespace
{

// Runs "copy@1 paste@3"-style steps: a command, optionally at a current frame set first.
void run(TimelineEditor &editor, FramesModel &model, const QString &steps)
{
    // Splitting on spaces with SkipEmptyParts turns "copy@1 paste@3" into two steps, and a doubled
    // or trailing space adds no empty step.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "paste@3" gives the parts "paste" and "3"; a bare "delete" gives one part, so the
        // current frame is left as earlier steps set it.
        const QStringList parts = step.split(QLatin1Char('@'));
        // The current index is set before the command runs, so the command acts on that frame when
        // nothing is selected.
        if (parts.size() > 1)
            model.setCurrentIndex(parts.at(1).toInt());
        const QString command = parts.at(0);
        // Each word maps to one editor call; any other word ends the run with a failure that names
        // the step.
        if (command == "delete")
            editor.deleteFrames();
        else if (command == "cancel")
            editor.cancelDelete();
        else if (command == "copy")
            editor.copyFrames();
        else if (command == "cut")
            editor.cutFrames();
        else if (command == "paste")
            editor.pasteFrames();
        else if (command == "dismiss")
            editor.dismiss();
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

// Drives a TimelineEditor against a fixture's frames model by scripted commands, then checks the
// frame order, the armed Delete and the clipboard mode; the drag rules are checked through static
// calls without any model.
class TestTimelineEditor : public QObject
{
    Q_OBJECT
private slots:
    void steps_data()
    {
        // The number of frames the fixture builds; with no edits, 5 frames read back as "0 1 2 3
        // 4".
        QTest::addColumn<int>("frames");
        // "1-2" becomes addRangeToGroup(1, 2) before any step runs.
        QTest::addColumn<QString>("selected"); // "first-last", or empty
        QTest::addColumn<QString>("steps");
        // The expected order of frame names after all steps, space separated.
        QTest::addColumn<QString>("order");
        // Compared with deletionConfirmed(): true while a first Delete press waits for the second.
        QTest::addColumn<bool>("armed");
        // Checked against copyModeOn() and cutModeOn(); an empty string means both are off.
        QTest::addColumn<QString>("clipboard"); // "", "copy" or "cut"

        // Delete: the first press arms, the second deletes; a cancel disarms.
        QTest::newRow("one press arms") << 5 << "1-2"
                                        << "delete"
                                        << "0 1 2 3 4" << true << "";
        // With frames 1 and 2 selected, the second press removes both, leaving "0 3 4", and the
        // deletion disarms.
        QTest::newRow("two presses delete the selection") << 5 << "1-2"
                                                          << "delete delete"
                                                          << "0 3 4" << false << "";
        // With no selection the frame made current by "delete@2" is the one removed.
        QTest::newRow("two presses delete the current frame") << 5 << ""
                                                              << "delete@2 delete"
                                                              << "0 1 3 4" << false << "";
        // The cancel disarms, so the last press only arms again: nothing is removed and armed
        // stays true.
        QTest::newRow("cancel between presses") << 5 << "1-2"
                                                << "delete cancel delete"
                                                << "0 1 2 3 4" << true << "";
        // The first two presses remove frame 0; the third arms again and removes nothing.
        QTest::newRow("a third press arms again") << 5 << ""
                                                  << "delete@0 delete delete"
                                                  << "1 2 3 4" << true << "";
        // Zero frames: the press neither arms nor changes anything.
        QTest::newRow("an empty timeline ignores Delete") << 0 << ""
                                                          << "delete"
                                                          << "" << false << "";

        // Clipboard: copy and cut take the current frame; paste empties the clipboard.
        QTest::newRow("copy, paste duplicates after the current frame")
            << 5 << ""
            << "copy@1 paste@3"
            << "0 1 2 3 1 4" << false << "";
        // Frame 1 is cut while current, then pasted with the frame at index 3 current, so it lands
        // just after frame 3.
        QTest::newRow("cut, paste moves after the current frame") << 5 << ""
                                                                  << "cut@1 paste@3"
                                                                  << "0 2 3 1 4" << false << "";
        // With neither mode on, paste leaves the order as it was.
        QTest::newRow("paste without copy or cut does nothing") << 5 << ""
                                                                << "paste@3"
                                                                << "0 1 2 3 4" << false << "";
        // The later command replaces the earlier mode; no paste follows, so the order is
        // untouched.
        QTest::newRow("copy then cut: cut holds") << 5 << ""
                                                  << "copy@1 cut@2"
                                                  << "0 1 2 3 4" << false << "cut";
        // Here copy comes last, so copy mode is the one left on.
        QTest::newRow("cut then copy: copy holds") << 5 << ""
                                                   << "cut@1 copy@2"
                                                   << "0 1 2 3 4" << false << "copy";
        // dismiss turns copy mode off, so the paste at 4 has nothing to put.
        QTest::newRow("dismiss empties the clipboard") << 5 << "1-2"
                                                       << "copy dismiss paste@4"
                                                       << "0 1 2 3 4" << false << "";
        // The selected frames 1 and 2 move together, keeping their order, after frame 4.
        QTest::newRow("cut a selection, paste moves it") << 5 << "1-2"
                                                         << "cut paste@4"
                                                         << "0 3 4 1 2" << false << "";
    }

    // Builds the model, wires the editor to it, applies the selection, runs the script, then
    // checks order, armed state and clipboard mode.
    void steps()
    {
        QFETCH(int, frames);
        QFETCH(QString, selected);
        QFETCH(QString, steps);
        QFETCH(QString, order);
        QFETCH(bool, armed);
        QFETCH(QString, clipboard);
        Fixture f(frames);
        TimelineEditor editor;
        // The editor acts on this model; the fixture keeps ownership of it.
        editor.setModel(f.model.get());
        // The timeline answers the model's request to duplicate and move the selection.
        connect(f.model.get(), &FramesModel::dublicateAndMoveFrames, &editor,
                &TimelineEditor::duplicateAndMoveFrames);
        // An empty selection column leaves the group empty, so commands fall back to the current
        // frame.
        if (!selected.isEmpty()) {
            const QStringList range = selected.split(QLatin1Char('-'));
            f->addRangeToGroup(range.at(0).toInt(), range.at(1).toInt());
        }
        // Steps run in order on one editor, so state such as the armed Delete or the clipboard
        // mode carries from one step to the next.
        run(editor, *f.model, steps);
        // QTRY_COMPARE processes events and retries until the order matches or times out, so
        // changes that arrive through the event loop are seen.
        QTRY_COMPARE(names(*f.model), order);
        QCOMPARE(f->deletionConfirmed(), armed);
        QCOMPARE(f->copyModeOn(), clipboard == "copy");
        QCOMPARE(f->cutModeOn(), clipboard == "cut");
    }

    // The drag decision as a pure function: the gesture kind, the copy flag, the covered range,
    // the end frames and the selection go in, and one DragAction value comes out.
    void dragAction_data()
    {
        // True for a drag that moves frames (see movesFrames), false for one that selects.
        QTest::addColumn<bool>("moveDrag");
        QTest::addColumn<bool>("copy");
        // left and right bound the covered range; -1 for right means the drag ended past the last
        // frame.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // source is the frame the drag began on and target the one it ended on; -1 means no frame.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        // selectedCount and sourceSelected tell whether a selection exists and whether the dragged
        // frame belongs to it.
        QTest::addColumn<int>("selectedCount");
        QTest::addColumn<bool>("sourceSelected");
        QTest::addColumn<int>("action");
        // All four positions are the same frame, so no action is taken.
        QTest::newRow("within one frame")
            << false << false << 3 << 3 << 3 << 3 << 0 << false << int(TimelineEditor::DragNothing);
        QTest::newRow("plain drag selects") << false << false << 2 << 5 << 2 << 5 << 0 << false
                                            << int(TimelineEditor::DragSelectRange);
        // Ending past the last frame (-1) still selects, up to the last of the 10 frames.
        QTest::newRow("plain drag past the end selects to the last")
            << false << false << 7 << -1 << 7 << -1 << 0 << false
            << int(TimelineEditor::DragSelectRange);
        QTest::newRow("move a frame") << true << false << 2 << 5 << 2 << 5 << 0 << false
                                      << int(TimelineEditor::DragMoveFrame);
        // The same drag as the move above; only the copy flag turns it into DragCopyFrame.
        QTest::newRow("copy a frame")
            << true << true << 2 << 5 << 2 << 5 << 0 << false << int(TimelineEditor::DragCopyFrame);
        // Frame 9 is the last of 10, so moving it past the end leaves it where it is, and nothing
        // is done.
        QTest::newRow("move onto itself")
            << true << false << 2 << 9 << 9 << -1 << 0 << false << int(TimelineEditor::DragNothing);
        // A move with no source frame (-1) has nothing to carry.
        QTest::newRow("move from nowhere")
            << true << false << 2 << 5 << -1 << 5 << 0 << false << int(TimelineEditor::DragNothing);
        // The source is inside a 3-frame selection, so the whole selection moves.
        QTest::newRow("move the selection") << true << false << 2 << 5 << 2 << 5 << 3 << true
                                            << int(TimelineEditor::DragMoveSelection);
        QTest::newRow("copy the selection") << true << true << 2 << 5 << 2 << 5 << 3 << true
                                            << int(TimelineEditor::DragCopySelection);
        // A selection exists, but the source is outside it, so only the source frame moves.
        QTest::newRow("a frame outside the selection moves alone")
            << true << false << 2 << 5 << 2 << 5 << 3 << false
            << int(TimelineEditor::DragMoveFrame);
    }

    // The seventh argument, 10, is the frame count the range and -1 ends are judged against.
    void dragAction()
    {
        QFETCH(bool, moveDrag);
        QFETCH(bool, copy);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(int, selectedCount);
        QFETCH(bool, sourceSelected);
        QFETCH(int, action);
        // A timeline of 10 frames.
        QCOMPARE(TimelineEditor::dragAction(moveDrag, copy, left, right, source, target, 10,
                                            selectedCount, sourceSelected),
                 action);
    }

    void dragGesture_data()
    {
        // Button and modifiers are stored as ints and passed to movesFrames as they are.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        // interactive false stands for a timeline where plain drags do not select.
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left button selects") << int(Qt::LeftButton) << 0 << true << false;
        QTest::newRow("middle button moves") << int(Qt::MiddleButton) << 0 << true << true;
        // Alt turns a left-button drag into a move.
        QTest::newRow("Alt moves") << int(Qt::LeftButton) << int(Qt::AltModifier) << true << true;
        QTest::newRow("Ctrl alone selects")
            << int(Qt::LeftButton) << int(Qt::ControlModifier) << true << false;
        // Without plain drags, even a bare left-button drag moves frames.
        QTest::newRow("a timeline without plain drags moves")
            << int(Qt::LeftButton) << 0 << false << true;
    }

    void dragGesture()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, interactive);
        QFETCH(bool, moves);
        QCOMPARE(TimelineEditor::movesFrames(button, modifiers, interactive), moves);
        // A displacement of 4 either way is not yet a drag; 5 either way is, so the sign does not
        // matter. This check does not depend on the row.
        QVERIFY(!TimelineEditor::isDrag(4) && !TimelineEditor::isDrag(-4));
        QVERIFY(TimelineEditor::isDrag(5) && TimelineEditor::isDrag(-5));
    }

    // Real drops on a 5-frame model: the resulting order and how many frames end up selected.
    void dropMovesAndSelects_data()
    {
        QTest::addColumn<bool>("moveDrag");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selected");
        // A selecting drop from 1 to 3 selects three frames and leaves the order alone.
        QTest::newRow("select 1..3") << false << false << 1 << 3 << "0 1 2 3 4" << 3;
        // After a move or copy, no frames are left selected.
        QTest::newRow("move 1 after 3") << true << false << 1 << 3 << "0 2 3 1 4" << 0;
        QTest::newRow("copy 1 after 3") << true << true << 1 << 3 << "0 1 2 3 1 4" << 0;
        // Target -1 is past the end, so frame 3 goes to the last place.
        QTest::newRow("move 3 past the end") << true << false << 3 << -1 << "0 1 2 4 3" << 0;
    }

    void dropMovesAndSelects()
    {
        QFETCH(bool, moveDrag);
        QFETCH(bool, copy);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, order);
        QFETCH(int, selected);
        Fixture f(5);
        TimelineEditor editor;
        // The range passed to drop is derived from the two ends: source 1 and target 3 give left 1
        // and right 3, while source 3 and target -1 give left 3 and right -1.
        editor.setModel(f.model.get());
        // A drag past the last frame ends on no frame (-1).
        editor.drop(moveDrag, copy, target < 0 ? source : std::min(source, target),
                    target < 0 ? -1 : std::max(source, target), source, target);
        QTRY_COMPARE(names(*f.model), order);
        // 3 for the selecting row and 0 for every move or copy.
        QCOMPARE(f->selectedCount(), selected);
    }
};

ZV_TEST_MAIN(TestTimelineEditor)
#include "tst_timelineeditor.moc"
