#include "DatasetModel.h"

#include "Dataset.h"

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::layoutReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_dataset->controlsDisabled())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    auto allChanged = [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    };
    connect(dataset, &Dataset::controlsEnabled, this, allChanged);
    connect(dataset, &Dataset::valuesChanged, this, allChanged);
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset || !m_dataset->isOpen() ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset || !m_dataset->isOpen() ? 0 : m_dataset->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataset->displayTextAt(index.row(), index.column());
    case Qt::EditRole:
        return m_dataset->textAt(index.row(), index.column());
    case Qt::UserRole:
        return m_dataset->valueAt(index.row(), index.column());
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_dataset)
        return false;
    m_dataset->setCurrentRow(index.row());
    m_dataset->edit();
    m_dataset->setString(m_dataset->fieldName(index.column()), value.toString());
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_dataset || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef &def = m_dataset->fieldDef(section);
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const FieldDef &def = m_dataset->fieldDef(index.column());
    if (!def.calculated && !def.readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}
