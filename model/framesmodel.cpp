/*
 * FramesModel is the list model of the timeline. It owns its FrameRecords in m_frames and indexes
 * them by guid in m_byGuid. Each record caches its row, and the model renumbers those rows lazily
 * from m_rowsValidBelow. Every structural change goes through insertRecord, removeRecord or
 * moveRecord, which keep the index, the row cache and m_editSerial together. Single-frame edits
 * build on these and on setData, and most store an undo step as a before half (0) and an after
 * half (1) around the change. The constructor wires count, load and current-frame changes to
 * range, duration and next-shot updates, and ends a short play on any structural change.
 */
#include "model/framesmodel.h"

#include "core/ov.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcFrames, "zv.frames")

FramesModel::FramesModel(QObject *parent) : QAbstractListModel(parent)
{
    // Inserts and removals both change the frame count, and each count change recalculates the
    // timeline range.
    connect(this, &QAbstractItemModel::rowsInserted, this, &FramesModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FramesModel::countChanged);
    connect(this, &FramesModel::countChanged, this, &FramesModel::calculateRange);
    // After the range check of the new count: added frames join an automatically extended range.
    connect(this, &QAbstractItemModel::rowsInserted, this, &FramesModel::coverInsertedRows);
    // Qt calls the slots of one signal in connection order. On a load change the range is
    // recalculated first, then the selection is cleaned, the undo steps are dismissed and the last
    // frame is selected.
    connect(this, &FramesModel::loadedChanged, this, &FramesModel::calculateRange);
    connect(this, &FramesModel::loadedChanged, this, &FramesModel::cleanSelectedList);
    connect(this, &FramesModel::loadedChanged, this, &FramesModel::dismissUndos);
    connect(this, &FramesModel::loadedChanged, this, &FramesModel::selectLastFrame);
    connect(this, &FramesModel::currentIndexChanged, this, &FramesModel::setCurrentImages);
    connect(this, &FramesModel::timelineChanged, this, &FramesModel::emitChanged);

    // A single-shot timer with interval 0 gathers every signal below into one call. Each signal
    // restarts it, and updateNextShot runs once when control returns to the event loop, however
    // many rows changed in that turn.
    m_nextShotTimer.setSingleShot(true);
    m_nextShotTimer.setInterval(0);
    connect(&m_nextShotTimer, &QTimer::timeout, this, &FramesModel::updateNextShot);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, &m_nextShotTimer, qOverload<>(&QTimer::start));
    connect(this, &QAbstractItemModel::rowsMoved, &m_nextShotTimer, qOverload<>(&QTimer::start));
    connect(this, &QAbstractItemModel::dataChanged, &m_nextShotTimer, qOverload<>(&QTimer::start));
    connect(this, &QAbstractItemModel::modelReset, &m_nextShotTimer, qOverload<>(&QTimer::start));
    for (auto signal : {&FramesModel::currentIndexChanged, &FramesModel::captureModeChanged,
                        &FramesModel::shootMultipleFramesChanged})
        connect(this, signal, &m_nextShotTimer, qOverload<>(&QTimer::start));
    connect(this, &FramesModel::loadedChanged, &m_nextShotTimer, qOverload<>(&QTimer::start));

    // Not single-shot: with interval 0, runSlice is called on every pass of the event loop until
    // the timer is stopped.
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &FramesModel::runSlice);
    connect(&m_staticWatcher, &QFutureWatcherBase::finished, this, &FramesModel::applyStaticness);

    connect(&m_rateTimer, &QTimer::timeout, this, &FramesModel::setActualFps);
    // A short play shows frames by position: once the frames change, it ends.
    m_shortPlayTimer.setSingleShot(true);
    // A precise timer keeps the ticks of a short play close to their set intervals.
    m_shortPlayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_shortPlayTimer, &QTimer::timeout, this, &FramesModel::shortPlayTick);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &FramesModel::stopShortPlay);
    connect(this, &QAbstractItemModel::rowsMoved, this, &FramesModel::stopShortPlay);
    connect(this, &QAbstractItemModel::modelReset, this, &FramesModel::stopShortPlay);
    connect(this, &FramesModel::loadedChanged, this, &FramesModel::stopShortPlay);
    connect(&m_moveTimer, &QTimer::timeout, this, &FramesModel::moveIndex, Qt::UniqueConnection);
    connect(this, &FramesModel::timelineRangeStartChanged, this,
            &FramesModel::calcTimelineRangeSize);
    connect(this, &FramesModel::timelineRangeEndChanged, this, &FramesModel::calcTimelineRangeSize);
    connect(this, &FramesModel::timelineFpsChanged, this, &FramesModel::updateDuration);
    connect(this, &FramesModel::timelineRangeSizeChanged, this, &FramesModel::updateDuration);
    // The duration connections only react to later changes, so the starting value is computed here
    // when the starting rate is positive.
    if (m_timelineFps > 0)
        updateDuration();
    else
        qCDebug(lcFrames) << "Unable start playing. Timeline Fps = 0";
}

