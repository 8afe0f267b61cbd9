/*
 * Paints every frame of a list model into one strip. The model's static, ingroup and hidden roles
 * are packed into one byte of flags per row. The model's change signals keep that byte array the
 * same length and order as the model's rows. Each change updates only the rows it touches, or
 * rereads all rows, and then asks for a repaint. paint reads only the bytes. Each column shows the
 * strongest mark of the frames under it. The visible stretch and the current frame are drawn over
 * the cells. indexAt and flagsAt answer from the same array.
 */
#include "ui/items/overviewstrip.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

OverviewStrip::OverviewStrip(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Cells are drawn on whole pixels; with antialiasing off their edges stay hard.
    setAntialiasing(false);
    // Size and colour changes only need a repaint; the flags stay as they are.
    connect(this, &QQuickItem::widthChanged, this, &OverviewStrip::schedule);
    connect(this, &QQuickItem::heightChanged, this, &OverviewStrip::schedule);
    connect(this, &OverviewStrip::colorsChanged, this, &OverviewStrip::schedule);
}

void OverviewStrip::setModel(QAbstractItemModel *model)
{
    if (m_model == model)
        return;
    // Only the old model's connections to this item are cut; its other listeners keep theirs.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        auto whole = [this] { rebuild(); };
        connect(m_model, &QAbstractItemModel::modelReset, this, whole);
        // Frames arrive one by one while capturing and in slices while loading: insertions and
        // removals touch only their rows.
        connect(m_model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    // A range that does not fit the present flags means they have drifted from the
                    // model, so everything is reread. first may equal count: with 10 flags, rows
                    // 10..12 append three bytes.
                    if (first < 0 || first > count() || last < first) {
                        rebuild();
                        return;
                    }
                    // Room is made with zero bytes, which refreshRows then fills from the model.
                    m_flags.insert(first, last - first + 1, 0);
                    refreshRows(first, last);
                    emit countChanged();
                });
        connect(m_model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    // The removed rows must lie inside the flags; otherwise all rows are reread.
                    if (first < 0 || last >= count() || last < first) {
                        rebuild();
                        return;
                    }
                    // The remaining rows keep their flags, so nothing is reread here.
                    m_flags.remove(first, last - first + 1);
                    emit countChanged();
                    schedule();
                });
        connect(m_model, &QAbstractItemModel::rowsMoved, this, whole);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, whole);
        connect(m_model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    refreshRows(tl.row(), br.row());
                });
        // The flags are dropped without reading the model that is going away.
        connect(m_model, &QObject::destroyed, this, [this] {
            m_flags.clear();
            emit countChanged();
            schedule();
        });
    }
    // This also runs for a null model, which empties the strip.
    rebuild();
    emit modelChanged();
}

void OverviewStrip::setCurrentIndex(int index)
{
    if (m_current == index)
        return;
    m_current = index;
    emit currentIndexChanged();
    schedule();
}

void OverviewStrip::setVisibleFirst(int index)
{
    if (m_first == index)
        return;
    m_first = index;
    emit visibleRangeChanged();
    schedule();
}

void OverviewStrip::setVisibleLast(int index)
{
    if (m_last == index)
        return;
    m_last = index;
    emit visibleRangeChanged();
    schedule();
}

int OverviewStrip::indexAt(qreal x) const
{
    const int n = count();
    if (n == 0 || width() <= 0)
        return -1;
    // Width 200, 50 frames, x 130: floor(0.65 × 50) = 32. A point past either edge is held to the
    // first or last frame.
    const int i = int(std::floor(x / width() * n));
    return std::clamp(i, 0, n - 1);
}

int OverviewStrip::flagsAt(int index) const
{
    // An index outside the frames gives 0, no flags.
    return index >= 0 && index < count() ? m_flags.at(index) : 0;
}

quint8 OverviewStrip::readFlags(int row) const
{
    const QModelIndex idx = m_model->index(row, 0);
    quint8 f = 0;
    // The static role is read as a number: any value of 0 or more marks the frame static. A role
    // the model lacks leaves its bit clear.
    if (m_roleStatic >= 0 && m_model->data(idx, m_roleStatic).toInt() >= 0)
        f |= Static;
    if (m_roleSelected >= 0 && m_model->data(idx, m_roleSelected).toBool())
        f |= Selected;
    if (m_roleHidden >= 0 && m_model->data(idx, m_roleHidden).toBool())
        f |= Hidden;
    return f;
}

