// Selection, bulk actions with progress and stop, the staticness search and the clipboard.
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;
using zvframes::names;
using zvframes::selectedRows;

namespace
{
// Selects the rows one after the other, as a user clicking them would.
void selectRows(FramesModel &m, const QList<int> &rows)
{
    // Each call toggles, so listing a row twice unselects it again. The order of the list sets the
    // order of the model's guid list, which keeps the newest pick first.
    for (int row : rows)
        m.switchSelectionOnSingleFrame(row);
}

// Collects the first argument of every emission a spy recorded, so a signal's whole history can be
// compared with one list. An argument that is not a number becomes 0.
QList<int> ints(const QList<QList<QVariant>> &spy)
{
    QList<int> out;
    for (const auto &args : spy)
        out << args.at(0).toInt();
    return out;
}
} // namespace

// Every slot builds its own Fixture, so no selection, action or undo step carries over from one
// test to the next. Each _data slot supplies rows, and its namesake runs once per row.
class TestFramesActions : public QObject
{
    Q_OBJECT
private slots:
    void toggleSingle();
    void rangeToggle();
    void selectAllToggles();
    void dismiss();
    void dismissWhileBusyClearsTheMarks();
    void dismissUnready();
    void firstIndexSkipsGoneFrames();
    void perFrameActions_data();
    void perFrameActions();
    void stopHalfWay_data();
    void stopHalfWay();
    void selectionPasses_data();
    void selectionPasses();
    void stopEndsASelectionPass_data();
    void stopEndsASelectionPass();
    void clearEndsARunningAction_data();
    void clearEndsARunningAction();
    void clearDropsARunningSearch();
    void refusals();
    void staticness_data();
    void staticness();
    void staticnessRangeAndMissingFiles();
    void staticnessSurvivesEdits();
    void clipboard();
};

void TestFramesActions::toggleSingle()
{
    Fixture f(5);
    QSignalSpy count(f.model.get(), &FramesModel::selectedCountChanged);
    f->switchSelectionOnSingleFrame(1);
    f->switchSelectionOnSingleFrame(3);
    // selectedRows lists rows in ascending order, while selection() lists guids newest first.
    // Picking rows 1 then 3 gives {1, 3} and {10000003, 10000001}.
    QCOMPARE(selectedRows(*f.model), (QList<int>{1, 3}));
    QCOMPARE(f->selection(), (QList<int>{10000003, 10000001}));
    // The last row toggled becomes the last accessed index, not the lowest one.
    QCOMPARE(f->lastAccessedIndex(), 3);
    // Forcing row 1 in while it is already listed logs the duplicate and drops the older entry.
    // Guid 10000001 is left at the front.
    QTest::ignoreMessage(QtDebugMsg, "Dublicate 10000001. Removed dublicate guids 1");
    f->switchSelectionOnSingleFrame(1, true);
    QCOMPARE(f->selection(), (QList<int>{10000001, 10000003}));
    f->switchSelectionOnSingleFrame(1);
    QCOMPARE(selectedRows(*f.model), QList<int>{3});
    QCOMPARE(f->selection(), QList<int>{10000003});
    // Row 9 lies past the five frames. Four count announcements are expected across the five
    // toggles, which fixes how many of them change the count.
    f->switchSelectionOnSingleFrame(9);
    QCOMPARE(count.count(), 4);
    QVERIFY(!f->allSelected());
}

void TestFramesActions::rangeToggle()
{
    Fixture f(8);
    // Row 3 is selected first, so the range below has a selected row inside it to flip off.
    f->switchSelectionOnSingleFrame(3);
    QSignalSpy dataChanged(f.model.get(), &QAbstractItemModel::dataChanged);
    // The range is given backwards, from 5 to 2, and rows 2..5 are toggled. Row 3 goes off and
    // rows 2, 4 and 5 go on, with a single dataChanged for the block.
    f->addRangeToGroup(5, 2);
    QCOMPARE(selectedRows(*f.model), (QList<int>{2, 4, 5}));
    // Toggled in ascending order, newest first.
    QCOMPARE(f->selection(), (QList<int>{10000005, 10000004, 10000002}));
    QCOMPARE(dataChanged.count(), 1);
    // A range reaching past the eight frames changes nothing, so the selection stays {2, 4, 5}.
    f->addRangeToGroup(0, 9);
    QCOMPARE(selectedRows(*f.model), (QList<int>{2, 4, 5}));
}