FramesModel::~FramesModel()
{
    // The search works on its own copy, but its result is delivered to this object: it must
    // not outlive it.
    if (m_staticCancel)
        m_staticCancel->store(true);
    // Disconnecting first means a search that finishes during the wait delivers nothing to this
    // object. waitForFinished then blocks until the search has ended.
    m_staticWatcher.disconnect(this);
    m_staticWatcher.waitForFinished();
    m_sliceTimer.stop();
    m_moveTimer.stop();
    m_rateTimer.stop();
}

// ---------------------------------------------------------------------------------------------
// List primitives. Every change to the frame list goes through these four functions, so the
// guid index, the row numbering and the view notifications cannot drift apart.

int FramesModel::insertRecord(int position, std::unique_ptr<FrameRecord> record)
{
    // Out-of-range positions are clamped. With 3 frames, -5 inserts at row 0 and 100 appends at
    // row 3. The row actually used is returned.
    position = std::clamp(position, 0, int(m_frames.size()));
    beginInsertRows(QModelIndex(), position, position);
    FrameRecord *raw = record.get();
    m_frames.insert(m_frames.begin() + position, std::move(record));
    // A record without a valid guid (-1) is kept in the list but not in the index, so indexOfGuid
    // can't find it.
    if (FrameRecord::isGuid(raw->guid))
        m_byGuid.insert(raw->guid, raw);
    // The new record's row is exact. Every record after it moved down by one, so their cached rows
    // are marked stale rather than renumbered now.
    raw->row = position;
    invalidateRowsFrom(position + 1);
    // Every structural edit raises m_editSerial, here and in the other two primitives.
    ++m_editSerial;
    endInsertRows();
    return position;
}

void FramesModel::removeRecord(int row)
{
    // There is no bounds check here, so callers such as removeAt must pass a valid row.
    beginRemoveRows(QModelIndex(), row, row);
    const int guid = m_frames[size_t(row)]->guid;
    // Removing -1 finds nothing, since invalid guids are never stored in the index.
    m_byGuid.remove(guid);
    m_frames.erase(m_frames.begin() + row);
    invalidateRowsFrom(row);
    ++m_editSerial;
    endRemoveRows();
}

void FramesModel::moveRecord(int from, int to)
{
    // to is the final index of the moved frame.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    auto record = std::move(m_frames[size_t(from)]);
    m_frames.erase(m_frames.begin() + from);
    m_frames.insert(m_frames.begin() + to, std::move(record));
    // Only rows between the two ends change places. Rows below min(from, to) keep their cached
    // numbers.
    invalidateRowsFrom(std::min(from, to));
    ++m_editSerial;
    endMoveRows();
}

void FramesModel::invalidateRowsFrom(int row) const
{
    // Keeps the lowest stale row. Rows below m_rowsValidBelow hold correct cached numbers, and
    // rows from it on are renumbered by the next indexOfGuid that misses.
    m_rowsValidBelow = std::min(m_rowsValidBelow, row);
}

void FramesModel::touch(int row, const QList<int> &roles)
{
    if (isRow(row))
        emit dataChanged(index(row), index(row), roles);
}

