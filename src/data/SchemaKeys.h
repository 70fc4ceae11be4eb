#pragma once

#include <QString>

// The key column the dataset locates rows of each table by.
namespace SchemaKeys {
QString keyColumn(const QString &table); // empty for an unknown table
}
