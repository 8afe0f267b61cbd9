/*
 * Receives imported frames one at a time on the model's thread and picks each frame's row,
 * counting only placed frames so a failed file leaves no gap; finish() then makes the last row
 * written the model's current one.
 */
#include "export/importplacer.h"

#include <QThread>

#include "model/framesmodel.h"

ImportPlacer::ImportPlacer(FramesModel *model, QObject *parent) : QObject(parent), m_model(model) {}

ImportPlacer *ImportPlacer::createFor(FramesModel *model)
{
    // Made without a parent, since Qt moves only parentless objects to another thread.
    auto *placer = new ImportPlacer(model);
    if (model)
        placer->moveToThread(model->thread());
    return placer;
}

void ImportPlacer::place(const QVariantMap &record, int index, bool inProject)
{
    FramesModel *model = m_model;
    if (!model)
        return;
    if (!m_started) {
        // The run starts at the current frame as it is when the first picture arrives.
        m_started = true;
        m_start = qMax(0, model->currentIndex());
    }
    // E.g. a run starting at row 4 with two frames placed sends the next one to row 6.
    const int target = index >= 0 ? index : m_start + m_placed;
    int row;
    if (target < model->framesCount()) {
        if (!model->addInsteadOfReplace() || inProject) {
            model->modifyFrame(record, target, true, false);
            row = target;
        } else {
            model->appendFrame(record, false, target, true, false, true);
            row = model->lastAccessedIndex();
        }
    } else {
        model->appendFrame(record, false, -1, true, false, true);
        row = model->lastAccessedIndex();
    }
    ++m_placed;
    m_lastRow = row;
}

void ImportPlacer::finish()
{
    if (m_model && m_lastRow >= 0)
        m_model->setCurrentIndex(m_lastRow);
}

void ImportPlacer::finishAndDelete()
{
    finish();
    deleteLater();
}
