#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

class FramesModel;

// Puts imported pictures into the frames model, on the GUI thread, as an import job reports
// them. The pictures of one job form one run of frames starting at the current frame: in replace
// mode they take the places of the frames from there on (appending past the end), in add mode
// they are inserted after it in their own order. Files that fail leave no gap in the run.
// After the job the last placed frame is the current one.
//
// Lives on the frames model's thread; the job's pictures reach it queued, in the order sent.
// Arrivals only queue: the model is changed in slices, one per event-loop turn, each bounded in
// time, so however fast a job sends its pictures the interface keeps its turns short.
// `finished` is emitted once, after finish() and after the last queued picture is placed.
class ImportPlacer : public QObject
{
    Q_OBJECT
public:
    explicit ImportPlacer(FramesModel *model, QObject *parent = nullptr);

    // Made on any thread and handed to the model's thread; it deletes itself after finish().
    static ImportPlacer *createFor(FramesModel *model);

    // The run starts at `row` instead of the current frame at the first arrival.
    void setStart(int row);
    // Every picture of the run takes the place of the frame there, whatever the model's add
    // mode says (a reference film lined up with the frames it goes with).
    void setReplaceOnly(bool on) { m_replaceOnly = on; }
    int placedCount() const { return m_placed; }
    int lastRow() const { return m_lastRow; }
    int pendingCount() const { return int(m_queue.size()); }
    bool isFinished() const { return m_done; }
    // Longest model turn so far, in milliseconds.
    double longestSliceMs() const { return m_longestSliceMs; }

public slots:
    // `index` >= 0 names the frame the picture belongs to (developing RAW files again);
    // -1 takes the next place of the run. A picture already inside the project folder replaces
    // the pictures of the frame at its place, also in add mode.
    void place(const QVariantMap &record, int index, bool inProject);
    // Makes the last placed frame current once everything queued is placed.
    void finish();
    void finishAndDelete();
    // Drops what is still queued and places nothing more (the project is going away); the
    // current frame is left alone. Emits `finished` when finish() was already asked for.
    void abort();

signals:
    void finished();

private:
    struct Item {
        QVariantMap record;
        int index = -1;
        bool inProject = false;
    };
    void placeOne(const Item &item);
    void runSlice();
    void complete();

    QPointer<FramesModel> m_model;
    QList<Item> m_queue;
    qsizetype m_head = 0;
    QTimer m_sliceTimer;
    bool m_started = false;
    bool m_finishAsked = false;
    bool m_done = false;
    bool m_aborted = false;
    bool m_deleteWhenDone = false;
    bool m_replaceOnly = false;
    int m_start = 0;
    int m_placed = 0;
    int m_lastRow = -1;
    quint64 m_undoGroup = 0;
    double m_longestSliceMs = 0;
    static constexpr int SliceBudgetMs = 4;
};
