// Frame records and single-frame edits of the frames model.
#include <QtTest>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;
using zvframes::names;

// Checks FramesModel one frame at a time through a Fixture, which fills frames named "0".."n-1"
// with thumbnails "t0".. and watches every change with an item model tester. The tests cover the
// role table, where appendFrame puts a row, how guids are handed out, how typed values in a frame
// map are kept or turned into defaults, and the single-frame edits (modify, move, remove,
// duplicate, mirror, hide, clean up) with their undo records and signals. Several tests start a
// bulk action with actionOnSelectedFrames, check that direct edits are refused or held while it
// runs, and wait with waitIdle before reading the timeline.
class TestFramesModel : public QObject
{
    Q_OBJECT
private slots:
    void roleTable_data();
    void roleTable();
    void insertPositions_data();
    void insertPositions();
    void guidRules();
    void typedReads_data();
    void typedReads();
    void frameMaps();
    void modifyFrame();
    void moves_data();
    void moves();
    void moveAnnouncesRowMoves();
    void setDataRefusals_data();
    void setDataRefusals();
    void setDataDerivedFlags();
    void removeSingleFrame();
    void duplicateAppend();
    void duplicateReplace();
    void duplicateRefusals();
    void multiCaptureCopies_data();
    void multiCaptureCopies();
    void replaceCaptureCopies();
    void currentFrame();
    void propertyRules();
    void mirrorHideCleanup();
    void clearModel();
    void singleRowEditsNeverReset();
};

// Each row pairs a role with its name in roleNames() and the value a fresh frame "0" has; an empty
// name with an invalid value marks a role that has no field.
void TestFramesModel::roleTable_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value"); // what data() returns for a fresh frame "0"
    QTest::newRow("frameIndx") << int(Ov::FrameIndex) << "frameIndx" << QVariant();
    QTest::newRow("cudaGuid") << int(Ov::KudaGUID) << "cudaGuid" << QVariant();
    QTest::newRow("undoAct") << int(Ov::UndoAction) << "undoAct" << QVariant();
    QTest::newRow("ingroup") << int(Ov::Ingroup) << "ingroup" << QVariant(false);
    QTest::newRow("capFull") << int(Ov::CapFull) << "capFull" << QVariant(QStringLiteral("0"));
    QTest::newRow("CapTIFF") << int(Ov::CapTIFF) << "" << QVariant();
    QTest::newRow("CapRAW") << int(Ov::CapRAW) << "" << QVariant();
    QTest::newRow("capTumb") << int(Ov::CapTumb) << "capTumb" << QVariant(QStringLiteral("t0"));
    QTest::newRow("refFull") << int(Ov::RefFull) << "refFull" << QVariant(QString());
    // -1 because roleTable sets it so before reading; appendFrame alone would store 0.
    QTest::newRow("static") << int(Ov::StaticState) << "static" << QVariant(-1);
    QTest::newRow("phase") << int(Ov::PhaseNumber) << "phase" << QVariant(0);
    // The first frame's guid is 10000000; later frames count up from there.
    QTest::newRow("guid") << int(Ov::GUID) << "guid" << QVariant(10000000);
    QTest::newRow("nextGuid") << int(Ov::NextGUID) << "nextGuid" << QVariant();
    QTest::newRow("prevGuid") << int(Ov::PrevGUID) << "prevGuid" << QVariant();
    // gotCapImg, gotRefImg and the two missing flags follow from whether capFull and refFull are
    // empty: frame "0" has a name but no reference.
    QTest::newRow("gotCapImg") << int(Ov::GotCapImage) << "gotCapImg" << QVariant(true);
    QTest::newRow("gotRefImg") << int(Ov::GotRefImage) << "gotRefImg" << QVariant(false);
    QTest::newRow("mirrored") << int(Ov::Mirrored) << "mirrored" << QVariant(false);
    QTest::newRow("capfullmiss") << int(Ov::CapFullMissing) << "capfullmiss" << QVariant(false);
    QTest::newRow("reffullmiss") << int(Ov::RefFullMissing) << "reffullmiss" << QVariant(true);
    QTest::newRow("hidden") << int(Ov::Hidden) << "hidden" << QVariant(false);
    QTest::newRow("BackgroundFull") << int(Ov::BackgroundFull) << "" << QVariant();
}

