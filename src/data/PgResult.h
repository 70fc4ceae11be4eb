#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVector>

struct pg_conn;
struct pg_result;
class QSqlDatabase;

// A statement run with libpq on the connection of Qt's PostgreSQL driver, its cells read in
// the types and values the driver gives them under QSql::LowPrecisionDouble. Reading a
// result this way spares the driver's per-row fetching and per-cell look-ups.
class PgResult
{
public:
    // The native connection of a QPSQL database that is open, uses this program's libpq and
    // stands outside a transaction with no statement running; null for any other.
    static pg_conn *idleConnection(const QSqlDatabase &db);

    // Runs `sql`, whose parameters are written $1, $2..., with `params` bound as values:
    // a text as a quoted literal would be, numbers, dates and truth values in their types.
    PgResult(pg_conn *connection, const QByteArray &sql, const QVariantList &params);
    ~PgResult();
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    bool failed() const { return m_failed; }
    // The failure as the driver would report it, its SQLSTATE as the native code.
    QSqlError error() const { return m_error; }
    // Every column is of a type read here (numbers, truth values, texts, dates and times).
    bool readable() const;

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    QMetaType columnType(int column) const;     // the type of the column's values, as the driver's
    bool isNull(int row, int column) const;
    const char *bytes(int row, int column) const; // the value's text, as the server sent it
    int size(int row, int column) const;
    QVariant value(int row, int column) const;   // as the driver gives it; null for NULL

private:
    pg_result *m_result = nullptr;
    bool m_failed = false;
    QSqlError m_error;
};