void FramesModel::touchRange(int first, int last, const QList<int> &roles)
{
    first = std::max(first, 0);
    // Both ends are clamped to the list, so a range running past either end is cut down, and a
    // range wholly outside emits nothing.
    last = std::min(last, this->last());
    if (first <= last)
        emit dataChanged(index(first), index(last), roles);
}

int FramesModel::indexOfGuid(int guid) const
{
    // Invalid guids, -1 included, are never in the index, so they answer -1 at once.
    if (!FrameRecord::isGuid(guid))
        return -1;
    const FrameRecord *record = m_byGuid.value(guid, nullptr);
    if (!record)
        return -1;
    // The cached row is trusted only when that slot still holds this very record. After row 2 is
    // removed, a record cached at row 5 sits at row 4 and slot 5 holds another record, so the list
    // is renumbered.
    const int cached = record->row;
    if (cached >= 0 && cached < int(m_frames.size()) && m_frames[size_t(cached)].get() == record)
        return cached;
    // Renumber only the part of the list that edits have shifted since the last look-up.
    for (int i = m_rowsValidBelow; i < int(m_frames.size()); ++i)
        m_frames[size_t(i)]->row = i;
    m_rowsValidBelow = int(m_frames.size());
    // Every record in the guid index is also in the list, so after renumbering its row is exact.
    return record->row;
}

const FrameRecord *FramesModel::frameAt(int row) const
{
    return isRow(row) ? m_frames[size_t(row)].get() : nullptr;
}

int FramesModel::takeNextGuid()
{
    // Hands out consecutive guids from GuidMin. Once GuidMax is given, the counter stops one past
    // it: after 99999999 every call returns 100000000, which setGuid refuses, so such frames keep
    // -1.
    const int guid = m_guidCounter;
    if (m_guidCounter <= FrameRecord::GuidMax)
        ++m_guidCounter;
    return guid;
}

// ---------------------------------------------------------------------------------------------
// Item model

int FramesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_frames.size());
}

QVariant FramesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const FrameRecord &f = *m_frames[size_t(index.row())];
    // Only the roles below are answered. Other names in roleNames, such as FrameIndex, PrevGUID,
    // NextGUID and the Kuda roles, give an empty QVariant.
    switch (role) {
    case Ov::Ingroup:
        return f.ingroup;
    case Ov::CapFull:
        return f.capFull;
    case Ov::CapTumb:
        return f.capTumb;
    case Ov::RefFull:
        return f.refFull;
    case Ov::RefTumb:
        return f.refTumb;
    case Ov::StaticState:
        return f.staticState;
    case Ov::PhaseNumber:
        return f.phase;
    case Ov::GUID:
        return f.guid;
    case Ov::GotCapImage:
        return f.gotCapImg;
    case Ov::GotRefImage:
        return f.gotRefImg;
    case Ov::Mirrored:
        return f.mirrored;
    case Ov::CapFullMissing:
        return f.capfullmiss;
    case Ov::RefFullMissing:
        return f.reffullmiss;
    case Ov::Hidden:
        return f.hidden;
    default:
        return {};
    }
}

