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

// Sets these field values on the current row and posts it. When anything fails
// the edit is cancelled and the row shows what is stored.
void editRow(Dataset &dataset, const FieldValues &values);
