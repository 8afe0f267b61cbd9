/*
 * Placeholder list model: it reports no rows and an empty value for any index.
 */
#include "imaging/curves.h"

Curves::Curves(QObject *parent) : QAbstractListModel(parent) {}

int Curves::rowCount(const QModelIndex &) const { return 0; }

QVariant Curves::data(const QModelIndex &, int) const { return {}; }