bool FramesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An index from another model is refused even when its row exists here.
    if (!index.isValid() || index.model() != this || !isRow(index.row()))
        return false;
    FrameRecord &f = *m_frames[size_t(index.row())];
    // Types are checked exactly, with no conversion. A phase of 5.0 from a script arrives as a
    // double and is refused, as is a number given for a file name.
    const int type = value.typeId();
    QList<int> roles{role};
    switch (role) {
    case Ov::CapFull:
    case Ov::RefFull:
        if (type != QMetaType::QString)
            return false;
        if (role == Ov::CapFull) {
            f.setCapFull(value.toString());
            // setCapFull also rewrites the picture flags, so their roles are announced along with
            // the file name.
            roles << Ov::GotCapImage << Ov::CapFullMissing;
        } else {
            f.setRefFull(value.toString());
            roles << Ov::GotRefImage << Ov::RefFullMissing;
        }
        // The serial rises for file names and mirroring, not for thumbnails or the other flags.
        ++m_editSerial;
        break;
    case Ov::CapTumb:
    case Ov::RefTumb:
        if (type != QMetaType::QString)
            return false;
        (role == Ov::CapTumb ? f.capTumb : f.refTumb) = value.toString();
        break;
    case Ov::Hidden:
    case Ov::Ingroup:
    case Ov::Mirrored:
    case Ov::CapFullMissing:
    case Ov::RefFullMissing: {
        if (type != QMetaType::Bool)
            return false;
        const bool b = value.toBool();
        if (role == Ov::Hidden)
            f.hidden = b;
        else if (role == Ov::Ingroup)
            f.ingroup = b;
        else if (role == Ov::Mirrored) {
            f.mirrored = b;
            ++m_editSerial;
        } else if (role == Ov::CapFullMissing)
            f.capfullmiss = b;
        else
            f.reffullmiss = b;
        break;
    }
    case Ov::GUID: {
        if (type != QMetaType::Int)
            return false;
        bool ok = false;
        const int guid = value.toInt(&ok);
        if (!ok) {
            qCDebug(lcFrames) << "setData: Error decoding GUID";
            return false;
        }
        // Two frames with one guid would make undo and the selection act on the wrong frame.
        if (guid == f.guid)
            return true;
        // A guid held by another frame, or out of range, is refused. -1 fails isGuid, so a guid
        // can be changed here but never cleared.
        if (m_byGuid.contains(guid) || !FrameRecord::isGuid(guid))
            return false;
        // The old key is dropped before the new one is added, so the index never holds this frame
        // under two guids.
        m_byGuid.remove(f.guid);
        f.setGuid(guid);
        m_byGuid.insert(guid, &f);
        break;
    }
    case Ov::StaticState:
    case Ov::PhaseNumber: {
        if (type != QMetaType::Int)
            return false;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (role == Ov::StaticState) {
            if (!ok)
                qCDebug(lcFrames) << "setData: Error decoding Static number";
            // A static state that doesn't decode is stored as -1. A phase that doesn't decode
            // leaves the frame unchanged and fails instead.
            f.staticState = ok ? n : -1;
        } else {
            if (!ok) {
                qCDebug(lcFrames) << "setData: Error decoding Phase number";
                return false;
            }
            f.phase = n;
        }
        break;
    }
    default:
        return false;
    }
    // One notification carries the edited role and any flags derived from it.
    emit dataChanged(index, index, roles);
    return true;
}

QHash<int, QByteArray> FramesModel::roleNames() const
{
    return FrameMap::roleNames();
}

// ---------------------------------------------------------------------------------------------
// Frame maps

QVariantMap FramesModel::get(int indx, bool compact) const
{
    // Unlike frameMap, this hides every frame while no project is loaded.
    if (!m_loaded || !isRow(indx))
        return FrameMap::blank();
    return frameMap(indx, compact);
}

QVariantMap FramesModel::frameMap(int indx, bool compact) const
{
    if (!isRow(indx))
        return FrameMap::blank();
    const FrameRecord &f = *m_frames[size_t(indx)];
    // prevGuid is the guid of the row above, or -1 for the first row. It is computed here, not
    // stored in the record.
    QVariantMap map{
        {QStringLiteral("gotCapImg"), f.gotCapImg},
        {QStringLiteral("gotRefImg"), f.gotRefImg},
        {QStringLiteral("capFull"), f.capFull},
        {QStringLiteral("capTumb"), f.capTumb},
        {QStringLiteral("refFull"), f.refFull},
        {QStringLiteral("refTumb"), f.refTumb},
        {QStringLiteral("guid"), f.guid},
        {QStringLiteral("prevGuid"), indx > 0 ? m_frames[size_t(indx - 1)]->guid : -1},
        {QStringLiteral("mirrored"), f.mirrored},
        {QStringLiteral("reffullmiss"), f.reffullmiss},
        {QStringLiteral("capfullmiss"), f.capfullmiss},
        {QStringLiteral("hidden"), f.hidden},
    };
    // duplicateFrame copies from the compact form. So appended copies start with phase and static
    // at 0 and ingroup false, while replaced frames keep their own values.
    if (!compact) {
        map.insert(QStringLiteral("phase"), f.phase);
        map.insert(QStringLiteral("ingroup"), f.ingroup);
        map.insert(QStringLiteral("static"), f.staticState);
    }
    return map;
}

