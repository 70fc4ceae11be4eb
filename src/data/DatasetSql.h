#pragma once

#include "ConnectionSettings.h"

#include <QString>
#include <QVariant>

// What the reading and the writing halves of Dataset share.
namespace DatasetSql {

// A named parameter's value as bound: an empty text as NULL, which stores NULL and matches
// nothing the same on every server (PostgreSQL refuses '' for a number column outright);
// dates on SQLite in the text form the program stores.
QVariant bindable(const QVariant &value, DatabaseKind kind);

// A field's value as written into its column, and as compared with what a column holds:
// a text as it stands (an empty one included), anything else as a parameter.
QVariant storable(const QVariant &value, DatabaseKind kind);

// The one table of a "SELECT * FROM table" result, or of the first table of a join whose
// columns are selected with "table.*"; empty when the result cannot be written back.
QString updatableTable(const QString &sql);

} // namespace DatasetSql
