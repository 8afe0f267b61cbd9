// The current frame, the state the interface reads about it, and the simple properties of the
// frames model.
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/shottarget.h"

void FramesModel::setCurrentIndex(int value)
{
    // Ignored until a project is loaded, and for rows outside the model.
    if (!m_loaded || !isRow(value))
        return;
    // A frame chosen during a short play ends it first, or the play's end would undo the choice.
    stopShortPlay();
    m_currentIndex = value;
    emit currentIndexChanged();
    // The pointed guid follows the current row only while idle; during playback or an action it
    // keeps its frame, which moves and duplicates use as their destination.
    if (!m_playing && !busy())
        setPointedGuid(m_frames[size_t(value)]->guid);
    else
        qCDebug(lcFrames).noquote()
            << QStringLiteral(
                   "Cannot setPointedGuid, m_currentAction=%1, m_playing=%2, m_currentIndex=%3")
                   .arg(m_currentAction)
                   .arg(m_playing)
                   .arg(m_currentIndex);
}

void FramesModel::setCurrentImages()
{
    // Needs a loaded project and a valid current row; otherwise the current-image properties keep
    // their old values.
    if (!isRow(m_currentIndex) || !m_loaded)
        return;
    const FrameRecord &f = *m_frames[size_t(m_currentIndex)];
    // Emitted before any current-image property changes.
    emit aboutToGoToNetFrame();
    m_currentCapturedThumb = f.capTumb;
    emit currentCapturedThumbChanged();
    m_currentReferenceThumb = f.refTumb;
    emit currentReferenceThumbChanged();
    // The has-flags are derived from whether the full image names are empty.
    m_hasCaptured = !f.capFull.isEmpty();
    emit hasCapturedChanged();
    m_currentCaptured = f.capFull;
    emit currentCapturedChanged();
    m_hasReference = !f.refFull.isEmpty();
    emit hasReferenceChanged();
    m_currentReference = f.refFull;
    emit currentReferenceChanged();
    m_currentMirrored = f.mirrored;
    emit currentMirroredChanged();
}

void FramesModel::clearCurrentImages()
{
    // The mirrored flag is not reset here.
    m_currentCapturedThumb.clear();
    emit currentCapturedThumbChanged();
    m_currentCaptured.clear();
    emit currentCapturedChanged();
    m_currentReferenceThumb.clear();
    emit currentReferenceThumbChanged();
    m_currentReference.clear();
    emit currentReferenceChanged();
    m_hasCaptured = false;
    emit hasCapturedChanged();
    m_hasReference = false;
    emit hasReferenceChanged();
}

void FramesModel::setPointedGuid(int value)
{
    // Setting the same guid again emits nothing; an invalid guid is rejected, so the last valid
    // one stays.
    if (value == m_pointedGuid)
        return;
    if (!FrameRecord::isGuid(value)) {
        qCDebug(lcFrames).noquote() << QStringLiteral("setPointedGuid: bad guid %1").arg(value);
        return;
    }
    m_pointedGuid = value;
    emit currentGuidChanged();
}

void FramesModel::setStartIndex(int value)
{
    if (value == m_startIndex)
        return;
    // Only 0..30000 inclusive is accepted; any other value is logged and ignored.
    if (value < 0 || value > 30000) {
        qCDebug(lcFrames).noquote() << QStringLiteral("Wrong start index: %1").arg(value);
        return;
    }
    m_startIndex = value;
    emit startIndexChanged();
    emit changed();
}

void FramesModel::setDoubleDecker(bool value)
{
    m_doubleDecker = value;
    emit doubleDeckerChanged();
}

void FramesModel::setDeletionConfirmed(bool value)
{
    if (value == m_deletionConfirmed)
        return;
    // The current frame counts as the delete target only when confirming with nothing selected;
    // confirming with three frames selected leaves it false.
    m_goingToDeleteCurrentFrame = m_selection.isEmpty() && value;
    emit goingToDeleteCurrentFrameChanged();
    m_deletionConfirmed = value;
    emit deletionConfirmedChanged();
}

