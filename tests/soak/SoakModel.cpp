/*
 * Checks, after the run, that the database holds exactly what the merged workstations were told
 * succeeded. Writes, added-row counts and voucher adds and deletes are kept in plain lists.
 * merge() appends one model's lists to another's, and the checks group everything themselves, so
 * the order in which clients are merged does not matter. check() runs three independent
 * comparisons over a connection the caller opens; each adds findings and returns its count of
 * differing values, and check() returns their sum. Stored values pass through the same text() used
 * when writes were recorded, so both sides compare as strings.
 */
#include "SoakModel.h"

#include "SchemaKeys.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A table's stored values by key and column, as SoakModel::text() gives them.
QHash<QString, QHash<QString, QString>> readTable(QSqlDatabase db, const QString &table, QStringList &findings)
{
    QHash<QString, QHash<QString, QString>> rows;
    QSqlQuery query(db);
    // Numeric columns come back as double, so text() gives them the same four-decimal form as the
    // written values: 1.5 becomes "1.5000".
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // A table that cannot be read is reported once and yields no rows, so each of its written
    // cells later compares as "<no row>" and counts as lost.
    if (!query.exec(QStringLiteral("SELECT * FROM ") + table)) {
        findings << table + QStringLiteral(": ") + query.lastError().text();
        return rows;
    }
    // Key and column names are upper-cased on both sides, because the driver may return them in a
    // different case from the one the schema uses.
    const QString key = SchemaKeys::keyColumn(table).toUpper();
    while (query.next()) {
        const QSqlRecord record = query.record();
        QHash<QString, QString> row;
        for (int c = 0; c < record.count(); ++c)
            row.insert(record.fieldName(c).toUpper(), SoakModel::text(record.value(c)));
        // Rows are found by the text of their key column, the same form Write::key holds.
        rows.insert(row.value(key), row);
    }
    return rows;
}

} // namespace