void TestFramesModel::roleTable()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    Fixture f(1);
    // appendFrame without "static" stores 0; the project reader passes -1 explicitly.
    f->setData(f->index(0), -1, Ov::StaticState);
    // role() and roleNames() must give the same name.
    QCOMPARE(f->role(role), name);
    QCOMPARE(QString::fromLatin1(f->roleNames().value(role)), name);
    QCOMPARE(f->data(f->index(0), role), value);
    // Row 1 does not exist in a one-frame model, so every role reads as invalid there.
    QVERIFY(!f->data(f->index(1), role).isValid());
}

// With storeForUndo the index is the frame to insert after, clamped to the end; without it the
// index is the row itself, as undo puts a frame back in place. For 10 frames, after 5 gives row 6,
// restore at 5 gives row 5; -1 appends in both modes.
void TestFramesModel::insertPositions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("insertIndex");
    QTest::addColumn<bool>("storeForUndo");
    QTest::addColumn<int>("expected");
    // An empty model takes the frame at row 0 whatever the index.
    QTest::newRow("empty, any index") << 0 << 5 << true << 0;
    QTest::newRow("empty, -1") << 0 << -1 << true << 0;
    // After 5 with only 3 frames clamps to the end, row 3.
    QTest::newRow("3 frames, after 5 appends") << 3 << 5 << true << 3;
    QTest::newRow("10 frames, after 5") << 10 << 5 << true << 6;
    QTest::newRow("10 frames, after last") << 10 << 9 << true << 10;
    QTest::newRow("10 frames, after 8") << 10 << 8 << true << 9;
    QTest::newRow("10 frames, -1 appends") << 10 << -1 << true << 10;
    QTest::newRow("restore at 5") << 10 << 5 << false << 5;
    QTest::newRow("restore at 0") << 10 << 0 << false << 0;
    QTest::newRow("restore past end") << 10 << 10 << false << 10;
    QTest::newRow("restore at -1") << 10 << -1 << false << 10;
}

void TestFramesModel::insertPositions()
{
    QFETCH(int, count);
    QFETCH(int, insertIndex);
    QFETCH(bool, storeForUndo);
    QFETCH(int, expected);
    Fixture f(count);
    QSignalSpy inserted(f.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy counted(f.model.get(), &FramesModel::countChanged);
    f->appendFrame({{QStringLiteral("capFull"), QStringLiteral("X")}}, false, insertIndex,
                   storeForUndo);
    // Every binding on the frame count runs once per inserted row, not twice.
    QCOMPARE(counted.count(), 1);
    QCOMPARE(f->framesCount(), count + 1);
    QCOMPARE(zvframes::capAt(*f.model, expected), QStringLiteral("X"));
    QCOMPARE(inserted.count(), 1);
    // The row announced in rowsInserted is the expected one, and lastAccessedIndex follows the new
    // row.
    QCOMPARE(inserted.at(0).at(1).toInt(), expected);
    QCOMPARE(f->lastAccessedIndex(), expected);
    // Only storeForUndo adds an undo record.
    QCOMPARE(f->undoCount(), storeForUndo ? 1 : 0);
}

void TestFramesModel::guidRules()
{
    Fixture f(3);
    QCOMPARE(zvframes::guids(*f.model), (QList<int>{10000000, 10000001, 10000002}));
    // A guid already held gets a fresh one.
    f->appendFrame({{QStringLiteral("guid"), 10000001}}, false, -1, false);
    // 10000001 is held by frame 1, so the next counter value, 10000003, is given instead.
    QCOMPARE(f->data(f->index(3), Ov::GUID).toInt(), 10000003);
    // A free guid in range is kept; the counter still advances.
    f->appendFrame({{QStringLiteral("guid"), 20000000}}, false, -1, false);
    QCOMPARE(f->data(f->index(4), Ov::GUID).toInt(), 20000000);
    f->appendFrame({{QStringLiteral("guid"), 5}}, false, -1, false);
    // 5 is below the range and is replaced; the counter is already at 10000005 because keeping
    // 20000000 used up 10000004.
    QCOMPARE(f->data(f->index(5), Ov::GUID).toInt(), 10000005);
    QCOMPARE(f->indexOfGuid(20000000), 4);
    QCOMPARE(f->indexOfGuid(5), -1);
    // A guid no frame holds gives -1.
    QCOMPARE(f->indexOfGuid(99999999), -1);
    // Clearing starts the counter again.
    f->clear();
    f->appendFrame({}, false, -1, false);
    QCOMPARE(f->data(f->index(0), Ov::GUID).toInt(), 10000000);
}

// Values of the wrong type are not converted: a double static reads -1, a phase string -1, an int
// capFull an empty string, a string mirrored false; an absent static reads 0.
void TestFramesModel::typedReads_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    const QString st = QStringLiteral("static");
    QTest::newRow("static as double")
        << QVariantMap{{st, 2.0}} << int(Ov::StaticState) << QVariant(-1);
    QTest::newRow("static absent") << QVariantMap{} << int(Ov::StaticState) << QVariant(0);
    QTest::newRow("static int") << QVariantMap{{st, 2}} << int(Ov::StaticState) << QVariant(2);
    QTest::newRow("phase string") << QVariantMap{{QStringLiteral("phase"), QStringLiteral("3")}}
                                  << int(Ov::PhaseNumber) << QVariant(-1);
    QTest::newRow("capFull int") << QVariantMap{{QStringLiteral("capFull"), 5}} << int(Ov::CapFull)
                                 << QVariant(QString());
    // An empty capFull sets capfullmiss.
    QTest::newRow("capFull sets missing flag")
        << QVariantMap{{QStringLiteral("capFull"), QString()}} << int(Ov::CapFullMissing)
        << QVariant(true);
    QTest::newRow("refFull given") << QVariantMap{{QStringLiteral("refFull"), QStringLiteral("r")}}
                                   << int(Ov::GotRefImage) << QVariant(true);
    QTest::newRow("mirrored as string")
        << QVariantMap{{QStringLiteral("mirrored"), QStringLiteral("true")}} << int(Ov::Mirrored)
        << QVariant(false);
    QTest::newRow("hidden bool") << QVariantMap{{QStringLiteral("hidden"), true}} << int(Ov::Hidden)
                                 << QVariant(true);
    // appendFrame does not read capfullmiss from the map: with a capFull name the flag stays
    // false.
    QTest::newRow("capfullmiss not read")
        << QVariantMap{{QStringLiteral("capFull"), QStringLiteral("a")},
                       {QStringLiteral("capfullmiss"), true}}
        << int(Ov::CapFullMissing) << QVariant(false);
}

