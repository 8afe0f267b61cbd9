#include "model/framesmodel.h"

#include "app/ov.h"

FramesModel::FramesModel(QObject *parent) : QAbstractListModel(parent) {}

int FramesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FramesModel::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> FramesModel::roleNames() const
{
    return {
        {Ov::FrameIndex, "frameIndx"},     {Ov::KudaGUID, "cudaGuid"},
        {Ov::KudaNextGUID, "cudaNextGuid"}, {Ov::KudaPrevGUID, "cudaPrevGuid"},
        {Ov::UndoAction, "undoAct"},       {Ov::Ingroup, "ingroup"},
        {Ov::CapFull, "capFull"},          {Ov::CapTumb, "capTumb"},
        {Ov::RefFull, "refFull"},          {Ov::RefTumb, "refTumb"},
        {Ov::StaticState, "static"},       {Ov::PhaseNumber, "phase"},
        {Ov::GUID, "guid"},                {Ov::NextGUID, "nextGuid"},
        {Ov::PrevGUID, "prevGuid"},        {Ov::GotCapImage, "gotCapImg"},
        {Ov::GotRefImage, "gotRefImg"},    {Ov::Mirrored, "mirrored"},
        {Ov::CapFullMissing, "capfullmiss"}, {Ov::RefFullMissing, "reffullmiss"},
        {Ov::Hidden, "hidden"},
    };
}

void FramesModel::clear() {}

void FramesModel::stopThreadAction() {}
