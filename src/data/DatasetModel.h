#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

// A grid's view of a dataset: one column per field, rows as the dataset's visible rows.
// Edits go through the dataset (edit on first change, post when the row is left).
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the display text; EditRole: the field's text; Qt::UserRole: the raw value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Moves the dataset to the row, puts it into edit state (running the before-edit
    // handler) and sets the field from text. Throws what the dataset throws
    // (SilentAbort, ConversionError, DatabaseError): call it through the action runner.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void followReset();

    QPointer<Dataset> m_dataset;
    QStringList m_fields; // the columns shown, kept while the dataset is closed
    int m_rows = 0;
};
