#pragma once
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class FramesModel;

// Puts imported pictures into the frames model, on the GUI thread, as an import job reports
// them. The pictures of one job form one run of frames starting at the current frame: in replace
// mode they take the places of the frames from there on (appending past the end), in add mode
// they are inserted after it in their own order. Files that fail leave no gap in the run.
// After the job the last placed frame is the current one.
//
// Lives on the frames model's thread; the job's signals reach it queued, in the order sent.
class ImportPlacer : public QObject
{
    Q_OBJECT
public:
    explicit ImportPlacer(FramesModel *model, QObject *parent = nullptr);

    // Made on any thread and handed to the model's thread; it deletes itself after finish().
    static ImportPlacer *createFor(FramesModel *model);

    int placedCount() const { return m_placed; }
    int lastRow() const { return m_lastRow; }

public slots:
    // `index` >= 0 names the frame the picture belongs to (developing RAW files again);
    // -1 takes the next place of the run. A picture already inside the project folder replaces
    // the pictures of the frame at its place, also in add mode.
    void place(const QVariantMap &record, int index, bool inProject);
    // Makes the last placed frame current.
    void finish();
    void finishAndDelete();

private:
    QPointer<FramesModel> m_model;
    bool m_started = false;
    int m_start = 0;
    int m_placed = 0;
    int m_lastRow = -1;
};