void TestFramesActions::selectAllToggles()
{
    Fixture f(5);
    selectRows(*f.model, {1, 3});
    // With a partial selection, selectAll flips every row. Rows 1 and 3 go off and rows 0, 2 and 4
    // come on, so three of five are selected and allSelected stays false.
    f->selectAll();
    QCOMPARE(selectedRows(*f.model), (QList<int>{0, 2, 4}));
    QCOMPARE(f->selectedCount(), 3);
    QVERIFY(!f->allSelected());
    // Dismissing runs as a model action. Waiting for idle lets it end before the next selectAll
    // starts from an empty selection.
    f->dismiss();
    QVERIFY(zvframes::waitIdle(*f.model));
    QSignalSpy all(f.model.get(), &FramesModel::allSelectedChanged);
    // From an empty selection the same call selects all five rows, and the guid list holds all
    // five.
    f->selectAll();
    QCOMPARE(selectedRows(*f.model), (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(f->allSelected());
    QCOMPARE(f->selection().size(), 5);
}

void TestFramesActions::dismiss()
{
    Fixture f(6);
    selectRows(*f.model, {0, 2, 5});
    // The confirmation is set only to check that a finished dismiss resets it to false.
    f->setDeletionConfirmed(true);
    f->dismiss();
    // The dismiss is still running here and is reported as the current action until waitIdle
    // returns.
    QCOMPARE(f->currentAction(), int(Ov::ActDismiss));
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(selectedRows(*f.model), QList<int>{});
    QCOMPARE(f->selectedCount(), 0);
    QVERIFY(!f->deletionConfirmed());
    QVERIFY(!f->goingToDeleteCurrentFrame());
}

// A dismiss while the model is busy (a search after an edit) drops the list at once; the
// frames' marks go with it, so none looks selected while none is.
void TestFramesActions::dismissWhileBusyClearsTheMarks()
{
    Fixture f(8);
    selectRows(*f.model, {1, 4, 6});
    // The mirror pass keeps the model busy, so the dismiss below meets a running action.
    f->setSelectedMirrored();
    QVERIFY(f->currentAction() != 0);
    QSignalSpy changed(f.model.get(), &FramesModel::dataChanged);
    f->dismiss();
    // The selection is gone at once, before any wait, while the mirror pass is still running.
    QCOMPARE(f->selectedCount(), 0);
    QCOMPARE(selectedRows(*f.model), QList<int>());
    bool announced = false;
    // With rows 1, 4 and 6 marked, some dataChanged must span at least rows 1 to 6 and name the
    // Ingroup role, so views redraw the cleared marks.
    for (const QList<QVariant> &args : changed)
        announced |= args.at(0).toModelIndex().row() <= 1 && args.at(1).toModelIndex().row() >= 6 &&
                     args.at(2).value<QList<int>>().contains(Ov::Ingroup);
    QVERIFY(announced);
    // The mirror pass has not put the marks back once it ends.
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(selectedRows(*f.model), QList<int>());
}

void TestFramesActions::dismissUnready()
{
    // With no frames there is nothing to dismiss; the call logs its refusal and no action starts.
    Fixture f(0);
    QTest::ignoreMessage(QtDebugMsg, "Unready to Dismiss: 0");
    f->dismiss();
    QCOMPARE(f->currentAction(), 0);
}

void TestFramesActions::firstIndexSkipsGoneFrames()
{
    Fixture f(6);
    selectRows(*f.model, {4, 1}); // list: frame 1 first
    // Stops the delete as soon as one frame is done, so only frame 1, the newest pick, is removed.
    const auto stopper =
        connect(f.model.get(), &FramesModel::progressCurrentChanged, this, [&](int done) {
            if (done == 1)
                f->stopThreadAction();
        });
    QTest::ignoreMessage(QtDebugMsg, "We were interrupted but we still have items");
    f->actionOnSelectedFrames(Ov::ActDelete);
    QVERIFY(zvframes::waitIdle(*f.model));
    // The lambda holds f by reference; disconnecting keeps it from reacting to later progress
    // signals.
    disconnect(stopper);
    QCOMPARE(names(*f.model), QStringLiteral("0 2 3 4 5"));
    // The interrupted delete leaves both guids listed, including the guid of the deleted frame.
    QCOMPARE(f->selectedCount(), 2);
    f->setCurrentIndex(0);
    // Starting from row 0, the search walks the guid list and passes over the guid whose frame is
    // gone.
    f->firstIndexInSelected();
    QCOMPARE(f->currentIndex(), 3); // frame "4", skipping the deleted frame's guid
}

void TestFramesActions::perFrameActions_data()
{
    // The columns are: action is the action id, select the rows toggled, pointed the current row,
    // and quantity the copies per duplicate. expected holds the frame names afterwards,
    // selectedAfter the selection size afterwards, and name the progress label while running.
    QTest::addColumn<int>("action");
    QTest::addColumn<QList<int>>("select");
    QTest::addColumn<int>("pointed");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("name");
    QTest::newRow("delete") << int(Ov::ActDelete) << QList<int>{1, 3, 5} << 0 << 1 << "0 2 4 6 7"
                            << 0 << "Delete";
    // With nothing selected, a delete takes the current frame, row 6.
    QTest::newRow("delete without selection: current frame")
        << int(Ov::ActDelete) << QList<int>{} << 6 << 1 << "0 1 2 3 4 5 7" << 0 << "Delete";
    // The selected frames land right after frame 6, the current one. They keep the order 1, 3, 5
    // and stay selected.
    QTest::newRow("move behind pointed, in selection order")
        << int(Ov::ActMoveFrames) << QList<int>{1, 3, 5} << 6 << 1 << "0 2 4 6 1 3 5 7" << 3
        << "Move";
    QTest::newRow("move to the front part")
        << int(Ov::ActMoveFrames) << QList<int>{7, 5} << 0 << 1 << "0 7 5 1 2 3 4 6" << 2 << "Move";
    // Quantity 2 puts two copies right after each picked frame: 8 frames plus 2 × 2 copies gives
    // 12 names.
    QTest::newRow("duplicate twice each") << int(Ov::ActDuplicateFrames) << QList<int>{1, 3} << 0
                                          << 2 << "0 1 1 1 2 3 3 3 4 5 6 7" << 2 << "Duplicate";
    // The copies of frames 1 and 3 go after frame 6, while the originals stay where they were.
    QTest::newRow("duplicate and move")
        << int(Ov::ActDuplicateAndMoveFrames) << QList<int>{1, 3} << 6 << 1 << "0 1 2 3 4 5 6 1 3 7"
        << 2 << "Duplicate and move";
}

void TestFramesActions::perFrameActions()
{
    QFETCH(int, action);
    QFETCH(QList<int>, select);
    QFETCH(int, pointed);
    QFETCH(int, quantity);
    QFETCH(QString, expected);
    QFETCH(int, selectedAfter);
    QFETCH(QString, name);
    Fixture f(8);
    // The current index is set before the selection, since moves and the no-selection delete take
    // their target from it.
    f->setCurrentIndex(pointed);
    f->setDuplicateQuantity(quantity);
    selectRows(*f.model, select);
    QSignalSpy total(f.model.get(), &FramesModel::progressTotalChanged);
    QSignalSpy current(f.model.get(), &FramesModel::progressCurrentChanged);
    QSignalSpy actionName(f.model.get(), &FramesModel::progressActionChanged);
    QSignalSpy timeline(f.model.get(), &FramesModel::timelineChanged);
    QSignalSpy reset(f.model.get(), &QAbstractItemModel::modelReset);
    f->actionOnSelectedFrames(action);
    // The action runs on a thread and reports its id, total and label right after the call
    // returns.
    QCOMPARE(f->currentAction(), action);
    QVERIFY(f->threading());
    QCOMPARE(f->progressTotal(), int(select.size()));
    QCOMPARE(f->progressAction(), name);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(names(*f.model), expected);
    QCOMPARE(f->selectedCount(), selectedAfter);
    QCOMPARE(selectedRows(*f.model).size(), selectedAfter);
    // The total goes 0, then the selection size, then back to 0. Three picks give {0, 3, 0}; no
    // picks give {0, 0, 0}.
    QCOMPARE(ints(total), (QList<int>{0, int(select.size()), 0}));
    // Current progress is reset twice, counts 1..n−1 and resets at the end. Three picks give {0,
    // 0, 1, 2, 0}.
    QList<int> progress{0, 0};
    for (int k = 1; k < select.size(); ++k)
        progress << k;
    progress << 0;
    QCOMPARE(ints(current), progress);
    // The label is emptied when the action ends.
    QCOMPARE(actionName.last().at(0).toString(), QString());
    // There is one timelineChanged carrying the action id and no model reset, so views update row
    // by row.
    QCOMPARE(ints(timeline), QList<int>{action});
    QCOMPARE(reset.count(), 0);
    QVERIFY(!f->threading());
    // Each frame's edit is one step (duplicates: one per copy), undone one at a time.
    const QString start = QStringLiteral("0 1 2 3 4 5 6 7");
    // undoCurrent falls below 0 once every step is undone, so the loop ends back at the untouched
    // order.
    while (f->undoCurrent() >= 0)
        f->undo();
    QCOMPARE(names(*f.model), start);
}

void TestFramesActions::stopHalfWay_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("expected");
    // Ten frames, picks 2, 4, 5 and 7, stopped after two steps: only frames 7 and 5 are handled.
    // Those two are deleted, moved after frame 9, or copied.
    QTest::newRow("delete") << int(Ov::ActDelete) << "0 1 2 3 4 6 8 9";
    QTest::newRow("move") << int(Ov::ActMoveFrames) << "0 1 2 3 4 6 8 9 5 7";
    QTest::newRow("duplicate") << int(Ov::ActDuplicateFrames) << "0 1 2 3 4 5 5 6 7 7 8 9";
    QTest::newRow("duplicate and move")
        << int(Ov::ActDuplicateAndMoveFrames) << "0 1 2 3 4 5 6 7 8 9 5 7";
}

void TestFramesActions::stopHalfWay()
{
    QFETCH(int, action);
    QFETCH(QString, expected);
    Fixture f(10);
    // Row 9 is the current frame and the target for the move.
    f->setCurrentIndex(9);
    selectRows(*f.model, {2, 4, 5, 7}); // processed newest first: 7, 5, 4, 2
    // Asks for a stop once two frames are done; the expected names show exactly two handled.
    connect(f.model.get(), &FramesModel::progressCurrentChanged, this, [&](int done) {
        if (done == 2)
            f->stopThreadAction();
    });
    // Only the delete logs that it stopped with items left.
    if (action == Ov::ActDelete)
        QTest::ignoreMessage(QtDebugMsg, "We were interrupted but we still have items");
    f->actionOnSelectedFrames(action);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(names(*f.model), expected);
    QCOMPARE(f->selectedCount(), 4); // the selection stays for a later action
    // Progress counters return to 0 after a stop, just as after a full run.
    QCOMPARE(f->progressCurrent(), 0);
    QCOMPARE(f->progressTotal(), 0);
}

void TestFramesActions::selectionPasses_data()
{
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("selectedAfter");
    // steps is the undo count after the pass and selectedAfter the selection size. Three picks
    // give one undo step each, except hiding, which leaves no step and no selection.
    QTest::newRow("mirror") << "mirror" << int(Ov::ActSetMirrored) << int(Ov::Mirrored)
                            << QVariant(true) << 3 << 3;
    QTest::newRow("hide") << "hide" << int(Ov::ActHideFrames) << int(Ov::Hidden) << QVariant(true)
                          << 0 << 0;
    QTest::newRow("clear captured")
        << "cap" << int(Ov::ActClearCaptured) << int(Ov::CapFull) << QVariant(QString()) << 3 << 3;
    QTest::newRow("clear reference")
        << "ref" << int(Ov::ActClearReference) << int(Ov::RefFull) << QVariant(QString()) << 3 << 3;
    // Clearing everything is checked through the reference thumbnail, which no other pass here
    // names.
    QTest::newRow("clear all") << "all" << int(Ov::ActClearFrameContents) << int(Ov::RefTumb)
                               << QVariant(QString()) << 3 << 3;
}

void TestFramesActions::selectionPasses()
{
    QFETCH(QString, pass);
    QFETCH(int, action);
    QFETCH(int, role);
    QFETCH(QVariant, after);
    QFETCH(int, steps);
    QFETCH(int, selectedAfter);
    Fixture f(6);
    // Every frame gets reference names, so clearing has something to empty. Unselected rows keep a
    // non-empty value that differs from the cleared one.
    for (int i = 0; i < 6; ++i) {
        f->setData(f->index(i), QStringLiteral("r%1").arg(i), Ov::RefFull);
        f->setData(f->index(i), QStringLiteral("rt%1").arg(i), Ov::RefTumb);
    }
    selectRows(*f.model, {1, 2, 4});
    QSignalSpy timeline(f.model.get(), &FramesModel::timelineChanged);
    if (pass == QLatin1String("mirror"))
        f->setSelectedMirrored();
    else if (pass == QLatin1String("hide"))
        f->setSelectedVisibility();
    else if (pass == QLatin1String("cap"))
        f->cleanSelectedCapFrames();
    else if (pass == QLatin1String("ref"))
        f->cleanSelectedRefFrames();
    else
        f->cleanSelectedFrames();
    QCOMPARE(f->currentAction(), action);
    QVERIFY(zvframes::waitIdle(*f.model));
    // Picked rows 1, 2 and 4 must hold the new value and the rest must differ from it, which shows
    // the pass touched nothing else.
    for (int i = 0; i < 6; ++i) {
        const bool selected = i == 1 || i == 2 || i == 4;
        if (selected)
            QCOMPARE(f->data(f->index(i), role), after);
        else
            QVERIFY(f->data(f->index(i), role) != after);
    }
    QCOMPARE(f->undoCount(), steps);
    // Each pass announces one timeline change carrying its action id.
    QCOMPARE(ints(timeline), QList<int>{action});
    // Clearing sets the ingroup flag false but keeps the list: the two disagree by design only
    // until the interface's staticness search dismisses the selection.
    if (pass == QLatin1String("mirror"))
        QCOMPARE(selectedRows(*f.model).size(), selectedAfter);
    QCOMPARE(f->selectedCount(), selectedAfter);
}

void TestFramesActions::refusals()
{
    Fixture f(4);
    selectRows(*f.model, {1});
    // The guid-setting action is refused by actionOnSelectedFrames, and no progress total is set.
    f->actionOnSelectedFrames(Ov::ActSetGUID);
    QCOMPARE(f->currentAction(), 0);
    QCOMPARE(f->progressTotal(), 0);
    // While the model is not loaded, a delete is refused and all four frames stay.
    f->setLoaded(false);
    selectRows(*f.model, {1});
    f->actionOnSelectedFrames(Ov::ActDelete);
    QCOMPARE(f->currentAction(), 0);
    QCOMPARE(f->framesCount(), 4);
    f->setLoaded(true);
    selectRows(*f.model, {1, 2});
    // This delete starts and keeps running through the two calls below.
    f->actionOnSelectedFrames(Ov::ActDelete);
    // A second action while one runs is refused and leaves the first one alone.
    f->actionOnSelectedFrames(Ov::ActMoveFrames);
    QCOMPARE(f->currentAction(), int(Ov::ActDelete));
    // The mirror pass is refused the same way.
    f->setSelectedMirrored();
    QCOMPARE(f->currentAction(), int(Ov::ActDelete));
    QVERIFY(zvframes::waitIdle(*f.model));
    // Frames 1 and 2 are gone with one undo step each, and the refused calls added none.
    QCOMPARE(names(*f.model), QStringLiteral("0 3"));
    QCOMPARE(f->undoCount(), 2);
}

void TestFramesActions::stopEndsASelectionPass_data()
{
    QTest::addColumn<QString>("pass");
    QTest::newRow("clear captured") << "cap";
    QTest::newRow("clear all") << "all";
    QTest::newRow("mirror") << "mirror";
}

void TestFramesActions::stopEndsASelectionPass()
{
    // Thousands of frames, so the pass is still running when the stop request comes.
    QFETCH(QString, pass);
    Fixture f(4000, true, false);
    f->selectAll();
    if (pass == QLatin1String("cap"))
        f->cleanSelectedCapFrames();
    else if (pass == QLatin1String("all"))
        f->cleanSelectedFrames();
    else
        f->setSelectedMirrored();
    QVERIFY(f->threading());
    // Waits until the pass has done at least one frame, so the stop lands part way through.
    QTRY_VERIFY(f->undoCount() > 0);
    f->stopThreadAction();
    QVERIFY(zvframes::waitIdle(*f.model, 10000));
    // Counts the frames the pass reached: mirrored ones, or ones whose captured picture was
    // emptied by either clear pass.
    int touched = 0;
    for (int i = 0; i < f->rowCount(); ++i) {
        const FrameRecord *r = f->frameAt(i);
        touched += pass == QLatin1String("mirror") ? r->mirrored : r->capFull.isEmpty();
    }
    // A stopped pass must have touched some but not all of the 4000 frames; the count is printed
    // on failure.
    QVERIFY2(touched > 0 && touched < 4000, qPrintable(QString::number(touched)));
    // There is one undo step per touched frame, capped by the history's limit.
    QCOMPARE(f->undoCount(), std::min(touched, int(UndoHistory::Limit)));
}

void TestFramesActions::clearEndsARunningAction_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("delete") << int(Ov::ActDelete);
    QTest::newRow("duplicate") << int(Ov::ActDuplicateFrames);
    QTest::newRow("clear captured") << int(Ov::ActClearCaptured);
    QTest::newRow("hide") << int(Ov::ActHideFrames);
}

