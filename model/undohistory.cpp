#include "model/undohistory.h"

#include <algorithm>

const UndoHistory::Step *UndoHistory::step(int k) const
{
    if (k < 0 || k >= count())
        return nullptr;
    return &m_steps[size_t(k)];
}

bool UndoHistory::open(const QVariantMap &undoSnapshot, quint64 group)
{
    bool droppedTail = false;
    const int keep = std::max(m_current + 1, 0);
    while (count() > keep) {
        m_steps.pop_back();
        droppedTail = true;
    }
    m_steps.push_back(Step{undoSnapshot, {}, false, group});
    // Past the limit the oldest actions go, each whole: an action of many steps (an import of
    // hundreds of pictures) is never cut in two, which would leave an undo that takes back half
    // of it; the newest action stays whole however many steps it holds.
    while (count() > Limit) {
        const quint64 oldest = m_steps.front().group;
        if (oldest != 0 && oldest == group)
            break;
        m_steps.pop_front();
        while (oldest != 0 && !m_steps.empty() && m_steps.front().group == oldest)
            m_steps.pop_front();
    }
    m_current = std::max(lastIndex(), 0);
    return droppedTail;
}

void UndoHistory::close(const QVariantMap &redoSnapshot)
{
    if (m_steps.empty())
        return;
    m_steps.back().redo = redoSnapshot;
    m_steps.back().hasRedo = true;
}

void UndoHistory::clear()
{
    m_steps.clear();
}
