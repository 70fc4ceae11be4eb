/*
 * Passes the source model through unchanged except for four roles: row backgrounds, the export
 * value, right alignment of double cells and column titles replaced by their labels.
 */
#include "RateGridModel.h"

#include "RowStyles.h"
#include "TableExport.h"

RateGridModel::RateGridModel(QHash<QString, QString> labels, QObject *parent)
    : QIdentityProxyModel(parent), m_labels(std::move(labels))
{
}

QVariant RateGridModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid())
        return RowStyles::forRow(index.row());
    // The table holds each rate as a number; a file takes the number itself.
    if (role == TableExport::ValueRole)
        return QIdentityProxyModel::data(index, Qt::EditRole);
    // Alignment follows the stored value, so a null float cell keeps the default alignment.
    if (role == Qt::TextAlignmentRole && index.isValid()
        && QIdentityProxyModel::data(index, Qt::EditRole).typeId() == QMetaType::Double)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QIdentityProxyModel::data(index, role);
}

QVariant RateGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant header = QIdentityProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return header;
    // A field with no label keeps its own name as title.
    return m_labels.value(header.toString(), header.toString());
}