void TestFramesActions::clearEndsARunningAction()
{
    // A project reset empties the model while an action runs: the model must end up empty and
    // stay so, and a new frame list must not be touched by the old action.
    QFETCH(int, action);
    Fixture f(4000, true, false);
    f->selectAll();
    if (action == Ov::ActClearCaptured)
        f->cleanSelectedCapFrames();
    else if (action == Ov::ActHideFrames)
        f->setSelectedVisibility();
    else
        f->actionOnSelectedFrames(action);
    QCOMPARE(f->currentAction(), action);
    // After 20 ms the 4000-frame action is still running, so clear meets it mid-way.
    QTest::qWait(20);
    QCOMPARE(f->currentAction(), action); // still running
    // clear ends the action at once: right after the call there are no rows, no thread, no
    // progress and no selection.
    f->clear();
    QCOMPARE(f->rowCount(), 0);
    QVERIFY(!f->threading());
    QCOMPARE(f->progressTotal(), 0);
    QCOMPARE(f->selectedCount(), 0);
    // The new frames and the wait give a late step of the old action a chance to show; none may
    // rename, hide or mark them.
    f.fill(5);
    QTest::qWait(50);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 3 4"));
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!f->frameAt(i)->hidden);
        QVERIFY(!f->frameAt(i)->ingroup);
    }
    QVERIFY(!f->threading());
}

