/*
 * Arrivals from place() only queue; a single-shot zero-interval timer runs runSlice on later
 * event-loop turns, and it hands queued items to placeOne until about 4 ms have passed. m_start
 * plus m_placed gives the row of each picture that has no index of its own. complete() runs once,
 * after finish() with the queue drained or after abort(): it makes the last placed row current
 * unless aborted, emits finished and, when asked, deletes the object.
 */
#include "import/importplacer.h"

#include <QThread>

#include "model/framesmodel.h"

ImportPlacer::ImportPlacer(FramesModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_sliceTimer(this)
{
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &ImportPlacer::runSlice);
}

// No parent is given because Qt refuses to move an object that has one; the timer, being a child,
// moves along with it.
ImportPlacer *ImportPlacer::createFor(FramesModel *model)
{
    auto *placer = new ImportPlacer(model);
    if (model)
        placer->moveToThread(model->thread());
    return placer;
}

void ImportPlacer::setStart(int row)
{
    m_started = true;
    m_start = qMax(0, row);
}

void ImportPlacer::place(const QVariantMap &record, int index, bool inProject)
{
    if (m_aborted || m_done)
        return;
    m_queue.append({record, index, inProject});
    if (!m_sliceTimer.isActive())
        m_sliceTimer.start();
}

void ImportPlacer::placeOne(const Item &item)
{
    FramesModel *model = m_model;
    if (!model)
        return;
    if (!m_started) {
        // The run starts at the current frame as it is when the first picture arrives.
        m_started = true;
        m_start = qMax(0, model->currentIndex());
    }
    // With m_start 5 and two pictures placed, the next one goes to row 7; pictures with their own
    // index still count in m_placed.
    const int target = item.index >= 0 ? item.index : m_start + m_placed;
    // One import is one undo, however many pictures it places.
    m_undoGroup = model->beginUndoGroup(m_undoGroup);
    int row;
    if (target < model->framesCount()) {
        // Replace in place when replace-only, when the model is not in add mode, or when the
        // picture already lies in the project; otherwise insert at target and read back the row
        // the model actually used.
        if (m_replaceOnly || !model->addInsteadOfReplace() || item.inProject) {
            model->modifyFrame(item.record, target, true, false);
            row = target;
        } else {
            model->appendFrame(item.record, false, target, true, false, true);
            row = model->lastAccessedIndex();
        }
    } else {
        model->appendFrame(item.record, false, -1, true, false, true);
        row = model->lastAccessedIndex();
    }
    model->endUndoGroup();
    ++m_placed;
    m_lastRow = row;
}

void ImportPlacer::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // At least one picture per turn, so a slow model still makes progress.
    do {
        if (m_head >= m_queue.size())
            break;
        placeOne(m_queue.at(m_head));
        m_queue[m_head] = Item(); // the record's memory goes now, not when the queue empties
        ++m_head;
    } while (clock.nsecsElapsed() < SliceBudgetMs * 1000000LL);
    m_longestSliceMs = qMax(m_longestSliceMs, clock.nsecsElapsed() / 1e6);
    if (m_head >= m_queue.size()) {
        m_queue.clear();
        m_head = 0;
        if (m_finishAsked)
            complete();
        return;
    }
    // Items remain, so this turn ends here and placing continues on the next one.
    m_sliceTimer.start();
}

void ImportPlacer::finish()
{
    if (m_done || m_finishAsked)
        return;
    m_finishAsked = true;
    // After abort, or with nothing pending, no later slice will call complete(), so it is called
    // here.
    if (m_aborted || m_head >= m_queue.size())
        complete();
}

void ImportPlacer::finishAndDelete()
{
    m_deleteWhenDone = true;
    finish();
}

void ImportPlacer::abort()
{
    if (m_done)
        return;
    m_aborted = true;
    m_sliceTimer.stop();
    m_queue.clear();
    m_head = 0;
    if (m_finishAsked)
        complete();
}

void ImportPlacer::complete()
{
    if (m_done)
        return;
    m_done = true;
    m_sliceTimer.stop();
    if (!m_aborted && m_model && m_lastRow >= 0)
        m_model->setCurrentIndex(m_lastRow);
    emit finished();
    if (m_deleteWhenDone)
        deleteLater();
}
