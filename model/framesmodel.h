#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QByteArray>

// The project's frames as a list model: the single source of truth for the timeline. This first
// form carries the role table and the calls the main window makes; frame storage, undo, bulk
// actions and playback grow behind the same facade.
class FramesModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit FramesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return 0; }
    Q_INVOKABLE void clear();
    Q_INVOKABLE void stopThreadAction();

signals:
    void countChanged();
    void changed();
    void connectModel();
    void disconnectModel();
    void progressTotalChanged(int total);
    void progressCurrentChanged(int current);
    void progressActionChanged(QString action);
};