void TestFramesActions::clearDropsARunningSearch()
{
    // A search asked for in the old project must not come back to mark the next one's frames.
    QTemporaryDir pictures; // none of the frames' pictures is there
    Fixture f(2000, true, false);
    // Points captured pictures at the empty folder, so the check finds every frame's picture
    // absent.
    f->frameDirs().insert(QStringLiteral("capFull"), pictures.path() + QLatin1Char('/'));
    // Starts the missing-picture search; it is still running when clear comes.
    f->checkImagesMissing(0, 0);
    QVERIFY(f->staticnessSearchRunning());
    f->clear();
    f.fill(3);
    // Waits up to ten seconds for the search to end, then 200 ms more so a late result has time to
    // land before the flags are read.
    QVERIFY(QTest::qWaitFor([&] { return !f->staticnessSearchRunning(); }, 10000));
    QTest::qWait(200);
    QVERIFY(!f->staticnessSearchRunning());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!f->frameAt(i)->capfullmiss);
}

void TestFramesActions::staticness_data()
{
    // Expected values: -1 for no run, 0 for the first frame of a run, 1 for inside, 2 for the
    // last.
    QTest::addColumn<QStringList>("frames"); // name, "name*" for mirrored, "" for no picture
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("runs") << QStringList{"A", "A", "B", "B", "B", "C"}
                          << QList<int>{0, 2, 0, 1, 2, -1};
    // A mirrored frame does not match its unmirrored neighbour, so the A pair splits into two lone
    // frames.
    QTest::newRow("mirrored breaks a run")
        << QStringList{"A", "A*", "B", "B", "B", "C"} << QList<int>{-1, -1, 0, 1, 2, -1};
    // Empty names never form a run, even side by side, and the two A frames are not adjacent.
    QTest::newRow("no picture") << QStringList{"A", "", "", "A"} << QList<int>{-1, -1, -1, -1};
    // Different names do not match here.
    QTest::newRow("same picture, other file") << QStringList{"A", "A2"} << QList<int>{-1, -1};
    QTest::newRow("all the same") << QStringList{"A", "A", "A"} << QList<int>{0, 1, 2};
}

