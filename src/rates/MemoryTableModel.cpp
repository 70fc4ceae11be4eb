/*
 * Adapts a MemoryTable to Qt's item model. It forwards the table's paired signals to the model's
 * reset and row-insert brackets, so views follow opens, closes, clears and posted records while
 * the model holds no data of its own.
 */
#include "MemoryTableModel.h"

#include "MemoryTable.h"
#include "TurkishFormat.h"

MemoryTableModel::MemoryTableModel(MemoryTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &MemoryTable::aboutToReset, this, &MemoryTableModel::beginResetModel);
    connect(&table, &MemoryTable::reset, this, &MemoryTableModel::endResetModel);
    connect(&table, &MemoryTable::aboutToAddRecord, this,
            [this](int record) { beginInsertRows({}, record, record); });
    connect(&table, &MemoryTable::recordAdded, this, &MemoryTableModel::endInsertRows);
}

int MemoryTableModel::rowCount(const QModelIndex &parent) const
{
    // A closed table shows no rows even though its records are kept until clear().
    return parent.isValid() || !m_table.isOpen() ? 0 : m_table.recordCount();
}

int MemoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.fieldCount();
}

QVariant MemoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant value = m_table.value(index.row(), index.column());
    // EditRole returns the stored value untouched, null included. Every other role except display
    // is empty, and so is display of a null value.
    if (role == Qt::EditRole)
        return value;
    if (role != Qt::DisplayRole || value.isNull())
        return {};
    // Float cells are turned into display text here; text cells are shown as stored.
    if (m_table.field(index.column()).type == MemoryField::Type::Float)
        return TurkishFormat::general(value.toDouble());
    return value;
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_table.fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_table.field(section).name;
}