void TestFramesModel::typedReads()
{
    QFETCH(QVariantMap, map);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    Fixture f(0);
    f->appendFrame(map, false, -1, false);
    QCOMPARE(f->data(f->index(0), role), expected);
}

void TestFramesModel::frameMaps()
{
    Fixture f(3);
    // get() of a row outside the model, -1 or 3 here, returns a blank map with guid and phase -1
    // and an empty capFull.
    const QVariantMap blank = f->get(-1);
    QCOMPARE(blank.value(QStringLiteral("guid")).toInt(), -1);
    QCOMPARE(blank.value(QStringLiteral("phase")).toInt(), -1);
    QCOMPARE(blank.value(QStringLiteral("capFull")).toString(), QString());
    QCOMPARE(f->get(3), blank);
    const QVariantMap full = f->get(1);
    // prevGuid of row 1 is row 0's guid; row 0 has -1.
    QCOMPARE(full.value(QStringLiteral("prevGuid")).toInt(), 10000000);
    QCOMPARE(full.value(QStringLiteral("capFull")).toString(), QStringLiteral("1"));
    QVERIFY(full.contains(QStringLiteral("phase")));
    QVERIFY(full.contains(QStringLiteral("static")));
    QCOMPARE(f->get(0).value(QStringLiteral("prevGuid")).toInt(), -1);
    // The compact form leaves out phase, ingroup and static, keeping 12 keys.
    const QVariantMap compact = f->get(1, true);
    QVERIFY(!compact.contains(QStringLiteral("phase")));
    QVERIFY(!compact.contains(QStringLiteral("ingroup")));
    QVERIFY(!compact.contains(QStringLiteral("static")));
    QCOMPARE(compact.size(), 12);
    // An unloaded model answers every get() with the blank map.
    f->setLoaded(false);
    QCOMPARE(f->get(1), blank);
}