void TestFramesActions::staticness()
{
    QFETCH(QStringList, frames);
    QFETCH(QList<int>, expected);
    Fixture f(0, false);
    for (const QString &entry : frames) {
        // A trailing star marks a mirrored frame and is stripped from the name; each frame starts
        // with static -1.
        QString name = entry;
        const bool mirrored = name.endsWith(QLatin1Char('*'));
        name.remove(QLatin1Char('*'));
        f->appendFrame({{QStringLiteral("capFull"), name},
                        {QStringLiteral("mirrored"), mirrored},
                        {QStringLiteral("static"), -1}},
                       false, -1, false);
    }
    f->setLoaded(true);
    // One row is picked so the test can see the search dismiss it.
    selectRows(*f.model, {0});
    // Passing -1, -1 asks for the whole model.
    f->searchStaticness(-1, -1);
    QTRY_VERIFY(!f->staticnessSearchRunning());
    QVERIFY(zvframes::waitIdle(*f.model));
    QList<int> got;
    for (int i = 0; i < f->framesCount(); ++i)
        got << f->data(f->index(i), Ov::StaticState).toInt();
    QCOMPARE(got, expected);
    QCOMPARE(f->selectedCount(), 0); // the search ends by dismissing the selection
    QCOMPARE(selectedRows(*f.model), QList<int>{});
}

