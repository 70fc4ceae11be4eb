#pragma once

#include "EInvoice.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class Connection;

// The invoices made, kept in E_FATURALAR with their XML and in E_FATURA_SATIRLARI with
// their lines (for the paper copy), and the number sequence per prefix and year in FATURA_SIRA.
namespace InvoiceStore {

// Who the invoice was made for and by, beside what it says.
struct Subject
{
    QVariant firmKey;
    QString firmName;
    QVariant projectKey;  // empty for all projects
    QString projectName;  // empty for all projects
    QString madeBy;
};

struct Made
{
    QString number;
    QByteArray xml;
};

// "TVR2026000000001": the prefix, the four-digit year, the nine-digit sequence.
QString invoiceNumber(const QString &prefix, int year, qint64 sequence);

// Takes the next number of the invoice's prefix and year under a lock on the sequence,
// numbers the invoice with it, writes it with `write` and stores it, all in one
// transaction: two workstations never get the same number, and an attempt that fails
// anywhere stores nothing and takes no number.
Made storeNext(Connection &connection, const QString &prefix, EInvoice::Invoice invoice, const Subject &subject,
               const std::function<QByteArray(const EInvoice::Invoice &)> &write);

// The numbers of the invoices already made for the firm and month, oldest first.
QStringList madeForPeriod(Connection &connection, const QVariant &firmKey, const QString &month, const QString &year);

// Writes an invoice's XML as it was stored, byte for byte; a failed write leaves no half
// file and throws AppError naming the file.
void saveFile(const QString &path, const QByteArray &xml);

} // namespace InvoiceStore
