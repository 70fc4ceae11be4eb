#pragma once

#include "TableExport.h"

#include <QAbstractTableModel>

// The numbers behind a chart as a small read-only table: numbers are held as
// numbers and shown (and exported) in their column's format.
class FigureTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FigureTable(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(TableExport::Table table);
    const TableExport::Table &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TableExport::Table m_table;
};
