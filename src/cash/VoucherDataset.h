#pragma once

#include "RowWrite.h"

#include <QDate>
#include <QString>

#include <functional>

class Dataset;
class TDM;

// The data module's voucher dataset NakitGirisCikisDB as the voucher screens
// read and print it.
namespace VoucherDataset {

using RowFilter = std::function<bool(const Dataset &, int rawRow)>;

// Re-reads the vouchers dated from the first day (at 00:00) up to, not including,
// midnight after the last day, keeping only the rows `keep` accepts when it is given.
void open(TDM &dm, const QDate &first, const QDate &last, const RowFilter &keep = {});
void open(const QDate &first, const QDate &last, const RowFilter &keep = {}); // the program's data module

// Stores a new voucher with these columns, entered by the data module's current user, as
// the dataset's current row; returns its number (KIMLIK).
QVariant add(TDM &dm, FieldValues values);

// Previews the vouchers the dataset holds (its filter applied) through a template
// of Formlar/; a template that cannot be read ends it with a ReportError.
void preview(const QString &templateFile);

} // namespace VoucherDataset
