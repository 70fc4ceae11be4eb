/*
 * Numbers and stores e-invoices and reads them back. run() prepares each statement, binds values
 * in the form the connection's database kind stores, and throws on failure. storeNext() performs
 * the numbering, XML writing and inserts inside one write transaction. madeForPeriod() lists the
 * numbers already made, and saveFile() writes the stored XML to disk through a replacing temporary
 * file.
 */
#include "InvoiceStore.h"

#include "Connection.h"
#include "DatasetSql.h"
#include "Errors.h"
#include "ReplacingFile.h"

#include <QFile>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace InvoiceStore {

namespace {

// Values bind by position to the '?' marks, and a failed prepare or exec throws the connection's
// own error.
QSqlQuery run(Connection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connection.database());
    if (!query.prepare(sql))
        throw connection.failure(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, DatasetSql::storable(values[i], connection.settings().kind));
    if (!query.exec())
        throw connection.failure(query.lastError());
    return query;
}

QVariant money(Currency value)
{
    return value.toDouble();
}

QVariant orNull(const QVariant &value)
{
    // Any value whose text is empty is stored as NULL, so an empty firm or project key compares as
    // NULL.
    return value.toString().isEmpty() ? QVariant() : value;
}

} // namespace

QString invoiceNumber(const QString &prefix, int year, qint64 sequence)
{
    // Year and sequence are zero-padded: "TVR", 2026 and 1 give "TVR2026000000001".
    return QStringLiteral("%1%2%3").arg(prefix).arg(year, 4, 10, QLatin1Char('0')).arg(sequence, 9, 10, QLatin1Char('0'));
}

Made storeNext(Connection &connection, const QString &prefix, EInvoice::Invoice invoice, const Subject &subject,
               const std::function<QByteArray(const EInvoice::Invoice &)> &write)
{
    const int year = invoice.issueDate.year();
    WriteTransaction transaction(connection);
    // The lock is taken before reading SON_NO, so no other transaction can read the same last
    // number until this one ends.
    transaction.lockTable(QStringLiteral("FATURA_SIRA"));
    QSqlQuery last = run(connection, QStringLiteral("SELECT SON_NO FROM FATURA_SIRA WHERE ON_EK = ? AND YIL = ?"),
                         {prefix, year});
    qint64 sequence = 1;
    if (last.next()) {
        sequence = last.value(0).toLongLong() + 1;
        // The select's result is released before the next statement runs on the same connection.
        last.finish();
        run(connection, QStringLiteral("UPDATE FATURA_SIRA SET SON_NO = ? WHERE ON_EK = ? AND YIL = ?"),
            {sequence, prefix, year});
    } else {
        last.finish();
        run(connection, QStringLiteral("INSERT INTO FATURA_SIRA (ON_EK, YIL, SON_NO) VALUES (?, ?, ?)"),
            {prefix, year, sequence});
    }
    // A sequence too long for nine digits is refused; throwing before commit() leaves the updated
    // counter uncommitted.
    if (sequence > 999999999)
        throw AppError(QStringLiteral("%1 ön eki ile %2 yılı için fatura numarası kalmadı.").arg(prefix).arg(year));
    // The number is set before write() so the XML carries it; the stored totals are computed from
    // the same invoice.
    invoice.id = invoiceNumber(prefix, year, sequence);
    const QByteArray xml = write(invoice);
    const EInvoice::Totals totals = invoice.totals();
    run(connection,
        QStringLiteral("INSERT INTO E_FATURALAR (FATURA_NO, ETTN, FIRMA_KIMLIK, FIRMA_ADI, PROJE_KIMLIK, PROJE_ADI,"
                       " DONEM_AY, DONEM_YIL, FATURA_TARIHI, MAL_HIZMET_TUTARI, KDV_TUTARI, TEVKIFAT_TUTARI,"
                       " ODENECEK_TUTAR, OLUSTURAN, OLUSTURMA_TARIHI, XML)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {invoice.id, invoice.uuid, orNull(subject.firmKey), subject.firmName, orNull(subject.projectKey),
         subject.projectName, invoice.month, invoice.year, QDateTime(invoice.issueDate, QTime(0, 0)),
         money(totals.lineTotal), money(totals.vat), money(totals.withheld), money(totals.payable), subject.madeBy,
         QDateTime::currentDateTime(), QString::fromUtf8(xml)});
    for (int i = 0; i < invoice.lines.size(); ++i) {
        const EInvoice::Line &line = invoice.lines[i];
        run(connection,
            QStringLiteral("INSERT INTO E_FATURA_SATIRLARI (FATURA_NO, SIRA, MAL_HIZMET, MIKTAR, BIRIM_FIYAT, TUTAR)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {invoice.id, i + 1, line.name, money(line.quantity), money(line.price), money(line.amount)});
    }
    // Nothing is committed until the header and all lines are inserted; lines are numbered from 1
    // in SIRA.
    transaction.commit();
    return {invoice.id, xml};
}

QStringList madeForPeriod(Connection &connection, const QVariant &firmKey, const QString &month, const QString &year)
{
    // The connection is opened here first, since this may be the first call to use it.
    connection.ensureOpen();
    QSqlQuery query = run(connection,
                          QStringLiteral("SELECT FATURA_NO FROM E_FATURALAR WHERE FIRMA_KIMLIK = ? AND DONEM_AY = ?"
                                         " AND DONEM_YIL = ? ORDER BY KIMLIK"),
                          {orNull(firmKey), month, year});
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

void saveFile(const QString &path, const QByteArray &xml)
{
    ReplacingFile target(path);
    QFile file(target.temporaryPath());
    // A short write or a failed flush counts as failure, and in that case commit() is never
    // reached.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml) != xml.size() || !file.flush())
        throw AppError(ReplacingFile::failure(path, file.errorString()));
    // The file is closed before commit() so all data is written before the target path is
    // replaced.
    file.close();
    target.commit();
}

} // namespace InvoiceStore