QString SoakModel::text(const QVariant &value)
{
    // NULL gets a bracketed marker so it never equals an empty string or any written text.
    if (value.isNull())
        return QStringLiteral("<NULL>");
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', 4);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        // Every integer kind gets one form, so a key read as Int matches the same key read as
        // LongLong.
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

void SoakModel::merge(const SoakModel &other)
{
    m_writes << other.m_writes;
    m_addedRows << other.m_addedRows;
    m_vouchers << other.m_vouchers;
    m_deletedVouchers << other.m_deletedVouchers;
}

int SoakModel::check(QSqlDatabase db, QStringList &findings) const
{
    return checkChains(db, findings) + checkAddedRows(db, findings) + checkVouchers(db, findings);
}

int SoakModel::checkChains(QSqlDatabase db, QStringList &findings) const
{
    // Writes are grouped per cell as "table|key|column". Only tables that were written to are read
    // back.
    QHash<QString, QVector<const Write *>> byCell;
    QSet<QString> tables;
    for (const Write &write : m_writes) {
        byCell[write.table + QLatin1Char('|') + write.key + QLatin1Char('|') + write.column] << &write;
        tables.insert(write.table);
    }
    QHash<QString, QHash<QString, QHash<QString, QString>>> stored;
    for (const QString &table : std::as_const(tables))
        stored.insert(table, readTable(db, table, findings));

    int lost = 0;
    for (auto cell = byCell.cbegin(); cell != byCell.cend(); ++cell) {
        const QVector<const Write *> &writes = cell.value();
        // Each written value is unique, so within one cell byBefore maps a value that was read to
        // the write made from it.
        QHash<QString, const Write *> byBefore;
        QSet<QString> afters;
        for (const Write *write : writes) {
            byBefore.insert(write->before, write);
            afters.insert(write->after);
        }
        // A chain starts at the write whose before value no other write produced.
        QVector<const Write *> starts;
        for (const Write *write : writes)
            if (!afters.contains(write->before))
                starts << write;
        QString end;
        int chained = 0;
        // For example, writes "1"→"2" and "2"→"3" give one start, a chain of 2 and an end of "3",
        // which must be the stored value. Two writes that both read "1" leave byBefore smaller
        // than the write count. A second start leaves chained at 0, because the walk is skipped.
        // Either case is reported as a loss.
        if (starts.size() == 1) {
            // The bound stops values that lead back to each other; chained then ends one above the
            // write count and the cell is reported.
            for (const Write *write = starts.first(); write && chained <= writes.size();
                 write = byBefore.value(write->after)) {
                end = write->after;
                ++chained;
            }
        }
        const Write &first = *writes.first();
        // A missing row compares as "<no row>", which no chain ends with.
        const QString now = stored.value(first.table).value(first.key).value(first.column.toUpper(), QStringLiteral("<no row>"));
        if (chained != writes.size() || byBefore.size() != writes.size() || now != end) {
            ++lost;
            // Only the first twenty findings are listed, but lost still counts every differing
            // cell.
            if (findings.size() < 20)
                findings << QStringLiteral("%1: %2 writes told stored, %3 of them one after the other, stored \"%4\", "
                                           "last told \"%5\"")
                                .arg(cell.key())
                                .arg(writes.size())
                                .arg(chained)
                                .arg(now, end);
        }
    }
    return lost;
}

int SoakModel::checkAddedRows(QSqlDatabase db, QStringList &findings) const
{
    // Expected rows per stamp are summed over every successful add with that stamp, including the
    // set-up rows that main adds for the world.
    QHash<QString, int> expected;
    for (const AddedRows &rows : m_addedRows)
        expected[rows.stamp] += rows.routes;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT EKLEYEN, COUNT(*) FROM tPuantaj GROUP BY EKLEYEN"))) {
        findings << query.lastError().text();
        // A failed query counts as one loss, so a run cannot pass without this check.
        return 1;
    }
    int lost = 0;
    QSet<QString> seen;
    while (query.next()) {
        const QString stamp = query.value(0).toString();
        const int count = query.value(1).toInt();
        seen.insert(stamp);
        // A stamp that no add reported expects 0 rows, so any row carrying it is reported.
        if (expected.value(stamp) != count) {
            ++lost;
            findings << QStringLiteral("timesheet rows stamped \"%1\": %2 stored, %3 told").arg(stamp).arg(count).arg(expected.value(stamp));
        }
    }
    // A stamp that was reported but is absent from the table had all of its rows lost.
    for (auto told = expected.cbegin(); told != expected.cend(); ++told)
        if (!seen.contains(told.key())) {
            ++lost;
            findings << QStringLiteral("timesheet rows stamped \"%1\": none stored, %2 told").arg(told.key()).arg(told.value());
        }
    return lost;
}

int SoakModel::checkVouchers(QSqlDatabase db, QStringList &findings) const
{
    QHash<qint64, QString> expected;
    for (const Voucher &voucher : m_vouchers)
        expected.insert(voucher.key, voucher.number);
    int lost = 0;
    QSet<qint64> deleted;
    for (qint64 key : m_deletedVouchers) {
        // A key deleted twice, or never recorded as added, is counted itself. It is then removed
        // so the table check below expects it to be gone.
        if (deleted.contains(key) || !expected.contains(key)) {
            ++lost;
            findings << QStringLiteral("voucher %1 told deleted twice, or never added").arg(key);
        }
        deleted.insert(key);
        expected.remove(key);
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT KIMLIK, FIS_NO FROM NAKIT_HAREKET"))) {
        findings << query.lastError().text();
        return lost + 1;
    }
    while (query.next()) {
        const qint64 key = query.value(0).toLongLong();
        const auto found = expected.constFind(key);
        // A stored voucher is lost when its key was never reported as added, was reported as
        // deleted, or has a different number.
        if (found == expected.constEnd() || *found != query.value(1).toString()) {
            ++lost;
            findings << QStringLiteral("voucher %1 (%2) stored, not as told").arg(key).arg(query.value(1).toString());
        }
        // Whatever remains after this loop was reported as stored but is missing from the table.
        expected.remove(key);
    }
    for (auto missing = expected.cbegin(); missing != expected.cend(); ++missing) {
        ++lost;
        findings << QStringLiteral("voucher %1 (%2) told stored, not stored").arg(missing.key()).arg(missing.value());
    }
    return lost;
}
