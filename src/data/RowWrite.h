#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

class Dataset;

using FieldValues = QVector<std::pair<QString, QVariant>>;

// Appends a row with these field values (texts are converted by the field's
// type) and posts it. When anything fails the row is dropped again, so the
// dataset shows only what reached the database.
void appendRow(Dataset &dataset, const FieldValues &values);

// The row of another table a new row belongs to, found by its key (the schema has no
// foreign keys to keep them together).
struct ParentRow
{
    QString table;
    QString keyColumn;
    QVariant key;
    QString goneMessage; // why nothing was stored, when the row is gone
};

// Appends a row as appendRow() does, under its parent: the parent row is locked against
// change and deletion, looked for, and the row inserted, all in one transaction. When the
// parent is gone nothing is stored and MissingParentError carries its message.
void appendChildRow(Dataset &dataset, const ParentRow &parent, const FieldValues &values);

// Sets these field values on the current row and posts it. When anything fails
// the edit is cancelled and the row shows what is stored.
void editRow(Dataset &dataset, const FieldValues &values);