void TestFramesModel::modifyFrame()
{
    Fixture f(3);
    f->appendFrame({{QStringLiteral("capFull"), QStringLiteral("c")},
                    {QStringLiteral("refFull"), QStringLiteral("r")},
                    {QStringLiteral("mirrored"), true},
                    {QStringLiteral("phase"), 4}},
                   false, -1, false);
    QSignalSpy changed(f.model.get(), &FramesModel::changed);
    const int guid = f->data(f->index(3), Ov::GUID).toInt();
    // Emptying capFull clears gotCapImg and sets capfullmiss; keys not in the map keep their
    // values, and the guid in the map is ignored, so the frame keeps its own.
    f->modifyFrame({{QStringLiteral("capFull"), QString()}, {QStringLiteral("guid"), 10000000}}, 3);
    const QModelIndex at = f->index(3);
    QCOMPARE(f->data(at, Ov::CapFull).toString(), QString());
    QCOMPARE(f->data(at, Ov::GotCapImage).toBool(), false);
    QCOMPARE(f->data(at, Ov::CapFullMissing).toBool(), true);
    QCOMPARE(f->data(at, Ov::RefFull).toString(), QStringLiteral("r"));
    QCOMPARE(f->data(at, Ov::Mirrored).toBool(), true);
    QCOMPARE(f->data(at, Ov::PhaseNumber).toInt(), 4);
    QCOMPARE(f->data(at, Ov::GUID).toInt(), guid);
    // One changed signal and one undo record for this edit.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f->undoCount(), 1);
    // An explicit missing flag after the name wins.
    f->modifyFrame(
        {{QStringLiteral("capFull"), QStringLiteral("n")}, {QStringLiteral("capfullmiss"), true}},
        3, false);
    QCOMPARE(f->data(at, Ov::CapFullMissing).toBool(), true);
    QCOMPARE(f->data(at, Ov::GotCapImage).toBool(), true);
    // A row past the end logs this message and changes nothing.
    QTest::ignoreMessage(QtDebugMsg, "Tried to modify frame #7, but there is no such frame index");
    f->modifyFrame({{QStringLiteral("capFull"), QStringLiteral("z")}}, 7);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 2 n"));
}

void TestFramesModel::moves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    // moveSingleFrame(from, to) puts frame `from` right after frame `to`, -1 meaning the front; 3
    // after 2 leaves it in place, and a from or to outside 0..7 is refused.
    QTest::newRow("5 after 2") << 5 << 2 << "0 1 2 5 3 4 6 7";
    QTest::newRow("2 after 5") << 2 << 5 << "0 1 3 4 5 2 6 7";
    QTest::newRow("3 after 2: nothing") << 3 << 2 << "0 1 2 3 4 5 6 7";
    QTest::newRow("2 after 3: swap") << 2 << 3 << "0 1 3 2 4 5 6 7";
    QTest::newRow("7 to front") << 7 << -1 << "7 0 1 2 3 4 5 6";
    QTest::newRow("0 after 7") << 0 << 7 << "1 2 3 4 5 6 7 0";
    QTest::newRow("not a row") << 8 << 2 << "0 1 2 3 4 5 6 7";
    QTest::newRow("to past end") << 2 << 8 << "0 1 2 3 4 5 6 7";
}

void TestFramesModel::moves()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    Fixture f(8);
    f->moveSingleFrame(from, to);
    QCOMPARE(names(*f.model), expected);
    // An undo record is made only when the order changed.
    QCOMPARE(f->undoCount(), expected == QLatin1String("0 1 2 3 4 5 6 7") ? 0 : 1);
}