// ---------------------------------------------------------------------------------------------
// Single-frame edits

void FramesModel::appendFrame(const QVariantMap &frame, bool captured, int insertIndex,
                              bool storeForUndo, bool /*storeModifyUndo*/, bool /*awareModel*/)
{
    // Views are always told of the insertion: an unannounced row leaves an attached view
    // reading past its own row count. Each inserted row announces itself once (rowsInserted
    // carries countChanged); a second announcement made every binding on the frame count run
    // again, several milliseconds of a shot's turn on the interface thread.
    const int n = int(m_frames.size());
    // With 5 frames: insertIndex 2 with storeForUndo inserts after it, at row 3. insertIndex 4
    // with storeForUndo appends at row 5. insertIndex 2 without it inserts at row 2. -1, or any
    // index past the end, appends.
    int position;
    if (insertIndex >= 0 && storeForUndo)
        position = (n > 0 && insertIndex + 1 < n) ? insertIndex + 1 : n;
    else
        position = (n > 0 && insertIndex >= 0 && insertIndex < n) ? insertIndex : n;

    auto record = std::make_unique<FrameRecord>();
    // A fresh guid is taken first and replaced by the map's guid only when that one is in range
    // and unused. toInt converts doubles too, so a guid written in a script is honoured here,
    // unlike in the typed reads.
    record->setGuid(takeNextGuid());
    const auto guidIt = frame.constFind(QStringLiteral("guid"));
    if (guidIt != frame.constEnd()) {
        bool ok = false;
        const int wanted = guidIt->toInt(&ok);
        if (ok && FrameRecord::isGuid(wanted) && !m_byGuid.contains(wanted))
            record->setGuid(wanted);
    }
    QString s;
    if (FrameMap::readString(frame, "capTumb", &s))
        record->capTumb = s;
    // s is cleared between reads because readString leaves it untouched when a key is absent.
    // Without this, a missing capFull would take the thumbnail's name.
    s.clear();
    // Thumbnails change only when given, but the full names are always set. An absent capFull or
    // refFull leaves s empty, which marks that picture missing.
    FrameMap::readString(frame, "capFull", &s);
    record->setCapFull(s);
    s.clear();
    if (FrameMap::readString(frame, "refTumb", &s))
        record->refTumb = s;
    s.clear();
    FrameMap::readString(frame, "refFull", &s);
    record->setRefFull(s);
    bool b = false;
    // A flag is set only when its key is present and holds a true bool. Absent or wrongly typed
    // keys give false.
    record->hidden = FrameMap::readBool(frame, "hidden", &b) && b;
    record->ingroup = FrameMap::readBool(frame, "ingroup", &b) && b;
    record->mirrored = FrameMap::readBool(frame, "mirrored", &b) && b;
    int v = 0;
    // An absent static or phase gives 0, but one present with a non-int type gives -1 from
    // readInt. So 2.0 from a script stores -1.
    record->staticState = FrameMap::readInt(frame, "static", &v) ? v : 0;
    record->phase = FrameMap::readInt(frame, "phase", &v) ? v : 0;

    // The position may have been clamped, so the returned row is the one used below.
    position = insertRecord(position, std::move(record));
    setLastAccessedIndex(position);

    if (!captured) {
        if (storeForUndo && m_loaded) {
            // Both undo halves are stored after the insertion. This happens only for an insertion
            // that isn't a capture and only while a project is loaded.
            storeUndo(0, Ov::ActionInsert, position);
            storeUndo(1, Ov::ActionInsert, position);
        }
    } else {
        ++m_shotsTaken;
        if (m_shootMultipleFrames > 0) {
            // The extra copies of a shot are never refused: a capture can arrive while a
            // search or an action runs, and a dropped copy is a lost frame of the film.
            const int mode = m_captureMode == Ov::CaptureModeReplace ? Ov::CaptureModeReplace
                                                                     : Ov::CaptureModeAppend;
            // In append mode each copy goes right after the shot. In replace mode the rows after
            // the shot are overwritten, and rows that don't exist are skipped with a log line.
            duplicateFrame(position, mode, position, m_shootMultipleFrames);
            m_shotsTaken += m_shootMultipleFrames;
        }
        emit shotsTakenChanged();
        emit timelineChanged(Ov::ActInsert);
        // Carries last(), the index of the final row, which need not be the shot's own row.
        emit addedJustCapturedFrame(last());
    }
    // The current row may now show a different frame after the insertion, so its pictures are
    // reread.
    if (isRow(m_currentIndex) && m_loaded)
        setCurrentImages();
}