// Real pictures on disk: identical content under two names, a near-identical picture, a
// different one, and a name whose file is missing.
void TestFramesActions::staticnessRangeAndMissingFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage a(32, 24, QImage::Format_RGB32);
    a.fill(Qt::darkGreen);
    QVERIFY(a.save(dir.filePath(QStringLiteral("a.png"))));
    QVERIFY(a.save(dir.filePath(QStringLiteral("a_copy.png"))));
    // near differs from a in a single pixel.
    QImage near = a;
    near.setPixel(3, 3, qRgb(0, 101, 0));
    QVERIFY(near.save(dir.filePath(QStringLiteral("near.png"))));
    QImage other(32, 24, QImage::Format_RGB32);
    other.fill(Qt::red);
    QVERIFY(other.save(dir.filePath(QStringLiteral("other.png"))));
    // ref.png holds the same content as other.png and serves as every frame's reference.
    QVERIFY(other.save(dir.filePath(QStringLiteral("ref.png"))));

    Fixture f(0, false);
    f->frameDirs().insert(QStringLiteral("capFull"), dir.path() + QLatin1Char('/'));
    f->frameDirs().insert(QStringLiteral("refFull"), dir.path() + QLatin1Char('/'));
    // Rows 0 and 1 share a name, row 2 has a's content under another name, rows 5 and 6 share a
    // missing file, and row 7 has no picture.
    const QStringList caps{"a.png",     "a.png",    "a_copy.png", "near.png",
                           "other.png", "gone.png", "gone.png",   ""};
    for (const QString &cap : caps)
        f->appendFrame({{QStringLiteral("capFull"), cap},
                        {QStringLiteral("refFull"), QStringLiteral("ref.png")},
                        {QStringLiteral("static"), 7}},
                       false, -1, false);
    // Row 1's reference points at a file that does not exist.
    f->setData(f->index(1), QStringLiteral("lost.png"), Ov::RefFull);
    f->setData(f->index(7), false, Ov::CapFullMissing); // no picture: flag left as it is
    f->setLoaded(true);

    // A range search from 3 to 3 covers 0..3 and leaves the rest alone.
    f->searchStaticness(3, 3);
    QTRY_VERIFY(!f->staticnessSearchRunning());
    QList<int> statics;
    for (int i = 0; i < f->framesCount(); ++i)
        statics << f->data(f->index(i), Ov::StaticState).toInt();
    // Rows 0..3 get 0, 2, -1, -1: the a.png pair is a run, while a_copy.png and near.png match
    // nothing. Neither equal content under another name nor a one-pixel difference counts; rows
    // 4..7 keep 7.
    QCOMPARE(statics, (QList<int>{0, 2, -1, -1, 7, 7, 7, 7}));

    QSignalSpy dataChanged(f.model.get(), &QAbstractItemModel::dataChanged);
    f->searchStaticness(-1, -1);
    QTRY_VERIFY(!f->staticnessSearchRunning());
    statics.clear();
    QList<bool> capMiss, refMiss;
    for (int i = 0; i < f->framesCount(); ++i) {
        statics << f->data(f->index(i), Ov::StaticState).toInt();
        capMiss << f->data(f->index(i), Ov::CapFullMissing).toBool();
        refMiss << f->data(f->index(i), Ov::RefFullMissing).toBool();
    }
    // The full pass fixes rows 4..7. The two gone.png rows still form a run though the file is
    // missing, and the empty name gets -1.
    QCOMPARE(statics, (QList<int>{0, 2, -1, -1, -1, 0, 2, -1}));
    // Only rows 5 and 6 lack their captured file, and only row 1 lacks its reference; row 7, with
    // no name, keeps false.
    QCOMPARE(capMiss, (QList<bool>{false, false, false, false, false, true, true, false}));
    QCOMPARE(refMiss, (QList<bool>{false, true, false, false, false, false, false, false}));
    // Only rows whose values changed are announced.
    for (const auto &args : dataChanged) {
        // Rows 0..3 already held their values from the range pass, so every announced span lies
        // within 4..7.
        QVERIFY(args.at(0).value<QModelIndex>().row() >= 4);
        QVERIFY(args.at(1).value<QModelIndex>().row() <= 7);
    }

    // The missing-file check alone leaves the markers.
    f->setData(f->index(0), 5, Ov::StaticState);
    f->setData(f->index(0), true, Ov::CapFullMissing);
    // The check recomputes row 0's missing flag from disk, where a.png exists, but leaves its
    // static marker at 5.
    f->checkImagesMissing(-1, -1);
    QTRY_VERIFY(!f->staticnessSearchRunning());
    QCOMPARE(f->data(f->index(0), Ov::StaticState).toInt(), 5);
    QCOMPARE(f->data(f->index(0), Ov::CapFullMissing).toBool(), false);
}

