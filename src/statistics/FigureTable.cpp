/*
 * Serves a TableExport::Table to views as a flat, read-only model. Each cell keeps its raw value
 * under ValueRole, while its display text is made from its column's format. Horizontal header
 * sections give each column's caption and format. setTable replaces the whole table inside a model
 * reset, so attached views drop every row and read the new table again.
 */
#include "FigureTable.h"

#include "RowStyles.h"

void FigureTable::setTable(TableExport::Table table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int FigureTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int FigureTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant FigureTable::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // checkIndex above keeps row and column within rowCount and columnCount. Each row is expected
    // to hold one cell for every column.
    const QVariant &cell = m_table.rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return TableExport::displayText(cell, m_table.columns[index.column()].format);
    case TableExport::ValueRole:
        return cell;
    case Qt::TextAlignmentRole:
        // Only double cells are right-aligned, so numbers line up while month, project and plate
        // names stay left-aligned.
        return cell.typeId() == QMetaType::Double ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        return RowStyles::forRow(index.row());
    default:
        return {};
    }
}

QVariant FigureTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the column list fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_table.columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_table.columns[section].caption;
    if (role == TableExport::FormatRole)
        return m_table.columns[section].format;
    return {};
}