void FramesModel::modifyFrame(const QVariantMap &macciB, int modifyIndex, bool saveForUndo,
                              bool MultiCapture)
{
    if (!isRow(modifyIndex)) {
        qCDebug(lcFrames).noquote()
            << QStringLiteral("Tried to modify frame #%1, but there is no such frame index")
                   .arg(modifyIndex);
        return;
    }
    setLastAccessedIndex(modifyIndex);
    // Undo is stored only when asked and while a project is loaded. The before half is taken
    // before any key is applied.
    const bool record = saveForUndo && m_loaded;
    if (record)
        storeUndo(0, Ov::ActionModify, modifyIndex);

    auto apply = [&](int role, const QVariant &v) {
        if (!isRow(modifyIndex)) {
            qCDebug(lcFrames).noquote()
                << QStringLiteral("Tried to modify frame #%1, but there is no such farme index")
                       .arg(modifyIndex);
            return;
        }
        setData(index(modifyIndex), v, role);
    };
    // Keys are applied in this fixed order, each by its own setData with its own notification.
    // guid is not among them, so this never changes a frame's guid.
    static const struct {
        const char *key;
        int role;
        char kind; // 'b' bool, 's' string, 'i' int
    } order[] = {
        {"ingroup", Ov::Ingroup, 'b'},
        {"capFull", Ov::CapFull, 's'},
        {"capTumb", Ov::CapTumb, 's'},
        {"refFull", Ov::RefFull, 's'},
        {"refTumb", Ov::RefTumb, 's'},
        {"mirrored", Ov::Mirrored, 'b'},
        {"static", Ov::StaticState, 'i'},
        {"phase", Ov::PhaseNumber, 'i'},
        {"capfullmiss", Ov::CapFullMissing, 'b'},
        {"reffullmiss", Ov::RefFullMissing, 'b'},
        {"hidden", Ov::Hidden, 'b'},
    };
    // An absent key leaves its field as it is. A present key of the wrong type still counts and is
    // applied as an empty string, false or -1, so a numeric capFull clears the picture name.
    for (const auto &entry : order) {
        if (entry.kind == 's') {
            QString s;
            if (FrameMap::readString(macciB, entry.key, &s))
                apply(entry.role, s);
        } else if (entry.kind == 'b') {
            bool b = false;
            if (FrameMap::readBool(macciB, entry.key, &b))
                apply(entry.role, b);
        } else {
            int i = 0;
            if (FrameMap::readInt(macciB, entry.key, &i))
                apply(entry.role, i);
        }
    }
    // The "after" half is taken before any multi-capture copies record steps of their own, so
    // it lands in this frame's step.
    if (record)
        storeUndo(1, Ov::ActionModify, modifyIndex);
    // Each copy overwrites a row after this one and records its own undo step.
    if (MultiCapture && m_shootMultipleFrames > 0)
        duplicateFrame(modifyIndex, Ov::CaptureModeReplace, modifyIndex, m_shootMultipleFrames);
    emit changed();
    if (modifyIndex == m_currentIndex && m_loaded)
        setCurrentImages();
}

void FramesModel::setValue(int row, int role, const QVariant &value)
{
    // changed is emitted even when setData refused the value.
    setData(index(row), value, role);
    emit changed();
}