void FramesModel::setGoingToDeleteCurrentFrame(bool value)
{
    m_goingToDeleteCurrentFrame = value;
    emit goingToDeleteCurrentFrameChanged();
}

void FramesModel::setAddInsteadOfReplace(bool value)
{
    m_addInsteadOfReplace = value;
    emit addInstaedOfReplaceChanged();
}

void FramesModel::setShootMultipleFrames(int value)
{
    if (value == m_shootMultipleFrames)
        return;
    m_shootMultipleFrames = value;
    emit shootMultipleFramesChanged();
}

void FramesModel::setCaptureMode(int value)
{
    m_captureMode = value;
    emit captureModeChanged();
}

void FramesModel::setLastAccessedIndex(int value)
{
    if (value == m_lastAccessedIndex)
        return;
    m_lastAccessedIndex = value;
    emit lastAccessedIndexChanged();
}

void FramesModel::setLoaded(bool loaded)
{
    // Set before setCurrentIndex, which refuses while unloaded; loading then moves the current
    // frame to the last row.
    m_loaded = loaded;
    if (loaded)
        setCurrentIndex(last());
    emit loadedChanged(QModelIndex(), 0, 0);
}

void FramesModel::selectLastFrame()
{
    if (busy()) {
        qCDebug(lcFrames) << "cannot selectLastFrame()";
        return;
    }
    setCurrentIndex(last());
}

void FramesModel::emitChanged(int)
{
    emit changed();
}

int FramesModel::shotTargetRow() const
{
    // ShotTarget picks the row from the capture mode, the current row and the multiple-shot count,
    // reading each frame's captured and reference presence through the callback.
    if (!m_loaded)
        return -1;
    return ShotTarget::nextRow(m_captureMode, m_currentIndex, m_shootMultipleFrames,
                               int(m_frames.size()), [this](int row) {
                                   const FrameRecord &f = *m_frames[size_t(row)];
                                   return ShotTarget::FrameState{!f.capFull.isEmpty(),
                                                                 !f.refFull.isEmpty()};
                               });
}

void FramesModel::updateNextShot()
{
    const int row = shotTargetRow();
    const QString reference = isRow(row) ? m_frames[size_t(row)]->refFull : QString();
    // nextShotChanged is emitted only when the row or its reference name differs from the last one
    // announced.
    if (row == m_nextShotRow && reference == m_nextShotReference)
        return;
    m_nextShotRow = row;
    m_nextShotReference = reference;
    emit nextShotChanged();
}

bool FramesModel::fillWithShot(const QVariantMap &shot, int row)
{
    if (!isRow(row))
        return false;
    // Only the shot's own names: the frame's reference and other marks stay.
    QVariantMap names;
    // Only these three keys are copied; any others in the shot are left out.
    for (const char *key : {"capFull", "capTumb", "static"}) {
        const auto it = shot.constFind(QLatin1String(key));
        if (it != shot.constEnd())
            names.insert(QLatin1String(key), *it);
    }
    // The writes share one undo group, so one undo walks back over all of them.
    beginUndoGroup();
    int last = row;
    // Writes m_shootMultipleFrames+1 frames from row onward: row 5 with a count of 2 fills rows 5,
    // 6 and 7, appending past the end; negative counts act as 0.
    for (int k = 0; k <= std::max(0, m_shootMultipleFrames); ++k) {
        const int target = row + k;
        if (isRow(target)) {
            modifyFrame(names, target, true, false);
            last = target;
        } else {
            appendFrame(names, false, -1, true, false, true);
            // An appended frame's row is taken from lastAccessedIndex.
            last = lastAccessedIndex();
        }
    }
    endUndoGroup();
    ++m_shotsTaken;
    // The shot count rises by the same number of frames written above.
    m_shotsTaken += std::max(0, m_shootMultipleFrames);
    emit shotsTakenChanged();
    setCurrentIndex(last);
    emit timelineChanged(Ov::ActInsert);
    return true;
}