void OverviewStrip::rebuild()
{
    const int before = count();
    m_flags.clear();
    // Role ids are looked up afresh on each rebuild, so a replaced model's ids are never reused.
    m_roleStatic = m_roleSelected = m_roleHidden = -1;
    if (m_model) {
        const QHash<int, QByteArray> roles = m_model->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (it.value() == "static")
                m_roleStatic = it.key();
            else if (it.value() == "ingroup")
                m_roleSelected = it.key();
            else if (it.value() == "hidden")
                m_roleHidden = it.key();
        }
        const int n = m_model->rowCount();
        m_flags.resize(n);
        for (int r = 0; r < n; ++r)
            m_flags[r] = readFlags(r);
    }
    // countChanged is emitted only when the number of frames actually differs.
    if (before != count())
        emit countChanged();
    schedule();
}

void OverviewStrip::refreshRows(int first, int last)
{
    if (!m_model || first < 0)
        return;
    // Rows past the held flags are ignored, so a dataChanged that reaches beyond them touches only
    // what is held.
    last = std::min(last, count() - 1);
    for (int r = first; r <= last; ++r)
        m_flags[r] = readFlags(r);
    schedule();
}

void OverviewStrip::schedule()
{
    update();
}

void OverviewStrip::paint(QPainter *painter)
{
    const int w = int(width());
    const int h = int(height());
    const int n = count();
    if (w <= 0 || h <= 0)
        return;
    painter->fillRect(0, 0, w, h, QColor(0x28, 0x28, 0x28));
    if (n == 0)
        return;
    // One pixel column stands for one or more frames; a column shows the strongest mark among
    // its frames (selected over static over hidden), so nothing marked disappears when the
    // frames outnumber the pixels.
    const double perPixel = double(n) / w;
    auto colourOf = [this](quint8 f) -> const QColor & {
        if (f & Selected)
            return m_selectedColor;
        if (f & Static)
            return m_staticColor;
        if (f & Hidden)
            return m_hiddenColor;
        return m_baseColor;
    };
    // With at least one frame per pixel, each column ORs the flags of its frames. Neighbouring
    // columns with equal flags are filled as one run. For 1000 frames in 400 pixels, perPixel is
    // 2.5 and column 3 covers frames 7, 8 and 9.
    if (perPixel >= 1.0) {
        int runStart = 0;
        // 0xff is no combination of the three flags, so the first column always starts a run. The
        // extra pass at x == w closes the last run.
        quint8 runFlags = 0xff;
        for (int x = 0; x <= w; ++x) {
            quint8 f = 0xff;
            if (x < w) {
                const int a = int(x * perPixel);
                // b is at least a + 1, so every column covers at least one frame.
                const int b = std::min(n, std::max(a + 1, int((x + 1) * perPixel)));
                quint8 any = 0;
                for (int i = a; i < b; ++i)
                    any |= m_flags.at(i);
                f = any;
            }
            if (f != runFlags) {
                if (runFlags != 0xff)
                    painter->fillRect(runStart, 1, x - runStart, h - 2, colourOf(runFlags));
                runStart = x;
                runFlags = f;
            }
        }
    } else {
        // With fewer frames than pixels, each frame gets a cell w / n pixels wide. Cells at least
        // 4 pixels wide lose one pixel as a gap. At width 300 with 60 frames, frame 2 runs from x
        // 10 to 15 and is drawn 4 wide.
        const double cell = double(w) / n;
        const int gap = cell >= 4 ? 1 : 0;
        for (int i = 0; i < n; ++i) {
            const int x0 = int(i * cell);
            const int x1 = int((i + 1) * cell);
            painter->fillRect(x0, 1, std::max(1, x1 - x0 - gap), h - 2, colourOf(m_flags.at(i)));
        }
    }
    // The stretch the strip above shows, and the current frame.
    if (m_first >= 0 && m_last >= m_first) {
        // The outline spans the columns from frame m_first through frame m_last.
        const int x0 = int(double(m_first) / n * w);
        const int x1 = int(double(m_last + 1) / n * w);
        painter->setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(x0, 0, std::max(1, x1 - x0 - 1), h - 1);
    }
    if (m_current >= 0 && m_current < n) {
        // The marker is 2 pixels wide around the middle of its frame: frame 4 of 10 at width 200
        // gives x 90, filled from 89.
        const int x = int((m_current + 0.5) / n * w);
        painter->fillRect(std::max(0, x - 1), 0, 2, h, m_currentColor);
    }
}