bool FramesModel::removeSingleFrame(int targetIndx, bool storeForUndo, bool directCall)
{
    if (directCall && busy())
        return false;
    int target = targetIndx;
    // With -1, the target is the current frame when nothing is selected. Otherwise it is the
    // selected frame at the action's progress position, found by its guid.
    if (target == -1)
        target =
            m_selection.isEmpty() ? m_currentIndex : indexOfGuid(selectedGuidAt(m_progressCurrent));
    const bool removed = removeAt(target, storeForUndo);
    if (removed && directCall && m_deletionConfirmed) {
        setGoingToDeleteCurrentFrame(false);
        m_deletionConfirmed = false;
        emit deletionConfirmedChanged();
    }
    // The pending-delete mark is cleared whether or not a frame was removed.
    setGoingToDeleteCurrentFrame(false);
    if (removed && directCall)
        emit changed();
    return removed;
}

bool FramesModel::removeAt(int row, bool storeForUndo)
{
    if (!isRow(row))
        return false;
    // Both halves are stored before the removal, while the frame is still in the list.
    if (storeForUndo) {
        storeUndo(0, Ov::ActionRemove, row);
        storeUndo(1, Ov::ActionRemove, row);
    }
    removeRecord(row);
    // The last accessed row becomes the frame that took the removed one's place, or the new last
    // row. Removing row 4 of 5 leaves rows 0 to 3, so it becomes last().
    setLastAccessedIndex(isRow(row + 1) ? row + 1 : last());
    return true;
}

void FramesModel::moveSingleFrame(int from, int to, bool directCall, bool storeForUndo)
{
    // Shifting a move up by one means the frame always ends just after the frame that was at `to`.
    // From 5 to 2 lands at row 3. From 2 to 5 lands at row 5, after old row 5 moved up. From 3 to
    // 2 does nothing.
    if (to < from)
        ++to;
    // The last accessed row is updated even when the move is refused below.
    setLastAccessedIndex(to);
    if ((directCall && busy()) || from == to || !isRow(from) || !isRow(to))
        return;
    if (storeForUndo) {
        storeMoveUndo(0, Ov::ActionMove, from, to);
        storeMoveUndo(1, Ov::ActionMove, from, to);
    }
    moveRecord(from, to);
    // The current frame is a row: when the move brings another frame onto it, what is shown of
    // the current frame must follow, or the preview keeps the moved frame's picture for this
    // position. A bulk action keeps its pointed frame (its target) and only refreshes the
    // pictures.
    if (m_loaded && m_currentIndex >= std::min(from, to) && m_currentIndex <= std::max(from, to)) {
        if (busy())
            setCurrentImages();
        else
            setCurrentIndex(m_currentIndex);
    }
    if (directCall) {
        emit timelineChanged(Ov::ActMoveFrames);
        emit changed();
    }
}

void FramesModel::duplicateSingleFrame(int from, int captureMode, int insAfterIndex,
                                       bool directCall, int amountOfDuplicates)
{
    if (directCall && busy()) {
        qCDebug(lcFrames).noquote()
            << QStringLiteral("duplicateSingleFrame: cannot run. Current action=%1")
                   .arg(m_currentAction);
        return;
    }
    if (!isRow(from)) {
        qCDebug(lcFrames).noquote()
            << QStringLiteral("duplicateSingleFrame: bad 'from' index %1 or bad 'to' index %2")
                   .arg(from)
                   .arg(insAfterIndex);
        return;
    }
    duplicateFrame(from, captureMode, insAfterIndex, amountOfDuplicates);
    if (directCall) {
        emit timelineChanged(Ov::ActDuplicateFrames);
        emit changed();
    }
}

