/*
 * Computes which neighbouring frames the onion skin draws and the captured file names of those
 * frames, read from a Qt item model. Every property setter, and every row, move, reset, layout or
 * data change of the connected model, calls rebuild, which takes row numbers from the static,
 * stateless indices and reads each row's Ov::CapFull text. namesChanged fires only when the new
 * list differs from the stored one.
 */
#include "model/onionskinstrip.h"

#include "core/ov.h"

#include <QAbstractItemModel>

#include <algorithm>

OnionSkinStrip::OnionSkinStrip(QObject *parent) : QObject(parent) {}

QList<int> OnionSkinStrip::indices(int mode, int depth, int current, int count)
{
    QList<int> out;
    // With no rows, a current index outside the rows or a depth below one the strip is empty, so
    // the default current of -1 shows nothing.
    if (count <= 0 || current < 0 || current >= count || depth <= 0)
        return out;
    // Example: current 5, depth 3, count 10 gives 2, 3, 4; a current of 1 clamps the start to 0
    // and gives 0 only.
    if (mode == Ov::StackPast) {
        for (int i = std::max(current - depth, 0); i < current; ++i)
            out.append(i);
    } else if (mode == Ov::StackFuture) {
        // Example: current 5, depth 3, count 10 puts 6, then 7 and 8 in front, giving 8, 7, 6;
        // with count 7 the end clamps to 6 and gives 6 only.
        for (int i = current + 1; i <= std::min(current + depth, count - 1); ++i)
            out.prepend(i);
    }
    return out;
}

void OnionSkinStrip::setModel(QObject *model)
{
    // An object that is not an item model casts to null, so it detaches the strip instead of being
    // kept.
    auto *m = qobject_cast<QAbstractItemModel *>(model);
    if (m == m_model)
        return;
    // Every connection from the old model to this object is dropped, so it no longer triggers
    // rebuilds.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m;
    if (m) {
        // Every change of rows or names can change the strip; a rebuild is cheap (at most four
        // look-ups), so there is no need to tell the kinds of change apart.
        connect(m, &QAbstractItemModel::rowsInserted, this, &OnionSkinStrip::rebuild);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &OnionSkinStrip::rebuild);
        connect(m, &QAbstractItemModel::rowsMoved, this, &OnionSkinStrip::rebuild);
        connect(m, &QAbstractItemModel::modelReset, this, &OnionSkinStrip::rebuild);
        connect(m, &QAbstractItemModel::layoutChanged, this, &OnionSkinStrip::rebuild);
        connect(m, &QAbstractItemModel::dataChanged, this, &OnionSkinStrip::rebuild);
    }
    emit modelChanged();
    rebuild();
}

void OnionSkinStrip::setMode(int v)
{
    if (v == m_mode)
        return;
    m_mode = v;
    emit modeChanged();
    rebuild();
}

void OnionSkinStrip::setDepth(int v)
{
    if (v == m_depth)
        return;
    m_depth = v;
    emit depthChanged();
    rebuild();
}

void OnionSkinStrip::setCurrent(int v)
{
    if (v == m_current)
        return;
    m_current = v;
    emit currentChanged();
    rebuild();
}

void OnionSkinStrip::setEnabled(bool v)
{
    if (v == m_enabled)
        return;
    m_enabled = v;
    emit enabledChanged();
    rebuild();
}

void OnionSkinStrip::rebuild()
{
    QStringList names;
    if (m_enabled && m_model) {
        const int count = m_model->rowCount();
        for (int i : indices(m_mode, m_depth, m_current, count)) {
            const QString name = m_model->data(m_model->index(i, 0), Ov::CapFull).toString();
            // A row without a name is left out, so the strip can hold fewer names than indices
            // returned.
            if (!name.isEmpty())
                names.append(name);
        }
    }
    // Model changes that leave the names as they were emit nothing.
    if (names == m_names)
        return;
    m_names = names;
    emit namesChanged();
}
