// Undo and redo of the frames model: round trips for every kind of step, the history limit,
// branch-off, and the messages of refused steps.
#include <QtTest>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;
using zvframes::names;
using zvframes::state;

// Tests of the FramesModel undo history. Each slot builds its own Fixture, so no history carries
// over from one slot to the next.
class TestFramesHistory : public QObject
{
    Q_OBJECT
private slots:
    void everyMoveOfEightFrames_data();
    void everyMoveOfEightFrames();
    void undoToStartRedoToEnd();
    void everyStepMarksChanged_data();
    void everyStepMarksChanged();
    void historyLimit();
    void groupsAreNeverCut();
    void branchOff();
    void undoAllThenRedoOnce();
    void insertAfterFourth();
    void deleteFirst();
    void moveLastToFront();
    void modifyUndoKeepsSelectionConsistent();
    void returningFrameLeavesSelection();
    void loadingEmptiesHistory();
    void refusedWhileActionRuns();
    void groupIsOneStep();
};

// 8 sources times 9 targets gives 72 rows. Target -1 puts the frame before the first one, as
// moveLastToFront shows with "7 0 1 2 3 4 5 6".
void TestFramesHistory::everyMoveOfEightFrames_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    for (int from = 0; from < 8; ++from)
        for (int to = -1; to < 8; ++to)
            QTest::addRow("%d after %d", from, to) << from << to;
}

// Compares both the names and the full state, then runs undo, redo and undo again, so that one
// recorded move is shown to replay more than once.
void TestFramesHistory::everyMoveOfEightFrames()
{
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f(8);
    const QString start = names(*f.model);
    const QStringList startState = state(*f.model);
    f->moveSingleFrame(from, to, true);
    const QString moved = names(*f.model);
    const QStringList movedState = state(*f.model);
    // Some rows name a move that leaves the frame where it already stands. For those only an
    // unchanged order is required, and there is nothing to undo.
    if (f->undoCount() == 0) {
        QCOMPARE(moved, start); // a move onto its own place records nothing
        return;
    }
    f->undo();
    QCOMPARE(names(*f.model), start);
    QCOMPARE(state(*f.model), startState);
    f->redo();
    QCOMPARE(names(*f.model), moved);
    QCOMPARE(state(*f.model), movedState);
    f->undo();
    QCOMPARE(names(*f.model), start);
}

// A sequence of edits of every kind; after each the whole timeline is recorded. Undo must walk
// back through exactly those states and redo forward through them again.
void TestFramesHistory::undoToStartRedoToEnd()
{
    // states[k] holds the timeline after k recorded steps; index 0 is the untouched fixture. The
    // record lambda appends the current state after each edit.
    Fixture f(8);
    QList<QStringList> states{state(*f.model)};
    auto record = [&] { states << state(*f.model); };
    f->appendFrame({{QStringLiteral("capFull"), QStringLiteral("new")}}, false, 4);
    record();
    f->removeSingleFrame(0, true, true);
    record();
    f->moveSingleFrame(1, 5, true); // forward
    record();
    f->moveSingleFrame(6, 0, true); // backward
    record();
    f->moveSingleFrame(3, 4, true); // forward by one
    record();
    f->modifyFrame(
        {{QStringLiteral("refFull"), QStringLiteral("ref")}, {QStringLiteral("phase"), 3}}, 2);
    record();
    f->switchMirroredOnSingleFrame(4);
    record();
    f->setCurrentIndex(5);
    f->cleanupCurrentFrame();
    record();
    // Before this line there are 8 steps: insert, delete, three moves, modify, mirror and cleanup.
    // setCurrentIndex adds none. Duplicating with a count of 2 adds two steps, so the count
    // reaches 10.
    f->duplicateSingleFrame(1, Ov::CaptureModeAppend, 6, true, 2);
    QCOMPARE(f->undoCount(), 10);
    // The two copies are two steps: keep the intermediate state too.
    {
        // Stepping back one step captures the state between the two copies. Redo then restores the
        // second copy, and the intermediate state is stored ahead of it so that states stays in
        // step order.
        f->undo();
        const QStringList oneCopy = state(*f.model);
        f->redo();
        states << oneCopy;
        record();
    }
    f->removeSingleFrame(f->last(), true, true);
    record();
    // The list ends with 12 states (the start, 8 edits, the one-copy state, the two-copy state and
    // the final delete), so the history must hold 11 steps.
    const int steps = f->undoCount();
    QCOMPARE(steps, states.size() - 1);
    // undoCurrent is the index of the last applied step: with k steps applied it is k-1, and each
    // undo must land exactly on states[k-1].
    for (int k = steps; k > 0; --k) {
        QCOMPARE(f->undoCurrent(), k - 1);
        f->undo();
        QCOMPARE(state(*f.model), states.at(k - 1));
    }
    // -1 means no step is applied. One more undo is refused with a debug message and leaves the
    // starting state as it is.
    QCOMPARE(f->undoCurrent(), -1);
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->undo();
    QCOMPARE(state(*f.model), states.first());
    for (int k = 1; k <= steps; ++k) {
        f->redo();
        QCOMPARE(f->undoCurrent(), k - 1);
        QCOMPARE(state(*f.model), states.at(k));
    }
    // Redo beyond the last step is refused with the same "Undo not allowed" text that undo uses.
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->redo();
}

