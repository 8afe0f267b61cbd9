#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QAbstractItemModel>

// Which frames the onion skin shows around the current one, as the captured pictures' file
// names in the order the strip draws them. The strip document binds `names` and turns each
// name into a picture URL; the choice of frames lives here so it can be checked without a
// window.
//
// Past: the frames from max(current - depth, 0) up to the one before current, oldest first.
// Future: the frames after current up to min(current + depth, last), the farthest first (each
// later frame is put in front of the earlier ones). Frames without a captured picture are
// skipped. The list follows the model: rows added, removed or changed, or a reset, recompute it.
class OnionSkinStrip : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged)

public:
    explicit OnionSkinStrip(QObject *parent = nullptr);

    // The frame indices of the strip in drawing order (mode is an Ov::StackDirections value).
    static QList<int> indices(int mode, int depth, int current, int count);

    QObject *model() const { return m_model.data(); }
    void setModel(QObject *model);
    int mode() const { return m_mode; }
    void setMode(int v);
    int depth() const { return m_depth; }
    void setDepth(int v);
    int current() const { return m_current; }
    void setCurrent(int v);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool v);
    QStringList names() const { return m_names; }

signals:
    void modelChanged();
    void modeChanged();
    void depthChanged();
    void currentChanged();
    void enabledChanged();
    void namesChanged();

private:
    void rebuild();

    QPointer<QAbstractItemModel> m_model;
    int m_mode = 0;
    int m_depth = 1;
    int m_current = -1;
    bool m_enabled = true;
    QStringList m_names;
};
