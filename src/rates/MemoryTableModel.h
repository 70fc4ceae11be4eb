#pragma once

#include <QAbstractTableModel>

class MemoryTable;

// Shows a MemoryTable to views, read-only: one column per field with the
// field's name as header, no rows while the table is closed. Float values are
// displayed in the general number format; EditRole gives the stored value.
class MemoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MemoryTableModel(MemoryTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    MemoryTable &m_table;
};