void FramesModel::duplicateFrame(int from, int captureMode, int insAfterIndex, int amount)
{
    if (!isRow(from))
        return;
    // -1 asks for the model's duplicate quantity.
    if (amount == -1)
        amount = m_duplicateQuantity;
    // The copies are made from the frame as it stands, whether or not a project is loaded.
    const QVariantMap map = frameMap(from, true);
    // An invalid target falls back to the source row itself.
    if (!isRow(insAfterIndex))
        insAfterIndex = from;
    if (amount <= 0)
        return;
    // Append inserts each copy right after insAfterIndex. Replace overwrites rows insAfterIndex +
    // 1 to insAfterIndex + amount, skipping those that don't exist. Any other mode does nothing.
    if (captureMode == Ov::CaptureModeAppend) {
        for (int k = 0; k < amount; ++k)
            appendFrame(map, false, insAfterIndex, true, false, false);
    } else if (captureMode == Ov::CaptureModeReplace) {
        for (int k = 1; k <= amount; ++k)
            modifyFrame(map, insAfterIndex + k, true, false);
    } else {
        return;
    }
    // Views are told again about the rows from just after the source to the last copy. touchRange
    // clamps that range to the list.
    touchRange(from + 1, insAfterIndex + amount);
}

void FramesModel::switchMirroredOnSingleFrame(int i, bool directCall)
{
    if (!isRow(i))
        return;
    storeUndo(0, Ov::ActionModify, i);
    setData(index(i), !m_frames[size_t(i)]->mirrored, Ov::Mirrored);
    setLastAccessedIndex(i);
    storeUndo(1, Ov::ActionModify, i);
    // The current frame's mirrored flag lives in its own property, so it is copied here for the
    // view.
    if (i == m_currentIndex) {
        m_currentMirrored = m_frames[size_t(i)]->mirrored;
        emit currentMirroredChanged();
    }
    if (directCall)
        emit timelineChanged(Ov::ActSetMirrored);
}

void FramesModel::toggleHidden(int i, bool announce)
{
    if (!isRow(i))
        return;
    // Hiding stores no undo step, and views learn of it only through setData's notification.
    setData(index(i), !m_frames[size_t(i)]->hidden, Ov::Hidden);
    setLastAccessedIndex(i);
    if (announce)
        emit timelineChanged(Ov::ActHideFrames);
}

void FramesModel::hideCurrentFrame()
{
    toggleHidden(m_currentIndex, true);
}

void FramesModel::clearContents(int i, int selector)
{
    // selector 0 clears the captured picture, 1 the reference and 2 both. ingroup is cleared in
    // every case, and an emptied full name is marked missing by setCapFull or setRefFull.
    if (!isRow(i) || selector < 0 || selector > 2)
        return;
    storeUndo(0, Ov::ActionModify, i);
    const QModelIndex at = index(i);
    if (selector == 0 || selector == 2) {
        setData(at, QString(), Ov::CapFull);
        setData(at, QString(), Ov::CapTumb);
    }
    if (selector == 1 || selector == 2) {
        setData(at, QString(), Ov::RefFull);
        setData(at, QString(), Ov::RefTumb);
    }
    setData(at, false, Ov::Ingroup);
    storeUndo(1, Ov::ActionModify, i);
    if (i == m_currentIndex && m_loaded)
        setCurrentImages();
}

void FramesModel::cleanupCurrentFrame()
{
    if (!isRow(m_currentIndex))
        return;
    clearContents(m_currentIndex, 2);
    emit changed();
}

void FramesModel::refresh(int a, int b)
{
    // The two ends may come in either order.
    touchRange(std::min(a, b), std::max(a, b));
}

void FramesModel::clear()
{
    // An action left running would go on with the frames that come next.
    abortAction();
    if (!m_frames.empty()) {
        // The guid counter restarts only when there were frames, so the next frames reuse numbers
        // from GuidMin.
        m_guidCounter = FrameRecord::GuidMin;
        beginRemoveRows(QModelIndex(), 0, last());
        m_frames.clear();
        m_byGuid.clear();
        // With the list empty, every row from 0 on counts as unnumbered for the next look-up.
        m_rowsValidBelow = 0;
        ++m_editSerial;
        endRemoveRows();
        emit changed();
    }
    // The selection is emptied even when there were no frames.
    emptySelection();
}

void FramesModel::endThumbnailJob()
{
    // Ends a model reset, so a matching beginResetModel must have been called before the thumbnail
    // job changed the frames. Views reread every row afterwards.
    endResetModel();
    emit timelineChanged(Ov::ActInsert);
}