// One row per kind of single edit. Each edit is checked to record exactly one step before its undo
// and redo are watched.
void TestFramesHistory::everyStepMarksChanged_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("insert") << "insert";
    QTest::newRow("delete") << "delete";
    QTest::newRow("forward move") << "forward";
    QTest::newRow("backward move") << "backward";
    QTest::newRow("modify") << "modify";
    QTest::newRow("mirror") << "mirror";
}

void TestFramesHistory::everyStepMarksChanged()
{
    QFETCH(QString, edit);
    Fixture f(6);
    if (edit == QLatin1String("insert"))
        f->appendFrame({}, false, 2);
    else if (edit == QLatin1String("delete"))
        f->removeSingleFrame(2, true, false);
    else if (edit == QLatin1String("forward"))
        f->moveSingleFrame(1, 4);
    else if (edit == QLatin1String("backward"))
        f->moveSingleFrame(4, 1);
    else if (edit == QLatin1String("modify"))
        f->modifyFrame({{QStringLiteral("capFull"), QStringLiteral("m")}}, 3);
    else
        f->switchMirroredOnSingleFrame(3, false);
    QCOMPARE(f->undoCount(), 1);
    // The spies are created after the edit, so they count only what undo and redo emit.
    QSignalSpy changed(f.model.get(), &FramesModel::changed);
    // The timeline searches the marks of identical neighbours again on this.
    QSignalSpy timeline(f.model.get(), &FramesModel::timelineChanged);
    // True if any timelineChanged emission carried Ov::ActSearchStaticness as its first argument.
    auto asksWholeSearch = [&] {
        for (const QList<QVariant> &args : timeline)
            if (args.at(0).toInt() == Ov::ActSearchStaticness)
                return true;
        return false;
    };
    f->undo();
    QVERIFY(changed.count() >= 1);
    QVERIFY(asksWholeSearch());
    // Both spies are emptied so that the redo is judged on its own emissions only.
    changed.clear();
    timeline.clear();
    f->redo();
    QVERIFY(changed.count() >= 1);
    QVERIFY(asksWholeSearch());
}

void TestFramesHistory::historyLimit()
{
    // A single frame gets 301 edits, phase 1 up to phase 301, which is one step more than the
    // limit allows.
    Fixture f(1);
    QSignalSpy count(f.model.get(), &FramesModel::undoCountChanged);
    for (int step = 1; step <= 301; ++step)
        f->modifyFrame({{QStringLiteral("phase"), step}}, 0);
    // The history holds 300 steps: the 301st edit pushed out the oldest, so the count stays at 300
    // and the last applied index is 299.
    QCOMPARE(f->undoCount(), 300);
    QCOMPARE(f->undoCurrent(), 299);
    // Requires at least as many undoCountChanged emissions as edits, which includes the last edit
    // that left the count at 300.
    QVERIFY(count.count() >= 301);
    for (int k = 0; k < 300; ++k)
        f->undo();
    // The first step fell out: its effect stays.
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
    // With all 300 kept steps undone, nothing is left to undo: the refusal must leave phase 1 in
    // place, not reset it to 0.
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
}

void TestFramesHistory::groupsAreNeverCut()
{
    // An action of more steps than the limit (an import of 350 pictures) stays whole: one undo
    // takes all of it back; once newer edits push it out, it goes whole, never half.
    Fixture f(1);
    // The group wraps 350 edits, which is more than the limit of 300, yet all 350 are kept as
    // steps.
    f->beginUndoGroup();
    for (int step = 1; step <= 350; ++step)
        f->modifyFrame({{QStringLiteral("phase"), step}}, 0);
    f->endUndoGroup();
    QCOMPARE(f->undoCount(), 350);
    // A single undo takes back all 350 edits together: the phase returns to 0 and no step remains
    // applied.
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 0);
    QCOMPARE(f->undoCurrent(), -1);
    f->redo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 350);
    // After the group is redone, one new edit pushes it past the limit. The whole group is
    // dropped, so the count becomes 1, not 300.
    f->modifyFrame({{QStringLiteral("phase"), 400}}, 0);
    QCOMPARE(f->undoCount(), 1);
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 350);
    // Only the single new edit was left and it has been undone, so the group cannot come back and
    // the phase stays 350.
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 350);
}

