#pragma once

#include "TableExport.h"

// Files written from a list (TableExport::Table). Both write beside the target and
// put the file in its place only when complete: a failure throws AppError with the
// reason and a cancelled write returns false, each leaving no file behind.
namespace TableFiles {

// An Excel workbook of one sheet: the captions in a bold, frozen first row, numbers as
// numbers in the column's format, dates as dates, columns as wide as their texts.
bool writeXlsx(const TableExport::Table &table, const QString &path, const TableExport::Progress &progress = {});

// Text that Turkish Excel opens as it is: UTF-8 with a byte-order mark, ";" between
// cells, numbers with the decimal comma and no grouping, dates as 31.12.2026.
bool writeCsv(const TableExport::Table &table, const QString &path, const TableExport::Progress &progress = {});

// An Excel number format for one of the program's display formats: the same digits,
// grouping and decimals, its words quoted ("###,##0.00 TL" -> "###,##0.00\" TL\"").
QString excelNumberFormat(const QString &displayFormat);

// The cell as a CSV field (without the separator), quoted where needed.
QString csvField(const QVariant &cell, const QString &format);

} // namespace TableFiles
