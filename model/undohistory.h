#pragma once
#include <QVariantMap>
#include <QtGlobal>
#include <deque>

// The bounded list of single-frame edits behind undo and redo. Each step holds two frame
// snapshots (the state to restore on undo and the one to restore on redo); steps address their
// frame by guid, never by row, so they stay valid while other frames come and go.
//
// current() is the newest step whose effect is in place, -1 when every step has been undone.
//
// Steps opened with the same non-zero group form one user action (an import of many pictures):
// undo and redo take them together.
class UndoHistory
{
public:
    static constexpr int Limit = 300;

    struct Step {
        QVariantMap undo;
        QVariantMap redo;
        bool hasRedo = false;
        quint64 group = 0;
    };

    int count() const { return int(m_steps.size()); }
    int current() const { return m_current; }
    int lastIndex() const { return count() - 1; }
    void setCurrent(int value) { m_current = value; }
    const Step *step(int k) const;

    // Opens a new step: drops the undone tail, appends, trims the oldest actions beyond the limit
    // (a group goes whole, and the newest group is never trimmed) and makes the new step current.
    // Returns true when the tail was dropped.
    bool open(const QVariantMap &undoSnapshot, quint64 group = 0);
    // Stores the redo half in the newest step (nothing when the history is empty).
    void close(const QVariantMap &redoSnapshot);
    void clear();

private:
    std::deque<Step> m_steps;
    int m_current = 0;
};
