#pragma once

#include "ConnectionSettings.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What differs between the three database servers.
class SqlDialect
{
public:
    static const SqlDialect &forKind(DatabaseKind kind);

    DatabaseKind kind() const { return m_kind; }
    QString driverName() const;
    // INSERT that hands back the stored row (identity and defaults included).
    QString insertReturningRow(const QString &table, const QStringList &columns) const;
    // Escapes %, _, [ and the backslash for a LIKE pattern written with ESCAPE '\'.
    static QString escapeLike(const QString &text);
    // An ORDER BY term sorting the column in the Turkish alphabet.
    QString turkishCollate(const QString &column) const;
    // The collation the program registers on every SQLite connection.
    static constexpr const char *SqliteTurkishCollation = "TURKCE";
    // A transaction that will write: SQLite takes its write lock at BEGIN IMMEDIATE, so
    // two writers queue up instead of one failing at once; empty where the driver's
    // own BEGIN serves.
    QString beginForWriting() const;
    // A statement run inside a transaction that keeps other connections from writing the
    // table until the transaction ends (and waits while another holds it); empty where
    // the transaction's write lock already covers it.
    QString lockTableForWriting(const QString &table) const;
    // A condition true while the column still holds the value bound to each of its "?"
    // marks, NULL included: an update's check that what it read is what is stored.
    QString unchangedCondition(const QString &column) const;
    // Reads the key of the row of `table` whose key is bound to its "?" and keeps other
    // transactions from changing or deleting that row until this one ends.
    QString lockRow(const QString &table, const QString &keyColumn) const;
    // Most keys one statement names through keysCondition().
    qsizetype keysPerStatement() const;
    // A condition true for the rows whose key is one of keyCount keys, bound as keyValues()
    // gives them: one array on PostgreSQL, one "?" per key elsewhere.
    QString keysCondition(const QString &keyColumn, qsizetype keyCount) const;
    QVariantList keyValues(const QVariantList &keys) const;
    // Locks keyCount rows by key in ascending key order, so writers that lock the same rows
    // first queue behind each other instead of deadlocking; empty where the write lock or
    // lockForBatch() covers it.
    QString lockRowsInKeyOrder(const QString &table, const QString &keyColumn, qsizetype keyCount) const;
    // A statement run first in the transaction of a write of many rows of `table`, bound to
    // batchLockName(table), that makes two workstations' such writes queue up whole instead
    // of deadlocking (a transaction lock on PostgreSQL); empty where lockRowsInKeyOrder()
    // serves instead.
    QString lockForBatch() const;
    static QString batchLockName(const QString &table);
    // The schema script's resource path.
    QString schemaResource() const;
    // The resource path of the script creating the tables added after the first release,
    // each only where it is missing.
    QString schemaAdditionsResource() const;
    // ODBC connection text for SQL Server through FreeTDS.
    static QString odbcConnectionString(const ConnectionSettings &settings);
    // libpq connection options for PostgreSQL.
    static QString postgresConnectOptions(const ConnectionSettings &settings);

private:
    explicit SqlDialect(DatabaseKind kind) : m_kind(kind) {}
    DatabaseKind m_kind;
};