void TestFramesHistory::branchOff()
{
    // Three edits on frame 0 set phases 1, 2 and 3. Two undos then leave one step applied, with
    // phase 1.
    Fixture f(4);
    f->modifyFrame({{QStringLiteral("phase"), 1}}, 0);
    f->modifyFrame({{QStringLiteral("phase"), 2}}, 0);
    f->modifyFrame({{QStringLiteral("phase"), 3}}, 0);
    f->undo();
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
    // A new edit made while steps are still waiting to be redone discards them. The count is 2
    // (the kept first edit plus this one) and undoCurrent is 1.
    f->modifyFrame({{QStringLiteral("phase"), 9}}, 1);
    QCOMPARE(f->undoCount(), 2);
    QCOMPARE(f->undoCurrent(), 1);
    // Nothing lies ahead, so redo is refused: frame 0 keeps phase 1 instead of getting back 3.
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->redo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
    QCOMPARE(f->data(f->index(1), Ov::PhaseNumber).toInt(), 9);
}

void TestFramesHistory::undoAllThenRedoOnce()
{
    // After both steps are undone, a single redo applies only the first one: frame 0 gets phase 1
    // and frame 1 keeps 0.
    Fixture f(3);
    f->modifyFrame({{QStringLiteral("phase"), 1}}, 0);
    f->modifyFrame({{QStringLiteral("phase"), 2}}, 1);
    f->undo();
    f->undo();
    QCOMPARE(f->undoCurrent(), -1);
    f->redo();
    QCOMPARE(f->undoCurrent(), 0);
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
    QCOMPARE(f->data(f->index(1), Ov::PhaseNumber).toInt(), 0);
}

void TestFramesHistory::insertAfterFourth()
{
    // Inserting after row 4 puts the new frame at row 5. Its GUID is kept so it can be compared
    // after the redo.
    Fixture f(8);
    f->appendFrame({}, false, 4);
    const int guid = f->data(f->index(5), Ov::GUID).toInt();
    f->undo();
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 3 4 5 6 7"));
    f->redo();
    // Redo brings back the same GUID rather than a fresh one, and the count returns to 9.
    QCOMPARE(f->data(f->index(5), Ov::GUID).toInt(), guid);
    QCOMPARE(f->framesCount(), 9);
}

void TestFramesHistory::deleteFirst()
{
    // The whole state is compared, not just the names, so the returning first frame must come back
    // with all of its values.
    Fixture f(5);
    const QStringList before = state(*f.model);
    f->removeSingleFrame(0, true, true);
    f->undo();
    QCOMPARE(state(*f.model), before);
}

void TestFramesHistory::moveLastToFront()
{
    Fixture f(8);
    f->moveSingleFrame(7, -1);
    QCOMPARE(names(*f.model), QStringLiteral("7 0 1 2 3 4 5 6"));
    f->undo();
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 3 4 5 6 7"));
    f->redo();
    QCOMPARE(names(*f.model), QStringLiteral("7 0 1 2 3 4 5 6"));
}

void TestFramesHistory::modifyUndoKeepsSelectionConsistent()
{
    // Row 2 is selected, then modified, then the modification is undone. The selection must
    // survive the undo.
    Fixture f(5);
    f->switchSelectionOnSingleFrame(2);
    f->modifyFrame({{QStringLiteral("capFull"), QStringLiteral("m")}}, 2);
    f->undo();
    QCOMPARE(zvframes::capAt(*f.model, 2), QStringLiteral("2"));
    // What the timeline draws is what a Delete acts on.
    QCOMPARE(zvframes::selectedRows(*f.model), QList<int>{2});
    // selection() holds GUIDs, so it must list exactly the GUID of row 2, the same frame the model
    // marks as selected.
    QCOMPARE(f->selection(), QList<int>{f->data(f->index(2), Ov::GUID).toInt()});
    f->redo();
    QCOMPARE(zvframes::selectedRows(*f.model), QList<int>{2});
    // The bulk delete runs as a background action. waitIdle is needed before the names are read,
    // and only frame 2 may go.
    f->actionOnSelectedFrames(Ov::ActDelete);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(names(*f.model), QStringLiteral("0 1 3 4"));
}