void TestFramesModel::moveAnnouncesRowMoves()
{
    Fixture f(8);
    QSignalSpy moved(f.model.get(), &QAbstractItemModel::rowsMoved);
    QSignalSpy layout(f.model.get(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(f.model.get(), &FramesModel::changed);
    f->moveSingleFrame(2, 3, true);
    // Moving 2 after 3 is announced as one rowsMoved, never as a layout change.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(layout.count(), 0);
    QVERIFY(changed.count() >= 1);
    // Refused while an action runs when called directly.
    f->switchSelectionOnSingleFrame(0);
    f->actionOnSelectedFrames(Ov::ActMoveFrames);
    // threading() confirms the move action is running at the moment of the direct call.
    QVERIFY(f->threading());
    f->moveSingleFrame(5, 6, true);
    QVERIFY(zvframes::waitIdle(*f.model));
    // Only the selected frame 0 went behind the pointed (last) frame.
    QCOMPARE(names(*f.model), QStringLiteral("1 3 2 4 5 6 7 0"));
}

void TestFramesModel::setDataRefusals_data()
{
    // Every row must make setData return false, send no dataChanged and leave every frame as it
    // was: wrong value types, a guid out of range or already held, a role with no field, rows
    // outside the model.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("capFull as int") << 0 << int(Ov::CapFull) << QVariant(3);
    QTest::newRow("capTumb as bool") << 0 << int(Ov::CapTumb) << QVariant(true);
    QTest::newRow("hidden as int") << 0 << int(Ov::Hidden) << QVariant(1);
    QTest::newRow("ingroup as string") << 0 << int(Ov::Ingroup) << QVariant(QStringLiteral("true"));
    QTest::newRow("phase as double") << 0 << int(Ov::PhaseNumber) << QVariant(2.0);
    QTest::newRow("static as double") << 0 << int(Ov::StaticState) << QVariant(2.0);
    QTest::newRow("guid as double") << 0 << int(Ov::GUID) << QVariant(20000000.0);
    // 5 is outside the guid range, as in guidRules.
    QTest::newRow("guid out of range") << 0 << int(Ov::GUID) << QVariant(5);
    // 10000001 is frame 1's guid.
    QTest::newRow("guid held by another frame") << 0 << int(Ov::GUID) << QVariant(10000001);
    QTest::newRow("role without field") << 0 << int(Ov::PrevGUID) << QVariant(1);
    QTest::newRow("row past end") << 2 << int(Ov::Hidden) << QVariant(true);
    QTest::newRow("negative row") << -1 << int(Ov::Hidden) << QVariant(true);
}

void TestFramesModel::setDataRefusals()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    Fixture f(2);
    // state() covers guid, the four names, mirrored and phase of every frame, so any change would
    // show.
    const QStringList before = zvframes::state(*f.model);
    QSignalSpy dataChanged(f.model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(!f->setData(f->index(row), value, role));
    QCOMPARE(dataChanged.count(), 0);
    QCOMPARE(zvframes::state(*f.model), before);
}

void TestFramesModel::setDataDerivedFlags()
{
    Fixture f(1);
    QSignalSpy dataChanged(f.model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(f->setData(f->index(0), QStringLiteral("ref"), Ov::RefFull));
    QCOMPARE(f->data(f->index(0), Ov::GotRefImage).toBool(), true);
    QCOMPARE(f->data(f->index(0), Ov::RefFullMissing).toBool(), false);
    // One dataChanged for row 0, whose roles include the derived GotRefImage besides the role set.
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(dataChanged.at(0).at(0).value<QModelIndex>().row(), 0);
    QVERIFY(dataChanged.at(0).at(2).value<QList<int>>().contains(Ov::GotRefImage));
    // A free guid in range is accepted and the guid lookup updated: the old guid is no longer
    // found.
    QVERIFY(f->setData(f->index(0), 30000000, Ov::GUID));
    QCOMPARE(f->indexOfGuid(30000000), 0);
    QCOMPARE(f->indexOfGuid(10000000), -1);
}

void TestFramesModel::removeSingleFrame()
{
    Fixture f(5);
    f->setCurrentIndex(2);
    QSignalSpy removed(f.model.get(), &QAbstractItemModel::rowsRemoved);
    // With no argument the current frame, 2, is removed in one rowsRemoved with one undo record.
    QVERIFY(f->removeSingleFrame());
    QCOMPARE(names(*f.model), QStringLiteral("0 1 3 4"));
    QCOMPARE(f->lastAccessedIndex(), 3);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(f->undoCount(), 1);
    // Rows 9 and -5 are refused without a rowsRemoved.
    QVERIFY(!f->removeSingleFrame(9));
    QVERIFY(!f->removeSingleFrame(-5));
    QCOMPARE(removed.count(), 1);
    // Passing false removes row 3 without a new undo record; the count stays 1.
    QVERIFY(f->removeSingleFrame(3, false));
    QCOMPARE(f->lastAccessedIndex(), 2);
    QCOMPARE(f->undoCount(), 1);
    // Direct removal while an action runs is refused.
    f->switchSelectionOnSingleFrame(0);
    f->actionOnSelectedFrames(Ov::ActMoveFrames);
    // During the move action the direct removal returns false; after the action three frames
    // remain.
    QVERIFY(!f->removeSingleFrame(1, true, true));
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(f->framesCount(), 3);
}

void TestFramesModel::duplicateAppend()
{
    Fixture f(4);
    f->setData(f->index(1), 7, Ov::PhaseNumber);
    f->setData(f->index(1), true, Ov::Mirrored);
    // Three copies of frame 1 go right after it, each with a fresh guid; mirrored is copied but
    // phase, static and selection are reset, while the original keeps phase 7. Each copy is one
    // undo record.
    f->duplicateSingleFrame(1, Ov::CaptureModeAppend, -1, true, 3);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 1 1 1 2 3"));
    QSet<int> seen;
    for (int row = 1; row <= 4; ++row) {
        seen.insert(f->data(f->index(row), Ov::GUID).toInt());
        QCOMPARE(f->data(f->index(row), Ov::Mirrored).toBool(), true);
        if (row > 1) {
            QCOMPARE(f->data(f->index(row), Ov::PhaseNumber).toInt(), 0);
            QCOMPARE(f->data(f->index(row), Ov::StaticState).toInt(), 0);
            QCOMPARE(f->data(f->index(row), Ov::Ingroup).toBool(), false);
        }
    }
    QCOMPARE(seen.size(), 4);
    QCOMPARE(f->undoCount(), 3);
    // The default amount is the duplicate quantity.
    f->setDuplicateQuantity(2);
    // With no amount, 2 copies of frame 0 go after row 6, the frame named "3".
    f->duplicateSingleFrame(0, Ov::CaptureModeAppend, 6, true);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 1 1 1 2 3 0 0"));
    f->setDuplicateQuantity(0);
    f->setDuplicateQuantity(10);
    // 0 and 10 are refused, so the quantity stays 2.
    QCOMPARE(f->duplicateQuantity(), 2);
    // Copies after the last frame: the announced rows stay inside the model.
    QSignalSpy dataChanged(f.model.get(), &QAbstractItemModel::dataChanged);
    // Copies after the last frame: every announced dataChanged range must lie inside the rows.
    f->duplicateSingleFrame(1, Ov::CaptureModeAppend, f->last(), true, 3);
    QVERIFY(!dataChanged.isEmpty());
    for (const auto &args : dataChanged) {
        QVERIFY(args.at(0).value<QModelIndex>().isValid());
        QVERIFY(args.at(1).value<QModelIndex>().row() < f->framesCount());
    }
}

void TestFramesModel::duplicateReplace()
{
    Fixture f(5);
    // In replace mode copies overwrite the frames after `to`: two copies of frame 1 replace rows 2
    // and 3, keeping their guids; CaptureModeNone then changes nothing.
    f->duplicateSingleFrame(1, Ov::CaptureModeReplace, 1, true, 2);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 1 1 4"));
    QCOMPARE(f->data(f->index(2), Ov::GUID).toInt(), 10000002); // frames are overwritten, not new
    QCOMPARE(f->undoCount(), 2);
    f->duplicateSingleFrame(1, Ov::CaptureModeNone, 1, true, 2);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 1 1 4"));
}

void TestFramesModel::duplicateRefusals()
{
    Fixture f(3);
    QTest::ignoreMessage(QtDebugMsg,
                         "duplicateSingleFrame: bad 'from' index 5 or bad 'to' index 1");
    // From 5 in a three-frame model is refused with the logged message and no row added.
    f->duplicateSingleFrame(5, Ov::CaptureModeAppend, 1, true, 1);
    QCOMPARE(f->framesCount(), 3);
    f->switchSelectionOnSingleFrame(0);
    f->actionOnSelectedFrames(Ov::ActMoveFrames);
    // While the move action runs duplicating is refused; the message names the running action.
    QTest::ignoreMessage(QtDebugMsg, "duplicateSingleFrame: cannot run. Current action=10");
    f->duplicateSingleFrame(1, Ov::CaptureModeAppend, 1, true, 1);
    QVERIFY(zvframes::waitIdle(*f.model));
    QCOMPARE(f->framesCount(), 3);
}

void TestFramesModel::multiCaptureCopies_data()
{
    QTest::addColumn<QString>("during");
    // The same shot is taken while idle, during a staticness search and during a bulk duplicate.
    QTest::newRow("idle") << "idle";
    QTest::newRow("staticness search") << "search";
    QTest::newRow("bulk action") << "action";
}

void TestFramesModel::multiCaptureCopies()
{
    QFETCH(QString, during);
    Fixture f(20);
    // The shot plus two copies, so three frames named S in the end.
    f->setShootMultipleFrames(2);
    QSignalSpy added(f.model.get(), &FramesModel::addedJustCapturedFrame);
    QSignalSpy shots(f.model.get(), &FramesModel::shotsTakenChanged);
    QSignalSpy counted(f.model.get(), &FramesModel::countChanged);
    if (during == QLatin1String("search")) {
        f->searchStaticness(-1, -1);
        QVERIFY(f->staticnessSearchRunning());
    } else if (during == QLatin1String("action")) {
        f->switchSelectionOnSingleFrame(3);
        f->actionOnSelectedFrames(Ov::ActDuplicateFrames);
        QVERIFY(f->threading());
    }
    const int undoBefore = f->undoCount();
    // Appended as a just-captured frame at the end, as the addedJustCapturedFrame count below
    // confirms.
    f->appendFrame({{QStringLiteral("capTumb"), QStringLiteral("tS")},
                    {QStringLiteral("capFull"), QStringLiteral("S")},
                    {QStringLiteral("static"), -1}},
                   true, -1, true, false);
    // timelineRangeEnd follows the shot at once, before any busy action ends.
    QCOMPARE(f->timelineRangeEnd(), f->last());
    // The copies are counted only after both the bulk action and the search have ended.
    QVERIFY(zvframes::waitIdle(*f.model));
    QTRY_VERIFY(!f->staticnessSearchRunning());
    QCOMPARE(f->data(f->index(f->last()), Ov::CapFull).toString(), QStringLiteral("S"));
    int shotCopies = 0;
    for (int i = 0; i < f->framesCount(); ++i)
        shotCopies += zvframes::capAt(*f.model, i) == QLatin1String("S");
    QCOMPARE(shotCopies, 3);
    QCOMPARE(f->shotsTaken(), 3);
    if (during == QLatin1String("idle"))
        QCOMPARE(counted.count(), 3); // one announcement per row the shot made
    // Whatever the timing, the shot is announced once in shotsTakenChanged and once in
    // addedJustCapturedFrame, and shotsTaken counts all three frames.
    QCOMPARE(shots.count(), 1);
    QCOMPARE(added.count(), 1);
    // The shot itself records nothing; each copy records its insert.
    QVERIFY(f->undoCount() - undoBefore >= 2);
}

void TestFramesModel::replaceCaptureCopies()
{
    Fixture f(6);
    f->setShootMultipleFrames(2);
    f->setCaptureMode(Ov::CaptureModeReplace);
    f->searchStaticness(-1, -1);
    QVERIFY(f->staticnessSearchRunning());
    // The capture hand-over in replace mode: the shot and its copies overwrite frames 2..4.
    f->modifyFrame({{QStringLiteral("capFull"), QStringLiteral("S")}, {QStringLiteral("static"), -1}}, 2,
                   false, true);
    QCOMPARE(names(*f.model), QStringLiteral("0 1 S S S 5"));
    QCOMPARE(f->undoCount(), 2); // the copies are undoable, the shot is not
    QTRY_VERIFY(!f->staticnessSearchRunning());
}

void TestFramesModel::currentFrame()
{
    // Not loaded: setCurrentIndex has no effect and no signal; loading then sets current to the
    // last frame, 3.
    Fixture f(4, false);
    QSignalSpy current(f.model.get(), &FramesModel::currentIndexChanged);
    f->setCurrentIndex(1);
    QCOMPARE(current.count(), 0);
    f->setLoaded(true);
    QCOMPARE(f->currentIndex(), 3);
    current.clear();
    // 7 is outside the model: no signal.
    f->setCurrentIndex(7);
    QCOMPARE(current.count(), 0);
    f->setCurrentIndex(1);
    // Setting 1 twice gives two signals, so a repeated value is announced too.
    f->setCurrentIndex(1);
    QCOMPARE(current.count(), 2);
    // pointedGuid and the current picture names follow row 1.
    QCOMPARE(f->pointedGuid(), 10000001);
    QCOMPARE(f->currentCaptured(), QStringLiteral("1"));
    QCOMPARE(f->currentCapturedThumb(), QStringLiteral("t1"));
    QVERIFY(f->hasCaptured());
    QVERIFY(!f->hasReference());
    // clearCurrentImages empties the current names, after which hasCaptured reads false.
    f->clearCurrentImages();
    QCOMPARE(f->currentCaptured(), QString());
    QVERIFY(!f->hasCaptured());
    QTest::ignoreMessage(QtDebugMsg, "setPointedGuid: bad guid 12");
    // A guid no frame holds is logged and leaves pointedGuid as it was.
    f->setPointedGuid(12);
    QCOMPARE(f->pointedGuid(), 10000001);
}

void TestFramesModel::propertyRules()
{
    Fixture f(0);
    // 30000 is accepted; 30001 and -1 are logged and leave it at 30000.
    f->setStartIndex(30000);
    QCOMPARE(f->startIndex(), 30000);
    QTest::ignoreMessage(QtDebugMsg, "Wrong start index: 30001");
    f->setStartIndex(30001);
    QTest::ignoreMessage(QtDebugMsg, "Wrong start index: -1");
    f->setStartIndex(-1);
    QCOMPARE(f->startIndex(), 30000);
    // Set on an empty model it reads false, and true once a frame exists.
    f->setAddInsteadOfReplace(true);
    QVERIFY(!f->addInsteadOfReplace());
    f.fill(1);
    QVERIFY(f->addInsteadOfReplace());
    QSignalSpy going(f.model.get(), &FramesModel::goingToDeleteCurrentFrameChanged);
    // Confirming deletion makes goingToDeleteCurrentFrame true; with one frame last() is 0.
    f->setDeletionConfirmed(true);
    QVERIFY(f->goingToDeleteCurrentFrame());
    QVERIFY(f->deletionConfirmed());
    QCOMPARE(f->last(), 0);
}

void TestFramesModel::mirrorHideCleanup()
{
    Fixture f(3);
    f->setData(f->index(1), QStringLiteral("r"), Ov::RefFull);
    f->setCurrentIndex(1);
    QSignalSpy timeline(f.model.get(), &FramesModel::timelineChanged);
    // Mirroring frame 1 records one undo and one timelineChanged carrying ActSetMirrored.
    f->switchMirroredOnSingleFrame(1);
    QVERIFY(f->data(f->index(1), Ov::Mirrored).toBool());
    QVERIFY(f->currentMirrored());
    QCOMPARE(f->undoCount(), 1);
    QCOMPARE(timeline.count(), 1);
    QCOMPARE(timeline.at(0).at(0).toInt(), int(Ov::ActSetMirrored));
    f->hideCurrentFrame();
    QVERIFY(f->data(f->index(1), Ov::Hidden).toBool());
    QCOMPARE(f->undoCount(), 1); // hiding records nothing
    // Cleanup empties capFull, refFull and capTumb, sets capfullmiss and records one undo.
    f->cleanupCurrentFrame();
    QCOMPARE(f->data(f->index(1), Ov::CapFull).toString(), QString());
    QCOMPARE(f->data(f->index(1), Ov::RefFull).toString(), QString());
    QCOMPARE(f->data(f->index(1), Ov::CapTumb).toString(), QString());
    QVERIFY(f->data(f->index(1), Ov::CapFullMissing).toBool());
    QVERIFY(!f->hasCaptured());
    QCOMPARE(f->undoCount(), 2);
}

void TestFramesModel::clearModel()
{
    Fixture f(4);
    f->switchSelectionOnSingleFrame(1);
    QSignalSpy changed(f.model.get(), &FramesModel::changed);
    QSignalSpy removed(f.model.get(), &QAbstractItemModel::rowsRemoved);
    // Clearing removes every row in one rowsRemoved with one changed and drops the selection;
    // clearing an empty model sends no second changed.
    f->clear();
    QCOMPARE(f->framesCount(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f->selectedCount(), 0);
    f->clear();
    QCOMPARE(changed.count(), 1);
}

void TestFramesModel::singleRowEditsNeverReset()
{
    Fixture f(6);
    // Every single-frame edit, undo and redo must announce itself with row signals: not one
    // modelReset or layoutChanged, even when refresh gets -5..50, reaching outside the rows.
    QSignalSpy reset(f.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layout(f.model.get(), &QAbstractItemModel::layoutChanged);
    f->appendFrame({}, false, 2);
    f->modifyFrame({{QStringLiteral("capFull"), QStringLiteral("m")}}, 1);
    f->removeSingleFrame(0, true, true);
    f->moveSingleFrame(1, 4, true);
    f->moveSingleFrame(4, 3, true);
    f->duplicateSingleFrame(2, Ov::CaptureModeAppend, 2, true, 2);
    f->switchMirroredOnSingleFrame(1);
    f->setCurrentIndex(2);
    f->hideCurrentFrame();
    f->refresh(-5, 50);
    f->undo();
    f->undo();
    f->redo();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(layout.count(), 0);
}

ZV_TEST_MAIN_CORE(TestFramesModel)
#include "tst_framesmodel.moc"