void TestFramesActions::staticnessSurvivesEdits()
{
    Fixture f(0, false);
    // Names i / 2 give pairs "0 0 1 1 2 2 …", so with no edits every row would be 0 or 2.
    for (int i = 0; i < 2000; ++i)
        f->appendFrame({{QStringLiteral("capFull"), QString::number(i / 2)}}, false, -1, false);
    f->setLoaded(true);
    f->searchStaticness(-1, -1);
    // Edits while the search runs on its copy: its rows no longer match and must not be applied.
    f->moveSingleFrame(0, 2, true);
    f->removeSingleFrame(10, true, true);
    QTRY_VERIFY(!f->staticnessSearchRunning());
    // The expectation is rebuilt from the final order: 1 between two equal names, 2 after one, 0
    // before one, -1 alone. Any result kept from the pre-edit copy shows up as a mismatch.
    for (int i = 0; i < f->framesCount(); ++i) {
        const QString name = zvframes::capAt(*f.model, i);
        const bool prevSame = i > 0 && zvframes::capAt(*f.model, i - 1) == name;
        const bool nextSame = i + 1 < f->framesCount() && zvframes::capAt(*f.model, i + 1) == name;
        const int expected = prevSame && nextSame ? 1 : prevSame ? 2 : nextSame ? 0 : -1;
        QCOMPARE(f->data(f->index(i), Ov::StaticState).toInt(), expected);
    }
}