void TestFramesHistory::returningFrameLeavesSelection()
{
    // Rows 1 to 4 are selected for a bulk delete that is stopped partway through.
    Fixture f(6);
    f->addRangeToGroup(1, 4);
    // Stops the background delete once progress reports 2 done. The remaining "0 1 2 5" shows that
    // rows 4 and 3 were the ones removed.
    const auto stopper = QObject::connect(f.model.get(), &FramesModel::progressCurrentChanged,
                                          f.model.get(), [&](int done) {
                                              if (done == 2)
                                                  f->stopThreadAction();
                                          });
    QTest::ignoreMessage(QtDebugMsg, "We were interrupted but we still have items");
    f->actionOnSelectedFrames(Ov::ActDelete);
    QVERIFY(zvframes::waitIdle(*f.model));
    // Disconnected so the later delete runs to the end without being stopped.
    QObject::disconnect(stopper);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 5"));
    QCOMPARE(f->selectedCount(), 4);
    f->undo(); // frame 3 comes back, unselected
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 3 5"));
    // Only rows 1 and 2 are still marked as selected; the returned frame 3 is not.
    QCOMPARE(zvframes::selectedRows(*f.model), (QList<int>{1, 2}));
    QCOMPARE(f->selectedCount(), 3);
    // The second delete acts only on the still-selected rows 1 and 2, so frame 3 survives.
    f->actionOnSelectedFrames(Ov::ActDelete);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(names(*f.model), QStringLiteral("0 3 5"));
}

void TestFramesHistory::loadingEmptiesHistory()
{
    // One edit is recorded, then unloading the model clears the history.
    Fixture f(3);
    f->modifyFrame({{QStringLiteral("phase"), 1}}, 0);
    QCOMPARE(f->undoCount(), 1);
    // After the model is loaded again, undo is refused and the phase 1 edit stays.
    f->setLoaded(false);
    QCOMPARE(f->undoCount(), 0);
    f->setLoaded(true);
    QTest::ignoreMessage(QtDebugMsg, "Undo not allowed");
    f->undo();
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
}

void TestFramesHistory::refusedWhileActionRuns()
{
    // Duplicating selected row 1 starts a background action. Undo and redo issued while it runs
    // are both refused with a debug message.
    Fixture f(4);
    f->modifyFrame({{QStringLiteral("phase"), 1}}, 0);
    f->switchSelectionOnSingleFrame(1);
    f->actionOnSelectedFrames(Ov::ActDuplicateFrames);
    QTest::ignoreMessage(QtDebugMsg,
                         "Unable to perform Undo action - model is being used by the Thread");
    f->undo();
    QTest::ignoreMessage(QtDebugMsg,
                         "Unable to perform Undo action - model is being used by the Thread");
    f->redo();
    // Once the action ends, the earlier edit is still in place and the duplicate has added one
    // frame, making 5.
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 1);
    QCOMPARE(f->framesCount(), 5);
}

ZV_TEST_MAIN_CORE(TestFramesHistory)
#include "tst_framesmodel_history.moc"

// A group (an import) is undone and redone as one step, and only its own steps: the edit before
// it and the one after it stay separate steps, even with other edits between its turns.
void TestFramesHistory::groupIsOneStep()
{
    Fixture f(4);
    f->modifyFrame({{QStringLiteral("phase"), 1}}, 0); // before the group
    const QStringList beforeGroup = state(*f.model);
    // beginUndoGroup returns the group's id. Passing that id again at the second turn reopens the
    // same group, while the edit between the turns stays a separate step.
    const quint64 group = f->beginUndoGroup();
    f->appendFrame({}, false, 1);
    f->endUndoGroup();
    f->modifyFrame({{QStringLiteral("phase"), 3}}, 3); // another action between two turns
    const QStringList between = state(*f.model);
    f->beginUndoGroup(group);
    f->modifyFrame({{QStringLiteral("phase"), 2}}, 2);
    f->appendFrame({}, false, 3);
    f->endUndoGroup();
    const QStringList after = state(*f.model);
    // An id-less begin after that hands out a new id, different from the reopened group's.
    const quint64 next = f->beginUndoGroup();
    f->endUndoGroup();
    QVERIFY(next != group);

    f->undo(); // the group's second turn: two steps at once
    QCOMPARE(state(*f.model), between);
    f->undo(); // the edit between
    f->undo(); // the group's first turn
    QCOMPARE(state(*f.model), beforeGroup);
    // This undoes the phase 1 edit on frame 0, which leaves no step applied.
    f->undo();
    QCOMPARE(f->undoCurrent(), -1);
    QCOMPARE(f->data(f->index(0), Ov::PhaseNumber).toInt(), 0);

    // Redo replays the same units in the same order, one per call: the first edit, the group's
    // first turn, the edit between, and the group's second turn.
    f->redo();
    QCOMPARE(state(*f.model), beforeGroup);
    f->redo();
    f->redo();
    QCOMPARE(state(*f.model), between);
    f->redo();
    QCOMPARE(state(*f.model), after);
    // Fully redone, the last applied index is again the last recorded step.
    QCOMPARE(f->undoCurrent(), f->undoCount() - 1);
}
