#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What the workstations were told succeeded, and the check of every written row against it.
//
// Each value written is unique to its write, and a write reaches the database only where
// the cell still holds what the workstation read: the successful writes of one cell form
// one chain from the value it started with, and the stored value is the chain's end.
class SoakModel
{
public:
    // A cell a workstation was told it changed: what it read there and what it wrote.
    struct Write
    {
        QString table;
        QString key;     // the row's key column value
        QString column;
        QString before;  // as text(): what was read
        QString after;
    };
    // One "Tüm Güzergahları Ekle" that was told it succeeded, by its stamp.
    struct AddedRows
    {
        QString stamp;
        int routes;
    };
    struct Voucher
    {
        qint64 key;
        QString number;
    };

    // A value as the model compares it: numbers with four decimals, NULL apart from any text.
    static QString text(const QVariant &value);

    void addWrite(const Write &write) { m_writes.append(write); }
    void addRows(const AddedRows &rows) { m_addedRows.append(rows); }
    void addVoucher(const Voucher &voucher) { m_vouchers.append(voucher); }
    void deleteVoucher(qint64 key) { m_deletedVouchers.append(key); }
    void merge(const SoakModel &other);

    // Compares the database with the model; returns the number of stored values that differ
    // from it and lists what differs in `findings`.
    int check(QSqlDatabase db, QStringList &findings) const;

private:
    int checkChains(QSqlDatabase db, QStringList &findings) const;
    int checkAddedRows(QSqlDatabase db, QStringList &findings) const;
    int checkVouchers(QSqlDatabase db, QStringList &findings) const;

    QVector<Write> m_writes;
    QVector<AddedRows> m_addedRows;
    QVector<Voucher> m_vouchers;
    QVector<qint64> m_deletedVouchers;
};
