#pragma once
#include <QAbstractListModel>

// Guide-path points as a list model (published as CurvesModel). The point storage, drawing and
// editing grow behind this facade.
class Curves : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit Curves(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};