void TestFramesActions::clipboard()
{
    Fixture f(5);
    f->setCurrentIndex(2);
    QTest::ignoreMessage(QtDebugMsg, "Copy frame to fuffer: 10000002");
    // The copy records the current frame's guid, 10000002, as the logged message shows.
    f->copyFrame();
    f->moveSingleFrame(2, 4);
    // After the frame moves to row 4 the paste still finds it and reports 4, so the buffer follows
    // the guid, not the old row.
    QCOMPARE(f->pasteFrame(), 4);
    QTest::ignoreMessage(QtDebugMsg, "pasteFrame: Bad guid: -1 or busy or m_frames is empty");
    // The buffer is empty after one paste; a second paste logs guid -1 and returns -1.
    QCOMPARE(f->pasteFrame(), -1);
    f->setCurrentIndex(1);
    f->copyFrame();
    f->removeSingleFrame(1, true, true);
    QCOMPARE(f->pasteFrame(), -1); // the copied frame is gone
    f->setCopyModeOn(true);
    // Copy and cut modes are separate flags and can both be on.
    f->setCutModeOn(true);
    QVERIFY(f->copyModeOn() && f->cutModeOn());
    // A model with no frames has no current guid, so copy logs its refusal.
    Fixture empty(0);
    QTest::ignoreMessage(QtDebugMsg, "copyFrame: Bad guid: -1 or busy");
    empty->copyFrame();
}

ZV_TEST_MAIN_CORE(TestFramesActions)
#include "tst_framesmodel_actions.moc"
